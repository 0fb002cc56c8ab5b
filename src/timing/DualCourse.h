#pragma once
// The dual-course timing screen, headless: a left course (course 1) and a
// right course (course 2) side by side, each with its start row, up to four
// racers on course and its finished list, and one trash list for both.
// The grids are the only record of who is where; the window
// (TDualCourseForm) shows them and forwards its buttons and keys here.
//
// On-course rows: 7 holds the racer who started first and finishes next, 1
// the newest starter; rows 0, 2, 4, 6 and 8 stay empty. A racer's run on a
// course is its last run on that course, so that a bib that also stands on
// the other course is never finished with the other course's run.
//
// Places name the six course grids for the racer actions: 1 left start,
// 2 left on course, 3 left finished, 4 right start, 5 right on course,
// 6 right finished.
//
// The drag-race screen (timing/DualDragCourse.h) is this screen with other
// columns, its own start and finish steps and no log lines, running clocks
// or Daktronics output: the steps that differ are virtual, the parts of a
// start, a finish and a row that both share are protected below.

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "core/GeneralLib.h"
#include "core/TextGrid.h"
#include "timing/TimingPopUp.h"
#include "core/TimingScreens.h"

struct FalseTimeListType;

using DualColWidthsDataType = std::array<int32_t, 8>;

// What the screen drives outside the race and the timing log. Unset ones
// do nothing (a board count of 1 is then assumed).
struct DualCourseHooksType {
  // Scoreboards: one result (board, bib, rank 0 = none, time ms, course 1
  // or 2, layout flag), the number of boards, the running clocks.
  std::function<void(int32_t, const QString&, int32_t, int32_t, int32_t, int32_t)> ResultToScoreboard;
  std::function<int32_t()> NumberOfBoards;
  std::function<void(int32_t, const QString&, int32_t)> ScoreboardCountFrom;
  std::function<void(int32_t)> ClearScoreboardCount;
  // Daktronics: a frame as the single page, and the series of pages.
  std::function<void(int32_t, const QString&)> DakSinglePage;
  std::function<void()> DakClearSeries;
  std::function<void(const QString&)> DakAddToSeries;
  std::function<void(int32_t)> DakStartSeries;
  // Lets the window repaint in the middle of a long redraw.
  std::function<void()> ProcessMessages;
  std::function<void(bool)> PollingTimerRunning;
  // The racer pop-up shown modally; gives its puAction (unset: cancel).
  std::function<int32_t(const TimingPopUpSettings&)> ShowTimingPopUp;
  // The competitor editor for a competitor slot, modal; gives its result
  // (1 OK, 12 "&New Comp"), the competitor read back on either.
  std::function<int32_t(int32_t)> EditCompetitor;
  std::function<void()> NewCompButtonClick;
  std::function<void(int32_t)> TODFix;
  // Whether the dual digital-scoreboard window shows.
  std::function<bool()> DualDSShowing;
  // The active start row gets the focus.
  std::function<void(int32_t)> FocusStartRow;
  // The main window's caption, which the screen takes when it shows.
  std::function<QString()> MainCaption;
};
extern DualCourseHooksType DualCourseHooks;
// The hub's scoreboards, the Daktronics driver and the display queues.
DualCourseHooksType DefaultDualCourseHooks();

inline constexpr int kDualOnCourseRows = 9;
inline constexpr int kDualMaxFinishedRows = 10;

class TDualCourse {
 public:
  explicit TDualCourse(DualCourseHooksType& hooks = DualCourseHooks);
  virtual ~TDualCourse() = default;
  TDualCourse(const TDualCourse&) = delete;
  TDualCourse& operator=(const TDualCourse&) = delete;

  // ---- grids
  TextGrid LeftStartGrid{8, 2};
  TextGrid LeftOnCourseGrid{8, kDualOnCourseRows};
  TextGrid LeftFinishedGrid{8, 2};
  TextGrid RightStartGrid{8, 2};
  TextGrid RightOnCourseGrid{8, kDualOnCourseRows};
  TextGrid RightFinishedGrid{8, 2};
  TextGrid TrashGrid{3, 2};
  // By course (1 left, 2 right).
  TextGrid& StartGrid(int32_t course) { return course == 1 ? LeftStartGrid : RightStartGrid; }
  TextGrid& OnCourseGrid(int32_t course) { return course == 1 ? LeftOnCourseGrid : RightOnCourseGrid; }
  TextGrid& FinishedGrid(int32_t course) { return course == 1 ? LeftFinishedGrid : RightFinishedGrid; }
  const TextGrid& OnCourseGrid(int32_t course) const { return course == 1 ? LeftOnCourseGrid : RightOnCourseGrid; }
  const TextGrid& FinishedGrid(int32_t course) const { return course == 1 ? LeftFinishedGrid : RightFinishedGrid; }
  static int32_t CourseOfPlace(int place) { return place <= 3 ? 1 : 2; }

