#pragma once
// The cross-country timing window. Its queues, lists and handlers are the
// core's XCTiming (timing/XCTiming.h); this window shows those grids through
// their table models, runs the 200 ms polling timer and the 2 s leaders
// timer, forwards its buttons, bib edits and keys, and copies the main
// window's competitor counts into its status bar.

#include <QDialog>

#include "timing/ui/TimingScreenDialog.h"
#include <QString>
#include <functional>
#include <memory>

#include "timing/XCTiming.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;
class QTimer;
class QWidget;
namespace Ui {
class TXCTimingForm;
}

// The main window's parts the screen's buttons reach: its custom-report
// menus (filled into the screen's "&Print" and "Edit" submenus), a new
// custom report, and the timing log window.
struct XCTimingWindowHooksType {
  std::function<void(QMenu* print, QMenu* edit)> PopulateCustomReportMenus;
  std::function<void()> NewCustomReport;
  std::function<void()> ShowTimingLog;
};
extern XCTimingWindowHooksType XCTimingWindowHooks;

class TXCTimingForm : public TTimingScreenDialog {
  Q_OBJECT
 public:
  explicit TXCTimingForm(QWidget* parent = nullptr);
  ~TXCTimingForm() override;

  TXCTiming& Logic() const { return XCTiming; }

  QGroupBox* StartGroup;
  QGroupBox* FinishGroup;
  QTableView* StartQueueGrid;
  QTableView* FinishQueueGrid;
  QTableView* StartDoneGrid;
  QTableView* FinishDoneGrid;
  QTableView* LeadersGrid;
  QLineEdit* StartBibEdit;
  QLineEdit* FinishBibEdit;
  QLabel* StartBibLabel;
  QLabel* FinishBibLabel;
  QPushButton* StartRemoveTop;
  QPushButton* StartRemoveBottom;
  QPushButton* UndoStartButton;
  QPushButton* StartDupButton;
  QPushButton* StartDupPlusButton;
  QPushButton* StartInsertBottomButton;
  QPushButton* FalseStartButton;
  QPushButton* PracticeStartButton;
  QPushButton* FinishRemoveTop;
  QPushButton* FinishRemoveBottom;
  QPushButton* UndoFinishButton;
  QPushButton* FinishDupButton;
  QPushButton* FinishDupPlusButton;
  QPushButton* FinishInsertBottomButton;
  QPushButton* FalseFinishButton;
  QPushButton* PracticeFinishButton;
  QWidget* CanoeSlalomPanel;
  QLabel* CanoeSlalomBibLabel;
  QLabel* CanoeSlalomPenaltyLabel;
  QPushButton* CanoeSlalomPlus2Button;
  QPushButton* CanoeSlalomPlus50Button;
  QPushButton* CanoeSlalomMinus2Button;
  QPushButton* CanoeSlalomMinus50Button;
  QPushButton* LoadAllButton;
  QPushButton* TimingLobButton;
  QPushButton* CustomReportButton;
  QMenu* CustomReportPopup;
  QPushButton* NotesButton;
  QPushButton* CloseButton;
  QPlainTextEdit* Memo1;
  QCheckBox* SBCountCheckBox;
  QCheckBox* SBStopOnIntermediateCheckBox;
  QGroupBox* CustomSBRadio;
  QRadioButton* CustomSBRadio0;
  QRadioButton* CustomSBRadio1;
  QGroupBox* LeadersGroup;
  QComboBox* ClassCombo;
  QStatusBar* StatusBar;
  QLabel* StatusPanel[3];
  QTimer* Timer1;
  QTimer* Timer2;

  // ---- handlers
  void FormShow();
  void Timer1Timer();
  void Timer2Timer();
  void CustomReportButtonClick();
  // F2, F5, F11 and F12; true when the key was taken.
  bool FormKeyDown(int key);
  // The screen's state copied into the controls.
  void SyncControls();

 protected:
  void showEvent(QShowEvent* event) override;
  bool closeScreen() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillClassCombo();
  void doubleClicked(QTableView* view, TextGrid& grid, int column, const QModelIndex& at);
  std::unique_ptr<Ui::TXCTimingForm> ui;
};

extern TXCTimingForm* XCTimingForm;

// The window as the timing commands' opener knows it: shown (made when
// needed, owned by parent, else the main window) with the run set to 1.
void RegisterXCTimingWindow(QWidget* parent = nullptr);
void ShowXCTimingWindow(QWidget* parent = nullptr);
// The main window's "XC/MTB/Running Timing" command through the opener:
// "Timing already being used" while another timing screen shows, "Already
// Timing!" (and the window restored) while this one shows, else shown.
void XCTiming1Click(QWidget* parent = nullptr);
