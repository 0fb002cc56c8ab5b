/*
 * Runs the single-course timing screen without a window. A tick takes queued impulses, hands each
 * to a start, finish, intermediate or elapsed-time handler, and redraws the grids from the race.
 * The grids are state as well as display: columns 0 and 1 of an on-course slot say which bib and
 * which of its runs is out, and the handlers write times into that run. FormShow must come before
 * the ticks and FormClose ends them. BusyWorking keeps ticks and clicks out of each other's way,
 * and the free functions here do the time-of-day arithmetic, lookups and column widths.
 */
#include "timing/SingleCourse.h"

#include <QDateTime>
#include <algorithm>
#include <vector>

#include "core/CodePageCheck.h"
#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/FalseTimeLists.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/Sort.h"
#include "devices/DSTimingQueue.h"
#include "devices/DakDriver.h"
#include "devices/Scoreboard.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "core/TimingScreens.h"

// Wires the scoreboard and Dak outputs to the real devices. Hooks not set here stay empty, which
// is allowed because every call through SingleCourseHooks in this code tests the hook first. A new
// call must do the same.
SingleCourseHooksType DefaultSingleCourseHooks() {
  SingleCourseHooksType h;
  h.ResultToScoreboard = [](int32_t board, const QString& bib, int32_t rank, int32_t ms, int32_t course, int32_t flag) {
    Scoreboard.ResultToScoreboard(board, bib, rank, ms, course, flag != 0);
  };
  h.NumberOfBoards = [] { return Scoreboard.NumberOfBoards(); };
  h.ScoreboardCountFrom = [](int32_t board, const QString& bib, int32_t from) {
    Scoreboard.ScoreboardCountFrom(board, bib, from);
  };
  h.ClearScoreboardCount = [](int32_t board) { Scoreboard.ClearScoreboardCount(board); };
  h.DakClearSeries = [] { DakDriver.ClearSeries(); };
  h.DakAddToSeries = [](const QString& page) { DakDriver.AddToSeries(page); };
  h.DakStartSeries = [](int32_t frame) { DakDriver.StartSeries(frame); };
  return h;
}

// Objects at this level are built in the order they are defined, so the hooks exist before the
// screen whose constructor runs next. kUnit comes later still, so nothing the constructor calls
// may rely on it.
SingleCourseHooksType SingleCourseHooks = DefaultSingleCourseHooks();
TSingleCourse SingleCourse;

namespace {
const QString kUnit = QStringLiteral("SingleCourse");
// Grid row of each slot, indexed from 1; entry 0 is a filler. Slots 1 to 8 stand in rows 0 to 7,
// but slots 9 and 10 stand in rows 9 and 11, because rows 8, 10 and 12 hold the split details of
// the slot just above them.
constexpr int kSlotRows[kSlotCount + 1] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 11};
constexpr int kAlgeTdC4000Index = 12;  // "ALGE TdC4000/8000"


QString T12(int32_t ms, int decimals = 3) { return MsToTimeText(ms, 12, decimals); }
QString Trimmed12(int32_t ms) { return TrimText(MsToTimeText(ms, 12, 2)); }
QString RunText(int32_t n) { return QStringLiteral("Run ") + QString::number(n); }

CompType* FindComp(const QString& bib, int32_t& slot) { return FindTimedComp(bib, slot); }

int32_t ResultOf(const CompType& comp, int32_t run) { return CalcResultTime(comp, run); }

void ResultToBoard(int32_t board, const QString& bib, int32_t rank, int32_t time) {
  if (SingleCourseHooks.ResultToScoreboard) SingleCourseHooks.ResultToScoreboard(board, bib, rank, time, 0, 0);
}

void ProcessMessages() {
  if (SingleCourseHooks.ProcessMessages) SingleCourseHooks.ProcessMessages();
}

// Takes the bib's row out of a list below its header: the rows under it
// move up (columns 0..lastCol), and the list shrinks, down to one empty row.
bool RemoveBibRow(TextGrid& grid, const QString& bib, int lastCol) {
  // An empty bib would match the blank row that an empty list keeps, so it is turned away before
  // the search.
  if (bib.isEmpty()) return false;
  int found = -1;
  for (int r = 1; r < grid.RowCount() && found < 0; ++r)
    if (grid.Cell(0, r) == bib) found = r;
  if (found < 0) return false;
  const int rows = grid.RowCount();
  for (int r = found; r < rows - 1; ++r) grid.CopyRow(r + 1, r, 0, lastCol);
  // With the header and a single row left, the row is blanked instead of removed. AddToTrash and
  // AddToFinished recognise that blank row and fill it rather than adding another.
  if (rows < 3)
    grid.ClearRow(1);
  else
    grid.SetRowCount(rows - 1);
  return true;
}

}  // namespace

// A frame is due a second after the last one. A negative difference means the clock was set back,
// or more than half a day has passed; sending then keeps the display from standing still until the
// clock catches up.
bool DakFrameDue(int32_t lastSent, int32_t now) {
  const int32_t since = TimeOfDayDifference(lastSent, now);
  return since >= 1000 || since < 0;
}

// A bib started again while still on course has a stamp for each run.
QString StartStampKey(const QString& bib, int32_t run) {
  // Upper case makes "12a" and "12A" share a key, so run 2 of either is stored under "12A 2".
  return bib.toUpper() + QLatin1Char(' ') + QString::number(run);
}

// Below a minute the bare number of seconds is right-aligned in 8 places; from 60 on the text has
// the form of a time without decimals. The switch is on whole seconds, so 59 is the last plain
// number.
QString ElapsedSecondsText(int32_t seconds) {
  if (seconds < 60) return PadLeft(QString::number(seconds), 8);
  return MsToTimeText(seconds * 1000, 8, 0);
}

void ShowPracticeModeMessage(const QString& how) {
  MessageDlg(QStringLiteral("Practice Mode\r\r"
                            "No timer has been configured through the 'Timing | Setup and Test' menu option.\r") +
                 how +
                 QStringLiteral(", so that timing can be practised without a timer.\r"
                                "Times are always to the whole second.\r"
                                "There is no limit to how long the practice screen may be used.\r\r"
                                "NEVER USE PRACTICE TIMES AS REAL TIMES!"),
             TMsgDlgType::mtInformation, mbOK);
}

void ShowElapsedOnlyTimerMessage() {
  // The list item reads "ALGE TdC4000/8000": the type is known by its place.
  if (TimingHub.TimingData.Index != kAlgeTdC4000Index) return;
  MessageDlg(QStringLiteral("ALGE TdC4000\r\rThis simply expects elapsed times from the TdC 4000\r"
                            "Nothing needs to be done except watch the screen and\r"
                            "results should appear in the Finished Window."),
             TMsgDlgType::mtInformation, mbOK);
}

// Returns true when the close is refused, so a caller leaves its close routine on true. The
// operator is told why before the answer goes back.
bool RefuseCloseWithRacersOnCourse(bool racersOnCourse) {
  if (!racersOnCourse) return false;
  MessageDlg(QStringLiteral("There are still competitors on course\r\r"
                            "You cannot exit the timing screen until the course is cleared"),
             TMsgDlgType::mtError, mbOK);
  return true;
}

void RemoveForerunners() {
  // Goes down from the last slot and stops at the first empty one, so it relies on forerunners
  // filling their slots from the top without gaps. Results are cleared as well as the competitor,
  // so no forerunner time stays in the race.
  for (int32_t slot = kNumCompSlots; slot >= kFirstForerunnerSlot && !Race.Comps[slot].Bib.isEmpty(); --slot) {
    ClearCompResults(Race.Comps[slot]);
    ClearCompetitor(Race.Comps[slot]);
  }
}

// Zero means that no limit is set and is shown as "none". The ".00" is fixed text, which fits
// because the limits are entered in whole seconds.
void MinMaxTimeLabels(int32_t minimum, int32_t maximum, QString& minimumLabel, QString& maximumLabel) {
  minimumLabel = minimum == 0 ? QStringLiteral("Minimum Time:  none")
                              : QStringLiteral("Minimum Time   ") + MsToTimeTextWide(minimum, 5, 0) + QStringLiteral(".00");
  maximumLabel = maximum == 0 ? QStringLiteral("Maximum Time:  none")
                              : QStringLiteral("Maximum Time   ") + MsToTimeTextWide(maximum, 5, 0) + QStringLiteral(".00");
}

// Both references are left untouched unless the result is true. An answer that reads as 0 counts
// as a cancel, so the freeze cannot be switched off here.
bool AskDakFreezeTime(int32_t& freezeTime, QString& caption) {
  QString value = QString::number(freezeTime);
  if (!InputQuery(QStringLiteral("Dak Freeze Time"), QStringLiteral("How many seconds should Dak stop for a finisher?"), value))
    return false;
  const int32_t n = StrToIntSafe(value);
  if (n == 0) return false;
  freezeTime = n;
  caption = QStringLiteral("Dak Finish Freeze(") + QString::number(n) + QStringLiteral(")");
  return true;
}

// Builds pages of five lines of 40 characters: bib 4, class 6, name 20, result 7 and rank 3. The
// race list must already be sorted by the same run, as LeadersToDakButtonClick does, because the
// list is walked in its own order.
void LeadersToDakPages(int32_t run, const std::function<void(const QString&)>& addToSeries) {
  ResultsCacheScope cache;
  QString page;
  int lines = 0;
  auto addPage = [&] {
    if (addToSeries) addToSeries(page);
    page.clear();
    lines = 0;
  };
  for (int32_t i = 1; i <= Race.NumComps; ++i) {
    const CompType& comp = Race.Comps[i];
    // In a sorted list the first competitor without a result marks the end of those with one, so
    // the walk stops instead of skipping.
    if (ResultOf(comp, run) == 0) break;
    const int32_t rank = CalcRank(comp, i, run);
    page += PadRight(comp.Bib, 4) + PadRight(comp.Class, 6) + PadRight(FormatCompName(comp), 20) +
            PadLeft(TrimText(FormatResult(comp, run)), 7) + (rank == 0 ? Spaces(3) : PadRight(QString::number(rank), 3));
    if (++lines == 5) addPage();
  }
  // A last page with fewer than five lines is padded to the full 200 characters. With exactly five
  // or ten results the page has already gone out and lines is 0, so no blank page follows.
  if (lines > 0) {
    page = PadRight(page, 5 * 40);
    addPage();
  }
}

QString Bib4(const QString& bib) { return PadRight(bib, 4); }

// Returns a pointer into Race.Comps, or null for an empty bib, an unknown bib or a slot outside 1
// to kNumCompSlots. The race keeps ownership. The pointer names a place in the list and not a
// person, so it should not be kept across anything that may reorder the list.
CompType* FindTimedComp(const QString& bib, int32_t& slot) {
  if (bib.isEmpty() || !FindCompetitorByBib(bib, slot) || slot < 1 || slot > kNumCompSlots) return nullptr;
  return &Race.Comps[slot];
}

// The queue is cleared before the sequence number is handed back, so the caller starts reading
// from that point and impulses from before the screen opened are not given to racers.
int32_t BeginTimerIntake() {
  const TimingDataType& data = TimingHub.TimingData;
  if (data.SerialLAN == kConnectSerial && (data.Index == 1 || data.Index == 2 || data.Index == 16))
    TimingHub.WriteToTimerPort(QByteArray(1, char(17)));
  TimingHub.TimeQueueClear();
  return TimingHub.TimeSequence;
}

// Signed shortest way from one time of day to another, from -43,200,000 up to 43,199,999 ms. From
// 86,399,000 (23:59:59) to 1,000 the raw difference is -86,398,000; adding a day gives 2,000. The
// subtraction is done in 64 bits because a stored time may lie past the end of the day.
int32_t TimeOfDayDifference(int32_t from, int32_t to) {
  int64_t d = (int64_t(to) - int64_t(from)) % kMsPerDay;
  if (d >= kMsPerDay / 2) d -= kMsPerDay;
  if (d < -kMsPerDay / 2) d += kMsPerDay;
  return int32_t(d);
}

// Gives a time in a form that is not below its start, even across midnight: start 86,399,000 and
// time 1,000 give 86,401,000. Stored finishes can therefore exceed one day. A time that lies
// before the start by the shortest way comes back unchanged.
int32_t TimeAfterStart(int32_t start, int32_t time) {
  const int32_t d = TimeOfDayDifference(start, time);
  return d >= 0 ? start + d : time;
}

// Moves a microsecond stamp by the same whole days as TimeAfterStart, keeping the part below a
// millisecond. With start 86,399,000 ms, a stamp of 1,000,500 µs becomes 86,401,000,500 µs. Zero
// stands for no stamp and stays zero.
int64_t MicrosAfterStart(int32_t start, int64_t micros) {
  if (micros == 0) return 0;
  const int32_t ms = int32_t(micros / 1000);
  return micros + (int64_t(TimeAfterStart(start, ms)) - ms) * 1000;
}

// The screen object is global, so this runs before main. FormCreate may therefore set plain
// members but must not reach for the timer, the race or other globals.
TSingleCourse::TSingleCourse() { FormCreate(); }

void TSingleCourse::addToTimingLog(const QString& line) { AddToLog(line, true); }

// ---------------------------------------------------------------- slots

int TSingleCourse::SlotRow(int slot) { return slot >= 1 && slot <= kSlotCount ? kSlotRows[slot] : -1; }

