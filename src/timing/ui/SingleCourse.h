#pragma once
// The single-course timing window. Its grids, slots and handlers are the
// core's SingleCourse (timing/SingleCourse.h); this window shows those grids
// through their table models, runs the 200 ms polling timer and the 1 s
// timer, and forwards its buttons and keys. Other units ask
// SingleCourseForm->isVisible() (or TimingScreenShowing) which screen runs.
// The timing log and Daktronics buttons show those windows of the hub.

#include <QDialog>

#include "timing/ui/TimingScreenDialog.h"
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "timing/SingleCourse.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;
class QTimer;
class QWidget;
class QGroupBox;
namespace Ui {
class TSingleCourseForm;
}

// The windows the display menu shows and hides, by menu: announcer,
// digital scoreboard, posting board, time of day, logos. Their units
// install a showing test and a toggle; an entry without them stays disabled.
struct DisplayWindowHooksType {
  struct Window {
    std::function<bool()> Showing;
    std::function<void()> Toggle;
  };
  Window Announcer, DigitalScoreboard, PostingBoard, TimeOfDay, Logos;
  std::function<void()> DisplayImageInsteadOfRankings;
  std::function<void(bool)> TeamInsteadOfClass;
  std::function<void()> EditTextOnDisplay;
  std::function<void()> LogoInformation;
};
extern DisplayWindowHooksType DisplayWindowHooks;

// The main window's routines the screen's buttons run: the graphics results
// for two and for unlimited runs, the live-results message dialog, and the
// timing log and Daktronics windows.
struct SingleCourseWindowHooksType {
  std::function<void()> GraphicsRaceResultsFirst2Click;
  std::function<void()> GraphicsRaceResultsUnlimitedClick;
  // The main window's text results reports.
  std::function<void()> RaceResult1Click;
  std::function<void()> RaceResultsunlimitedruns1Click;
  std::function<void()> ShowRTMessageForm;
  std::function<void()> ShowTimingLog;
  std::function<void()> ShowDakForm;
};
extern SingleCourseWindowHooksType SingleCourseWindowHooks;

class TSingleCourseForm : public TTimingScreenDialog {
  Q_OBJECT
 public:
  explicit TSingleCourseForm(QWidget* parent = nullptr);
  ~TSingleCourseForm() override;

  TSingleCourse& Logic() const { return SingleCourse; }

  QTableView* StartGrid;
  QTableView* OnCourseGrid;
  QTableView* FinishedGrid;
  QTableView* TrashGrid;
  QTableView* LeadersGrid;
  QGroupBox* OnCourseGroupBox;
  QGroupBox* TrashGroupBox;
  QWidget* Panel1;
  QWidget* Panel2;
  QWidget* FinishedPanel;
  QPushButton* CloseButton;
  QPushButton* PracticeStartButton;
  QPushButton* PracticeFinishButton;
  QPushButton* SpeedButton1;
  QPushButton* SpeedButton3;
  QPushButton* NotesButton;
  QCheckBox* LargeTextCheckBox;
  QLabel* LargeTextLabel;
  QPushButton* MinMaxTimeButton;
  QLabel* MinimumTimeLabel;
  QLabel* MaximumTimeLabel;
  QPushButton* FalseStartButton;
  QPushButton* FalseFinishButton;
  QPushButton* UndoFSButton;
  QPushButton* UndoFFButton;
  QLabel* StartMessageLabel;
  QLabel* Label1;
  QLabel* PressEnterLabel;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* NumIntermediatesLabel;
  QLabel* IntermediatesMinTimesLabel1;
  QLabel* IntermediatesMinTimesLabel2;
  QPushButton* IntermediatesMinTimesButton;
  QGroupBox* NetTimesPanel;
  QGroupBox* RunRadio;
  QLabel* Timerlabel;
  QRadioButton* RunRadio1;
  QRadioButton* RunRadio2;
  QPushButton* DakControlButton;
  QPushButton* DakFreezeButton;
  QPushButton* LeadersToDakButton;
  QRadioButton* Run1ToDakRadio;
  QRadioButton* TotalToDakRadio;
  QCheckBox* LeadersCheckBox;
  QPushButton* DigitalSBButton;
  QMenu* DigitalScoreboardPopup;
  QPushButton* Results2RunsUnlimited;
  QPushButton* ResultsUnlimitedButton;
  QPushButton* SKMessageButton;
  QStatusBar* StatusBar;
  QLabel* StatusPanel[3];
  QTimer* SingleCourseTimer;
  QTimer* SecondTimer;

  // ---- handlers
  void FormShow();
  void SingleCourseTimerTimer();
  void SecondTimerTimer();
  void FormResize();
  void MinMaxTimeButtonClick();
  void DigitalSBButtonMouseUp();
  // F11 and F12 of the five grids; true when the key was taken.
  bool GridKeyPress(int key);
  // The screen's state copied into the controls.
  void SyncControls();

 protected:
  void showEvent(QShowEvent* event) override;
  bool closeScreen() override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void prepareDisplayMenu();
  void focusStartRow();
  bool startTyping_ = false;
  std::unique_ptr<Ui::TSingleCourseForm> ui;
  // The controls right of the grids and their distance from the right edge.
  QHash<QWidget*, int> rightDistance_;
};

extern TSingleCourseForm* SingleCourseForm;

// The screen's window for the timing-screen opener (core/TimingScreens.h),
// created on first use with parent as its owner.
void RegisterSingleCourseWindow(QWidget* parent = nullptr);
// The main window's "&Single Course Timing" command through the opener.
void SingleCourseTiming1Click(QWidget* parent = nullptr);
