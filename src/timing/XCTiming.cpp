/*
 * Pairs timer impulses with bibs at a start line and a finish line. Each line has one queue
 * holding either waiting bibs or waiting times: an impulse that finds bibs takes the bottom one, a
 * bib that finds times takes the bottom time, and otherwise the newcomer goes on top. Timer1Timer
 * drains the hub into XcStartReceived and XcFinishReceived; these and the operator's entries meet
 * in AssignXcStart and AssignXcFinish, which write the run in Race and update the done lists. A
 * queue's rows, its state and its bib counts must change together, and the headers are refreshed
 * after them.
 */
#include "timing/XCTiming.h"

#include <algorithm>
#include <vector>

#include "core/CodePageCheck.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "devices/Scoreboard.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"

// The lambdas reach the Scoreboard global only when called, so building the hooks during static
// initialisation does not depend on the order in which the globals are constructed.
XCTimingHooksType DefaultXCTimingHooks() {
  XCTimingHooksType h;
  h.ResultToScoreboard = [](int32_t board, const QString& bib, int32_t rank, int32_t ms, int32_t course, int32_t flag) {
    Scoreboard.ResultToScoreboard(board, bib, rank, ms, course, flag != 0);
  };
  h.ScoreboardCountFrom = [](int32_t board, const QString& bib, int32_t from) {
    Scoreboard.ScoreboardCountFrom(board, bib, from);
  };
  h.ClearScoreboardCount = [](int32_t board) { Scoreboard.ClearScoreboardCount(board); };
  return h;
}

XCTimingHooksType XCTimingHooks = DefaultXCTimingHooks();
std::function<void(const QString&)> XCTimingCountsTextHook;
TXCTiming XCTiming;

namespace {
const QString kUnit = QStringLiteral("XCTiming");
constexpr int kAlgeTdC4000Index = 12;  // "ALGE TdC4000/8000"
constexpr int32_t kPlacedFlag = 1;     // ScratchValues[1]: placed in the leaders

// A finish kept after a start before midnight shows its own time of day.
QString T12(int32_t ms) { return MsToTimeText(TimeOfDayWithinDay(ms), 12, 3); }

// A bib of "0" counts as no bib; the comparison is on the text, so "00" is still a bib.
bool IgnoredBib(const QString& bib) { return bib.isEmpty() || bib == QStringLiteral("0"); }

// Callers pass slot as 0, so an add that leaves it untouched is caught by the range check before
// Race.Comps is indexed. The result is then nullptr and must be tested.
CompType* FindOrAddComp(const QString& bib, int32_t& slot) {
  AddCompetitor(bib, slot);
  if (slot < 1 || slot > kNumCompSlots) return nullptr;
  return &Race.Comps[slot];
}

void ToBoard(const QString& bib, int32_t rank, int32_t ms) {
  if (XCTimingHooks.ResultToScoreboard) XCTimingHooks.ResultToScoreboard(1, bib, rank, ms, 0, 0);
}

// A run without a finish gets no note, even when it has intermediates. With a finish and a last
// intermediate of 2 the note reads "Has Fin + 2 Int!".
QString FinishNotes(const TimeType& run) {
  if (run.Finish == 0) return QString();
  const int32_t n = LastIntermediateNumber(run);
  if (n == 0) return QStringLiteral("Has a Finish!");
  return QStringLiteral("Has Fin + ") + QString::number(n) + QStringLiteral(" Int!");
}
}  // namespace

TXCTiming::TXCTiming() { InitXcGrids(); }

// Looks a bib up without adding it, unlike FindOrAddComp; nullptr means that no competitor has it.
CompType* TXCTiming::findComp(const QString& bib, int32_t& slot) {
  // The lists and the queue are redrawn from the same few bibs again and
  // again: the slot each had last time is tried before a search of the race.
  const auto hint = slotHints_.constFind(bib);
  // A hint counts only while its slot still holds exactly this bib and lies in the used part of
  // the array or among the forerunners. After a rename, a deletion or a re-sort it therefore fails
  // here and the full search decides.
  if (hint != slotHints_.constEnd() && *hint >= 1 && *hint <= kNumCompSlots && Race.Comps[*hint].Bib == bib &&
      (*hint <= Race.NumComps || *hint >= kFirstForerunnerSlot)) {
    slot = *hint;
    return &Race.Comps[slot];
  }
  if (!FindCompetitorByBib(bib, slot) || slot < 1 || slot > kNumCompSlots) return nullptr;
  // Emptying the whole map keeps it small; a dropped hint costs one search and nothing else.
  if (slotHints_.size() > 500) slotHints_.clear();
  slotHints_.insert(bib, slot);
  return &Race.Comps[slot];
}

TXCTiming::~TXCTiming() {
  // The hook's lambda holds `this`, so it must not outlive the object. The flag limits the reset
  // to an object whose FormShow installed it.
  if (boardHookInstalled_) Scoreboard.hooks.CanoeSlalomScoreboardChar = nullptr;
}

void TXCTiming::XcLogLine(const QString& text) { AddToLog(text, true); }

// The chosen text's place in the list is the number of intermediates. A text that is not in the
// list gives -1 from indexOf, which becomes 0.
int32_t TXCTiming::DefaultIntermediates() {
  return std::max<int32_t>(0, int32_t(IntermediatesComboBoxItems().indexOf(RaceOptions.IntermediatesComboBox)));
}

// The queues and done lists hold bibs as text, so a rename has to be carried into them; otherwise
// later lookups by the old bib would find nobody.
void TXCTiming::BibRenamed(const QString& from, const QString& to) {
  try {
    if (from.isEmpty() || to.isEmpty() || from == to) return;
    for (Queue q : {startQueue(), finishQueue()}) {
      // Column 1 holds bibs only in this state; in a queue of times it holds time texts. The
      // change goes through setEntry so that the bib counts follow.
      if (q.state != kXcBibs) continue;
      for (int r = 1; r < q.grid.RowCount(); ++r)
        if (q.grid.Cell(1, r).compare(from, Qt::CaseInsensitive) == 0) setEntry(q, r, to);
    }
    for (TextGrid* list : {&StartDoneGrid, &FinishDoneGrid})
      for (int r = 1; r < list->RowCount(); ++r)
        if (list->Cell(0, r).compare(from, Qt::CaseInsensitive) == 0) list->SetCell(0, r, to);
  } catch (...) {
    LogCurrentException(kUnit, 30);
  }
}

// Gives the index from 0 of the selected run, so RunNumber 3 gives 2, and -1 when the screen is
// hidden, the bib is unknown or the run has not started or is no longer under way. It reads only:
// a missing run record is not appended, as currentRun would do.
int32_t TXCTiming::RunUnderWayIndex(const QString& bib) {
  if (!Showing) return -1;
  int32_t slot = 0;
  const CompType* comp = findComp(TrimText(bib), slot);
  const int32_t index = std::max<int32_t>(RunNumber, 1) - 1;
  if (comp == nullptr || index >= TimeRecordCount(*comp)) return -1;
  const TimeType& run = comp->Results[size_t(index)];
  return run.Status == StatusUnderWaySingle && run.Start != 0 ? index : -1;
}

// Appends records until the selected run exists: with RunNumber 3 and one record, two are added.
// Callers that only display something can therefore lengthen a competitor's runs too. The result
// is nullptr when a record cannot be appended.
TimeType* TXCTiming::currentRun(CompType& comp) {
  const int32_t run = std::max<int32_t>(RunNumber, 1);
  while (TimeRecordCount(comp) < run)
    if (AppendTimeRecord(comp) == 0) return nullptr;
  return &comp.Results[size_t(run - 1)];
}

