#pragma once
// The differential timing window. Its state and handlers are the core's
// DifferentialShort (timing/DifferentialShort.h); this window shows them,
// runs the 100 ms polling timer and the 333 ms Daktronics timer, and
// forwards its buttons and the keys of the six bib fields.

#include <QDialog>

#include "timing/ui/TimingScreenDialog.h"
#include <QHash>
#include <QPoint>
#include <memory>

#include "timing/DifferentialShort.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;
namespace Ui {
class TDifferentialShortForm;
}

class TDifferentialShortForm : public TTimingScreenDialog {
  Q_OBJECT
 public:
  explicit TDifferentialShortForm(QWidget* parent = nullptr);
  ~TDifferentialShortForm() override;

  TDifferentialShort& Logic() const { return DifferentialShort; }

  // [lane 1..2][level 0 current, 1..2 waiting]
  QLineEdit* BibEdit[3][3]{};
  QLabel* LaneLabel[3]{};
  QLabel* BibLabel[3]{};
  QLabel* CompLabel[3]{};
  QLabel* TimeLabel[3]{};
  QLabel* CompNextLabel[3][3]{};
  QLabel* DakLabel[3]{};
  QPushButton* DNFButton[3]{};
  QPushButton* FalseFinishButton[3]{};
  QLabel* ReadyLabel;
  QLabel* PressEnterLabel;
  QLabel* Next1Label;
  QLabel* Next2Label;
  QTableView* FinishedGrid;
  QComboBox* DisplayTimeCombo;
  QCheckBox* DakSendCheckBox;
  QPushButton* CloseButton;
  QPushButton* TimingLogButton;
  QPushButton* NotesButton;
  QPushButton* DakControlButton;
  QStatusBar* StatusBar;
  QLabel* StatusPanel[2];
  QTimer* DifferentialTimer;
  QTimer* DakTimer;

  void FormShow();
  void FormResize();
  void DifferentialTimerTimer();
  void SyncControls();

 protected:
  void showEvent(QShowEvent* event) override;
  bool closeScreen() override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void focusBibField(int32_t lane, int32_t level);
  bool bibKey(int32_t lane, int32_t level, QKeyEvent* key);
  std::unique_ptr<Ui::TDifferentialShortForm> ui;
  // The design positions of the controls the layout moves.
  QHash<QWidget*, QPoint> designPos_;
};

extern TDifferentialShortForm* DifferentialShortForm;

// The screen's window for the timing-screen opener, created on first use.
void RegisterDifferentialShortWindow(QWidget* parent = nullptr);
