#pragma once
// The single-course timing screen, headless: its grids, the ten on-course
// slots, the polling tick that takes the hub's impulses, the start, finish,
// intermediate, speed-trap and net-time handlers, the minimum and maximum
// time, practice mode, the racer actions (pop-up, false start and finish,
// undo DNF, lookup), the running clock, the Daktronics follow and freeze
// and the leaders list.
// The grids are the only record of who is at the start, on course and
// finished; the window (TSingleCourseForm) shows them and forwards its
// buttons and keys here.
//
// Slots: slot 10 holds the racer who started first and finishes next, slot 1
// the newest starter. Each slot times the run its "Run n" cell names, so a
// bib started again while still on course has two slots and two runs.
// Slot rows of OnCourseGrid are 0..7, 9 and 11; rows 8, 10 and 12 show the
// intermediates and speeds of the racer above them.

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/GeneralLib.h"
#include "core/TextGrid.h"
#include "timing/TimingPopUp.h"

// The ten column widths shared by the grids and the announcer window.
using SingleCrsColWidthsDataType = std::array<int32_t, 10>;

// What the screen drives outside the race and the timing log: the hub's
// scoreboards and the Daktronics driver from the start, the main window's
// competitor frame and the window's own parts once they are there. Unset
// ones do nothing (a board count of 1 is then assumed).
struct SingleCourseHooksType {
  // Scoreboards: one result (board 1 or 2, bib, rank 0 = none, time ms,
  // course 0, layout flag), the number of boards, the running clock.
  std::function<void(int32_t, const QString&, int32_t, int32_t, int32_t, int32_t)> ResultToScoreboard;
  std::function<int32_t()> NumberOfBoards;
  std::function<void(int32_t, const QString&, int32_t)> ScoreboardCountFrom;
  std::function<void(int32_t)> ClearScoreboardCount;
  // Daktronics: the competitor frame of the main window (bib, run; run 0
  // off course) and the series of pages.
  std::function<void(const QString&, int32_t)> CompToDak;
  std::function<void()> DakClearSeries;
  std::function<void(const QString&)> DakAddToSeries;
  std::function<void(int32_t)> DakStartSeries;
  // Lets the window repaint in the middle of a long redraw.
  std::function<void()> ProcessMessages;
  // The polling timer of the window is started or stopped.
  std::function<void(bool)> PollingTimerRunning;
  // The racer pop-up shown modally; gives its puAction (unset: cancel).
  std::function<int32_t(const TimingPopUpSettings&)> ShowTimingPopUp;
  // The competitor editor shown modally for a competitor slot; gives its
  // result (1 OK, 12 "&New Comp"), the competitor read back on either.
  std::function<int32_t(int32_t)> EditCompetitor;
  // The main window's add-competitors loop after "&New Comp".
  std::function<void()> NewCompButtonClick;
  // The time-of-day fix for a competitor slot, modal.
  std::function<void(int32_t)> TODFix;
  // The main window's grid selects a competitor slot and edits it.
  std::function<void(int32_t)> EditCompInMainGrid;
  // The interval pop-up shown modally; gives its choice.
  std::function<IntervalPopUpChoice(const IntervalPopUpSettings&)> ShowIntervalPopUp;
};
extern SingleCourseHooksType SingleCourseHooks;
// The hub's scoreboards and the Daktronics driver; the competitor frame
// (the main window's) is left for the main window to install.
SingleCourseHooksType DefaultSingleCourseHooks();

inline constexpr int kSlotCount = 10;
inline constexpr int kOnCourseRows = 13;
inline constexpr int kMaxFinishedRows = 20;

class TSingleCourse {
 public:
  TSingleCourse();

  // ---- grids
  TextGrid StartGrid{10, 2};
  TextGrid OnCourseGrid{10, kOnCourseRows};
  TextGrid FinishedGrid{10, 1};
  TextGrid TrashGrid{3, 2};
  TextGrid LeadersGrid{10, 11};

  // ---- state
  QString StartBibKeep;
  int32_t TimeSequence = 0;
  bool IgnoreFinishedGridClick = false;
  int32_t MinimumTime = 0;
  int32_t MaximumTime = 0;
  QString BibToDak;
  int32_t TimeToDak = 0;
  int32_t DakFreezeTime = 10;
  int32_t TimeDakBibFinished = 0;
  bool PracticeMode = false;
  bool BusyWorking = false;
  SingleCrsColWidthsDataType ColWidthsDefault{};
  // The polling timer's state and its refresh countdown (its tag).
  bool TimerEnabled = false;
  int32_t RefreshCountdown = 0;
  bool Showing = false;

  // ---- what the window shows of the state
  bool FalseStartButtonEnabled = false;
  bool FalseFinishButtonEnabled = false;
  bool NetTimesPanelVisible = false;
  QString TimerLabel;
  bool IntermediateLabelsVisible = false;
  QString NumIntermediatesLabel;
  bool SKMessageButtonEnabled = false;
  QString MinimumTimeLabel;
  QString MaximumTimeLabel;
  QString StatusBarPanel2;
  QString DakFreezeButtonCaption = QStringLiteral("Dak Finish Freeze (10)");
  bool Run1ToDakRadio = true;  // else "Tot"
  int32_t RunRadio = 0;        // the run that net times go to, minus 1
  bool StartEditing = false;   // "Press [Enter]" shows instead of the help labels

