#pragma once
// The cross-country screen, headless. At each line the operator types bibs
// as racers pass and the timer sends an impulse for each pass; either may
// come first. Each line keeps one queue that holds either times waiting for
// a bib or bibs waiting for a time, and whatever arrives is matched with
// the bottom (oldest) entry of the other kind. A finish that reaches a
// racer still owing intermediates is stored as the next intermediate.
//
// The queues live in their grids: row 0 is the header, row 1 the newest
// entry, row RowCount - 1 the next to be matched; column 0 counts entries
// from the bottom, column 1 holds the time text or the bib. An empty queue
// is two rows with row 1 empty. The start and finish lists keep the last
// 50 assignments, newest at row 1. The window (TXCTimingForm) shows the
// grids and forwards its buttons and keys here.

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "core/GeneralLib.h"
#include "core/TextGrid.h"

// What the screen drives outside the race and the timing log. Unset hooks
// do nothing.
struct XCTimingHooksType {
  // Scoreboard 1: a result (board, bib, rank 0 = none, time ms, course 0,
  // layout flag), the running clock from a PC time of day, and its end.
  std::function<void(int32_t, const QString&, int32_t, int32_t, int32_t, int32_t)> ResultToScoreboard;
  std::function<void(int32_t, const QString&, int32_t)> ScoreboardCountFrom;
  std::function<void(int32_t)> ClearScoreboardCount;
  // The competitor editor on one competitor: the modal result (1 OK, 12 its
  // New Comp button, anything else cancelled); the main window's new
  // competitor entry after New Comp.
  std::function<int(int32_t slot)> EditCompetitor;
  std::function<void()> NewCompButtonClick;
  // The hub's custom scoreboard: 0 the competitor, 1 the leader board.
  std::function<void(int32_t)> CustomScoreboardChoice;
  // The window's two timers are started or stopped.
  std::function<void(bool)> TimersRunning;
};
extern XCTimingHooksType XCTimingHooks;
// The hub's scoreboards; the rest is left to the windows.
XCTimingHooksType DefaultXCTimingHooks();

// The main window's competitor counts, once a second while it runs: the
// cross-country window installs this to copy them into its status bar.
extern std::function<void(const QString&)> XCTimingCountsTextHook;

inline constexpr int kXcListRows = 51;  // header and 50 entries

// Queue states.
inline constexpr int32_t kXcEmpty = 0;
inline constexpr int32_t kXcTimes = 1;
inline constexpr int32_t kXcBibs = 2;

class TXCTiming {
 public:
  TXCTiming();
  ~TXCTiming();
  TXCTiming(const TXCTiming&) = delete;
  TXCTiming& operator=(const TXCTiming&) = delete;

  // ---- grids
  TextGrid StartQueueGrid{5, 2};
  TextGrid FinishQueueGrid{6, 2};
  TextGrid StartDoneGrid{5, kXcListRows};
  TextGrid FinishDoneGrid{5, kXcListRows};
  TextGrid LeadersGrid{5, kXcListRows};

  // ---- state
  int32_t TimeSequence = 0;
  int32_t STimeDifference = 0;  // PC time of day minus timer time of day
  bool CalledFromFalseStart = false;
  bool CalledFromFalseFinish = false;
  bool PracticeMode = false;
  int32_t RunNumber = 1;
  QChar CanoeSlalomScoreboardChar = QLatin1Char(' ');
  int32_t StartQueueState = kXcEmpty;
  int32_t FinishQueueState = kXcEmpty;
  int32_t LastStartTime = 0;
  int32_t LastFinishTime = 0;
  bool Showing = false;
  bool TimersEnabled = false;
  // Set while the polling tick runs: a message box inside it runs the
  // event loop, and with it the timer.
  bool BusyWorking = false;

  // ---- controls the logic reads
  bool SBCountCheckBox = false;
  bool SBStopOnIntermediateCheckBox = false;
  QString ClassComboText = QStringLiteral(" All Classes");

  // ---- what the window shows of the state
  QStringList ClassComboItems;
  bool CanoeSlalomPanelVisible = false;
  QString CanoeSlalomBibLabel = QStringLiteral("Bib:");
  QString CanoeSlalomPenaltyLabel = QStringLiteral("Penalty:");
  QString StatusBarPanel1;  // the main window's counts
  QString StatusBarPanel2;  // the clock
  struct LineButtons {
    bool RemoveTop = false, RemoveBottom = false, Undo = false, Dup = false, DupPlus = false, InsertBottom = false,
         False = false;
  };
  LineButtons StartButtons, FinishButtons;
  // Which bib edit has the focus: its label shows bold.
  bool StartBibLabelActive = false;
  bool FinishBibLabelActive = false;

  // ---- lifecycle and ticks
  void FormShow();
  // False when the operator chose to keep the screen open.
  bool FormCloseQuery();
  void FormClose();
  void Timer1Timer();
  void Timer2Timer() { RefreshXcLeaders(); }
  // The main window's counts text; true when the panel changed.
  bool SetCompCountsText(const QString& text);