int TSingleCourse::SlotOfRow(int row) {
  // Returns 0 for the detail rows 8, 10 and 12 as well as for rows outside the grid. Callers use
  // this to tell a racer's row from the split line beneath it.
  for (int s = 1; s <= kSlotCount; ++s)
    if (kSlotRows[s] == row) return s;
  return 0;
}

int TSingleCourse::FirstFreeOnCourseRow() const {
  // Searches from slot 10 towards slot 1, so a new starter lands directly behind those already out
  // and the filled slots stay without gaps. The 0 returned for a full course is also the row of
  // slot 1, so a caller has to check that slot first, as StartReceived does.
  for (int s = kSlotCount; s >= 1; --s)
    if (OnCourseGrid.Cell(0, SlotRow(s)).isEmpty()) return SlotRow(s);
  return 0;
}

int TSingleCourse::NewestOnCourseRow() const {
  // The filled slot with the lowest number holds the latest starter. An empty course gives 0,
  // which is also the row of slot 1, so FalseStartButtonClick makes sure somebody is on course
  // before it asks.
  for (int s = 1; s <= kSlotCount; ++s)
    if (!OnCourseGrid.Cell(0, SlotRow(s)).isEmpty()) return SlotRow(s);
  return 0;
}

bool TSingleCourse::BibOnCourse(const QString& bib) const {
  if (bib.isEmpty()) return false;
  for (int s = 1; s <= kSlotCount; ++s)
    if (OnCourseGrid.Cell(0, SlotRow(s)) == bib) return true;
  return false;
}

// ---------------------------------------------------------------- lists

void TSingleCourse::RemoveFromOnCourse(const QString& bib) {
  // Searching from slot 10 down picks the oldest start when a bib is on course twice. If the bib
  // is not found, k stays 0 and RemoveSlot does nothing with it.
  int k = 0;
  for (int s = kSlotCount; s >= 1 && k == 0; --s)
    if (!bib.isEmpty() && OnCourseGrid.Cell(0, SlotRow(s)) == bib) k = s;
  RemoveSlot(k);
}