  // ---- slots
  static int SlotRow(int slot);  // 1..10 -> grid row
  static int SlotOfRow(int row);  // 0 for a detail row
  int TopOnCourseRow() const { return 0; }
  int NextToFinishRow() const { return 11; }
  int FirstFreeOnCourseRow() const;
  int NewestOnCourseRow() const;
  bool BibOnCourse(const QString& bib) const;

  // ---- list operations
  void RemoveFromOnCourse(const QString& bib);
  // Empties one slot; the newer starters move one slot toward the finish.
  void RemoveSlot(int slot);
  void AddToFinished(const QString& bib, int position);
  void RemoveFromFinished(const QString& bib);
  // Marks the run DNF; run 0 is the competitor's last run.
  void AddToTrash(const QString& bib, int32_t run = 0);
  void RemoveFromTrash(const QString& bib);
  static int32_t RunNumberOfCell(const QString& text);
  // The run (1..) of a slot row: the one its "Run n" cell names, or the
  // competitor's last run when the cell names none of its runs.
  int32_t SlotRunNumber(int row, const CompType& comp) const;

  // ---- rows
  void ShowCompInGrid(TextGrid& grid, int row, const QString& bib);
  void RefreshOnCourseRows();
  void RefreshFinishedRows();
  void RefreshLeaders();

  // ---- lifecycle and tick
  void FormCreate();
  void FormShow();
  // False when the screen must stay open (racers on course).
  bool FormClose();
  void SingleCourseTimerTimer();
  // The tick's first step: every impulse of the hub's queue to its handler.
  void TakeImpulses();
  void SecondTimerTimer();

  // ---- start row
  QString NextStartBib(const QString& bib) const;
  void StartGridExit();
  // Practice buttons and keys F11 / F12.
  void PracticeStartButtonClick();
  void PracticeFinishButtonClick();

  // ---- impulses
  // microTime: the timer's own stamp in microseconds where its line carries
  // more than milliseconds, else 0. A run whose start and finish both have
  // one is taken at that precision, as the timer itself takes it.
  void StartReceived(int32_t seq, int32_t timerTime, int32_t systemTime, int64_t microTime = 0);
  void FinishReceived(int32_t seq, int32_t timerTime, int64_t microTime = 0);
  void ElapsedTimeReceived(int32_t bibNumber, int32_t elapsed);
  // The racer of an on-course row (row -1: the bib's slot nearest the
  // finish) leaves the course with that slot's run marked DNF.
  void DnfCompetitor(const QString& bib, int row = -1);

  // ---- intermediates and speed traps
  void IntermediateReceived(int32_t seq, int32_t time, int32_t n);
  void SpeedTrapStartReceived(int32_t trap, int32_t time);
  void SpeedTrapEndReceived(int32_t trap, int32_t time);
  // The interval pop-up for a racer; row is its slot row when it came from
  // a detail row (the slot's run), else -1 (the last run).
  void CompIntervalClicked(const QString& bib, int row = -1);
  static int32_t IntermediateOfTrap(int32_t trap);
  static int32_t TrapOfIntermediate(int32_t n);
  void ShowSplitSettings();
  QString IntermediatesMinTimesLabel1;
  QString IntermediatesMinTimesLabel2;
  IntervalPopUpSettings IntervalPopUp;

  // ---- racer actions
  // place 1 the start row, 2 an on-course slot (its row), 3 a finished row;
  // offset is the pop-up's distance from the screen's top.
  void CompetitorPopupAction(int place, int offset, const QString& bib, int row = -1);
  // The grids' clicks: the start row outside column 0, an on-course row, a
  // finished row (row 1 and below; the leaders grid passes the finished
  // grid's selected row), a trash row (undo DNF).
  void StartGridClick(int col);
  void OnCourseGridClick(int row);
  void FinishedGridClick(int row);
  void TrashGridClick(int row);
  void FalseStartButtonClick();
  void FalseFinishButtonClick();
  void UndoFSButtonClick();
  void UndoFFButtonClick();
  // "Lookup / Edit"
  void SpeedButton3Click();
  // The pop-up as the last action prepared it.
  TimingPopUpSettings PopUp;

  // ---- minimum and maximum time
  static int32_t MinMaxTextToMs(const QString& text);
  // The dialog's OK with the two edits' texts.
  void SetMinMaxTimes(const QString& minimumText, const QString& maximumText);
  void ShowMinMaxTimes();

  // ---- outputs
  void RestartRunningClock();
  void LeadersToDakButtonClick();
  void DakFreezeButtonClick();
  void LeadersCheckBoxClick(bool checked);