// Run 1, intermediate 3 and precision '0' give "1S30". Intermediate 10 is written as "A" so that
// the point stays one character wide, as in "2SA3".
QString TXCTiming::segmentCode(int32_t intermediate, char precision) const {
  const QString point = intermediate == 10 ? QStringLiteral("A") : QString::number(intermediate);
  return QString::number(RunNumber) + QStringLiteral("S") + point + QLatin1Char(precision);
}

// ---------------------------------------------------------------- queue primitives

// Bibs are counted without case, as competitors are told apart.
void TXCTiming::setEntry(Queue q, int row, const QString& text) {
  // Column 1 of a queue is written through here because the counts behind IsBibInStartQueue and
  // IsBibInFinishQueue have to match the rows.
  const QString old = q.grid.Cell(1, row);
  if (old == text) return;
  // Counts are kept instead of a plain set because insertAtBottom can queue a bib a second time.
  // With bib 12 in two rows, removing one leaves a count of 1 and the bib is still found.
  if (!old.isEmpty()) {
    auto it = q.bibs.find(old.toUpper());
    if (it != q.bibs.end() && --*it <= 0) q.bibs.erase(it);
  }
  if (!text.isEmpty()) ++q.bibs[text.toUpper()];
  q.grid.SetCell(1, row, text);
}

// A new newest entry. The rows below keep their numbers: counted from the
// bottom, they do not change when one is put on top.
int TXCTiming::pushTop(Queue q, const QString& text) {
  TextGrid& g = q.grid;
  // An empty queue keeps one blank row below the header, and the first entry fills it instead of
  // pushing it down.
  if (!g.Cell(1, 1).isEmpty()) g.InsertRow(1);
  // The header is not counted: with three entries there are four rows and the new top one gets
  // number 3. The caller sets the queue's state, which this method leaves alone.
  g.SetCell(0, 1, QString::number(g.RowCount() - 1));
  setEntry(q, 1, text);
  // The selection goes to the bottom entry, the one that is served next.
  g.Select(1, g.RowCount() - 1);
  return 1;
}

// Room for an entry below the bottom one (into the empty row of an empty
// queue); the rows are numbered again. Returns the new bottom row.
int TXCTiming::pushBottom(Queue q) {
  TextGrid& g = q.grid;
  // The new row has no text in column 1 yet. The caller fills it with setEntry and, if the queue
  // was empty, sets the state.
  if (!(g.RowCount() <= 2 && g.Cell(1, 1).isEmpty())) g.SetRowCount(g.RowCount() + 1);
  numberRows(g);
  return g.RowCount() - 1;
}

// Numbers run up from the bottom: with a header and three entries, row 1 gets 3 and row 3 gets 1,
// which marks the next one served. The blank row of an empty queue gets no number.
void TXCTiming::numberRows(TextGrid& g) {
  const int rows = g.RowCount();
  for (int r = 1; r < rows; ++r) g.SetCell(0, r, QString::number(rows - r));
  if (rows == 2 && g.Cell(1, 1).isEmpty()) g.SetCell(0, 1, QString());
}

void TXCTiming::removeRow(Queue q, int row) {
  TextGrid& g = q.grid;
  const int rows = g.RowCount();
  if (row < 1 || row >= rows) return;
  // The text is emptied before the row goes, because setEntry needs the old text to lower its
  // count.
  setEntry(q, row, QString());
  // The last remaining entry is blanked instead of removed, so that the grid keeps its header and
  // one row.
  if (rows > 2) {
    g.RemoveRow(row);
  } else {
    g.ClearRow(row);
  }
  if (row == rows - 1) {
    // The bottom one went: everything above moves one closer to it.
    if (g.Row() >= g.RowCount()) g.Select(g.Col(), g.RowCount() - 1);
    numberRows(g);
  }
  // An empty first row means that the queue is empty. Only in this state can the queue change
  // between bibs and times, so leaving the old state here would send the next arrival down the
  // wrong path.
  if (g.Cell(1, 1).isEmpty()) {
    g.ClearRow(1);
    q.state = kXcEmpty;
  }
}

