#pragma once
// The dual-course timing window. Its grids and handlers are the core's
// DualCourse (timing/DualCourse.h); this window shows the six course grids
// and the trash grid through their table models, runs the 200 ms polling
// timer and the 1 s timer, and forwards its buttons and keys.

#include <QDialog>

#include "timing/ui/TimingScreenDialog.h"
#include <QHash>
#include <functional>

#include "timing/DualCourse.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;

class TDualCourseForm : public TTimingScreenDialog {
  Q_OBJECT
 public:
  explicit TDualCourseForm(QWidget* parent = nullptr);
  ~TDualCourseForm() override;

  TDualCourse& Logic() const { return dc_; }

  QWidget* PanelLeft;
  QWidget* PanelRight;
  QWidget* LeftFalseTimePanel;
  QWidget* RightFalseTimePanel;
  QWidget* BottomPanel;
  QGroupBox* GroupBox[7];  // 1..6 by place: start, on course, finished
  QTableView* Grid[7];     // 1..6 by place
  QTableView* LeftStartGrid;
  QTableView* LeftOnCourseGrid;
  QTableView* LeftFinishedGrid;
  QTableView* RightStartGrid;
  QTableView* RightOnCourseGrid;
  QTableView* RightFinishedGrid;
  QTableView* TrashGrid;
  QGroupBox* TrashGroupBox;
  QPushButton* FalseStartButton[3];
  QPushButton* FalseFinishButton[3];
  QPushButton* UndoFSButton[3];
  QPushButton* UndoFFButton[3];
  QPushButton* PracticeStartButton[3];
  QPushButton* PracticeFinishButton[3];
  QPushButton* CloseButton;
  QPushButton* SpeedButton1;
  QPushButton* SpeedButton2;
  QPushButton* NotesButton;
  QPushButton* LookupEditButton;
  QPushButton* Results2RunsUnlimited;
  QPushButton* ResultsUnlimitedButton;
  QPushButton* DakControlButton;
  QPushButton* DakFreezeButton;
  QPushButton* LeadersToDakButton;
  QPushButton* DigitalSBButton;
  QMenu* DigitalScoreboardPopup;
  QCheckBox* ShowClassCheckbox;
  QCheckBox* ShowTeamCheckbox;
  QCheckBox* LargeTextCheckBox;
  QLabel* MinimumTimeLabel;
  QLabel* MaximumTimeLabel;
  QLabel* StartMessageLabel;
  QLabel* Label1;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* PressEnterLabel;
  QStatusBar* StatusBar;
  QLabel* StatusPanel[3];
  QTimer* DualCourseTimer;
  QTimer* SecondTimer;

  void FormShow();
  void DualCourseTimerTimer();
  void SecondTimerTimer();
  void FormResize();
  void SpeedButton2Click();
  void DigitalSBButtonMouseUp();
  // F9 to F12; true when the key was taken.
  bool GridKeyPress(int key);
  void SyncControls();
  // The display menu as it stands before it opens.
  void PrepareDisplayMenu();

 protected:
  // A window of the same layout on another variant of the screen: the
  // variant's own form set up by setupUi, with the controls of this one
  // under the same names (the Daktronics buttons and the Show Class / Team
  // boxes may be missing). fullDisplayMenu: the display menu's image and
  // logo entries.
  TDualCourseForm(QWidget* parent, TDualCourse& logic, const std::function<void(QDialog*)>& setupUi,
                  bool fullDisplayMenu = true);
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <class T>
  void Take(T*& control, const char* name) {
    control = findChild<T*>(QString::fromLatin1(name));
  }
  void focusStartRow(int32_t course);
  void takeFalseTimeLists();
  // The screen's own close, refused while a racer is about to finish.
  bool closeScreen() override;
  TDualCourse& dc_;
  bool fullDisplayMenu_ = true;
  bool startTyping_[3] = {};
  // The bottom controls' design x, and which ones move with the middle.
  QHash<QWidget*, int> designX_;
};

extern TDualCourseForm* DualCourseForm;

// One course's start, on-course and finished views get column widths that
// keep their headings and figures whole, the names, classes and teams in
// what is left (the screen and its announcer window).
void FitDualCourseColumns(const TDualCourse& dc, int32_t course, const DualColWidthsDataType& spread,
                          const std::array<QTableView*, 3>& grids, int rowHeight);

// The screen's window for the timing-screen opener, created on first use.
void RegisterDualCourseWindow(QWidget* parent = nullptr);
// The main window's "&Dual Course Timing" command through the opener.
void DualCourseTiming1Click(QWidget* parent = nullptr);