 private:
  void addToTimingLog(const QString& line);
  // False when the race cannot take the bib.
  bool setStartBib(const QString& bib);
  void redrawStartRow() { ShowCompInGrid(StartGrid, 1, StartBibKeep); }
  void backToStart(const QString& bib);
  void preparePopUp(int place, int offset, const QString& bib, int row);
  void passAction(const QString& bib, int row, bool passed);
  // False when the racer had no run to move: the closing steps are skipped.
  bool swapWithStart(int place, const QString& bib, int row);
  bool swapWithFinisher(int place, const QString& bib, int row);
  bool dsqAction(int place, const QString& bib, int row);
  void editAction(const QString& bib);
  void sendCompToDak(const QString& bib, int32_t run);
  void showOnCourseDetails(const QString& bib, int slot, int32_t run, int row);
  // The competitor of a bib shown in a row (added when it is new and
  // mayAdd); 0 when there is none.
  int32_t slotOfBib(const QString& bib, bool mayAdd);
  QHash<QString, int32_t> slotHints_;
  // The timer's stamp of each run's start (bib and run), for the run at its
  // precision.
  struct StartStamp {
    int32_t run = 0;
    int32_t start = 0;  // the run's Start it belongs to
    int64_t micro = 0;
  };
  QHash<QString, StartStamp> startStamps_;
  // The finish to store: the start plus the run at the timer's precision
  // cut to milliseconds, or the timer's time of day without stamps.
  int32_t finishToStore(const QString& bib, int32_t run, int32_t start, int32_t timerTime, int64_t microTime) const;
};

extern TSingleCourse SingleCourse;

// The elapsed time from one time of day to another: their signed
// difference modulo one day, in -12 h .. +12 h, so that a run across
// midnight keeps its length.
int32_t TimeOfDayDifference(int32_t from, int32_t to);
// A time of day taken after `start`: start plus that difference when it is
// later by that rule, so that run times and segments stay differences
// across midnight; the time itself otherwise.
int32_t TimeAfterStart(int32_t start, int32_t time);
// A microsecond stamp taken after `start` (ms) by the same rule: it moves by
// the day its milliseconds move by. No stamp (0) stays none.
int64_t MicrosAfterStart(int32_t start, int64_t micros);

// Sets the flag for the length of a scope and puts back what it was.
class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = old_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// The competitor of a bib on a screen's lists; null when it is not in the race.
CompType* FindTimedComp(const QString& bib, int32_t& slot);

// "Start " and the like need the bib padded to four.
QString Bib4(const QString& bib);

// One grid mirrored into another: its size (and heading row) when they
// differ, then only the cells whose text differs. True when anything moved.
bool CopyTimingGrid(const TextGrid& from, TextGrid& to);

// The layout's column widths: the defaults plus `extra` pixels handed out
// one at a time to columns 0, 1, ... 9, 0, 1, ... in turn.
SingleCrsColWidthsDataType SpreadColumnWidths(const SingleCrsColWidthsDataType& widths, int extra);
// The same on the first n of any widths, in place.
void SpreadColumnWidths(int32_t* widths, int n, int extra);
// Widths that keep every text whole within `available` pixels. Every
// column gets its `need` (a heading, a sample of its widest figures); the
// flexible ones (names, classes, teams) then grow toward their widest texts
// (`want`), the narrowest first; the others toward their spread widths;
// anything over goes to the flexible ones by their spread widths. When even
// the needs do not fit, every column gets its need (the grid then scrolls).
std::vector<int32_t> FitColumnWidths(const std::vector<int32_t>& spread, const std::vector<int32_t>& need,
                                     const std::vector<int32_t>& want, const std::vector<bool>& flexible,
                                     int available);

// ---- shared by the course screens
// A screen starts taking impulses: the timers that hold their output until
// told get XON, the queue is emptied; gives the hub's sequence to poll from.
int32_t BeginTimerIntake();
// The Daktronics frame goes out again once a second; a last send that lies
// ahead of the clock (a day's wrap, a clock set back) does not hold it up.
bool DakFrameDue(int32_t lastSent, int32_t now);
// Elapsed whole seconds as an on-course row shows them.
QString ElapsedSecondsText(int32_t seconds);
// how: the sentence that says which buttons and keys make the impulses.
void ShowPracticeModeMessage(const QString& how);
// The note for a timer that sends only elapsed times, when it is one.
void ShowElapsedOnlyTimerMessage();
// Tells the operator and gives true when the screen must stay open.
bool RefuseCloseWithRacersOnCourse(bool racersOnCourse);
// The forerunner slots above the list leave the race with their runs.
void RemoveForerunners();
void MinMaxTimeLabels(int32_t minimum, int32_t maximum, QString& minimumLabel, QString& maximumLabel);
// The freeze time asked of the operator; true when it changed.
bool AskDakFreezeTime(int32_t& freezeTime, QString& caption);
// Pages of five 40-character leader entries of a run, from the list as it
// is sorted, until the first competitor without a result.
void LeadersToDakPages(int32_t run, const std::function<void(const QString&)>& addToSeries);
