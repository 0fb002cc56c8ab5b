#pragma once
// The posting board: every competitor in bib order, fifty a page in two
// halves, with runs, ranks and the final result. The texts are
// TDSPostingBoard's (timing/DSBoards.h); the window runs its 500 ms timer
// while it shows.

#include <QWidget>
#include <memory>

class QLabel;
class QTableView;
class QTimer;
class TDSGridModel;
namespace Ui {
class TDSPostingBoardForm;
}

class TDSPostingBoardForm : public QWidget {
  Q_OBJECT
 public:
  explicit TDSPostingBoardForm(QWidget* parent = nullptr);
  ~TDSPostingBoardForm() override;
  QLabel* RaceNameLabel;
  QLabel* PageLabel;
  QLabel* SKLabel;
  QLabel* SKImage;
  QLabel* CreditLabel;
  QLabel* CreditImage;
  QTableView* LeadersGrid;
  QTimer* LeadersTimer;

  void FormShow();
  void LeadersTimerTimer();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TDSPostingBoardForm> ui;
  TDSGridModel* model_;
};

extern TDSPostingBoardForm* DSPostingBoardForm;
