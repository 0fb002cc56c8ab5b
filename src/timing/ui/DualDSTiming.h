#pragma once
// The dual-course digital scoreboard: the two courses side by side on a
// 1920 × 1080 public display, framed by bars in the course colours, each
// half over a board of that course's latest finishers, or one image across
// both boards. The texts are TDualDSTiming's (timing/DualDSTiming.h).

#include <QWidget>
#include <memory>

class QLabel;
class QTableView;
class QTimer;
class TDSGridModel;
namespace Ui {
class TDualDSTimingForm;
}

class TDualDSTimingForm : public QWidget {
  Q_OBJECT
 public:
  explicit TDualDSTimingForm(QWidget* parent = nullptr);
  ~TDualDSTimingForm() override;

  // Per window half, 0 left and 1 right: Left... and Right... controls.
  struct HalfControls {
    QLabel* BibLabel;
    QLabel* NameLabel;
    QLabel* TeamLabel;
    QLabel* R[9];
    QLabel* F[9];
    QLabel* RRank;
    QLabel* FRank;
    QLabel* ST1;
    QWidget* Color[4];
    QTableView* LeadersGrid;
  };
  HalfControls Half[2]{};
  QLabel* Image1;
  QTimer* Timer1;
  QTimer* LeadersTimer;

  void FormShow();
  void Timer1Timer();
  void LeadersTimerTimer();
  void SwapSides();
  void SyncControls();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::unique_ptr<Ui::TDualDSTimingForm> ui;
  TDSGridModel* model_[2]{};
};

extern TDualDSTimingForm* DualDSTimingForm;