  // ---- state
  QString LeftStartBibKeep, RightStartBibKeep;
  virtual QString& StartBibKeep(int32_t course) { return course == 1 ? LeftStartBibKeep : RightStartBibKeep; }
  int32_t TimeSequence = 0;
  bool IgnoreFinishedGridClick = false;
  int32_t MinimumTime = 0;
  int32_t MaximumTime = 0;
  int32_t ActiveCourse = 1;
  QString BibToDak1, BibToDak2;
  int32_t TimeToDak1 = 0, TimeToDak2 = 0;
  int32_t TimeDakBibFinished1 = 0, TimeDakBibFinished2 = 0;
  int32_t DakFreezeTime = 10;
  bool PracticeMode = false;
  bool BusyWorking = false;
  DualColWidthsDataType DualColWidthsDefault{};
  int32_t DualNumExtraColumns = 2;
  bool ShowClassCheckbox = true;
  bool ShowTeamCheckbox = true;
  bool TimerEnabled = false;
  int32_t RefreshCountdown = 0;
  bool Showing = false;
  QString Caption = QStringLiteral("Dual Course Timing");
  // The display menu's "Swap Left && Right" entry, which the dual digital
  // scoreboard reads.
  bool SwapLeftRightChecked = false;

  // ---- what the window shows of the state
  bool LeftFalseStartButtonEnabled = false, RightFalseStartButtonEnabled = false;
  bool LeftFalseFinishButtonEnabled = false, RightFalseFinishButtonEnabled = false;
  QString MinimumTimeLabel, MaximumTimeLabel;
  QString StatusBarPanel2;
  QString DakFreezeButtonCaption = QStringLiteral("Dak Finish Freeze (10)");
  // Typing in a start row: "Press [Enter]" shows instead of the help labels.
  bool StartEditing = false;
  int32_t StartEditingCourse = 0;
  // Course colours (0x00RRGGBB; -1 the normal button face) and whether the
  // group box captions are white on them.
  std::array<int32_t, 3> CourseColour{-1, -1, -1};
  std::array<bool, 3> CaptionWhite{};

  // ---- courses
  QString CourseName(int32_t course) const;
  static bool IsOnCourseRow(int row) { return row == 1 || row == 3 || row == 5 || row == 7; }
  bool BibOnCourse(const QString& bib) const;
  // The columns of the course grids: 6 + the extra columns.
  virtual int ColumnCount() const { return 6 + DualNumExtraColumns; }

  // ---- list operations (course 1 left, 2 right)
  void RemoveFromOnCourse(int32_t course, const QString& bib);
  void AddToFinished(int32_t course, const QString& bib, int row);
  void RemoveFromFinished(int32_t course, const QString& bib);
  void AddToTrash(const QString& letter, const QString& bib);
  void RemoveFromTrash(const QString& letter, const QString& bib);

  // ---- rows
  virtual void ShowCompInGrid(TextGrid& grid, int row, const QString& bib);
  void RefreshOnCourseRows();
  void RefreshFinishedRows();
  void SetColors();
  virtual void SetDefaultColWidths();
  virtual void SetGridHeadings();
  // The layout's column widths for a form width.
  DualColWidthsDataType LayoutColWidths(int formWidth) const;
  // The widest text a column's cells hold (a bib, the runs, a run with a
  // three-figure rank), which the window keeps whole; empty for the names,
  // classes and teams, which take the width that is left.
  virtual QString ColumnSample(int col) const;
  // What a column of names, classes or teams shows for a competitor.
  virtual QString ColumnText(int col, const CompType& comp) const;

  // ---- lifecycle and tick
  void FormCreate();
  virtual void FormShow();
  virtual bool FormClose();
  void DualCourseTimerTimer();
  void TakeImpulses();
  virtual void SecondTimerTimer();

  // ---- start rows
  QString NextStartBib(const QString& bib) const;
  void StartGridExit(int32_t course);
  void LeftStartGridExit() { StartGridExit(1); }
  void RightStartGridExit() { StartGridExit(2); }
  // Enter in a start row: its exit, then the other row is the active one.
  void StartGridEnter(int32_t course);
  void StartGridClick(int32_t course, int col);
  void SetActiveControl();
  // F9 / F10 left, F11 / F12 right.
  void PracticeStartButtonClick(int32_t course);
  void PracticeFinishButtonClick(int32_t course);

  // ---- impulses
  void StartReceived(int32_t course, int32_t seq, int32_t timerTime, int32_t systemTime);
  void FinishReceived(int32_t course, int32_t seq, int32_t timerTime);
  void LeftStartReceived(int32_t seq, int32_t t, int32_t s) { StartReceived(1, seq, t, s); }
  void RightStartReceived(int32_t seq, int32_t t, int32_t s) { StartReceived(2, seq, t, s); }
  void LeftFinishReceived(int32_t seq, int32_t t) { FinishReceived(1, seq, t); }
  void RightFinishReceived(int32_t seq, int32_t t) { FinishReceived(2, seq, t); }
  void ElapsedTimeReceived(int32_t bibNumber, int32_t elapsed);
  // An impulse from the hub, the practice keys or an undo, with the
  // impulse's microsecond stamp (0 when it has none).
  virtual void StartImpulse(int32_t course, int32_t seq, int32_t timerTime, int32_t systemTime, int64_t micro);
  virtual void FinishImpulse(int32_t course, int32_t seq, int32_t timerTime, int64_t micro);