void TSingleCourse::RemoveSlot(int k) {
  try {
    BusyScope busy(BusyWorking);
    if (k < 1 || k > kSlotCount) return;
    // The racers who started later each move one slot towards the finish, which closes the gap.
    // Taking out slot 9 moves 8 to 9, 7 to 8 and so on, while slot 10 stays. Bib and run cell
    // travel together; the other columns are filled again by the next redraw.
    for (int s = k; s >= 2; --s) OnCourseGrid.CopyRow(SlotRow(s - 1), SlotRow(s), 0, 1);
    OnCourseGrid.SetCell(0, SlotRow(1), QString());
    OnCourseGrid.SetCell(1, SlotRow(1), QString());
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TSingleCourse::AddToFinished(const QString& bib, int position) {
  try {
    BusyScope busy(BusyWorking);
    if (position > kMaxFinishedRows || position < 1) return;
    FinishedGrid.SetFixedRows(1);
    const int rows = FinishedGrid.RowCount();
    // A blank first row is used as it is, and otherwise the list grows by one. At kMaxFinishedRows
    // it no longer grows, so the shift below pushes the oldest finisher off the end.
    if (!(rows == 2 && FinishedGrid.Cell(0, 1).isEmpty()) && rows < kMaxFinishedRows)
      FinishedGrid.SetRowCount(rows + 1);
    // Works from the bottom up so that no row is overwritten before it is copied. With a header
    // and two finishers, the list grows to four rows, row 2 goes to 3, row 1 to 2, and the new bib
    // takes row 1. Its run cell still shows the old text until ShowCompInGrid draws it.
    for (int r = FinishedGrid.RowCount() - 1; r > position; --r) FinishedGrid.CopyRow(r - 1, r, 0, 1);
    FinishedGrid.SetCell(0, position, bib);
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TSingleCourse::RemoveFromFinished(const QString& bib) {
  try {
    BusyScope busy(BusyWorking);
    // The bib leaves DSTimingQueue together with its row. Code that wants the bib queued must
    // therefore add it after this call, as FinishReceived and DnfCompetitor do.
    if (RemoveBibRow(FinishedGrid, bib, 1)) DSTimingQueue.RemoveFromQueue(bib);
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void TSingleCourse::AddToTrash(const QString& bib, int32_t run) {
  try {
    BusyScope busy(BusyWorking);
    int32_t slot = 0;
    CompType* comp = FindComp(bib, slot);
    if (comp == nullptr) return;
    const int rows = TrashGrid.RowCount();
    // The blank row left by an empty list is filled directly. Otherwise a row is added and all
    // entries move down one, so the latest DNF is at the top.
    if (!(rows < 3 && TrashGrid.Cell(0, 1).isEmpty())) {
      TrashGrid.SetRowCount(rows + 1);
      for (int r = rows; r > 1; --r) TrashGrid.CopyRow(r - 1, r, 0, TrashGrid.ColCount() - 1);
    }
    const int32_t count = TimeRecordCount(*comp);
    // A net-time DNF names its run; anything else is about the run under way.
    const int32_t marked = run >= 1 && run <= count ? run : count;
    TrashGrid.SetCell(0, 1, bib);
    TrashGrid.SetCell(1, 1, RunText(marked));
    TrashGrid.SetCell(2, 1, FormatCompName(*comp));
    // The DNF status is set here and not by the callers, so putting a run in the trash is what
    // ends it. A competitor without runs is still listed, with nothing to mark.
    if (marked >= 1) comp->Results[marked - 1].Status = StatusDNF;
    StampCompetitor(*comp);
    TrashGrid.Select(0, 1);
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

void TSingleCourse::RemoveFromTrash(const QString& bib) {
  try {
    BusyScope busy(BusyWorking);
    RemoveBibRow(TrashGrid, bib, TrashGrid.ColCount() - 1);
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

int32_t TSingleCourse::RunNumberOfCell(const QString& text) {
  // Reads the number after the first blank, so "Run 3" gives 3. A text without a blank is logged
  // as an error and gives 0, which callers treat as no run.
  const int blank = text.indexOf(QLatin1Char(' '));
  if (blank < 0) {
    WriteErrorLog(kUnit, 6, QStringLiteral("No space found in input string."));
    return 0;
  }
  return StrToIntSafe(text.mid(blank + 1));
}

int32_t TSingleCourse::SlotRunNumber(int row, const CompType& comp) const {
  // A bib started again while still on course stands in two slots, each
  // with its own run: the cell, not the run count, says which.
  const int32_t count = TimeRecordCount(comp);
  const QString cell = OnCourseGrid.Cell(1, row);
  // A blank cell is settled before the parsing, because RunNumberOfCell would log an error for it.
  if (cell.isEmpty()) return count;
  const int32_t n = RunNumberOfCell(cell);
  // A number the competitor has no record for falls back to the last run. The result is 0 only
  // when there are no runs at all, so callers test for that before they index Results with the
  // number less one.
  return n >= 1 && n <= count ? n : count;
}

// ---------------------------------------------------------------- rows

int32_t TSingleCourse::slotOfBib(const QString& bib, bool mayAdd) {
  // The rows are redrawn five times a second from the same few bibs: the
  // slot each had last time is checked first, before a search of the race.
  const auto hint = slotHints_.constFind(bib);
  // A remembered slot is trusted only if it still holds this very bib and lies in the used part of
  // the list or among the forerunners. Sorting or deleting competitors therefore cannot lead a
  // redraw to the wrong racer.
  if (hint != slotHints_.constEnd() && *hint >= 1 && *hint <= kNumCompSlots && Race.Comps[*hint].Bib == bib &&
      (*hint <= Race.NumComps || *hint >= kFirstForerunnerSlot))
    return *hint;
  int32_t slot = 0;
  if (mayAdd)
    AddCompetitor(bib, slot);
  else if (!FindCompetitorByBib(bib, slot))
    slot = 0;
  // Bibs typed and dropped during a long session would pile up, so the table starts afresh past
  // 200 entries. Losing a hint costs one search.
  if (slotHints_.size() > 200) slotHints_.clear();
  if (slot != 0) slotHints_.insert(bib, slot);
  return slot;
}

void TSingleCourse::sendCompToDak(const QString& bib, int32_t run) {
  const int32_t now = ClockTimeOfDayMs();
  // Frames go out for the racer chosen for Dak and at most once a second, although the rows are
  // drawn far more often.
  if (bib.isEmpty() || bib != BibToDak || !DakFrameDue(TimeToDak, now)) return;
  if (SingleCourseHooks.CompToDak) SingleCourseHooks.CompToDak(bib, run);
  TimeToDak = now;
}

// Draws one row of any of the four grids; which one is known by its address. For the on-course
// grid it does more than draw: a racer over the maximum time is made a DNF here, so the slots may
// have shifted when it returns.
void TSingleCourse::ShowCompInGrid(TextGrid& grid, int row, const QString& bib) {
  try {
    const bool onCourse = &grid == &OnCourseGrid;
    const bool hasDetailRow = onCourse && (row == 7 || row == 9 || row == 11);
    // Every normal way out refreshes the two undo buttons. A false start needs somebody on course.
    // A false finish needs a finisher and a free slot 1, because the racer is put back by pushing
    // the others one slot up.
    auto finish = [&] {
      FalseStartButtonEnabled = !OnCourseGrid.Cell(0, NextToFinishRow()).isEmpty();
      FalseFinishButtonEnabled =
          !FinishedGrid.Cell(0, 1).isEmpty() && OnCourseGrid.Cell(0, TopOnCourseRow()).isEmpty();
    };
    if (bib.isEmpty()) {
      grid.ClearRow(row);
      if (hasDetailRow) grid.ClearRow(row + 1);
      finish();
      return;
    }
    // Only the start row brings a new bib into the race. A racer on the
    // lists whose competitor was deleted stays a bare bib there: putting it
    // back as an empty competitor would undo the deletion behind the
    // operator's back and turn its refused finishes into other refusals.
    const bool mayAdd = &grid == &StartGrid;
    const int32_t slot = slotOfBib(bib, mayAdd);
    if (slot == 0) {
      if (!mayAdd) {
        // For a bib that is no longer in the race, the bib and run cells stay and the rest is
        // blanked. The slot keeps its place in the order until the operator removes it.
        for (int c = 2; c < grid.ColCount(); ++c) grid.SetCell(c, row, QString());
        if (hasDetailRow) grid.ClearRow(row + 1);
      }
      finish();
      return;
    }
    if (slot < 1 || slot > kNumCompSlots) {
      WriteErrorLog(kUnit, 7, QStringLiteral("Invalid Who: ") + QString::number(slot) + QStringLiteral(" CompBib: ") + bib);
      finish();
      return;
    }
    const CompType& comp = Race.Comps[slot];
    const int32_t count = TimeRecordCount(comp);
    grid.SetCell(0, row, bib);
    if (&grid == &StartGrid)
      grid.SetCell(1, row, RunText(count + 1));
    else if (&grid == &LeadersGrid)
      grid.SetCell(1, row, QString());
    else if (!onCourse)  // a slot's run cell names its own run
      grid.SetCell(1, row, RunText(count));
    grid.SetCell(2, row, comp.Class);
    grid.SetCell(3, row, comp.Team);
    const QString name = FormatCompName(comp);
    grid.SetCell(4, row, bib == BibToDak ? QStringLiteral("-->") + name : name);
    grid.SetCell(5, row, FormatCityState(comp.Address));

    if (onCourse) {
      if (count == 0) {
        grid.SetCell(1, row, QStringLiteral("No start"));
        for (int c = 6; c <= 9; ++c) grid.SetCell(c, row, QString());
        if (hasDetailRow) grid.ClearRow(row + 1);
        finish();
        return;
      }
      const int32_t runNumber = SlotRunNumber(row, comp);
      const TimeType& last = comp.Results[size_t(runNumber - 1)];
      // Counts PC clock against PC clock: SystemStart was taken when the start arrived, so a timer
      // set to another time of day does not disturb the running time.
      const int32_t seconds = TimeOfDayDifference(last.SystemStart, ClockTimeOfDayMs()) / 1000;
      // Both sides are whole seconds, so with a maximum of 90,000 ms a racer is still on course at
      // 90 s and becomes a DNF at 91 s. A maximum of 0 switches the check off.
      if (MaximumTime > 0 && seconds > MaximumTime / 1000) {
        // The racer leaves the slots; what stands in this row now belongs to
        // the next one and is redrawn on the next tick.
        DnfCompetitor(bib, row);
        finish();
        return;
      }
      QString elapsed;
      if (seconds > 0) {
        elapsed = ElapsedSecondsText(seconds);
        if (last.Status == StatusDSQ) elapsed = TrimText(elapsed) + QStringLiteral(" DSQ");
      }
      QString cells[10];
      // The running time stands in the column of the run under way, with finished runs to its
      // left. From the third run on it uses the third column, headed as the next run, and the
      // final result column stays empty while on course.
      if (runNumber == 1) {
        cells[6] = elapsed;
      } else if (runNumber == 2) {
        cells[6] = FormatResultWithRank(comp, slot, 1);
        cells[7] = elapsed;
      } else {
        cells[6] = FormatResultWithRank(comp, slot, 1);
        cells[7] = FormatResultWithRank(comp, slot, 2);
        cells[8] = elapsed;
      }
      for (int c = 6; c <= 9; ++c) grid.SetCell(c, row, cells[c]);
      if (hasDetailRow) showOnCourseDetails(bib, slot, runNumber, row + 1);
      sendCompToDak(bib, runNumber);
    } else {
      grid.SetCell(6, row, count >= 1 ? FormatResultWithRank(comp, slot, 1) : QString());
      grid.SetCell(7, row, count >= 2 ? FormatResultWithRank(comp, slot, 2) : QString());
      QString third;
      if (count > 2) third = FormatResultWithRank(comp, slot, &grid == &StartGrid ? count + 1 : count);
      grid.SetCell(8, row, third);
      grid.SetCell(9, row, FormatResultWithRank(comp, slot, kFinalRun));
      sendCompToDak(bib, 0);
    }
    finish();
  } catch (...) {
    LogCurrentException(kUnit, 8);
  }
}

void TSingleCourse::showOnCourseDetails(const QString& bib, int slot, int32_t count, int row) {
  const CompType& comp = Race.Comps[slot];
  const TimeType& last = comp.Results[size_t(count - 1)];
  QString cells[10];
  const int32_t lastInt = LastIntermediateNumber(last);
  if (lastInt > 0) {
    cells[0] = bib;
    for (int i = 1; i <= lastInt; ++i) {
      const QString point = i == 10 ? QStringLiteral("A") : QString::number(i);
      // The segment code is the run, "S", the intermediate and "3", with one character for the
      // intermediate. Intermediate 4 of run 1 is "1S43" and intermediate 10 of run 2 is "2SA3",
      // which is why 10 is written as A.
      const QString code = QString::number(count) + QStringLiteral("S") + point + QStringLiteral("3");
      QString part;
      if (last.Int(i) == -1) {
        part = QString::number(i) + QStringLiteral("=missed  ");
      } else if (CalcSegmentTime(comp, code) == 0) {
        part = Spaces(10);
      } else {
        part = TrimText(QString::number(i) + QStringLiteral("=") + FormatSegmentTime(comp, code) + QStringLiteral("(") +
                        QString::number(CalcSegmentRank(comp, slot, code)) + QStringLiteral(")")) +
               Spaces(3);
      }
      // The first two intermediates have a column each, and from the third on they are strung
      // together in column 4. That is why the parts are appended and padded rather than set.
      const int col = i == 1 ? 2 : (i == 2 ? 3 : 4);
      if (i == 1) part = QStringLiteral("Int") + part;
      cells[col] += part;
    }
  }
  const int32_t lastTrap = LastSpeedTrapNumber(last);
  if (lastTrap > 0) {
    cells[0] = bib;
    // Goes from the last trap back to the first and shows the first speed that can be worked out.
    // A trap entered but not yet left gives the "?" text and is passed over, so the earlier speed
    // stays visible.
    for (int t = lastTrap; t >= 1; --t) {
      const QString speed = FormatSpeedWithUnit(last, t);
      if (speed == QStringLiteral("    ? ")) continue;
      cells[5] = lastTrap > 1 ? QStringLiteral("ST") + QString::number(t) + QStringLiteral("=") + speed : speed;
      break;
    }
  }
  for (int c = 0; c < OnCourseGrid.ColCount(); ++c) OnCourseGrid.SetCell(c, row, cells[c]);
}

void TSingleCourse::RefreshOnCourseRows() {
  try {
    ResultsCacheScope cache;
    for (int row = 0; row < kOnCourseRows; ++row) {
      // Detail rows are skipped because drawing the slot row above them fills or clears them too.
      // Treating one as a racer's row would take its first cell for a bib.
      if (SlotOfRow(row) == 0) continue;
      ShowCompInGrid(OnCourseGrid, row, OnCourseGrid.Cell(0, row));
    }
  } catch (...) {
    LogCurrentException(kUnit, 9);
  }
  ProcessMessages();
}

void TSingleCourse::RefreshFinishedRows() {
  try {
    ResultsCacheScope cache;
    for (int row = 1; row < FinishedGrid.RowCount(); ++row) ShowCompInGrid(FinishedGrid, row, FinishedGrid.Cell(0, row));
  } catch (...) {
    LogCurrentException(kUnit, 10);
  }
}

void TSingleCourse::RefreshLeaders() {
  try {
    if (Race.NumComps <= 0) return;
    int32_t run = 1;
    // The list ranks by the first run until any competitor has a second run record, then by the
    // final result. Starting a second run is enough for the change, even before it finishes.
    for (int32_t i = 1; i <= Race.NumComps && run == 1; ++i)
      if (TimeRecordCount(Race.Comps[i]) > 1) run = kFinalRun;
    // The sort key of a result is its text read back (RunTimeKey). Below an
    // hour, outside canoe slalom, that text is the time itself to the
    // hundredth, so the text is only made for the others: the list is built
    // five times a second from every competitor.
    const bool textKeys = RaceOptions.CanoeSlalomCheckBox || RaceOptions.RaceTypeRadio == kRaceTypeDual;
    std::vector<std::pair<int32_t, int32_t>> ranked;  // key, slot
    ranked.reserve(size_t(Race.NumComps));
    ResultsCacheScope cache;
    for (int32_t slot = 1; slot <= Race.NumComps; ++slot) {
      const CompType& comp = Race.Comps[slot];
      const int32_t result = ResultOf(comp, run);
      if (result == 0) continue;
      ranked.emplace_back(textKeys || result >= 3'600'000 ? RunTimeKey(comp, run) : result, slot);
    }
    // Equal keys keep list order: the slot breaks the tie.
    const auto shown = ranked.begin() + std::min<ptrdiff_t>(10, ptrdiff_t(ranked.size()));
    // Only the ten best are put in order, which is cheaper than sorting every competitor on each
    // tick. With fewer than ten results, shown equals the end and all of them are sorted.
    std::partial_sort(ranked.begin(), shown, ranked.end());
    int row = 1;
    for (auto it = ranked.begin(); it != shown; ++it) ShowCompInGrid(LeadersGrid, row++, Race.Comps[it->second].Bib);
    // Rows below the last leader are cleared, since the list gets shorter when a result is taken
    // back.
    for (; row < LeadersGrid.RowCount(); ++row) LeadersGrid.ClearRow(row);
  } catch (...) {
    LogCurrentException(kUnit, 11);
  }
  ProcessMessages();
}

// ---------------------------------------------------------------- lifecycle

void TSingleCourse::FormCreate() {
  MinimumTime = 0;
  DakFreezeTime = 10;
  // The layout before the first showing (the announcer may open first).
  if (ColWidthsDefault == SingleCrsColWidthsDataType{}) ColWidthsDefault = {30, 50, 40, 40, 120, 10, 60, 60, 60, 60};
}

void TSingleCourse::FormShow() {
  // Prepares a fresh session: false-time lists and start stamps are emptied, the grids laid out,
  // the timer queue cleared and the tick allowed. A setting read here, such as the home column or
  // the number of intermediates, is not looked at again until the screen is next shown.
  try {
    Showing = true;
    SetTimingScreenShowing(TimingScreen::SingleCourse, true);
    ClearFalseTimeList(FalseStartList);
    ClearFalseTimeList(FalseFinishList);
    startStamps_.clear();

    PracticeMode = !TimingHub.TimerSet();
    if (PracticeMode)
      ShowPracticeModeMessage(QStringLiteral("Make starts and finishes with the red buttons or the function keys [F11] and [F12]"));

    const TimingDataType& data = TimingHub.TimingData;
    NetTimesPanelVisible = TimingHub.IsNetTimesOnlyTimer();
    TimerLabel.clear();
    if (NetTimesPanelVisible) {
      if (data.SerialLAN == kConnectLAN && data.LANTimerIndex >= 0 && data.LANTimerIndex < kLANTimerTypeCount)
        TimerLabel = LANTimerTypeNames[size_t(data.LANTimerIndex)];
      else if (data.Index >= 0 && data.Index < kSerialTimerTypeCount)
        TimerLabel = SerialTimerTypeNames[size_t(data.Index)];
    }

    // While this is set a tick returns at once, so no impulse is handled against grids that are
    // half laid out, even if the message below lets timer events run. It is released after the
    // queue has been cleared.
    BusyWorking = true;
    ShowElapsedOnlyTimerMessage();

    IgnoreFinishedGridClick = false;
    ShowMinMaxTimes();

    if (RaceOptions.CityUsed)
      ColWidthsDefault = {30, 50, 40, 40, 100, 50, 55, 55, 55, 55};
    else
      ColWidthsDefault = {30, 50, 40, 40, 120, 10, 60, 60, 60, 60};

    static const char* const headers[10] = {"Bib",    "Timing", "Class",  "Team",      "Name",
                                            "Home",   " Run 1", " Run 2", " Next Run", " Final Result"};
    for (TextGrid* g : {&StartGrid, &OnCourseGrid, &FinishedGrid, &LeadersGrid}) {
      g->SetColCount(10);
      for (int c = 0; c < 10; ++c) g->SetColWidth(c, ColWidthsDefault[size_t(c)]);
    }
    for (TextGrid* g : {&StartGrid, &FinishedGrid}) {
      g->SetFixedRows(1);
      for (int c = 0; c < 10; ++c)
        g->SetCell(c, 0, c == 5 && !RaceOptions.CityUsed ? QString() : QString::fromLatin1(headers[c]));
    }
    StartGrid.SetRowCount(2);
    StartGrid.ClearRows(1);
    OnCourseGrid.ClearRows(0);
    // Only the header remains, so AddToFinished makes the first finisher's row itself.
    FinishedGrid.SetRowCount(1);
    TrashGrid.SetColCount(3);
    TrashGrid.SetFixedRows(1);
    TrashGrid.SetRowCount(2);
    TrashGrid.ClearRows(1);
    TrashGrid.SetCell(0, 0, QStringLiteral("Bib"));
    TrashGrid.SetCell(1, 0, QStringLiteral("Run"));
    TrashGrid.SetCell(2, 0, QStringLiteral("Name"));
    TrashGrid.SetColWidth(0, 30);
    TrashGrid.SetColWidth(1, 50);
    TrashGrid.SetColWidth(2, 105);

    const int32_t numInts = Race.Intermediates.NumIntermediates;
    IntermediateLabelsVisible = numInts > 0 || Race.Intermediates.NumST > 0;
    ShowSplitSettings();
    // The hooks hold a pointer to this screen. FormClose has to take them out again, or trap
    // impulses would go on changing runs after the screen has closed.
    TimingHub.hooks.SpeedTrapStartReceived = [this](int32_t trap, int32_t time) { SpeedTrapStartReceived(trap, time); };
    TimingHub.hooks.SpeedTrapEndReceived = [this](int32_t trap, int32_t time) { SpeedTrapEndReceived(trap, time); };
    NumIntermediatesLabel = QString::number(numInts) + Pluralize(QStringLiteral(" Intermediate"), numInts);

    RefreshCountdown = 0;
    // The start row must never be without a bib, because StartReceived uses StartBibKeep without
    // asking. The first forerunner stands there until the operator types a bib.
    StartBibKeep = QStringLiteral("FA");
    ShowCompInGrid(StartGrid, 1, StartBibKeep);
    StartGrid.Select(0, 1);
    StartEditing = false;

    addToTimingLog(QString());
    addToTimingLog(ClockNow().toString(QStringLiteral("M/d/yyyy h:mm:ss AP")) +
                   QStringLiteral(" Starting Timing - Single Course"));
    addToTimingLog(QString());

    TimeSequence = TimingHub.TimeSequence;
    if (data.SerialLAN == kConnectSerial && (data.Index == 1 || data.Index == 2 || data.Index == 16))
      TimingHub.WriteToTimerPort(QByteArray(1, char(17)));

    TimingHub.TimeQueueClear();
    TimerEnabled = true;
    if (SingleCourseHooks.PollingTimerRunning) SingleCourseHooks.PollingTimerRunning(true);
    BusyWorking = false;

    BibToDak.clear();
    SKMessageButtonEnabled = Race.RTRaceID != 0;
    LeadersGrid.SetCell(1, 0, QStringLiteral("Leaders"));
    LeadersGrid.SetFixedRows(1);
    if (LeadersGrid.Visible()) RefreshLeaders();
  } catch (...) {
    // Without this, one failure during the opening would leave the flag set, and every later tick
    // and click would be turned away.
    BusyWorking = false;
    LogCurrentException(kUnit, 12);
  }
}

// Returns false, with nothing changed, while the timer is on and a racer is next to finish. An
// exception in the body is logged and the close still goes through, so the hooks are taken out in
// that case too.
bool TSingleCourse::FormClose() {
  try {
    if (RefuseCloseWithRacersOnCourse(TimerEnabled && !OnCourseGrid.Cell(0, NextToFinishRow()).isEmpty())) return false;
    TimerEnabled = false;
    if (SingleCourseHooks.PollingTimerRunning) SingleCourseHooks.PollingTimerRunning(false);
    RemoveForerunners();
  } catch (...) {
    LogCurrentException(kUnit, 13);
  }
  Showing = false;
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);
  TimingHub.hooks.SpeedTrapStartReceived = nullptr;
  TimingHub.hooks.SpeedTrapEndReceived = nullptr;
  return true;
}

// The order matters: impulses are taken first, so the redraw shows them in the same tick. The Dak
// racer is chosen next, because the rows drawn after that send the frame for that racer.
void TSingleCourse::SingleCourseTimerTimer() {
  if (BusyWorking) return;
  BusyScope busy(BusyWorking);
  try {
    // One set of rank lists serves every redraw of the tick; a finish in
    // between is noticed by its stamp.
    ResultsCacheScope cache;
    StatusBarPanel2 = ClockNow().time().toString(QStringLiteral("h:mm:ss ap")) + Spaces(6);

    TakeImpulses();

    const int32_t now = ClockTimeOfDayMs();
    // A finisher's frame stays for DakFreezeTime seconds. Then Dak passes to the racer next to
    // finish, or to the one in the start row when the course is empty. Clearing the finish time
    // stops this from firing on every tick.
    if (!BibToDak.isEmpty() && TimeDakBibFinished != 0 &&
        TimeOfDayDifference(TimeDakBibFinished, now) > DakFreezeTime * 1000) {
      const QString next = OnCourseGrid.Cell(0, NextToFinishRow());
      BibToDak = next.isEmpty() ? StartGrid.Cell(0, 1) : next;
      TimeDakBibFinished = 0;
    }

    RefreshOnCourseRows();

    // The on-course rows send their own frames while they are drawn, but the start row is not
    // drawn on a tick. A chosen racer still waiting there is therefore sent from here, and the
    // arrow is added unless the name already starts with a dash.
    if (!BibToDak.isEmpty() && BibToDak == StartGrid.Cell(0, 1) && DakFrameDue(TimeToDak, ClockTimeOfDayMs())) {
      if (SingleCourseHooks.CompToDak) SingleCourseHooks.CompToDak(BibToDak, 0);
      const QString name = StartGrid.Cell(4, 1);
      if (!name.startsWith(QLatin1Char('-'))) StartGrid.SetCell(4, 1, QStringLiteral("-->") + name);
      TimeToDak = ClockTimeOfDayMs();
    }

    // Finished rows are redrawn on every third tick: the counter goes 2, 1, 0 and is then raised
    // to 3 and lowered to 2 again. TakeImpulses sets it to 2, so a new impulse shows in the same
    // tick.
    if (RefreshCountdown == 2) RefreshFinishedRows();
    if (RefreshCountdown < 1) RefreshCountdown = 3;
    --RefreshCountdown;

    if (LeadersGrid.Visible()) RefreshLeaders();
  } catch (...) {
    LogCurrentException(kUnit, 14);
  }
}

// Sorts the waiting impulses by channel: 1 is a start, 2 a finish, 3 to 8 are intermediates 1 to
// 6, and a number above 1000 carries a bib with a ready elapsed time, so 1027 is bib 27. The bib
// text from the timer is used for starts alone.
void TSingleCourse::TakeImpulses() {
  int32_t channel = 0, ttime = 0, stime = 0;
  QString bib;
  int64_t micro = 0;
  while (TimingHub.TimeAvailable(1, TimeSequence, channel, ttime, stime, bib, micro)) {
    if (channel == 1) {
      const QString given = TrimText(bib);
      // The timer names who started: a bib the race cannot take gives the
      // start to nobody, not to whoever stands in the start row.
      if (!given.isEmpty() && given != QStringLiteral("0") && !setStartBib(given))
        addToTimingLog(QStringLiteral("Start ") + T12(ttime) + QStringLiteral(" not assigned: bib ") + given +
                       QStringLiteral(" cannot be added, the competitor list is full"));
      else
        StartReceived(TimeSequence, ttime, stime, micro);
    } else if (channel == 2) {
      FinishReceived(TimeSequence, ttime, micro);
    } else if (channel >= 3 && channel <= 8) {
      IntermediateReceived(TimeSequence, ttime, channel - 2);
    } else if (channel > 1000) {
      ElapsedTimeReceived(channel - 1000, ttime);
    }
    RefreshCountdown = 2;
  }
}

void TSingleCourse::SecondTimerTimer() {
  if (!Showing) return;
  TickFalseTimeList(FalseStartList);
  TickFalseTimeList(FalseFinishList);
}

// ---------------------------------------------------------------- start row

QString TSingleCourse::NextStartBib(const QString& bib) const {
  // Forerunners run FA, FB and on to FZ, then FA again. Other bibs are followed by the next in the
  // race list, with the last followed by the first, if automatic assignment is on; otherwise FA is
  // offered. An unknown bib gives an empty text, which makes StartGridExit keep the bib it had.
  try {
    // Bibs are compared without case: a forerunner typed as "fa" is FA.
    if (bib.size() == 2 && bib.at(0).toUpper() == QLatin1Char('F')) {
      const QChar letter = bib.at(1).toUpper();
      if (letter >= QLatin1Char('A') && letter <= QLatin1Char('Y')) return QStringLiteral("F") + QChar(letter.unicode() + 1);
      if (letter == QLatin1Char('Z')) return QStringLiteral("FA");
    }
    if (!SettingsControls.AutoAssignTimingBib) return QStringLiteral("FA");
    int32_t slot = 0;
    if (!FindCompetitorByBib(bib, slot) || Race.NumComps < 1) return QString();
    // Comparing with "or above" also sends a slot outside the normal list, where forerunners
    // stand, back to the first competitor.
    const int32_t next = slot >= Race.NumComps ? 1 : slot + 1;
    return Race.Comps[next].Bib;
  } catch (...) {
    LogCurrentException(kUnit, 15);
    return QString();
  }
}

// Puts a bib the timer named into the start row, adding it to the race if needed. On false neither
// the row nor StartBibKeep has changed, so the racer standing there is not affected by a refused
// bib.
bool TSingleCourse::setStartBib(const QString& bib) {
  int32_t slot = 0;
  AddCompetitor(bib, slot);
  if (slot == 0) return false;
  StartGrid.SetCell(0, 1, bib);
  StartBibKeep = bib;
  redrawStartRow();
  return true;
}

// Accepts what stands in the start row. An empty bib, or one the race has no room for, is replaced
// by StartBibKeep, so the row and the kept bib agree afterwards. Other code calls this after
// writing the cell itself, so it also serves as the way to commit and redraw the row.
void TSingleCourse::StartGridExit() {
  try {
    BusyScope busy(BusyWorking);
    StartEditing = false;
    const QString typed = TrimText(StartGrid.Cell(0, 1));
    int32_t slot = 0;
    WarnLostCharsOfNewBib(typed);
    if (!typed.isEmpty()) AddCompetitor(typed, slot);
    if (typed.isEmpty() || slot == 0)
      StartGrid.SetCell(0, 1, StartBibKeep);
    else
      StartBibKeep = typed;
    redrawStartRow();
  } catch (...) {
    LogCurrentException(kUnit, 16);
  }
}

void TSingleCourse::PracticeStartButtonClick() {
  if (!PracticeMode) return;
  const int32_t now = ClockTimeOfDayMs();
  // The timer time is cut to the whole second, 45,678,912 becoming 45,678,000, as the practice
  // message promises. The PC time stays exact because the running clock counts from it.
  StartReceived(0, now / 1000 * 1000, now);
}

void TSingleCourse::PracticeFinishButtonClick() {
  if (!PracticeMode) return;
  FinishReceived(0, ClockTimeOfDayMs() / 1000 * 1000);
}

// ---------------------------------------------------------------- impulses

int32_t TSingleCourse::finishToStore(const QString& bib, int32_t run, int32_t start, int32_t timerTime,
                                     int64_t microTime) const {
  constexpr int64_t kMicrosPerDay = 86'400'000'000LL;
  // Works out the finish from the two microsecond stamps when both are there, so that rounding of
  // the two timer times does not add up. Start 1,000 ms stamped 1,000,900 µs and finish 3,000,100
  // µs give 1,999 ms, stored as 2,999, where the millisecond times would give 2,000.
  const auto s = startStamps_.constFind(StartStampKey(bib, run));
  // A start edited since, or another run, has no stamp of its own.
  if (microTime <= 0 || s == startStamps_.constEnd() || s->run != run || s->start != start || s->micro <= 0)
    return timerTime;
  int64_t elapsed = (microTime - s->micro) % kMicrosPerDay;
  // Microsecond stamps begin again at midnight. A negative difference is a run across it, so a day
  // is added.
  if (elapsed < 0) elapsed += kMicrosPerDay;
  const int32_t finish = int32_t((int64_t(start) + elapsed / 1000) % 86'400'000);
  // A stored finish of 0 reads as not finished elsewhere, so a sum that lands exactly on midnight
  // gives way to the timer's own time.
  return finish == 0 ? timerTime : finish;
}

// Gives the start to the racer in the start row, opens a new run record, moves the next bib up and
// puts the racer on course. Refused starts are logged with their time, so the operator can enter
// them by hand.
void TSingleCourse::StartReceived(int32_t seq, int32_t timerTime, int32_t systemTime, int64_t microTime) {
  try {
    // Slot 1 is the last to fill, so a bib there means the course is full. Testing it first also
    // makes the row found by FirstFreeOnCourseRow a truly free one.
    if (!OnCourseGrid.Cell(0, TopOnCourseRow()).isEmpty()) {
      addToTimingLog(QStringLiteral("Start ") + T12(timerTime) + QStringLiteral(" not assigned, too many on course"));
      return;
    }
    const QString bib = StartBibKeep;
    int32_t slot = 0;
    AddCompetitor(bib, slot);
    if (slot == 0) {
      addToTimingLog(QStringLiteral("Start ") + T12(timerTime) + QStringLiteral(" not assigned: competitor unavailable"));
      return;
    }
    const int32_t count = AppendTimeRecord(Race.Comps[slot]);
    if (count == 0) return;
    addToTimingLog(QStringLiteral("Start ") + T12(timerTime) + QStringLiteral(" bib ") + Bib4(bib) +
                   QStringLiteral(" run ") + QString::number(count));

    // The start row moves on before the run is filled in. The local bib was taken earlier because
    // StartGridExit changes StartBibKeep.
    StartGrid.SetCell(0, 1, NextStartBib(bib));
    StartGridExit();

    // The reference is taken after the start row has moved on, so it is not held across a call
    // that may add a competitor.
    TimeType& run = Race.Comps[slot].Results[size_t(count - 1)];
    run.Status = StatusUnderWaySingle;
    run.Start = timerTime;
    run.SystemStart = systemTime;
    // The table is kept small by dropping everything past 200 stamps. Racers then on course lose
    // only the microsecond precision, since finishToStore falls back to the timer's milliseconds.
    if (startStamps_.size() > 200) startStamps_.clear();
    if (microTime > 0) startStamps_.insert(StartStampKey(bib, count), StartStamp{count, timerTime, microTime});
    else startStamps_.remove(StartStampKey(bib, count));

    RemoveFromTrash(bib);
    TimingHub.SetTimeAction(seq, QStringLiteral("Start  to ") + bib);

    const int row = FirstFreeOnCourseRow();
    {
      BusyScope busy(BusyWorking);
      OnCourseGrid.SetCell(0, row, bib);
      OnCourseGrid.SetCell(1, row, RunText(count));
    }
    // The row is the finish row only when nobody else was out, and then the board's clock belongs
    // to this racer. Otherwise it keeps counting for the one ahead.
    if (row == NextToFinishRow()) RestartRunningClock();

    // The start input may also serve a speed trap. The check comes after the racer has a slot,
    // because trap impulses are matched against the slots.
    TimingHub.CheckTimeForSpeedTrap(TimingHub.TimingData.Mapping.Map[1][1], timerTime, 0);
    StampCompetitor(Race.Comps[slot]);
  } catch (...) {
    LogCurrentException(kUnit, 17);
  }
}

// Gives the finish to whoever stands in slot 10, whatever bib really crossed the line; the
// operator corrects the order with the pass and swap actions. The run is stored and stamped first,
// then the lists, log, printer and boards follow from it.
void TSingleCourse::FinishReceived(int32_t seq, int32_t timerTime, int64_t microTime) {
  try {
    const QString bib = OnCourseGrid.Cell(0, NextToFinishRow());
    if (bib.isEmpty()) {
      addToTimingLog(QStringLiteral("Finish at ") + T12(timerTime) + QStringLiteral(" not assigned, nobody on course"));
      return;
    }
    int32_t slot = 0;
    CompType* comp = FindComp(bib, slot);
    if (comp == nullptr) {
      addToTimingLog(QStringLiteral("Finish ") + T12(timerTime) + QStringLiteral(" not assigned: bib ") + bib +
                     QStringLiteral(" no longer exists"));
      return;
    }
    // The run slot 10 names, which is not always the last one.
    const int32_t count = SlotRunNumber(NextToFinishRow(), *comp);
    if (count == 0) {
      addToTimingLog(QStringLiteral("Finish ") + T12(timerTime) + QStringLiteral(" not assigned: bib ") + bib +
                     QStringLiteral(" has no current run"));
      return;
    }
    // Checked while the racer still holds the slot, since a trap ending at the finish looks for
    // its racer among those on course.
    TimingHub.CheckTimeForSpeedTrap(TimingHub.TimingData.Mapping.Map[1][2], timerTime, 0);

    TimeType& run = comp->Results[size_t(count - 1)];
    // The timer's time of day (at its full precision where it has one);
    // across midnight the run is the signed difference within a day.
    const int32_t finish = finishToStore(bib, count, run.Start, timerTime, microTime);
    const int32_t elapsed = TimeOfDayDifference(run.Start, finish);
    // A finish exactly at the minimum counts; one below it is logged and the racer stays on
    // course. This lets a false trigger soon after the start pass without harm, with the next
    // impulse as the real finish.
    if (MinimumTime != 0 && MinimumTime > elapsed) {
      addToTimingLog(QStringLiteral("Finish ") + T12(timerTime) + QStringLiteral(" ignored, elapsed (") +
                     Trimmed12(elapsed) + QStringLiteral(") less than minimum of ") + Trimmed12(MinimumTime));
      return;
    }
    run.Finish = TimeAfterStart(run.Start, finish);
    startStamps_.remove(StartStampKey(bib, count));
    TimingHub.SetTimeAction(seq, QStringLiteral("Finish  to ") + bib);
    // A disqualified racer keeps that status but gets the finish stored all the same, so undoing
    // the disqualification later brings back the time.
    if (run.Status != StatusDSQ) run.Status = StatusTime;
    // Stamped as soon as the run holds its finish, so that the ranks the
    // printer and the boards ask for below serve the redraws of this tick too.
    StampCompetitor(*comp);

    // The run number was read from this slot above, so the slot may go now. The bib is taken out
    // of the finished list before it is added, so a racer back from a second run appears there
    // once.
    RemoveSlot(kSlotCount);
    RemoveFromFinished(bib);
    AddToFinished(bib, 1);

    const int32_t result = ResultOf(*comp, count);
    addToTimingLog(QStringLiteral("Finish ") + MsToTimeText(timerTime, 12, 3) + QStringLiteral(" bib ") + Bib4(bib) +
                   QStringLiteral(" run ") + QString::number(count));
    addToTimingLog(QStringLiteral("Elapsed bib ") + bib + QStringLiteral(" run ") + QString::number(count) +
                   QStringLiteral(" ") + T12(result, 2));

    if (TimingHub.IsAPrintingTimer()) {
      ResultsCacheScope cache;
      TimingHub.SendToPrinter(Bib4(bib) + PadRight(FormatCompName(*comp), 20));
      for (int32_t r = 1; r <= count; ++r)
        TimingHub.SendToPrinter(QStringLiteral("     Run") + IntToStrRight(r, 2) + FormatResultWithRank(*comp, slot, r));
      if (count > 2)
        TimingHub.SendToPrinter(QStringLiteral("Final Rslt") + FormatResultWithRank(*comp, slot, kFinalRun));
      TimingHub.SendToPrinter(QString());
    }

    {
      ResultsCacheScope cache;
      const TimingDataType& data = TimingHub.TimingData;
      // With SBWC set, the running clock includes the first run from the second run on, so the
      // single run's result is not put on the board after it. The final result below takes its
      // place.
      if (!(data.SBWC && count > 1)) ResultToBoard(1, bib, CalcRank(*comp, slot, count), result);
      const int32_t final = ResultOf(*comp, kFinalRun);
      const int32_t boards = SingleCourseHooks.NumberOfBoards ? SingleCourseHooks.NumberOfBoards() : 1;
      // With two boards the final result goes to the second and the run stays on the first. With
      // one board the final result follows the run on board 1 and replaces it, unless SBOnly2nd
      // forbids that.
      if (boards == 2 && final != 0)
        ResultToBoard(2, bib, CalcRank(*comp, slot, kFinalRun), final);
      else if (final != 0 && !data.SBOnly2nd)
        ResultToBoard(1, bib, CalcRank(*comp, slot, kFinalRun), final);
    }

    // Slot 10 now holds the next racer, or nobody, so the clock either restarts from that racer's
    // start or is cleared.
    RestartRunningClock();
    DSTimingQueue.AddToQueue(bib);
    if (bib == BibToDak) TimeDakBibFinished = ClockTimeOfDayMs();
  } catch (...) {
    LogCurrentException(kUnit, 18);
  }
}

// Takes a finished time from a timer that measures runs itself, so nobody needs to be on course.
// The bib is added to the race if it is new, and the run comes from the screen's choice, which
// counts from 0 with -1 for none.
void TSingleCourse::ElapsedTimeReceived(int32_t bibNumber, int32_t elapsed) {
  try {
    const QString bib = QString::number(bibNumber);
    int32_t slot = 0;
    AddCompetitor(bib, slot);
    if (slot == 0) {
      addToTimingLog(QStringLiteral("Elapsed time not assigned: competitor unavailable"));
      return;
    }
    const int32_t runNumber = RunRadio + 1;
    if (runNumber < 1) {
      addToTimingLog(QStringLiteral("Elapsed time not assigned: no run selected"));
      return;
    }
    CompType& comp = Race.Comps[slot];
    // Missing runs are filled with empty records. A time for run 2 of a racer without any creates
    // run 1 as a blank and then run 2.
    while (TimeRecordCount(comp) < runNumber)
      if (AppendTimeRecord(comp) == 0) return;
    TimeType& run = comp.Results[size_t(runNumber - 1)];
    if (elapsed == -1) {
      run.Status = StatusDNF;
      RemoveFromTrash(bib);
      RemoveFromFinished(bib);
      AddToTrash(bib, runNumber);
      addToTimingLog(QStringLiteral("DNF bib ") + Bib4(bib) + QStringLiteral(" run ") + QString::number(runNumber));
    } else {
      // A start or finish of 0 means that there is none, so both are moved up by one. An elapsed
      // time of 65,430 is stored as 1 and 65,431, and the difference is unchanged.
      run.Start = 1;
      run.Finish = elapsed + 1;
      run.Status = StatusTime;
      RemoveFromTrash(bib);
      RemoveFromFinished(bib);
      AddToFinished(bib, 1);
      addToTimingLog(QStringLiteral("Elapsed ") + MsToTimeTextWide(RunTime(run), 8, 3) + QStringLiteral(" bib ") + Bib4(bib) +
                     QStringLiteral(" run ") + QString::number(runNumber));
    }
    StampCompetitor(comp);
  } catch (...) {
    LogCurrentException(kUnit, 19);
  }
}

// Ends a racer's run on course, whether the operator asks for it or the maximum time has passed. A
// negative row means that the place is unknown, and the oldest slot with the bib is then used.
void TSingleCourse::DnfCompetitor(const QString& bib, int row) {
  try {
    if (row < 0)
      for (int s = kSlotCount; s >= 1 && row < 0; --s)
        if (!bib.isEmpty() && OnCourseGrid.Cell(0, SlotRow(s)) == bib) row = SlotRow(s);
    // The row is checked against the bib because the slots may have moved since it was noted. The
    // run number is then read before the slot goes, as the slot's cell is the only thing that
    // tells two runs of one bib apart.
    const int slotNumber = row >= 0 && OnCourseGrid.Cell(0, row) == bib ? SlotOfRow(row) : 0;
    int32_t slot = 0;
    CompType* comp = FindComp(bib, slot);
    const int32_t runNumber = comp == nullptr ? 0 : (slotNumber > 0 ? SlotRunNumber(row, *comp) : TimeRecordCount(*comp));
    AddToTrash(bib, runNumber);
    if (comp != nullptr)
      addToTimingLog(QStringLiteral("DNF bib ") + bib + QStringLiteral(" run ") + QString::number(runNumber));
    else
      addToTimingLog(QStringLiteral("DNF bib ") + bib);
    // Only this slot leaves: the same bib started again keeps its own.
    if (slotNumber > 0)
      RemoveSlot(slotNumber);
    else
      RemoveFromOnCourse(bib);
    RemoveFromFinished(bib);
    // Queued after RemoveFromFinished, which would take the bib out of the queue again if it had a
    // row there.
    DSTimingQueue.AddToQueue(bib);
    RestartRunningClock();
    if (comp != nullptr && TimingHub.IsAPrintingTimer()) {
      TimingHub.SendToPrinter(Bib4(bib) + PadRight(FormatCompName(*comp), 20));
      TimingHub.SendToPrinter(QStringLiteral("   ") + OrdinalText(QString::number(runNumber)) + QStringLiteral(" Run   DNF"));
      TimingHub.SendToPrinter(QString());
    }
  } catch (...) {
    LogCurrentException(kUnit, 20);
  }
}

// ---------------------------------------------------------------- intermediates and speed traps

QString IntMissedCaption(int n, bool undo) {
  // The ampersand marks the shortcut letter and sits on a different letter in the first three
  // captions, so the keys do not clash. A number outside 1 to 6 gives an empty caption.
  static const char* const captions[7] = {"", "&Int 1 missed", "I&nt 2 missed", "In&t 3 missed",
                                          "Int 4 missed", "Int 5 missed", "Int 6 missed"};
  if (n < 1 || n > 6) return QString();
  const QString text = QString::fromLatin1(captions[n]);
  return undo ? QStringLiteral("undo ") + text : text;
}

namespace {
QString T15(int32_t ms) { return MsToTimeText(ms, 15, 3); }

// The number of inputs depends on how the timer is connected, and each kind of connection has its
// own type list and index. An index outside its list gives 0, so loops over the inputs then do
// nothing.
int32_t TimerInputCount(const TimingDataType& data) {
  if (data.SerialLAN == kConnectLAN)
    return data.LANTimerIndex >= 0 && data.LANTimerIndex < kLANTimerTypeCount ? LANTimerTypes[size_t(data.LANTimerIndex)].Inputs : 0;
  if (data.SerialLAN == kConnectUSB)
    return data.USBTimerIndex >= 0 && data.USBTimerIndex < kUSBTimerTypeCount ? USBTimerTypes[size_t(data.USBTimerIndex)].Inputs : 0;
  return data.Index >= 0 && data.Index < kSerialTimerTypeCount ? SerialTimerTypes[size_t(data.Index)].Inputs : 0;
}

// One racer on course that an intermediate or trap impulse may belong to:
// the slot's bib, its competitor and the slot's own run.
struct Candidate {
  QString bib;
  CompType* comp = nullptr;
  int32_t run = 0;
  // Needs a run of at least 1. OnCourseCandidates sees to that by leaving out racers without run
  // records.
  TimeType& Run() const { return comp->Results[size_t(run - 1)]; }
};
}  // namespace

int32_t TSingleCourse::IntermediateOfTrap(int32_t trap) {
  // Follows a trap's start input to the channel it is mapped to: channel 3 is intermediate 1, so a
  // trap on channel 5 belongs to intermediate 3. Returns 0 when the trap shares its input with no
  // intermediate.
  if (trap < 1 || trap > 3) return 0;
  const TimingDataType& data = Defaults.TimingData;
  const int32_t input = data.STStart[size_t(trap)];
  if (input < 1 || input > kMaxTimerInputs) return 0;
  const int32_t channel = data.Mapping.Map[1][input];
  return channel >= 3 && channel <= 12 ? channel - 2 : 0;
}

int32_t TSingleCourse::TrapOfIntermediate(int32_t n) {
  // The opposite way to IntermediateOfTrap: finds the inputs mapped to channel n + 2 and the trap
  // that starts on one of them. If several fit, the last one found wins, and 0 means none.
  if (Race.Intermediates.NumST <= 0) return 0;
  const TimingDataType& data = TimingHub.TimingData;
  const int32_t inputs = std::min<int32_t>(TimerInputCount(data), kMaxTimerInputs);
  int32_t trap = 0;
  for (int32_t input = 1; input <= inputs; ++input) {
    if (data.Mapping.Map[1][input] != n + 2) continue;
    for (int32_t t = 1; t <= 3; ++t)
      if (data.STStart[size_t(t)] == input) trap = t;
  }
  return trap;
}

// The racers on course from the oldest starter (slot 10) to the newest,
// leaving out empty slots, bibs no longer in the race and racers without
// a run; the slot's own run is the one matched.
static std::vector<Candidate> OnCourseCandidates(const TSingleCourse& sc) {
  std::vector<Candidate> out;
  for (int s = kSlotCount; s >= 1; --s) {
    const int row = TSingleCourse::SlotRow(s);
    Candidate c;
    c.bib = sc.OnCourseGrid.Cell(0, row);
    if (c.bib.isEmpty()) continue;
    int32_t slot = 0;
    c.comp = FindComp(c.bib, slot);
    if (c.comp == nullptr || TimeRecordCount(*c.comp) == 0) continue;
    c.run = sc.SlotRunNumber(row, *c.comp);
    out.push_back(c);
  }
  return out;
}

// The impulse goes to the oldest starter who still lacks this intermediate and has been out long
// enough. This assumes that racers pass each point in starting order; after an overtaking the
// operator has to correct it.
void TSingleCourse::IntermediateReceived(int32_t seq, int32_t time, int32_t n) {
  try {
    const QString num = QString::number(n);
    if (n < 1 || n > 10) {
      addToTimingLog(QStringLiteral("Intermediate ") + num + QStringLiteral(" not assigned: invalid input"));
      return;
    }
    const int32_t minimum = Race.Intermediates.IntermediateMinTime(n);
    for (const Candidate& c : OnCourseCandidates(*this)) {
      TimeType& run = c.Run();
      // A missed intermediate is stored as -1 and so counts as taken, which lets the impulse pass
      // on to the next racer.
      if (run.Int(n) != 0) continue;
      // Whole seconds, truncated: at a 20 s minimum 20.9 s is still too early.
      if (minimum != 0 && TimeOfDayDifference(run.Start, time) / 1000 <= minimum) continue;
      run.Int(n) = TimeAfterStart(run.Start, time);
      TimingHub.SetTimeAction(seq, QStringLiteral("Int ") + num + QStringLiteral(" to bib ") + c.bib);
      addToTimingLog(QStringLiteral("Bib ") + Bib4(c.bib) + QStringLiteral(" intermediate ") + num + QStringLiteral(" ") +
                     T15(time) + QStringLiteral(" run ") + QString::number(c.run));
      StampCompetitor(*c.comp);
      return;
    }
    addToTimingLog(QStringLiteral("Intermediate ") + num + QStringLiteral(" at ") + T15(time) + QStringLiteral(" not assigned"));
    TimingHub.SetTimeAction(seq, QStringLiteral("Int ") + num + QStringLiteral(" not used"));
  } catch (...) {
    LogCurrentException(kUnit, 40);
  }
}

// Same search as for intermediates. A trap that starts on an intermediate's input also keeps that
// intermediate's minimum time, so both are refused to a racer who has only just started.
void TSingleCourse::SpeedTrapStartReceived(int32_t trap, int32_t time) {
  try {
    if (trap < 1 || trap > 3) {
      addToTimingLog(QStringLiteral("Speed trap input not assigned: invalid trap number"));
      return;
    }
    const QString num = QString::number(trap);
    const int32_t linked = IntermediateOfTrap(trap);
    const int32_t minimum = linked > 0 ? Race.Intermediates.IntermediateMinTime(linked) : 0;
    for (const Candidate& c : OnCourseCandidates(*this)) {
      TimeType& run = c.Run();
      if (run.StartOfSpeed(trap) != 0) continue;
      // Compared in milliseconds, unlike the whole seconds of the intermediates: with a minimum of
      // 20 s, 20,000 ms is refused and 20,001 ms is taken. The product is made in 64 bits so that
      // a large setting cannot overflow.
      if (minimum != 0 && int64_t(minimum) * 1000 >= TimeOfDayDifference(run.Start, time)) continue;
      run.StartOfSpeed(trap) = TimeAfterStart(run.Start, time);
      StampCompetitor(*c.comp);
      addToTimingLog(QStringLiteral("Bib ") + Bib4(c.bib) + QStringLiteral(" start of speed trap ") + num + QStringLiteral(" ") +
                     T15(time) + QStringLiteral(" run ") + QString::number(c.run));
      return;
    }
    addToTimingLog(QStringLiteral("Start of speed trap ") + num + QStringLiteral(" at ") + T15(time) + QStringLiteral(" not assigned"));
  } catch (...) {
    LogCurrentException(kUnit, 41);
  }
}

void TSingleCourse::SpeedTrapEndReceived(int32_t trap, int32_t time) {
  try {
    if (trap < 1 || trap > 3) {
      addToTimingLog(QStringLiteral("Speed trap input not assigned: invalid trap number"));
      return;
    }
    const QString num = QString::number(trap);
    for (const Candidate& c : OnCourseCandidates(*this)) {
      TimeType& run = c.Run();
      // A start of -1 is a trap missed with its intermediate: no speed can
      // come of it, so the end belongs to somebody else.
      if (run.StartOfSpeed(trap) == 0 || run.StartOfSpeed(trap) == -1 || run.EndOfSpeed(trap) != 0) continue;
      // The end is stored before the limits are tested because CalcSpeed reads both times from the
      // run. A speed out of range takes the end back to 0 and keeps the start, so the same racer
      // can take the next end impulse. The impulse itself is used up either way.
      run.EndOfSpeed(trap) = TimeAfterStart(run.Start, time);
      const QString b4 = Bib4(c.bib);
      addToTimingLog(QStringLiteral("Bib ") + b4 + QStringLiteral(" end  of speed trap ") + num + QStringLiteral(" ") + T15(time) +
                     QStringLiteral(" run ") + QString::number(c.run));
      addToTimingLog(QStringLiteral("Bib ") + b4 + QStringLiteral(" speed ") + num + QStringLiteral(" = ") +
                     FormatSpeedWithUnit(run, trap));
      const double speed = CalcSpeed(run, trap);
      const int32_t minSpeed = Race.Intermediates.STMinSpeed(trap);
      const int32_t maxSpeed = Race.Intermediates.STMaxSpeed(trap);
      if (minSpeed >= 1 && speed < minSpeed) {
        run.EndOfSpeed(trap) = 0;
        addToTimingLog(QStringLiteral("Bib ") + b4 + QStringLiteral(" end of speed removed, speed below min (") +
                       QString::number(minSpeed) + QStringLiteral(")"));
      } else if (maxSpeed > 0 && speed > maxSpeed) {
        run.EndOfSpeed(trap) = 0;
        addToTimingLog(QStringLiteral("Bib ") + b4 + QStringLiteral(" end of speed removed, speed above max (") +
                       QString::number(maxSpeed) + QStringLiteral(")"));
      }
      StampCompetitor(*c.comp);
      return;
    }
    addToTimingLog(QStringLiteral("End of speed trap ") + num + QStringLiteral(" at ") + T15(time) + QStringLiteral(" not assigned"));
  } catch (...) {
    LogCurrentException(kUnit, 42);
  }
}

// Lets the operator correct the splits of one racer on course. It prepares the menu from the
// settings and the run, shows it, and applies the choice; without a run the menu appears but
// nothing is changed.
void TSingleCourse::CompIntervalClicked(const QString& bib, int row) {
  try {
    if (bib.isEmpty()) return;
    const IntermediatesDataType& settings = Race.Intermediates;
    IntervalPopUpSettings p;
    p.Caption = QStringLiteral("Bib - ") + bib + QStringLiteral(" Int/Sp");
    p.Left = 370;
    p.Top = 100;
    for (int n = 2; n <= 6; ++n) p.FalseIntEnabled[n] = p.IntMissedEnabled[n] = settings.NumIntermediates >= n;
    for (int n = 1; n <= 6; ++n) p.IntMissedCaption[n] = IntMissedCaption(n, false);
    for (int t = 1; t <= 3; ++t) p.FalseSpeedEnabled[t] = settings.NumST >= t;
    int32_t slot = 0;
    CompType* comp = FindComp(bib, slot);
    const int32_t runNumber = comp == nullptr ? 0
                              : row >= 0 && OnCourseGrid.Cell(0, row) == bib ? SlotRunNumber(row, *comp)
                                                                           : TimeRecordCount(*comp);
    if (runNumber > 0) {
      const TimeType& run = comp->Results[size_t(runNumber - 1)];
      // Looks at intermediate 1 at least and 6 at most, the range of the menu. With no split yet,
      // this switches the first "false" item off, since there is nothing to take back.
      const int32_t last = std::min(6, std::max(1, LastIntermediateNumber(run)));
      for (int n = 1; n <= last; ++n) {
        p.FalseIntEnabled[n] = run.Int(n) != 0;
        if (run.Int(n) == -1) p.IntMissedCaption[n] = IntMissedCaption(n, true);
      }
      StampCompetitor(*comp);
    }
    IntervalPopUp = p;
    const IntervalPopUpChoice choice =
        SingleCourseHooks.ShowIntervalPopUp ? SingleCourseHooks.ShowIntervalPopUp(p) : IntervalPopUpChoice{};
    if (runNumber == 0 || choice.puAction < 1 || choice.puAction > 3) return;
    TimeType& run = comp->Results[size_t(runNumber - 1)];
    const QString head = QStringLiteral("Bib ") + Bib4(bib);
    const QString runText = QStringLiteral(" run ") + QString::number(runNumber);
    const int32_t n = choice.puInt;
    // A choice about speed names its trap directly. A choice about an intermediate uses the trap
    // that starts on the same input, because one impulse made both times and both have to be
    // corrected together.
    const int32_t trap = choice.puAction == 3 ? choice.puSpeed : TrapOfIntermediate(n);
    // Clearing with 0 leaves the trap open for the next impulse, while -1 marks it as missed, so
    // that SpeedTrapEndReceived passes this racer over. A trap number outside 1 to 3 means that no
    // trap is linked, and nothing happens.
    auto clearTrap = [&](int32_t start) {
      if (trap < 1 || trap > 3) return;
      run.StartOfSpeed(trap) = start;
      run.EndOfSpeed(trap) = 0;
    };
    if (choice.puAction == 1 && n >= 1 && n <= 10) {
      run.Int(n) = 0;
      addToTimingLog(head + QStringLiteral(" false interval ") + QString::number(n) + runText);
      clearTrap(0);
    } else if (choice.puAction == 2 && n >= 1 && n <= 10) {
      if (run.Int(n) == -1) {
        run.Int(n) = 0;
        addToTimingLog(head + QStringLiteral(" undo missed interval ") + QString::number(n) + runText);
        clearTrap(0);
      } else {
        run.Int(n) = -1;
        addToTimingLog(head + QStringLiteral(" intermeditae ") + QString::number(n) + QStringLiteral(" missed") + runText);
        clearTrap(-1);
      }
    } else if (choice.puAction == 3) {
      clearTrap(0);
      addToTimingLog(head + QStringLiteral(" false speed ") + QString::number(trap) + runText);
    }
    StampCompetitor(*comp);
  } catch (...) {
    LogCurrentException(kUnit, 43);
  }
}

void TSingleCourse::ShowSplitSettings() {
  // Makes the two short setting lines, for example "Int: none,20" for two intermediates and "Spd:
  // 40-120" for one trap. Without any, the line ends after its heading.
  const IntermediatesDataType& s = Race.Intermediates;
  QStringList ints, speeds;
  for (int n = 1; n <= s.NumIntermediates; ++n)
    ints << (s.IntermediateMinTime(n) == 0 ? QStringLiteral("none") : QString::number(s.IntermediateMinTime(n)));
  for (int t = 1; t <= s.NumST; ++t)
    speeds << QString::number(s.STMinSpeed(t)) + QStringLiteral("-") + QString::number(s.STMaxSpeed(t));
  IntermediatesMinTimesLabel1 = QStringLiteral("Int: ") + ints.join(QLatin1Char(','));
  IntermediatesMinTimesLabel2 = QStringLiteral("Spd: ") + speeds.join(QLatin1Char(','));
}

// ---------------------------------------------------------------- racer actions

namespace {
// The run an action on a racer works on: an on-course slot's own run, else
// the competitor's last run; 0 when it has none.
int32_t ActionRun(const TSingleCourse& sc, int place, int row, const CompType& comp) {
  if (place == 2 && TSingleCourse::SlotOfRow(row) > 0) return sc.SlotRunNumber(row, comp);
  return TimeRecordCount(comp);
}

// Later runs move down by one number when a run is taken out, so a run number noted before the
// call may name another run after it.
void EraseRun(CompType& comp, int32_t run) {
  if (run >= 1 && run <= TimeRecordCount(comp)) comp.Results.erase(comp.Results.begin() + (run - 1));
}
}  // namespace

// Makes the bib the kept one before the row is committed, so StartGridExit falls back to this same
// bib if the race cannot take it.
void TSingleCourse::backToStart(const QString& bib) {
  StartBibKeep = bib;
  StartGrid.SetCell(0, 1, bib);
  StartGridExit();
}

// Works out what the menu may offer. The place says where the click was: 1 the start row, 2 an
// on-course slot, 3 the finished list. Actions that need a run are switched off for a racer
// without one.
void TSingleCourse::preparePopUp(int place, int offset, const QString& bib, int row) {
  TimingPopUpSettings p;
  p.Caption = QStringLiteral("Bib - ") + bib;
  p.ToDakVisible = true;
  p.DNFEnabled = place != 1;
  int32_t slot = 0;
  const CompType* comp = FindComp(bib, slot);
  const int32_t run = comp == nullptr ? 0 : ActionRun(*this, place, row, *comp);
  p.DSQEnabled = place != 1 && run > 0;
  if (run > 0 && comp->Results[size_t(run - 1)].Status == StatusDSQ) p.DSQCaption = QStringLiteral("Undo DS&Q");
  p.TODFixEnabled = run > 0;
  p.EditEnabled = !bib.startsWith(QLatin1Char('F'));  // forerunners are not edited
  p.Left = 370;
  p.Top = offset;
  p.PassedBibCaption = QStringLiteral("&Passed bib . . .");
  p.PassedByCaption = QStringLiteral("&Was passed by bib . . .");
  const int k = place == 2 ? SlotOfRow(row) : 0;
  // The slot ahead needs no test for a bib, because the slots fill from 10 downwards without gaps.
  // The slot behind may be empty, so it is tested below.
  if (k >= 1 && k < kSlotCount) {
    p.PassedBibEnabled = true;
    p.PassedBibCaption = QStringLiteral("&Passed bib ") + OnCourseGrid.Cell(0, SlotRow(k + 1));
  }
  if (k > 1 && !OnCourseGrid.Cell(0, SlotRow(k - 1)).isEmpty()) {
    p.PassedByEnabled = true;
    p.PassedByCaption = QStringLiteral("&Was passed by bib ") + OnCourseGrid.Cell(0, SlotRow(k - 1));
  }
  p.SwapWithStartEnabled = place == 2 || place == 3;
  p.SwapWithFinisherEnabled = (place == 1 || place == 2) && !FinishedGrid.Cell(0, 1).isEmpty();
  PopUp = p;
}

// Shows the menu for a racer and carries out the choice. The busy flag is held all the while, so
// no tick takes an impulse or moves a slot between the click and the action, and the row stays
// valid.
void TSingleCourse::CompetitorPopupAction(int place, int offset, const QString& rawBib, int row) {
  const QString bib = TrimText(rawBib);
  if (BusyWorking) return;
  BusyScope busy(BusyWorking);
  try {
    if (bib.isEmpty()) return;
    preparePopUp(place, offset, bib, row);
    const int32_t action = SingleCourseHooks.ShowTimingPopUp ? SingleCourseHooks.ShowTimingPopUp(PopUp) : puCancel;
    bool done = true;
    int32_t slot = 0;
    switch (action) {
      case puDNF: DnfCompetitor(bib, place == 2 ? row : -1); break;
      case puEdit: editAction(bib); break;
      case puPassedBib:
      case puPassedBy:
        if (place == 2) passAction(bib, row, action == puPassedBib);
        break;
      case puSwapWithStart: done = swapWithStart(place, bib, row); break;
      case puSwapWithFinisher: done = swapWithFinisher(place, bib, row); break;
      case puDSQ: done = dsqAction(place, bib, row); break;
      case puToDak:
        BibToDak = bib;
        TimeDakBibFinished = 0;
        break;
      case puTODFix:
        if (CompType* comp = FindComp(bib, slot)) {
          if (SingleCourseHooks.TODFix) SingleCourseHooks.TODFix(slot);
          StampCompetitor(*comp);
        }
        break;
      default: break;
    }
    // An action that returns false could not be completed, and the lists are then left as they
    // are. In the other cases the start row is committed and redrawn, since most actions may
    // change what it shows.
    if (!done) return;
    StartGridExit();
    // Selecting a cell can arrive as a click on the finished list. The flag makes
    // FinishedGridClick ignore it, so that taking the selection away does not open another menu.
    IgnoreFinishedGridClick = true;
    FinishedGrid.Select(0, 0);
    IgnoreFinishedGridClick = false;
  } catch (...) {
    LogCurrentException(kUnit, 30);
  }
}

void TSingleCourse::editAction(const QString& bib) {
  int32_t slot = 0;
  CompType* comp = FindComp(bib, slot);
  if (comp == nullptr) return;
  const int32_t result = SingleCourseHooks.EditCompetitor ? SingleCourseHooks.EditCompetitor(slot) : 0;
  if (result == 12 && SingleCourseHooks.NewCompButtonClick) SingleCourseHooks.NewCompButtonClick();
  StampCompetitor(Race.Comps[slot]);
}

// Swaps a racer with a direct neighbour. Passing moves a racer from slot 7 to 8, towards the
// finish; being passed moves it to 6. Nothing is done if the row no longer holds the bib or the
// neighbour's slot is empty.
void TSingleCourse::passAction(const QString& bib, int row, bool passed) {
  const int k = SlotOfRow(row);
  const int j = passed ? k + 1 : k - 1;
  if (k < 1 || j < 1 || j > kSlotCount || OnCourseGrid.Cell(0, row) != bib) return;
  const int other = SlotRow(j);
  const QString otherBib = OnCourseGrid.Cell(0, other);
  if (otherBib.isEmpty()) return;
  addToTimingLog(QStringLiteral("Bib ") + bib + (passed ? QStringLiteral(" passed bib ") : QStringLiteral(" was passed by bib ")) +
                 otherBib);
  // The run cell moves with the bib. Left behind, it would give each racer the other's run number
  // at the finish.
  const QString runCell = OnCourseGrid.Cell(1, row);
  OnCourseGrid.SetCell(0, row, otherBib);
  OnCourseGrid.SetCell(1, row, OnCourseGrid.Cell(1, other));
  OnCourseGrid.SetCell(0, other, bib);
  OnCourseGrid.SetCell(1, other, runCell);
  RestartRunningClock();
}

// For a start credited to the wrong racer: the clicked racer's run goes to the one in the start
// row as a new run, and the clicked racer goes back to the start. Microsecond stamps stay with the
// old bib, so the moved run finishes on the timer's milliseconds.
bool TSingleCourse::swapWithStart(int place, const QString& bib, int row) {
  const QString starter = StartGrid.Cell(0, 1);
  int32_t starterSlot = 0, clickedSlot = 0;
  CompType* st = FindComp(starter, starterSlot);
  CompType* cl = FindComp(bib, clickedSlot);
  if (st == nullptr || cl == nullptr) return true;
  addToTimingLog(QStringLiteral("Starter, bib ") + starter + QStringLiteral(" swapped with bib ") + bib);
  const int32_t run = ActionRun(*this, place, row, *cl);
  if (run == 0) return false;
  // A copy and not a reference, since adding and erasing run records below can move them in
  // memory.
  const TimeType moved = cl->Results[size_t(run - 1)];
  const int32_t newRun = AppendTimeRecord(*st);
  if (newRun == 0) return false;
  st->Results[size_t(newRun - 1)] = moved;
  EraseRun(*cl, run);
  StampCompetitor(*st);
  StampCompetitor(*cl);
  if (place == 2) {
    OnCourseGrid.SetCell(0, row, starter);
    OnCourseGrid.SetCell(1, row, RunText(newRun));
  } else if (place == 3) {
    FinishedGrid.SetCell(0, row, starter);
  }
  backToStart(bib);
  RestartRunningClock();
  return true;
}

// Hands the latest finish to another racer. From the start row the whole finished run changes
// hands and the finisher goes back to the start. From a slot only the finish moves, each racer
// keeps the own start, and the finisher takes the slot.
bool TSingleCourse::swapWithFinisher(int place, const QString& bib, int row) {
  const QString finisher = FinishedGrid.Cell(0, 1);
  int32_t finisherSlot = 0, clickedSlot = 0;
  CompType* fin = FindComp(finisher, finisherSlot);
  CompType* cl = FindComp(bib, clickedSlot);
  if (fin == nullptr || cl == nullptr) return true;
  addToTimingLog(QStringLiteral("Finisher, bib ") + finisher + QStringLiteral(" swapped with bib ") + bib);
  const int32_t finRun = TimeRecordCount(*fin);
  if (finRun == 0) return false;
  TimeType& finished = fin->Results[size_t(finRun - 1)];
  if (place == 1) {
    const TimeType moved = finished;
    const int32_t newRun = AppendTimeRecord(*cl);
    if (newRun == 0) return false;
    cl->Results[size_t(newRun - 1)] = moved;
    // The finisher's run goes as a whole, as in the other swaps: a cleared
    // run left behind would make its next start a run too far.
    EraseRun(*fin, finRun);
    StampCompetitor(*cl);
    StampCompetitor(*fin);
    StartBibKeep = finisher;
    StartGrid.SetCell(0, 1, finisher);
  } else if (place == 2) {
    const int32_t run = ActionRun(*this, place, row, *cl);
    if (run == 0) return false;
    TimeType& clicked = cl->Results[size_t(run - 1)];
    // The finish is set again relative to the new owner's start, because that start may lie on the
    // other side of midnight.
    clicked.Finish = TimeAfterStart(clicked.Start, finished.Finish);
    clicked.Status = StatusTime;
    finished.Finish = 0;
    finished.Status = StatusUnderWaySingle;
    StampCompetitor(*cl);
    StampCompetitor(*fin);
    OnCourseGrid.SetCell(0, row, finisher);
    // The slot has to name the finisher's run and not that of the racer who left it, or the next
    // finish would go to the wrong record.
    OnCourseGrid.SetCell(1, row, RunText(finRun));
  } else {
    return true;
  }
  FinishedGrid.SetCell(0, 1, bib);
  RestartRunningClock();
  return true;
}

// Switches a disqualification on or off for the run at the clicked place. Times are not touched,
// so undoing it for a finisher brings the result back as it was.
bool TSingleCourse::dsqAction(int place, const QString& bib, int row) {
  addToTimingLog(QStringLiteral("DSQ to bib ") + bib);
  int32_t slot = 0;
  CompType* comp = FindComp(bib, slot);
  const int32_t run = comp == nullptr ? 0 : ActionRun(*this, place, row, *comp);
  if (run == 0) return false;
  TimeType& r = comp->Results[size_t(run - 1)];
  if (r.Status == StatusDSQ)
    r.Status = place == 2 ? StatusDNS : StatusTime;
  else
    r.Status = StatusDSQ;
  StampCompetitor(*comp);
  return true;
}

void TSingleCourse::StartGridClick(int col) {
  // Column 0 is where the bib is typed, so a click there must not open the menu.
  if (TimerEnabled && col != 0) CompetitorPopupAction(1, 50, StartGrid.Cell(0, 1));
  StartGrid.Select(0, 1);
}

void TSingleCourse::OnCourseGridClick(int row) {
  if (row < 0 || row >= kOnCourseRows) return;
  // A slot row opens the racer menu. The detail rows 8, 10 and 12 belong to the slot one row
  // higher, so the split menu gets that row and its bib.
  if (SlotOfRow(row) > 0)
    CompetitorPopupAction(2, 100, OnCourseGrid.Cell(0, row), row);
  else if (row == 8 || row == 10 || row == 12)
    CompIntervalClicked(OnCourseGrid.Cell(0, row - 1), row - 1);
  OnCourseGrid.Select(0, 0);
}

void TSingleCourse::FinishedGridClick(int row) {
  if (IgnoreFinishedGridClick || row < 1 || row >= FinishedGrid.RowCount()) return;
  CompetitorPopupAction(3, 250, FinishedGrid.Cell(0, row), row);
}

// Puts a racer marked DNF by mistake back on course, at the place the start time calls for, so the
// finish order is right again. Nothing changes until bib, run and place have all been found.
void TSingleCourse::TrashGridClick(int row) {
  try {
    if (BusyWorking || row < 1 || row >= TrashGrid.RowCount()) return;
    if (!OnCourseGrid.Cell(0, TopOnCourseRow()).isEmpty()) return;  // no room on course
    const QString bib = TrashGrid.Cell(0, row);
    if (bib.isEmpty()) return;
    BusyScope busy(BusyWorking);
    if (MessageDlg(QStringLiteral("Bib ") + bib + QStringLiteral("\r\rUndo DNF and put back on course ?"),
                   TMsgDlgType::mtInformation, mbYesNo) != mrYes)
      return;
    int32_t slot = 0;
    CompType* comp = FindComp(bib, slot);
    if (comp == nullptr) return;
    const QString runCell = TrashGrid.Cell(1, row);
    // The trash row names the run that was given up, which need not be the competitor's last one.
    const int32_t run = RunNumberOfCell(runCell);
    if (run < 1 || run > TimeRecordCount(*comp)) return;
    TimeType& r = comp->Results[size_t(run - 1)];
    if (r.Start == 0) return;
    int place = 0;
    for (int s = kSlotCount; s >= 1 && place == 0; --s) {
      const QString other = OnCourseGrid.Cell(0, SlotRow(s));
      if (other.isEmpty()) {
        place = s;
        break;
      }
      int32_t otherSlot = 0;
      const CompType* oc = FindComp(other, otherSlot);
      if (oc == nullptr) return;
      const int32_t otherRun = RunNumberOfCell(OnCourseGrid.Cell(1, SlotRow(s)));
      if (otherRun < 1 || otherRun > TimeRecordCount(*oc)) return;
      // Going from the oldest starter on, the first one who started later gives up the slot. With
      // starts at 100, 200 and 300 in slots 10, 9 and 8, a racer who started at 150 gets slot 9
      // and the other two move to 8 and 7.
      if (TimeOfDayDifference(r.Start, oc->Results[size_t(otherRun - 1)].Start) > 0) place = s;
    }
    if (place == 0) return;
    // Pushes the later starters one slot towards slot 1, beginning there so that none is
    // overwritten. Slot 1 was checked to be empty above, so nobody drops out.
    for (int s = 1; s < place; ++s) OnCourseGrid.CopyRow(SlotRow(s + 1), SlotRow(s), 0, 1);
    OnCourseGrid.SetCell(0, SlotRow(place), bib);
    OnCourseGrid.SetCell(1, SlotRow(place), runCell);
    addToTimingLog(QStringLiteral("Undo DNF bib ") + bib);
    r.Status = StatusDNS;
    StampCompetitor(*comp);
    // The clicked row leaves the list: the same bib may stand in it twice.
    const int rows = TrashGrid.RowCount();
    for (int rr = row; rr < rows - 1; ++rr) TrashGrid.CopyRow(rr + 1, rr, 0, TrashGrid.ColCount() - 1);
    if (rows < 3)
      TrashGrid.ClearRow(1);
    else
      TrashGrid.SetRowCount(rows - 1);
  } catch (...) {
    LogCurrentException(kUnit, 31);
  }
}

// Takes back the latest start: the time is kept for an undo, the run is deleted and the racer
// returns to the start row. The newest starter is meant, not the one next to finish.
void TSingleCourse::FalseStartButtonClick() {
  try {
    if (BusyWorking || OnCourseGrid.Cell(0, NextToFinishRow()).isEmpty()) return;
    BusyScope busy(BusyWorking);
    const int row = NewestOnCourseRow();
    const QString bib = OnCourseGrid.Cell(0, row);
    int32_t slot = 0;
    CompType* comp = FindComp(bib, slot);
    if (comp == nullptr || TimeRecordCount(*comp) == 0) return;
    const int32_t run = SlotRunNumber(row, *comp);
    const TimeType& r = comp->Results[size_t(run - 1)];
    // Must come before EraseRun, because r refers to the record that is about to be deleted.
    AddFalseTime(FalseStartList, r.Start, r.SystemStart);
    EraseRun(*comp, run);
    RemoveSlot(SlotOfRow(row));
    backToStart(bib);
    addToTimingLog(QStringLiteral("False start,  bib ") + bib);
    RestartRunningClock();
    StampCompetitor(*comp);
  } catch (...) {
    LogCurrentException(kUnit, 32);
  }
}

// Takes back the latest finish and puts the racer in slot 10 again, ahead of everybody on course.
// It needs slot 1 free, because the others all move up by one.
void TSingleCourse::FalseFinishButtonClick() {
  try {
    if (BusyWorking) return;
    const QString bib = FinishedGrid.Cell(0, 1);
    if (bib.isEmpty() || !OnCourseGrid.Cell(0, TopOnCourseRow()).isEmpty()) return;
    int32_t slot = 0;
    CompType* comp = FindComp(bib, slot);
    if (comp == nullptr) return;
    // The row's run cell is drawn by the tick; a click may come first.
    ShowCompInGrid(FinishedGrid, 1, bib);
    const QString runCell = FinishedGrid.Cell(1, 1);
    const int32_t run = RunNumberOfCell(runCell);
    if (run < 1 || run > TimeRecordCount(*comp)) return;
    TimeType& r = comp->Results[size_t(run - 1)];
    if (r.Finish == 0) return;
    BusyScope busy(BusyWorking);
    for (int s = 1; s < kSlotCount; ++s) OnCourseGrid.CopyRow(SlotRow(s + 1), SlotRow(s), 0, 1);
    OnCourseGrid.SetCell(0, NextToFinishRow(), bib);
    OnCourseGrid.SetCell(1, NextToFinishRow(), runCell);
    // The finish is saved for the undo before it is cleared. The run cell was copied earlier for
    // the same reason, as the finished row disappears below.
    AddFalseTime(FalseFinishList, r.Finish, 0);
    r.Finish = 0;
    r.Status = StatusDNS;
    RemoveFromFinished(bib);
    addToTimingLog(QStringLiteral("False finish, bib ") + bib);
    RestartRunningClock();
    StampCompetitor(*comp);
  } catch (...) {
    LogCurrentException(kUnit, 33);
  }
}

void TSingleCourse::UndoFSButtonClick() {
  try {
    if (FalseStartList.Count < 1 || !OnCourseGrid.Cell(1, 1).isEmpty()) return;
    addToTimingLog(QStringLiteral("Undo false start"));
    // The saved time goes through the normal start handling, with the saved PC time as well, so
    // the running clock is right. It goes to whoever stands in the start row now, so the operator
    // can put another bib there first.
    StartReceived(0, FalseStartList.Time[1], FalseStartList.Extra[1]);
    RemoveNewestFalseTime(FalseStartList);
  } catch (...) {
    LogCurrentException(kUnit, 34);
  }
}

void TSingleCourse::UndoFFButtonClick() {
  try {
    if (FalseFinishList.Count < 1) return;
    addToTimingLog(QStringLiteral("Undo false finish"));
    // The saved finish goes to the racer now next to finish, by the same path as a timer impulse,
    // so the minimum time applies again. Practice and undo both pass 0 as the sequence number.
    FinishReceived(0, FalseFinishList.Time[1]);
    RemoveNewestFalseTime(FalseFinishList);
  } catch (...) {
    LogCurrentException(kUnit, 35);
  }
}

void TSingleCourse::SpeedButton3Click() {
  try {
    if (Race.NumComps < 1) {
      MessageDlg(QStringLiteral("Find\r\rNo competitors in race yet!"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    const QString answer = InputBox(QStringLiteral("Find"), QStringLiteral("Give Bib or Name to Find and Edit/View"), QString());
    if (answer.isEmpty()) return;
    const QString wanted = answer.toUpper();
    int32_t found = 0;
    // An exact bib wins over any name, and names are matched by their beginning. Both searches
    // ignore case and stop at the first match, so "12" finds bib 12 and not 120.
    for (int32_t i = 1; i <= Race.NumComps && found == 0; ++i)
      if (Race.Comps[i].Bib.toUpper() == wanted) found = i;
    for (int32_t i = 1; i <= Race.NumComps && found == 0; ++i)
      if (FormatCompName(Race.Comps[i]).toUpper().startsWith(wanted)) found = i;
    if (found == 0) {
      MessageDlg(answer + QStringLiteral("\r\rBib or Name not found"), TMsgDlgType::mtInformation, mbOK);
      return;
    }
    if (SingleCourseHooks.EditCompInMainGrid) SingleCourseHooks.EditCompInMainGrid(found);
  } catch (...) {
    LogCurrentException(kUnit, 36);
  }
}

// ---------------------------------------------------------------- minimum / maximum

int32_t TSingleCourse::MinMaxTextToMs(const QString& text) {
  // Takes minutes and seconds or plain seconds: "1:30" gives 90,000 ms and "45" gives 45,000. A
  // result of 0 means no limit.
  const QString t = TrimText(text);
  if (t == QStringLiteral("0")) return 0;
  const int colon = t.indexOf(QLatin1Char(':'));
  if (colon >= 0) return StrToIntSafe(t.left(colon)) * 60000 + StrToIntSafe(t.mid(colon + 1, 99)) * 1000;
  return StrToIntSafe(t) * 1000;
}

void TSingleCourse::SetMinMaxTimes(const QString& minimumText, const QString& maximumText) {
  MinimumTime = MinMaxTextToMs(minimumText);
  MaximumTime = MinMaxTextToMs(maximumText);
  ShowMinMaxTimes();
}

void TSingleCourse::ShowMinMaxTimes() { MinMaxTimeLabels(MinimumTime, MaximumTime, MinimumTimeLabel, MaximumTimeLabel); }

// ---------------------------------------------------------------- outputs

void TSingleCourse::RestartRunningClock() {
  // Sets the board's running clock for the racer next to finish. It has to be called after every
  // change of slot 10, be it a start, a finish, a DNF, a pass or a swap, or the board goes on
  // counting for somebody else.
  try {
    const QString bib = OnCourseGrid.Cell(0, NextToFinishRow());
    if (bib.isEmpty()) {
      if (SingleCourseHooks.ClearScoreboardCount) SingleCourseHooks.ClearScoreboardCount(1);
      return;
    }
    int32_t slot = 0;
    CompType* comp = FindComp(bib, slot);
    if (comp == nullptr) return;
    const int32_t runNumber = RunNumberOfCell(OnCourseGrid.Cell(1, NextToFinishRow()));
    if (runNumber < 1 || runNumber > TimeRecordCount(*comp)) return;
    const int32_t systemStart = comp->Results[size_t(runNumber - 1)].SystemStart;
    const int32_t run1 = ResultOf(*comp, 1);
    int32_t from = systemStart;
    // Counting from an earlier moment adds the first run to the clock. A start at 36,000,000 with
    // a first run of 65,000 counts from 35,935,000, so the board begins at 1:05 and shows the
    // combined time.
    if (TimingHub.TimingData.SBWC && runNumber > 1 && run1 > 0) from = systemStart - run1;
    if (SingleCourseHooks.ScoreboardCountFrom) SingleCourseHooks.ScoreboardCountFrom(1, bib, from);
  } catch (...) {
    LogCurrentException(kUnit, 21);
  }
}

void TSingleCourse::LeadersToDakButtonClick() {
  try {
    if (Race.NumComps <= 0) return;
    // No racer is chosen for Dak any more, so the ticks stop sending racer frames that would
    // replace the leader pages.
    BibToDak.clear();
    if (SingleCourseHooks.DakClearSeries) SingleCourseHooks.DakClearSeries();
    const int32_t run = Run1ToDakRadio ? 1 : kFinalRun;
    // LeadersToDakPages walks the list in order and stops at the first competitor without a
    // result, so it needs the list sorted by the same run.
    SortByRunTime(run, 1, Race.NumComps, true);
    LeadersToDakPages(run, SingleCourseHooks.DakAddToSeries);
    if (SingleCourseHooks.DakStartSeries) SingleCourseHooks.DakStartSeries(run == 1 ? 5 : 6);
  } catch (...) {
    LogCurrentException(kUnit, 22);
  }
}

void TSingleCourse::DakFreezeButtonClick() { AskDakFreezeTime(DakFreezeTime, DakFreezeButtonCaption); }

void TSingleCourse::LeadersCheckBoxClick(bool checked) {
  LeadersGrid.SetVisible(checked);
  if (checked) RefreshLeaders();
}

// Makes one grid equal to the other and returns whether anything differed, so a window can skip
// painting. Sizes are matched first, since the cells are then copied one by one.
bool CopyTimingGrid(const TextGrid& from, TextGrid& to) {
  bool changed = false;
  if (to.ColCount() != from.ColCount()) {
    to.SetColCount(from.ColCount());
    changed = true;
  }
  if (to.RowCount() != from.RowCount()) {
    to.SetRowCount(from.RowCount());
    changed = true;
  }
  if (to.FixedRows() != from.FixedRows()) {
    to.SetFixedRows(from.FixedRows());
    changed = true;
  }
  for (int r = 0; r < from.RowCount(); ++r)
    for (int c = 0; c < from.ColCount(); ++c) changed |= to.SetCell(c, r, from.Cell(c, r));
  return changed;
}

void SpreadColumnWidths(int32_t* widths, int n, int extra) {
  if (extra <= 0 || n <= 0) return;
  // Each column gets an equal share and the remainder goes to the first ones, a pixel each. With
  // 10 columns and 23 pixels, the first three grow by 3 and the others by 2. A shortage never
  // narrows a column.
  for (int c = 0; c < n; ++c) widths[c] += extra / n + (c < extra % n ? 1 : 0);
}

namespace {
// Raises the chosen columns toward their targets a pixel at a time, the
// narrowest first, until the pixels run out: a short team is whole before
// a long name takes the rest.
int RaiseNarrowestFirst(std::vector<int32_t>& w, const std::vector<int32_t>& target, const std::vector<bool>& chosen,
                        int pixels) {
  while (pixels > 0) {
    // The size of the list stands for "none found". Of equally narrow columns the leftmost is
    // taken, and the loop ends early when every chosen column has reached its target. The pixels
    // not used are returned for the next step.
    size_t pick = w.size();
    for (size_t c = 0; c < w.size(); ++c)
      if (chosen[c] && w[c] < target[c] && (pick == w.size() || w[c] < w[pick])) pick = c;
    if (pick == w.size()) break;
    ++w[pick];
    --pixels;
  }
  return pixels;
}
}  // namespace

std::vector<int32_t> FitColumnWidths(const std::vector<int32_t>& spread, const std::vector<int32_t>& need,
                                     const std::vector<int32_t>& want, const std::vector<bool>& flexible,
                                     int available) {
  // All four lists need the same length. No column ends up below its need, so if the needs alone
  // fill the space, they are returned as they are, even when their sum is more than is available.
  const size_t n = spread.size();
  std::vector<int32_t> w = need;
  int pixels = available;
  for (size_t c = 0; c < n; ++c) pixels -= need[c];
  if (pixels <= 0) return w;
  // First the names, classes and teams toward their widest texts, then the
  // other columns toward their spread widths, last whatever is over to the
  // names, classes and teams by their spread widths.
  std::vector<int32_t> wants(n), spreads(n);
  std::vector<bool> fixed(n);
  int64_t weight = 0;
  for (size_t c = 0; c < n; ++c) {
    wants[c] = std::max(need[c], want[c]);
    spreads[c] = std::max(need[c], spread[c]);
    fixed[c] = !flexible[c];
    // Counting at least 1 for each flexible column keeps the weight above zero whenever there is
    // one, so the division below cannot be by zero.
    if (flexible[c]) weight += std::max(1, spread[c]);
  }
  pixels = RaiseNarrowestFirst(w, wants, flexible, pixels);
  pixels = RaiseNarrowestFirst(w, spreads, fixed, pixels);
  if (pixels > 0 && weight > 0) {
    int given = 0;
    size_t first = n;
    for (size_t c = 0; c < n; ++c)
      if (flexible[c]) {
        if (first == n) first = c;
        // Shares by weight, rounded down: 7 pixels over spreads of 40, 40 and 120 give 1, 1 and 4,
        // and the one left over goes to the first flexible column. The product is made in 64 bits
        // so that it cannot overflow.
        const int32_t more = int32_t(int64_t(pixels) * std::max(1, spread[c]) / weight);
        w[c] += more;
        given += more;
      }
    // The pixels the division leaves go to the first of them, the name.
    w[first] += pixels - given;
  } else if (pixels > 0) {
    // Without flexible columns the rest goes to the fixed ones. The whole available width serves
    // as a target out of reach, so the pixels run out first and the narrowest columns catch up
    // with the wider ones.
    RaiseNarrowestFirst(w, std::vector<int32_t>(n, available), fixed, pixels);
  }
  return w;
}

// Works on a copy, so the default widths stay as they are and can be spread anew each time the
// window changes size.
SingleCrsColWidthsDataType SpreadColumnWidths(const SingleCrsColWidthsDataType& widths, int extra) {
  SingleCrsColWidthsDataType out = widths;
  SpreadColumnWidths(out.data(), int(out.size()), extra);
  return out;
}