void TXCTiming::removeQueueRow(Queue q, int row) {
  try {
    removeRow(q, row);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TXCTiming::RemoveStartQueueRow(int row) {
  removeQueueRow(startQueue(), row);
  RefreshXcQueueHeaders();
}

void TXCTiming::RemoveFinishQueueRow(int row) {
  removeQueueRow(finishQueue(), row);
  // The bottom bib may be another one now, and the scoreboard's running clock follows that bib.
  RestartXcRunningClock();
  RefreshXcQueueHeaders();
}

// The state is tested because the counts also take in time texts while times wait. Trimming and
// upper case match the keys that setEntry makes, so " a12" finds "A12".
bool TXCTiming::IsBibInStartQueue(const QString& bib) const {
  return StartQueueState == kXcBibs && startBibs_.contains(TrimText(bib).toUpper());
}

bool TXCTiming::IsBibInFinishQueue(const QString& bib) const {
  return FinishQueueState == kXcBibs && finishBibs_.contains(TrimText(bib).toUpper());
}

// ---------------------------------------------------------------- grids

void TXCTiming::InitXcGrids() {
  StartQueueState = kXcEmpty;
  FinishQueueState = kXcEmpty;
  for (TextGrid* g : {&StartQueueGrid, &FinishQueueGrid}) {
    g->SetFixedRows(1);
    g->SetRowCount(2);
    g->ClearRows(1);
  }
  // ClearRows goes past setEntry, so the counts are emptied separately; otherwise bibs of the
  // previous session would still be reported as queued.
  startBibs_.clear();
  finishBibs_.clear();
  StartQueueGrid.SetColCount(5);
  FinishQueueGrid.SetColCount(6);
  static const char* const listHeads[5] = {"Bib", "Start Time", "   Name", " Class", " Notes"};
  for (TextGrid* g : {&StartDoneGrid, &FinishDoneGrid, &LeadersGrid}) {
    g->SetFixedRows(1);
    g->SetColCount(5);
    g->SetRowCount(kXcListRows);
    for (int c = 0; c < 5; ++c) g->SetCell(c, 0, QString::fromLatin1(listHeads[c]));
  }
  FinishDoneGrid.SetCell(1, 0, QStringLiteral("Elapsed"));
  LeadersGrid.SetCell(1, 0, QStringLiteral("Elapsed"));
  const int widths[5] = {40, 80, 140, 50, 90};
  for (TextGrid* g : {&StartDoneGrid, &FinishDoneGrid, &LeadersGrid})
    for (int c = 0; c < 5; ++c) g->SetColWidth(c, widths[c]);
  RefreshXcQueueHeaders();
}

// To be called after a queue's rows or state have changed: the headings, the number of columns and
// the enabled buttons are all derived from these.
void TXCTiming::RefreshXcQueueHeaders() {
  try {
    auto heads = [](TextGrid& g, int32_t state, const QStringList& bibHeads, const QString& timeHead) {
      const int n = g.RowCount() - 1;
      if (state == kXcTimes) {
        g.SetColCount(5);
        g.SetCell(0, 0, QString::number(n) + Pluralize(QStringLiteral(" Time"), n));
        g.SetCell(1, 0, timeHead);
        for (int c = 2; c < g.ColCount(); ++c) g.SetCell(c, 0, QString());
        return;
      }
      // One column is added for the row numbers, so the start queue's four headings make five
      // columns and the finish queue's five make six.
      g.SetColCount(int(bibHeads.size()) + 1);
      // An empty queue still has its blank row, so n would be 1; the state is what tells it from a
      // queue with one entry.
      g.SetCell(0, 0, state == kXcEmpty ? QStringLiteral("empty") : QString::number(n) + Pluralize(QStringLiteral(" Comp"), n));
      for (int c = 0; c < bibHeads.size(); ++c) g.SetCell(c + 1, 0, bibHeads[c]);
    };
    heads(StartQueueGrid, StartQueueState, {QStringLiteral("  Bib"), QStringLiteral("  Name"), QStringLiteral(" Class"),
                                            QStringLiteral(" Notes")},
          QStringLiteral("Start Time"));
    heads(FinishQueueGrid, FinishQueueState,
          {QStringLiteral("  Bib"), QStringLiteral(" Elapsed"), QStringLiteral("  Name"), QStringLiteral(" Class"),
           QStringLiteral(" Notes")},
          QStringLiteral("Finish Time"));
    auto buttons = [](LineButtons& b, const TextGrid& queue, int32_t state, const TextGrid& list, int32_t last) {
      const bool entry = !queue.Cell(1, 1).isEmpty();
      b.RemoveTop = b.RemoveBottom = entry;
      b.Undo = !list.Cell(0, 1).isEmpty();
      // A last time of 0 means that no impulse has come in this session, and duplicateTime does
      // nothing then.
      b.Dup = b.DupPlus = last != 0;
      b.InsertBottom = state == kXcBibs;
      // A false impulse is either still waiting as a time or already assigned, the same two cases
      // that falseTime handles.
      b.False = b.Undo || state == kXcTimes;
    };
    buttons(StartButtons, StartQueueGrid, StartQueueState, StartDoneGrid, LastStartTime);
    buttons(FinishButtons, FinishQueueGrid, FinishQueueState, FinishDoneGrid, LastFinishTime);
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TXCTiming::pushDoneRow(TextGrid& list, const QString& bib) {
  // Copied from the bottom up, so that no row is overwritten before it has been copied. The list
  // keeps its length, and the oldest row drops out. Row 1 is the latest assignment, which
  // undoAssignment relies on.
  for (int r = list.RowCount() - 1; r > 1; --r) list.CopyRow(r - 1, r, 0, list.ColCount() - 1);
  list.ClearRow(1);
  list.SetCell(0, 1, bib);
}

void TXCTiming::removeDoneRow(TextGrid& list) {
  // The reverse of pushDoneRow, so it copies from the top down. A row that dropped out earlier
  // does not come back, and the last row ends up blank.
  for (int r = 1; r < list.RowCount() - 1; ++r) list.CopyRow(r + 1, r, 0, list.ColCount() - 1);
  list.ClearRow(list.RowCount() - 1);
}

// Every row of a list whose bib is a competitor gets column 1 from `text`
// and the competitor's name and class from its current record.
void TXCTiming::refreshDoneGrid(TextGrid& list, const std::function<QString(const CompType&, int32_t, const TimeType&)>& text) {
  ResultsCacheScope cache;
  // One cache spans the loop, so that the ranks asked for row by row can share their lists.
  for (int r = 1; r < list.RowCount(); ++r) {
    const QString bib = list.Cell(0, r);
    if (bib.isEmpty()) continue;
    int32_t slot = 0;
    CompType* comp = findComp(bib, slot);
    const TimeType* run = comp != nullptr ? currentRun(*comp) : nullptr;
    // A listed bib that no longer belongs to a competitor keeps the texts it had.
    if (run == nullptr) continue;
    list.SetCell(1, r, text(*comp, slot, *run));
    list.SetCell(2, r, FormatCompName(*comp));
    list.SetCell(3, r, comp->Class);
  }
}

void TXCTiming::RefreshStartDoneGrid() {
  try {
    refreshDoneGrid(StartDoneGrid, [](const CompType&, int32_t, const TimeType& run) { return T12(run.Start); });
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void TXCTiming::RefreshFinishDoneGrid() {
  try {
    refreshDoneGrid(FinishDoneGrid, [this](const CompType& comp, int32_t slot, const TimeType& run) {
      const int32_t n = LastIntermediateNumber(run);
      // A finished run shows its result and rank, and a run without intermediates its plain
      // result. Otherwise the time and rank at the last intermediate are shown.
      if (run.Status == StatusTime)
        return FormatResult(comp, RunNumber) + QStringLiteral(" (") + QString::number(CalcRank(comp, slot, RunNumber)) +
               QStringLiteral(")");
      if (n == 0) return FormatResult(comp, RunNumber);
      // Without a start, or with an intermediate that does not lie after it, there is no segment
      // time to show. A missed mark of -1 would fall under this as well.
      if (run.Start == 0 || run.Start >= run.Int(n)) return QString();
      const QString code = segmentCode(n, '0');
      return QStringLiteral("Int") + QString::number(n) + QStringLiteral("= ") + PadLeft(FormatSegmentTime(comp, code), 7) +
             QStringLiteral(" (") + QString::number(CalcSegmentRank(comp, slot, code)) + QStringLiteral(")");
    });
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

// ---------------------------------------------------------------- lifecycle

void TXCTiming::FormShow() {
  try {
    Showing = true;
    SetTimingScreenShowing(TimingScreen::XCTiming, true);
    // The scoreboard asks for the letter through this hook whenever it needs it, so later changes
    // to the member are seen without setting the hook again.
    Scoreboard.hooks.CanoeSlalomScoreboardChar = [this] { return CanoeSlalomScoreboardChar; };
    boardHookInstalled_ = true;
    // Without a configured timer the practice start and finish work; with one, both handlers
    // return at once.
    PracticeMode = !TimingHub.TimerSet();
    if (PracticeMode)
      MessageDlg(QStringLiteral("Practice Mode\r\rBecause a timer has not been configured via the\r"
                                "'Timing | Setup and Test' menu option the Timing\r"
                                "Screen will be in practice mode.\r\r"
                                "This allows you to do manual starts and finishes\r"
                                "via clicking buttons (in red) or function keys\r"
                                "so that timing scenarios can be practiced without\r"
                                "a timer attached.\r\r"
                                "Times are always to the whole second.\r\r"
                                "NEVER USE PRACTICE TIMES AS REAL TIMES!"),
                 TMsgDlgType::mtInformation, mbOK);
    FillXcClassCombo();
    const TimingDataType& data = TimingHub.TimingData;
    // The list item reads "ALGE TdC4000/8000": the type is known by its place.
    if (data.SerialLAN == kConnectSerial && data.Index == kAlgeTdC4000Index)
      MessageDlg(QStringLiteral("ALGE TdC4000\r\rThis simply expects elapsed times from the TdC 4000\r"
                                "Nothing needs to be done except watch the screen and\r"
                                "results should appear in the Finished Window."),
                 TMsgDlgType::mtInformation, mbOK);
    // Clears what an earlier session left; the queues must be empty before the timers are enabled
    // further down.
    InitXcGrids();
    StartBibLabelActive = FinishBibLabelActive = false;
    XcLogLine(QString());
    XcLogLine(QStringLiteral("Starting XC Timing Session, Run ") + QString::number(RunNumber));
    XcLogLine(QString());
    // The position in the hub's sequence that Timer1Timer then passes to TimeAvailable at each
    // poll.
    TimeSequence = TimingHub.TimeSequence;
    if (data.SerialLAN == kConnectSerial && (data.Index == 1 || data.Index == 2 || data.Index == 16))
      TimingHub.WriteToTimerPort(QByteArray(1, char(17)));
    TimingHub.TimeQueueClear();
    TimersEnabled = true;
    if (XCTimingHooks.TimersRunning) XCTimingHooks.TimersRunning(true);
    // Set to 0 before the headers are refreshed below, because the duplicate buttons take their
    // state from these two times.
    LastStartTime = LastFinishTime = 0;
    CalledFromFalseStart = CalledFromFalseFinish = false;
    CanoeSlalomPanelVisible = RaceOptions.CanoeSlalomCheckBox;
    RefreshXcQueueHeaders();
    RefreshXcLeaders();
    CanoeSlalomScoreboardChar = QLatin1Char(' ');
    RefreshCanoeSlalomLabels();
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

// True lets the screen close. It asks only while an entry is waiting, because FormClose empties
// both queues and what waits there has not been written into a run.
bool TXCTiming::FormCloseQuery() {
  const bool start = !StartQueueGrid.Cell(1, 1).isEmpty();
  const bool finish = !FinishQueueGrid.Cell(1, 1).isEmpty();
  if (!start && !finish) return true;
  QString text = QStringLiteral("Data may be lost!\r\r");
  if (start) text += QStringLiteral("- The start queue is not empty\r");
  if (finish) text += QStringLiteral("- The finish queue is not empty\r");
  text += QStringLiteral("\r\rAre you sure you want to close?");
  return MessageDlg(text, TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
}

void TXCTiming::FormClose() {
  try {
    // The queues are emptied before the clock is restarted: RestartXcRunningClock then finds no
    // bib and, with the count option on, clears the scoreboard's count.
    InitXcGrids();
    TimersEnabled = false;
    if (XCTimingHooks.TimersRunning) XCTimingHooks.TimersRunning(false);
    RestartXcRunningClock();
  } catch (...) {
    LogCurrentException(kUnit, 6);
  }
  // Outside the try block, so that the screen counts as closed even when the clean-up above fails.
  Showing = false;
  SetTimingScreenShowing(TimingScreen::XCTiming, false);
}

// True only when the text was taken; a hidden screen or an unchanged text gives false.
bool TXCTiming::SetCompCountsText(const QString& text) {
  if (!Showing || StatusBarPanel1 == text) return false;
  StatusBarPanel1 = text;
  return true;
}

void TXCTiming::Timer1Timer() {
  // If something below runs an event loop, such as a message box, the timer can fire again. The
  // nested call returns here, so that a later impulse is not handled in the middle of an earlier
  // one.
  if (BusyWorking) return;
  BusyWorking = true;
  try {
    StatusBarPanel2 = ClockNow().time().toString(QStringLiteral("h:mm:ss ap")) + Spaces(6);
    int32_t channel = 0, ttime = 0, stime = 0;
    QString bib;
    int64_t micro = 0;
    // Takes all the impulses that are available in one tick, in the order the hub gives them.
    // Channel 1 is the start and channel 2 the finish; others are read and passed over.
    while (TimingHub.TimeAvailable(1, TimeSequence, channel, ttime, stime, bib, micro)) {
      if (channel == 1)
        XcStartReceived(TimeSequence, ttime, bib);
      else if (channel == 2)
        XcFinishReceived(TimeSequence, ttime);
      // The offset between the clock that NowMs reads and the timer's. With a stime of 36,002,000
      // and a ttime of 36,000,000 it is 2000: it is added to run times for the scoreboard's count
      // and subtracted from NowMs for the elapsed column.
      STimeDifference = stime - ttime;
    }
    // Refreshed on each tick, also without an impulse, because the elapsed times run on.
    RefreshFinishQueueElapsed();
    RefreshCanoeSlalomLabels();
  } catch (...) {
    LogCurrentException(kUnit, 7);
  }
  // Reached after an exception too; otherwise one failure would stop all later ticks.
  BusyWorking = false;
}

// ---------------------------------------------------------------- impulses

void TXCTiming::XcStartReceived(int32_t logFlag, int32_t time, const QString& bib) {
  try {
    // Kept before anything else is decided, so that the duplicate buttons work whether the time is
    // assigned or waits. A logFlag of 0 marks a duplicated or practice time, which has no entry in
    // the hub to report back to.
    LastStartTime = time;
    if (logFlag != 0) XcLogLine(QStringLiteral("Start received  ") + T12(time));
    const QString given = TrimText(bib);
    // A bib sent by the timer is queued only if nothing waits, and the next test then gives it
    // this time at once. If bibs are already waiting, the bottom one gets the time.
    if (!IgnoredBib(given) && StartQueueState == kXcEmpty) AddBibToStartQueue(given);
    if (StartQueueState == kXcBibs) {
      // Read before the row is removed, since the text is still needed for the assignment and the
      // hub's action.
      const QString waiting = StartQueueBottom();
      AssignXcStart(time, waiting);
      if (logFlag != 0) TimingHub.SetTimeAction(logFlag, QStringLiteral("Start  to ") + waiting);
      RemoveStartQueueRow(StartQueueGrid.RowCount() - 1);
      return;
    }
    // New times go on top, so the bottom one is the oldest and is the first to be given to a bib.
    pushTop(startQueue(), T12(time));
    StartQueueState = kXcTimes;
    RefreshXcQueueHeaders();
  } catch (...) {
    LogCurrentException(kUnit, 8);
  }
}

void TXCTiming::XcFinishReceived(int32_t logFlag, int32_t time) {
  try {
    LastFinishTime = time;
    if (logFlag != 0) XcLogLine(QStringLiteral("Finish received  ") + T12(time));
    if (FinishQueueState != kXcBibs) {
      // Times use five columns where bibs use six, so the layout is changed before the row is
      // filled.
      FinishQueueGrid.SetColCount(5);
      pushTop(finishQueue(), T12(time));
      FinishQueueState = kXcTimes;
      RefreshXcQueueHeaders();
      return;
    }
    const QString waiting = FinishQueueBottom();
    bool intermediate = false;
    // The flag tells whether the pass became an intermediate; the choice below between keeping the
    // bib and removing it depends on it.
    AssignXcFinish(time, waiting, intermediate);
    if (logFlag != 0) TimingHub.SetTimeAction(logFlag, QStringLiteral("Finish  to ") + waiting);
    // With one intermediate expected, the first impulse leaves the paddler at the bottom and the
    // second is the finish that removes the bib. Without the slalom panel a bib leaves the queue
    // after an intermediate too, and has to be entered again for its next pass.
    if (CanoeSlalomPanelVisible && intermediate) {
      // The paddler passes the line again: the bib stays next to finish.
      RestartXcRunningClock();
      RefreshXcQueueHeaders();
    } else {
      RemoveFinishQueueRow(FinishQueueGrid.RowCount() - 1);
    }
  } catch (...) {
    LogCurrentException(kUnit, 9);
  }
}

void TXCTiming::StartBibEditEnter() {
  StartBibLabelActive = true;
  FinishBibLabelActive = false;
}

void TXCTiming::FinishBibEditEnter() {
  FinishBibLabelActive = true;
  StartBibLabelActive = false;
}

// A bib typed at a line: one nobody has yet joins the race.
void TXCTiming::bibEditExit(const QString& text, bool start) {
  try {
    const QString bib = TrimText(text);
    if (bib.isEmpty()) return;
    int32_t slot = 0;
    WarnLostCharsOfNewBib(bib);
    // The competitor has to exist before the queue is called: AddBibToFinishQueue only looks bibs
    // up and drops an unknown one.
    if (FindOrAddComp(bib, slot) == nullptr) return;
    if (start)
      AddBibToStartQueue(bib);
    else
      AddBibToFinishQueue(bib);
  } catch (...) {
    LogCurrentException(kUnit, 10);
  }
}

void TXCTiming::AddBibToStartQueue(const QString& bib) {
  try {
    const QString b = TrimText(bib);
    if (IgnoredBib(b)) return;
    int32_t slot = 0;
    if (FindOrAddComp(b, slot) == nullptr) return;
    addBibToStartQueue(b, slot);
  } catch (...) {
    LogCurrentException(kUnit, 12);
  }
}

// The bib of a known competitor: the load of the whole list comes here
// without a search for each one.
void TXCTiming::addBibToStartQueue(const QString& b, int32_t slot) {
  CompType& comp = Race.Comps[slot];
  // Times are waiting, so the bib takes the oldest one and does not enter the queue itself.
  if (StartQueueState == kXcTimes) {
    QString text = StartQueueBottom();
    int32_t ms = 0;
    // Waiting times are kept only as the text in the grid. T12 writes three decimals, so the
    // milliseconds are there to be read back.
    if (TimeTextToMs(text, ms, false)) AssignXcStart(ms, b);
    RemoveStartQueueRow(StartQueueGrid.RowCount() - 1);
    return;
  }
  if (IsBibInStartQueue(b)) {
    MessageBeep();
    MessageDlg(b + QStringLiteral("\r\rThis bib is already in the start queue!"), TMsgDlgType::mtWarning, mbOK);
    return;
  }
  // Only the note needs the run, which is why a missing one is accepted here. An existing start
  // does not keep the bib out; AssignXcStart logs the old time if it is overwritten.
  const TimeType* run = currentRun(comp);
  const int row = pushTop(startQueue(), comp.Bib);
  StartQueueGrid.SetCell(2, row, FormatCompName(comp));
  StartQueueGrid.SetCell(3, row, comp.Class);
  StartQueueGrid.SetCell(4, row, run != nullptr && run->Start != 0 ? QStringLiteral("Has a Start!") : QString());
  StartQueueState = kXcBibs;
  RefreshXcQueueHeaders();
}

void TXCTiming::AddBibToFinishQueue(const QString& bib) {
  try {
    // Trimmed like the start's: " 12" typed at the finish is bib 12.
    const QString b = TrimText(bib);
    if (IgnoredBib(b)) return;
    int32_t slot = 0;
    // Only looked up, not added, so an unknown bib ends here without a message.
    CompType* comp = findComp(b, slot);
    if (comp == nullptr) return;
    if (FinishQueueState == kXcTimes) {
      QString text = FinishQueueBottom();
      int32_t ms = 0;
      bool intermediate = false;
      if (TimeTextToMs(text, ms, false)) AssignXcFinish(ms, b, intermediate);
      RemoveFinishQueueRow(FinishQueueGrid.RowCount() - 1);
      return;
    }
    if (IsBibInFinishQueue(b)) {
      MessageBeep();
      MessageDlg(b + QStringLiteral("\r\rThis bib is already in the finish queue!"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    // The notes go into column 5, so the sixth column must exist before the row is filled.
    FinishQueueGrid.SetColCount(6);
    const TimeType* run = currentRun(*comp);
    const int row = pushTop(finishQueue(), comp->Bib);
    FinishQueueGrid.SetCell(3, row, FormatCompName(*comp));
    FinishQueueGrid.SetCell(4, row, comp->Class);
    FinishQueueGrid.SetCell(5, row, run != nullptr ? FinishNotes(*run) : QString());
    FinishQueueState = kXcBibs;
    // A bib pushed into an empty queue is also its bottom one, so the scoreboard has to start
    // counting for it.
    RestartXcRunningClock();
    RefreshXcQueueHeaders();
  } catch (...) {
    LogCurrentException(kUnit, 13);
  }
}

// Fields of 3, 17 and 4 characters, planned for a line of 24.
void TXCTiming::printNameLine(const CompType& comp, const QString& bib) {
  TimingHub.SendToPrinter(PadRight(bib, 3) + PadRight(FormatCompName(comp), 17) + PadLeft(comp.Class, 4));
}

void TXCTiming::AssignXcStart(int32_t time, const QString& bib) {
  try {
    const QString b = TrimText(bib);
    if (IgnoredBib(b)) return;
    int32_t slot = 0;
    // A bib unknown so far is added here, so a start is not lost because the competitor was never
    // entered.
    CompType* comp = FindOrAddComp(b, slot);
    if (comp == nullptr) return;
    TimeType* run = currentRun(*comp);
    if (run == nullptr) return;
    pushDoneRow(StartDoneGrid, b);
    StartDoneGrid.SetCell(1, 1, T12(time));
    StartDoneGrid.SetCell(2, 1, FormatCompName(*comp));
    StartDoneGrid.SetCell(3, 1, comp->Class);
    run->Status = StatusUnderWaySingle;
    // Logged before the new time is written, because the old start is overwritten in the run.
    if (run->Start != 0)
      XcLogLine(QStringLiteral("**** Overwriting Start  ") + T12(run->Start) + QStringLiteral(" Bib ") + b);
    run->Start = time;
    // A finish belongs to the start it was timed from; left in place, it would give an elapsed
    // time against the new one.
    run->Finish = 0;
    XcLogLine(QStringLiteral("Start  ") + T12(time) + QStringLiteral(" assigned to Bib ") + b);
    if (TimingHub.IsAPrintingTimer()) {
      printNameLine(*comp, b);
      TimingHub.SendToPrinter(QStringLiteral("Assign St ") + T12(time));
      TimingHub.SendToPrinter(QString());
    }
    StampCompetitor(*comp);
  } catch (...) {
    LogCurrentException(kUnit, 14);
  }
}

// A pass written into the run: stamped, listed, the leaders rebuilt and
// the printer told.
void TXCTiming::listPass(CompType& comp, const QString& bib, const QString& printed) {
  // The run must already hold the new time when this is called, because the lists and leaders
  // below are worked out from it.
  StampCompetitor(comp);
  pushDoneRow(FinishDoneGrid, bib);
  // Only the bib has been pushed. This fills in the rest of the row and also works out the other
  // rows again, whose ranks the new time may have changed.
  RefreshFinishDoneGrid();
  RefreshXcLeaders();
  if (TimingHub.IsAPrintingTimer()) {
    printNameLine(comp, bib);
    TimingHub.SendToPrinter(printed);
  }
}

void TXCTiming::AssignXcFinish(int32_t time, const QString& bib, bool& intermediate) {
  // Set first, so that the early returns report false to the caller.
  intermediate = false;
  try {
    int32_t slot = 0;
    CompType* comp = findComp(bib, slot);
    if (comp == nullptr) {
      // Logged with its time, so that the operator can still apply it.
      XcLogLine(QStringLiteral("Finish ") + T12(time) + QStringLiteral(" not assigned: bib ") + bib +
                QStringLiteral(" no longer exists"));
      return;
    }
    TimeType* run = currentRun(*comp);
    if (run == nullptr) return;
    const bool printing = TimingHub.IsAPrintingTimer();
    // One set of rank lists for the lists, the leaders, the log and the board.
    ResultsCacheScope cache;
    // A run holds ten intermediates: an own number above that from a file
    // would send every pass to an eleventh that is kept nowhere.
    const int32_t expected =
        std::min<int32_t>(comp->NumIntermediates >= 1 ? comp->NumIntermediates : DefaultIntermediates(), 10);
    // The pass is an intermediate while the last expected one is still free, and a finish once it
    // is filled or when none is expected. With three expected and only the first present, k goes
    // from 3 to 2 and stops, because intermediate 1 is there. With only the second present k stays
    // 3, so a gap below is not filled later.
    if (expected > 0 && run->Int(expected) == 0) {
      // The first free one after the highest present; a missed one (-1)
      // counts as present.
      int32_t k = expected;
      while (k > 1 && run->Int(k - 1) == 0) --k;
      XcLogLine(QStringLiteral("Assigning Intermediate ") + QString::number(k) + QStringLiteral(" of ") + T12(time) +
                QStringLiteral(" Bib ") + bib);
      intermediate = true;
      // A pass after midnight is kept after its start, as on the single
      // course, so that its segment is a difference within the day.
      run->Int(k) = TimeAfterStart(run->Start, time);
      listPass(*comp, bib, QStringLiteral("Assign Int ") + T12(time));
      // The tenth intermediate is not shown on the scoreboard. For the others, the precision '3'
      // in the code asks for a finer segment time than the '0' of the finish list.
      if (SBStopOnIntermediateCheckBox && k < 10) {
        // The letter is set before ToBoard, because the scoreboard can ask for it through its hook
        // while the result is being sent. A is the first intermediate, B a later one and C the
        // finish.
        if (RaceOptions.CanoeSlalomCheckBox) CanoeSlalomScoreboardChar = QLatin1Char(k == 1 ? 'A' : 'B');
        const QString code = segmentCode(k, '3');
        ToBoard(bib, CalcSegmentRank(*comp, slot, code), CalcSegmentTime(*comp, code));
      }
      return;
    }
    if (run->Finish != 0)
      XcLogLine(QStringLiteral("**** Overwriting Finish  ") + T12(run->Finish) + QStringLiteral(" Bib ") + bib);
    // A finish after midnight is kept after its start: stored as the
    // timer's time of day it would lie before the start and give no time.
    run->Finish = TimeAfterStart(run->Start, time);
    // Without a start the finish is stored but the status stays as it was. If that is not already
    // StatusTime, the pass takes the last branch below: logged without a rank and not sent to the
    // scoreboard.
    if (run->Start != 0) run->Status = StatusTime;
    listPass(*comp, bib, QStringLiteral("Assign Fin ") + T12(time));
    const QString result = FormatResult(*comp, RunNumber);
    if (run->Status == StatusTime) {
      const int32_t rank = CalcRank(*comp, slot, RunNumber);
      const QString ranked = result + QStringLiteral(" (") + QString::number(rank) + QStringLiteral(")");
      XcLogLine(QStringLiteral("Finish ") + T12(time) + QStringLiteral(" assigned to Bib ") + bib +
                QStringLiteral(" elapsed of ") + ranked);
      if (printing) TimingHub.SendToPrinter(QStringLiteral("Elapsed of ") + ranked);
      if (RaceOptions.CanoeSlalomCheckBox) CanoeSlalomScoreboardChar = QLatin1Char('C');
      ToBoard(bib, rank, CalcResultTime(*comp, RunNumber));
    } else {
      XcLogLine(QStringLiteral("Finish ") + T12(time) + QStringLiteral(" assigned to Bib ") + bib +
                QStringLiteral(" elapsed of ") + result);
      if (printing) TimingHub.SendToPrinter(QStringLiteral("Elapsed of ") + result);
    }
    if (printing) TimingHub.SendToPrinter(QString());
  } catch (...) {
    LogCurrentException(kUnit, 15);
  }
}

// ---------------------------------------------------------------- operator tools

void TXCTiming::undoAssignment(bool start, bool forFalse) {
  TextGrid& list = start ? StartDoneGrid : FinishDoneGrid;
  // Row 1 is the latest assignment, so repeated calls work back through the list until it is
  // empty.
  const QString bib = list.Cell(0, 1);
  if (bib.isEmpty()) return;
  int32_t slot = 0;
  CompType* comp = findComp(bib, slot);
  TimeType* run = nullptr;
  int32_t undone = 0;  // the finish's intermediate undone, 0 = the finish
  int32_t t = 0;
  if (start) {
    // A start can be undone even when the competitor is gone, because its time is taken from the
    // list's own text. A finish cannot: its time is read from the run.
    if (comp != nullptr) run = currentRun(*comp);
    t = 0;
  } else {
    if (comp == nullptr || TimeRecordCount(*comp) < RunNumber) return;
    run = currentRun(*comp);
    if (run == nullptr) return;
    // The finish is written last, so it is undone first. Without one, the search from 10 downwards
    // finds the latest pass.
    if (run->Finish != 0) {
      t = run->Finish;
    } else {
      for (int n = 10; n >= 1 && undone == 0; --n)
        if (run->Int(n) != 0) undone = n;
      if (undone == 0) return;
      t = run->Int(undone);
    }
  }
  XcLogLine((start ? QStringLiteral("Start assignment to bib ") : QStringLiteral("Finish assignment to bib ")) + bib +
            QStringLiteral(" undone"));
  Queue q = start ? startQueue() : finishQueue();
  const bool wasEmpty = q.grid.Cell(1, 1).isEmpty();
  // Into an empty queue, a plain undo returns the time and a false impulse returns the bib. A
  // queue with entries gets whatever kind it already holds, so that the two are not mixed.
  const bool putTime = wasEmpty ? !forFalse : q.state == kXcTimes;
  // A listed bib that is no longer a competitor cannot wait for an
  // impulse; its time still can.
  if (putTime || comp != nullptr) {
    if (wasEmpty) q.state = putTime ? kXcTimes : kXcBibs;
    // The layout has to suit the kind of entry before its cells are written: five columns for a
    // time, six for a bib.
    if (!start) FinishQueueGrid.SetColCount(putTime ? 5 : 6);
    // Put at the bottom, since what was undone was served before everything that is waiting now.
    const int row = pushBottom(q);
    if (putTime) {
      // The queue waits with the timer's time of day, also for a pass kept
      // after a start before midnight.
      setEntry(q, row, start ? list.Cell(1, 1) : T12(t));
    } else {
      setEntry(q, row, comp->Bib);
      q.grid.SetCell(q.nameCol, row, FormatCompName(*comp));
      q.grid.SetCell(q.classCol, row, comp->Class);
    }
    q.grid.Select(1, row);
  }
  if (run != nullptr) {
    if (start) {
      // The competitor counts as not started again.
      run->Start = 0;
      run->Status = StatusDNS;
    } else {
      // Only the pass that was undone is cleared; earlier intermediates stay, so the next impulse
      // for this bib fills the same place again.
      if (undone != 0)
        run->Int(undone) = 0;
      else
        run->Finish = 0;
      run->Status = StatusUnderWaySingle;
    }
    StampCompetitor(*comp);
  }
  // Removed last, because the queue entry above still took its time from this row.
  removeDoneRow(list);
  if (!start) {
    RefreshXcLeaders();
    RestartXcRunningClock();
  }
  RefreshXcQueueHeaders();
}

void TXCTiming::UndoStartButtonClick() {
  try {
    undoAssignment(true, CalledFromFalseStart);
  } catch (...) {
    LogCurrentException(kUnit, 16);
  }
}

void TXCTiming::UndoFinishButtonClick() {
  try {
    undoAssignment(false, CalledFromFalseFinish);
  } catch (...) {
    LogCurrentException(kUnit, 17);
  }
}

// With times waiting the newest goes; else the last assignment is undone
// and, into an empty queue, the racer goes back to wait for the next pass.
void TXCTiming::falseTime(bool start) {
  if ((start ? StartQueueState : FinishQueueState) == kXcTimes &&
      !(start ? StartQueueGrid : FinishQueueGrid).Cell(1, 1).isEmpty()) {
    if (start)
      RemoveStartQueueRow(1);
    else
      RemoveFinishQueueRow(1);
    return;
  }
  // The undo handler reads this flag and passes it on as forFalse, which decides what an empty
  // queue gets back. The handler catches its exceptions itself, so the flag is reset afterwards.
  bool& flag = start ? CalledFromFalseStart : CalledFromFalseFinish;
  flag = true;
  if (start)
    UndoStartButtonClick();
  else
    UndoFinishButtonClick();
  flag = false;
}

// The line's last impulse again, `added` ms later; the routine it goes
// through keeps it as the last one, so presses add up.
void TXCTiming::duplicateTime(bool start, int32_t added, const QString& logText) {
  // A last time of 23:59:59.500 with 1000 added gives 00:00:00.500. The copy is passed on with a
  // logFlag of 0 and without a bib, so it is served from the queue like an ordinary impulse.
  const int32_t last = start ? LastStartTime : LastFinishTime;
  if (last == 0) return;
  // Just before midnight the copy is a time of the new day, as the timer's
  // next impulse would be.
  const int32_t t = TimeOfDayWithinDay(last + added);
  XcLogLine(logText + T12(t));
  if (start)
    XcStartReceived(0, t, QString());
  else
    XcFinishReceived(0, t);
}

void TXCTiming::insertAtBottom(bool start) {
  try {
    // Only a queue that already holds bibs has a next place to insert before; otherwise the
    // operator is not asked.
    if ((start ? StartQueueState : FinishQueueState) != kXcBibs) return;
    QString value;
    if (!InputQuery(QStringLiteral("Insert bib at bottom of queue"),
                    start ? QStringLiteral("Give bib that is next to start:") : QStringLiteral("Give bib that is next to finish:"),
                    value))
      return;
    const QString bib = TrimText(value);
    if (bib.isEmpty()) return;
    int32_t slot = 0;
    CompType* comp = FindOrAddComp(bib, slot);
    if (comp == nullptr || currentRun(*comp) == nullptr) return;
    Queue q = start ? startQueue() : finishQueue();
    const int row = pushBottom(q);
    // The bib is taken as the competitor record spells it, not as it was typed.
    setEntry(q, row, comp->Bib);
    q.grid.SetCell(q.nameCol, row, FormatCompName(*comp));
    q.grid.SetCell(q.classCol, row, comp->Class);
    q.grid.Select(1, row);
    // The inserted bib is now the next to finish, so the running clock has to change over to it.
    if (!start) RestartXcRunningClock();
    RefreshXcQueueHeaders();
  } catch (...) {
    LogCurrentException(kUnit, 18);
  }
}

void TXCTiming::LoadAllButtonClick() {
  try {
    if (MessageDlg(QStringLiteral("This will load all competitors without a start time\r"
                                  "into the Start Column in the current order from the\r"
                                  "Competitors Screen.\r\rContinue?"),
                   TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
      return;
    // Each bib is pushed on top of the one before, so slot 1 ends up at the bottom and starts
    // first. If times are waiting, the first competitors loaded take those times instead of
    // joining the queue.
    for (int32_t slot = 1; slot <= Race.NumComps; ++slot) {
      CompType& comp = Race.Comps[slot];
      const TimeType* run = currentRun(comp);
      // Competitors who already have a start in the selected run are passed over; currentRun may
      // append the record for the others.
      if (run == nullptr || run->Start != 0 || IgnoredBib(TrimText(comp.Bib))) continue;
      addBibToStartQueue(TrimText(comp.Bib), slot);
    }
  } catch (...) {
    LogCurrentException(kUnit, 20);
  }
}

void TXCTiming::PracticeStartButtonClick() {
  if (!PracticeMode) return;
  // The integer division drops the milliseconds: 36,001,750 becomes 36,001,000. The logFlag of 0
  // keeps the hub out of it.
  XcStartReceived(0, NowMs() / 1000 * 1000, QString());
}

void TXCTiming::PracticeFinishButtonClick() {
  if (!PracticeMode) return;
  XcFinishReceived(0, NowMs() / 1000 * 1000);
}

// True means that the key was used here. F2 and F5 count only while the slalom panel shows; F11
// and F12 are taken outside practice mode too, where their handlers do nothing.
bool TXCTiming::KeyDown(int key) {
  if ((key == Qt::Key_F2 || key == Qt::Key_F5) && CanoeSlalomPanelVisible) {
    AdjustXcPenalty(key == Qt::Key_F2 ? 2 : 50);
    return true;
  }
  if (key == Qt::Key_F11) {
    PracticeStartButtonClick();
    return true;
  }
  if (key == Qt::Key_F12) {
    PracticeFinishButtonClick();
    return true;
  }
  return false;
}

void TXCTiming::CustomSBRadioClick(int32_t index) {
  if (XCTimingHooks.CustomScoreboardChoice) XCTimingHooks.CustomScoreboardChoice(index);
}

// ---------------------------------------------------------------- penalties, clock, leaders

void TXCTiming::AdjustXcPenalty(int32_t seconds) {
  try {
    // The penalty goes to the bottom bib, the next to finish, so there must be bibs in the queue.
    if (FinishQueueState != kXcBibs) return;
    const QString bib = FinishQueueBottom();
    int32_t slot = 0;
    CompType* comp = findComp(bib, slot);
    if (comp == nullptr) return;
    TimeType* run = currentRun(*comp);
    if (run == nullptr) return;
    // Stored in milliseconds and never below zero: a penalty of 2000 with -50 seconds becomes 0,
    // not -48,000.
    run->Penalty = std::max<int32_t>(0, run->Penalty + seconds * 1000);
    StampCompetitor(*comp);
    // Counting from an earlier moment adds the penalty to the running time: a start of 36,000,000
    // with 2000 of penalty counts from 35,998,000, so the board shows two seconds more.
    if (SBCountCheckBox && XCTimingHooks.ScoreboardCountFrom)
      XCTimingHooks.ScoreboardCountFrom(1, bib, run->Start - run->Penalty + STimeDifference);
  } catch (...) {
    LogCurrentException(kUnit, 21);
  }
}

void TXCTiming::RestartXcRunningClock() {
  try {
    // With the count option off, the board is neither started nor cleared from here.
    if (!SBCountCheckBox) return;
    if (FinishQueueState == kXcBibs) {
      const QString bib = FinishQueueBottom();
      int32_t slot = 0;
      CompType* comp = findComp(bib, slot);
      const TimeType* run = comp != nullptr ? currentRun(*comp) : nullptr;
      if (run != nullptr) {
        if (XCTimingHooks.ScoreboardCountFrom)
          XCTimingHooks.ScoreboardCountFrom(1, bib, run->Start - run->Penalty + STimeDifference);
        return;
      }
    }
    // Reached when no bib waits at the finish or the bottom one has no competitor or run; a count
    // left over from an earlier racer would otherwise go on.
    if (XCTimingHooks.ClearScoreboardCount) XCTimingHooks.ClearScoreboardCount(1);
  } catch (...) {
    LogCurrentException(kUnit, 22);
  }
}

QString TXCTiming::FormatXcElapsed(int32_t ms, int width, int decimals) {
  return RaceOptions.CanoeSlalomCheckBox ? MsToSecondsText(ms, width, decimals) : MsToTimeText(ms, width, decimals);
}

void TXCTiming::RefreshFinishQueueElapsed() {
  try {
    // Column 2 is the elapsed time only in the layout for bibs.
    if (FinishQueueState != kXcBibs) return;
    // Read once, so that all rows are worked out for the same moment.
    const int32_t now = NowMs();
    for (int r = FinishQueueGrid.RowCount() - 1; r >= 1; --r) {
      int32_t slot = 0;
      CompType* comp = findComp(FinishQueueGrid.Cell(1, r), slot);
      const TimeType* run = comp != nullptr ? currentRun(*comp) : nullptr;
      // Without a start there is nothing to count from.
      // Counted within the day, so that a racer started before midnight
      // counts on after it.
      int32_t onCourse = 0;
      if (run != nullptr && run->Start != 0) {
        // The 64-bit sum cannot overflow. In C++ the remainder keeps the sign, hence the
        // correction below: a start at 86,390,000 and a clock at 5000 with no offset give
        // -86,385,000, and adding a day makes 15,000, or 15 seconds.
        onCourse = int32_t((int64_t(now) - STimeDifference - run->Start) % kMsPerDay);
        if (onCourse < 0) onCourse += kMsPerDay;
      }
      // The penalty is added after the wrap, so that it counts as extra time and does not disturb
      // the day's arithmetic.
      const QString text = run != nullptr && run->Start != 0 ? FormatXcElapsed(onCourse + run->Penalty, 7, 0) : QString();
      FinishQueueGrid.SetCell(2, r, text);
    }
  } catch (...) {
    LogCurrentException(kUnit, 23);
  }
}

void TXCTiming::RefreshCanoeSlalomLabels() {
  if (!CanoeSlalomPanelVisible) return;
  // These plain texts remain when no bib waits at the finish, so a previous paddler's figures do
  // not stay on the panel.
  QString bibText = QStringLiteral("Bib:");
  QString penaltyText = QStringLiteral("Penalty:");
  if (FinishQueueState == kXcBibs) {
    const QString bib = FinishQueueBottom();
    int32_t slot = 0;
    CompType* comp = findComp(bib, slot);
    const TimeType* run = comp != nullptr ? currentRun(*comp) : nullptr;
    if (run != nullptr) {
      bibText = QStringLiteral("Bib: ") + bib;
      // Penalties are kept in milliseconds and shown in whole seconds.
      penaltyText = QStringLiteral("Penalty: ") + QString::number(run->Penalty / 1000);
    }
  }
  CanoeSlalomBibLabel = bibText;
  CanoeSlalomPenaltyLabel = penaltyText;
}

void TXCTiming::RefreshXcLeaders() {
  try {
    const int32_t run = RunNumber;
    // Trimmed, because the entry in the class list begins with a space.
    const bool all = TrimText(ClassComboText) == QStringLiteral("All Classes");
    // Smallest time first; on equal times the earlier in the list.
    std::vector<std::pair<int32_t, int32_t>> timed;  // time, slot
    timed.reserve(size_t(std::max<int32_t>(Race.NumComps, 0)));
    for (int32_t slot = 1; slot <= Race.NumComps; ++slot) {
      CompType& comp = Race.Comps[slot];
      // Reset before the class filter, so that a competitor outside the chosen class does not keep
      // the mark of an earlier list.
      comp.ScratchValues[kPlacedFlag] = 0;
      if (!all && comp.Class != ClassComboText) continue;
      const int32_t t = CalcResultTime(comp, run);
      // A result time of 0 means no time, and sorted in it would lead the list.
      if (t != 0) timed.emplace_back(t, slot);
    }
    const int shown = std::min<int>(kXcListRows - 1, int(timed.size()));
    // Pairs compare by time and then by slot, which settles equal times. Only the part that fits
    // below the heading is sorted.
    std::partial_sort(timed.begin(), timed.begin() + shown, timed.end());
    ResultsCacheScope cache;
    int row = 1;
    for (int i = 0; i < shown; ++i, ++row) {
      const int32_t slot = timed[size_t(i)].second;
      CompType& comp = Race.Comps[slot];
      const TimeType* r = currentRun(comp);
      comp.ScratchValues[kPlacedFlag] = 1;
      LeadersGrid.SetCell(0, row, comp.Bib);
      LeadersGrid.SetCell(1, row, FormatResult(comp, run) + QStringLiteral(" (") +
                                      QString::number(CalcRank(comp, slot, run)) + QStringLiteral(")"));
      LeadersGrid.SetCell(2, row, FormatCompName(comp));
      LeadersGrid.SetCell(3, row, comp.Class);
      const int32_t n = r != nullptr ? LastIntermediateNumber(*r) : 0;
      LeadersGrid.SetCell(4, row, n > 0 ? QString::number(n) + Pluralize(QStringLiteral(" Intermediate"), n) : QString());
    }
    // Blanks the rows left over from a longer list, for example after a change of class.
    for (; row < LeadersGrid.RowCount(); ++row) LeadersGrid.ClearRow(row);
  } catch (...) {
    LogCurrentException(kUnit, 24);
  }
}

void TXCTiming::FillXcClassCombo() {
  QStringList classes;
  for (int32_t slot = 1; slot <= Race.NumComps; ++slot) {
    const QString& c = Race.Comps[slot].Class;
    if (!c.isEmpty() && !classes.contains(c)) classes << c;
  }
  // The leading space sorts this entry ahead of class names that begin with a letter or digit.
  classes << QStringLiteral(" All Classes");
  classes.sort();
  ClassComboItems = classes;
}

void TXCTiming::ClassComboChange(const QString& text) {
  ClassComboText = text;
  RefreshXcLeaders();
}

void TXCTiming::EditXcCompetitor(TextGrid& grid, int column) {
  try {
    // The grids are told apart by address, so the caller has to pass one of the screen's own
    // grids, not a copy.
    const bool queue = &grid == &StartQueueGrid || &grid == &FinishQueueGrid;
    // A queue of times has no bib to edit.
    if (queue && (&grid == &StartQueueGrid ? StartQueueState : FinishQueueState) != kXcBibs) return;
    // The caller gives the column that holds the bib: 1 in the queues, 0 in the lists.
    const QString bib = TrimText(grid.Cell(column, grid.Row()));
    int32_t slot = 0;
    CompType* comp = findComp(bib, slot);
    if (comp == nullptr) return;
    const int result = XCTimingHooks.EditCompetitor ? XCTimingHooks.EditCompetitor(slot) : mrCancel;
    StampCompetitor(*comp);
    if (result == 12 && XCTimingHooks.NewCompButtonClick) XCTimingHooks.NewCompButtonClick();
    if (&grid == &LeadersGrid) RefreshXcLeaders();
    if (&grid == &StartDoneGrid) RefreshStartDoneGrid();
    if (&grid == &FinishDoneGrid) RefreshFinishDoneGrid();
  } catch (...) {
    LogCurrentException(kUnit, 25);
  }
}
