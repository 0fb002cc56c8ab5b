#pragma once
// The posting board: every competitor in bib order, fifty a page in two
// halves, with runs, ranks and the final result. The texts are
// TDSPostingBoard's (timing/DSBoards.h); the window runs its 500 ms timer
// while it shows.

#include <QList>
#include <QStringList>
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
  // Column widths: the design's, widened where a heading, class, team or
  // rank would not read whole.
  void FitColumnWidths();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TDSPostingBoardForm> ui;
  // Each column's texts, heading first, one line a row.
  QStringList ColumnTexts() const;
  TDSGridModel* model_;
  QStringList fittedTexts_, fittedHeadings_;
  QList<int> fittedNeeds_;
};

// The posting board's rank columns (smaller font).
QList<int> PostingBoardRankColumns();
// The width column c needs: its heading and cells (names excepted; for
// ranks at least "999") in the column's font, and a space's width clear of
// a right-aligned neighbour.
int PostingBoardColumnNeed(const QTableView* view, int c);

extern TDSPostingBoardForm* DSPostingBoardForm;