  // ---- racer actions
  void CompetitorPopupAction(int place, int offset, const QString& bib);
  void DnfCompetitor(int place, const QString& bib);
  void OnCourseGridClick(int32_t course, int row);
  void FinishedGridClick(int32_t course, int row);
  void TrashGridClick(int row);
  void FalseStartButtonClick(int32_t course);
  void FalseFinishButtonClick(int32_t course);
  void UndoFSButtonClick(int32_t course);
  void UndoFFButtonClick(int32_t course);
  static FalseTimeListType& FalseStartList(int32_t course);
  static FalseTimeListType& FalseFinishList(int32_t course);
  TimingPopUpSettings PopUp;
  // The on-course row the pop-up was opened on (place 2 or 5).
  int PopUpRow = 0;

  // ---- minimum and maximum time
  void SetMinMaxTimes(const QString& minimumText, const QString& maximumText);
  void ShowMinMaxTimes();

  // The window's reactions this screen calls.
  DualCourseHooksType& ScreenHooks() { return Hooks; }

  // ---- outputs
  void RestartRunningClocks();
  QString DakFrame4(const QString& leftBib, const QString& rightBib) const;
  void SendBibsToDak(const QString& leftBib, const QString& rightBib);
  void LeadersToDakButtonClick();
  void DakFreezeButtonClick();

 protected:
  // What a variant of this screen leaves out.
  struct VariantType {
    TimingScreen Screen = TimingScreen::DualCourse;
    bool TimingLog = true;      // operator events as timing-log lines
    bool RunningClocks = true;  // the boards' running clocks follow every change
    bool Daktronics = true;
    bool TimerBibJoinsRace = true;  // a bib sent with a start may add a competitor
  } Variant;
  DualCourseHooksType& Hooks;

  // A run opened or closed by an impulse: the racer, its slot and the run.
  struct ImpulseRun {
    CompType* comp = nullptr;
    int32_t slot = 0;
    TimeType* run = nullptr;
    QString bib;
  };
  // The start up to the racer's on-course row; no run when refused.
  ImpulseRun openRun(int32_t course, int32_t seq, int32_t timerTime, int32_t systemTime);
  // The finish up to the racer's finished row; no run when refused.
  ImpulseRun closeRun(int32_t course, int32_t seq, int32_t timerTime);
  void printFinish(const CompType& comp, int32_t slot, int32_t course, const QString& bib);
  void queueFinisher(int32_t course, const QString& bib);
  // The competitor a row shows after the row's bib is written; null when
  // the row is done with (cleared, or no competitor behind the bib).
  CompType* rowCompetitor(TextGrid& grid, int row, const QString& bib, int32_t& slot, bool& added);
  // Whole seconds a racer has been on course; -1 when that put it out
  // over the maximum time.
  int32_t secondsOnCourse(int32_t course, const QString& bib, const TimeType* run);
  static QString elapsedText(int32_t seconds, const TimeType* run);
  void rowDone(CompType& comp, bool added);
  static TimeType* CourseRun(CompType& comp, int32_t course);
  static const TimeType* CourseRun(const CompType& comp, int32_t course);
  void updateFalseButtons();

 private:
  void addToTimingLog(const QString& line);
  // False when the race cannot take the bib.
  bool setStartBib(int32_t course, const QString& bib);
  void redrawStartRow(int32_t course) { ShowCompInGrid(StartGrid(course), 1, StartBibKeep(course)); }
  void preparePopUp(int place, int offset, const QString& bib);
  bool swapWithStart(int place, const QString& bib);
  bool swapWithFinisher(int place, const QString& bib);
  void passAction(int place, const QString& bib, bool passed);
  void dsqAction(int place, const QString& bib);
  QString dakHalf(int32_t course, const QString& bib) const;
  int32_t slotOfBib(const QString& bib, bool mayAdd, bool* added = nullptr);
  QHash<QString, int32_t> slotHints_;
};

extern TDualCourse DualCourse;

// What the live-results client reads of the dual-course screen, which
// InstallDualCourseSources fills, so that the result and on-course records
// see its racers. Unset: no racers.
struct SKDualCourseSourceType {
  std::function<bool(const QString& bib)> BibOnCourse;
  // The left and right on-course grids and the screen's number of variable
  // result columns.
  std::function<const TextGrid*()> LeftOnCourseGrid;
  std::function<const TextGrid*()> RightOnCourseGrid;
  std::function<int()> VariableResultColumns;
};
extern SKDualCourseSourceType SKDualCourseSource;
// The dual-course screen's parts that the displays, the live-results client
// and the competitor editor read.
void InstallDualCourseSources(TDualCourse& screen);