  // ---- impulses and bibs
  void XcStartReceived(int32_t logFlag, int32_t time, const QString& bib);
  void XcFinishReceived(int32_t logFlag, int32_t time);
  void StartBibEditExit(const QString& text) { bibEditExit(text, true); }
  void FinishBibEditExit(const QString& text) { bibEditExit(text, false); }
  void StartBibEditEnter();
  void FinishBibEditEnter();
  void AddBibToStartQueue(const QString& bib);
  void AddBibToFinishQueue(const QString& bib);
  void AssignXcStart(int32_t time, const QString& bib);
  void AssignXcFinish(int32_t time, const QString& bib, bool& intermediate);
  void RemoveStartQueueRow(int row);
  void RemoveFinishQueueRow(int row);
  bool IsBibInStartQueue(const QString& bib) const;
  bool IsBibInFinishQueue(const QString& bib) const;
  // The entry matched next; empty when the queue is empty.
  QString StartQueueBottom() const { return StartQueueGrid.Cell(1, StartQueueGrid.RowCount() - 1); }
  QString FinishQueueBottom() const { return FinishQueueGrid.Cell(1, FinishQueueGrid.RowCount() - 1); }

  // ---- grids
  void InitXcGrids();
  void RefreshXcQueueHeaders();
  void RefreshStartDoneGrid();
  void RefreshFinishDoneGrid();
  void XcLogLine(const QString& text);

  // ---- operator tools
  void StartRemoveTopClick() { RemoveStartQueueRow(1); }
  void StartRemoveBottomClick() { RemoveStartQueueRow(StartQueueGrid.RowCount() - 1); }
  void FinishRemoveTopClick() { RemoveFinishQueueRow(1); }
  void FinishRemoveBottomClick() { RemoveFinishQueueRow(FinishQueueGrid.RowCount() - 1); }
  void UndoStartButtonClick();
  void UndoFinishButtonClick();
  void FalseStartButtonClick() { falseTime(true); }
  void FalseFinishButtonClick() { falseTime(false); }
  void StartDupButtonClick() { duplicateTime(true, 0, QStringLiteral("Duplicate start ")); }
  void StartDupPlusButtonClick() { duplicateTime(true, 100, QStringLiteral("Duplicate start +0.1  ")); }
  void FinishDupButtonClick() { duplicateTime(false, 0, QStringLiteral("Duplicate finish ")); }
  void FinishDupPlusButtonClick() { duplicateTime(false, 100, QStringLiteral("Duplicate finish ")); }
  void StartInsertBottomButtonClick() { insertAtBottom(true); }
  void FinishInsertBottomButtonClick() { insertAtBottom(false); }
  void LoadAllButtonClick();
  void PracticeStartButtonClick();
  void PracticeFinishButtonClick();
  // F2, F5, F11 and F12 of the grids, edits and boxes; true when taken.
  bool KeyDown(int key);
  void CustomSBRadioClick(int32_t index);

  // ---- penalties, running clock, leaders
  void AdjustXcPenalty(int32_t seconds);
  void RestartXcRunningClock();
  void RefreshFinishQueueElapsed();
  void RefreshCanoeSlalomLabels();
  static QString FormatXcElapsed(int32_t ms, int width, int decimals);
  void RefreshXcLeaders();
  void FillXcClassCombo();
  void ClassComboChange(const QString& text);
  // Double-click on a grid: the competitor of the bib in `column` of the
  // grid's selected row goes to the editor.
  void EditXcCompetitor(TextGrid& grid, int column);
  // A competitor's bib changed in the editor: where the old bib waits in a
  // queue or stands in a list, the new one takes its place.
  void BibRenamed(const QString& from, const QString& to);
  // The index (0-based) of the run the screen times for this bib while
  // that run is under way on the showing screen; -1 otherwise.
  int32_t RunUnderWayIndex(const QString& bib);

  // The race default of intermediates (the header's list index).
  static int32_t DefaultIntermediates();

 private:
  struct Queue {
    TextGrid& grid;
    int32_t& state;
    QHash<QString, int>& bibs;  // column 1 of every entry, counted
    int nameCol, classCol, notesCol;
  };
  Queue startQueue() { return {StartQueueGrid, StartQueueState, startBibs_, 2, 3, 4}; }
  Queue finishQueue() { return {FinishQueueGrid, FinishQueueState, finishBibs_, 3, 4, 5}; }
  // Queue primitives; column 1 of a queue changes only through these.
  static void setEntry(Queue q, int row, const QString& text);
  static int pushTop(Queue q, const QString& text);
  static int pushBottom(Queue q);
  static void removeRow(Queue q, int row);
  static void numberRows(TextGrid& grid);
  void removeQueueRow(Queue q, int row);
  CompType* findComp(const QString& bib, int32_t& slot);
  QHash<QString, int32_t> slotHints_;
  // Runs appended up to RunNumber; null when that failed.
  TimeType* currentRun(CompType& comp);
  void addBibToStartQueue(const QString& bib, int32_t slot);
  void undoAssignment(bool start, bool forFalse);
  void insertAtBottom(bool start);
  void listPass(CompType& comp, const QString& bib, const QString& printed);
  void refreshDoneGrid(TextGrid& list, const std::function<QString(const CompType&, int32_t, const TimeType&)>& text);
  void falseTime(bool start);
  void duplicateTime(bool start, int32_t added, const QString& logText);
  void bibEditExit(const QString& text, bool start);
  void printNameLine(const CompType& comp, const QString& bib);
  QString segmentCode(int32_t intermediate, char precision) const;
  void pushDoneRow(TextGrid& list, const QString& bib);
  static void removeDoneRow(TextGrid& list);
  bool boardHookInstalled_ = false;
  QHash<QString, int> startBibs_;
  QHash<QString, int> finishBibs_;
};

extern TXCTiming XCTiming;
