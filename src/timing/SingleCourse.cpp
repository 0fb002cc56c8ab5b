#include "timing/SingleCourse.h"

#include <QDateTime>
#include <algorithm>
#include <vector>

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
#include "devices/TimingData.h"
#include "devices/TimingHub.h"
#include "devices/TimingLog.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "timing/TimingScreens.h"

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

SingleCourseHooksType SingleCourseHooks = DefaultSingleCourseHooks();
TSingleCourse SingleCourse;

namespace {
const QString kUnit = QStringLiteral("SingleCourse");
constexpr int kSlotRows[kSlotCount + 1] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 11};
constexpr int kAlgeTdC4000Index = 12;  // "ALGE TdC4000/8000"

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

QString T12(int32_t ms, int decimals = 3) { return MsToTimeText(ms, 12, decimals); }
QString Trimmed12(int32_t ms) { return TrimText(MsToTimeText(ms, 12, 2)); }
QString RunText(int32_t n) { return QStringLiteral("Run ") + QString::number(n); }

CompType* FindComp(const QString& bib, int32_t& slot) {
  if (!FindCompetitorByBib(bib, slot) || slot < 1 || slot > kNumCompSlots) return nullptr;
  return &Race.Comps[slot];
}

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
  if (bib.isEmpty()) return false;
  int found = -1;
  for (int r = 1; r < grid.RowCount() && found < 0; ++r)
    if (grid.Cell(0, r) == bib) found = r;
  if (found < 0) return false;
  const int rows = grid.RowCount();
  for (int r = found; r < rows - 1; ++r) grid.CopyRow(r + 1, r, 0, lastCol);
  if (rows < 3)
    grid.ClearRow(1);
  else
    grid.SetRowCount(rows - 1);
  return true;
}

constexpr int32_t kDayMs = 86'400'000;

// The Daktronics frame goes out again once a second; a last send that lies
// ahead of the clock (a day's wrap, a clock set back) does not hold it up.
bool DakFrameDue(int32_t lastSent, int32_t now) {
  const int32_t since = TimeOfDayDifference(lastSent, now);
  return since >= 1000 || since < 0;
}

QString ElapsedSecondsText(int32_t seconds) {
  if (seconds < 60) return PadLeft(QString::number(seconds), 8);
  return MsToTimeText(seconds * 1000, 8, 0);
}
}  // namespace

QString Bib4(const QString& bib) { return PadRight(bib, 4); }

int32_t TimeOfDayDifference(int32_t from, int32_t to) {
  int64_t d = (int64_t(to) - int64_t(from)) % kDayMs;
  if (d >= kDayMs / 2) d -= kDayMs;
  if (d < -kDayMs / 2) d += kDayMs;
  return int32_t(d);
}

int32_t TimeAfterStart(int32_t start, int32_t time) {
  const int32_t d = TimeOfDayDifference(start, time);
  return d >= 0 ? start + d : time;
}

TSingleCourse::TSingleCourse() { FormCreate(); }

void TSingleCourse::addToTimingLog(const QString& line) { AddToLog(line, true); }

// ---------------------------------------------------------------- slots

int TSingleCourse::SlotRow(int slot) { return slot >= 1 && slot <= kSlotCount ? kSlotRows[slot] : -1; }

int TSingleCourse::SlotOfRow(int row) {
  for (int s = 1; s <= kSlotCount; ++s)
    if (kSlotRows[s] == row) return s;
  return 0;
}

int TSingleCourse::FirstFreeOnCourseRow() const {
  for (int s = kSlotCount; s >= 1; --s)
    if (OnCourseGrid.Cell(0, SlotRow(s)).isEmpty()) return SlotRow(s);
  return 0;
}

int TSingleCourse::NewestOnCourseRow() const {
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
  int k = 0;
  for (int s = kSlotCount; s >= 1 && k == 0; --s)
    if (!bib.isEmpty() && OnCourseGrid.Cell(0, SlotRow(s)) == bib) k = s;
  RemoveSlot(k);
}

void TSingleCourse::RemoveSlot(int k) {
  try {
    BusyScope busy(BusyWorking);
    if (k < 1 || k > kSlotCount) return;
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
    if (!(rows == 2 && FinishedGrid.Cell(0, 1).isEmpty()) && rows < kMaxFinishedRows)
      FinishedGrid.SetRowCount(rows + 1);
    for (int r = FinishedGrid.RowCount() - 1; r > position; --r) FinishedGrid.CopyRow(r - 1, r, 0, 1);
    FinishedGrid.SetCell(0, position, bib);
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TSingleCourse::RemoveFromFinished(const QString& bib) {
  try {
    BusyScope busy(BusyWorking);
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
  if (cell.isEmpty()) return count;
  const int32_t n = RunNumberOfCell(cell);
  return n >= 1 && n <= count ? n : count;
}

// ---------------------------------------------------------------- rows

int32_t TSingleCourse::slotOfBib(const QString& bib, bool mayAdd) {
  // The rows are redrawn five times a second from the same few bibs: the
  // slot each had last time is checked first, before a search of the race.
  const auto hint = slotHints_.constFind(bib);
  if (hint != slotHints_.constEnd() && *hint >= 1 && *hint <= kNumCompSlots && Race.Comps[*hint].Bib == bib &&
      (*hint <= Race.NumComps || *hint >= kFirstForerunnerSlot))
    return *hint;
  int32_t slot = 0;
  if (mayAdd)
    AddCompetitor(bib, slot);
  else if (!FindCompetitorByBib(bib, slot))
    slot = 0;
  if (slotHints_.size() > 200) slotHints_.clear();
  if (slot != 0) slotHints_.insert(bib, slot);
  return slot;
}

void TSingleCourse::sendCompToDak(const QString& bib, int32_t run) {
  const int32_t now = ClockTimeOfDayMs();
  if (bib.isEmpty() || bib != BibToDak || !DakFrameDue(TimeToDak, now)) return;
  if (SingleCourseHooks.CompToDak) SingleCourseHooks.CompToDak(bib, run);
  TimeToDak = now;
}

void TSingleCourse::ShowCompInGrid(TextGrid& grid, int row, const QString& bib) {
  try {
    const bool onCourse = &grid == &OnCourseGrid;
    const bool hasDetailRow = onCourse && (row == 7 || row == 9 || row == 11);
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
      const int32_t seconds = TimeOfDayDifference(last.SystemStart, ClockTimeOfDayMs()) / 1000;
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
      const int col = i == 1 ? 2 : (i == 2 ? 3 : 4);
      if (i == 1) part = QStringLiteral("Int") + part;
      cells[col] += part;
    }
  }
  const int32_t lastTrap = LastSpeedTrapNumber(last);
  if (lastTrap > 0) {
    cells[0] = bib;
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
    std::partial_sort(ranked.begin(), shown, ranked.end());
    int row = 1;
    for (auto it = ranked.begin(); it != shown; ++it) ShowCompInGrid(LeadersGrid, row++, Race.Comps[it->second].Bib);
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
}

void TSingleCourse::FormShow() {
  try {
    Showing = true;
    SetTimingScreenShowing(TimingScreen::SingleCourse, true);
    ClearFalseTimeList(FalseStartList);
    ClearFalseTimeList(FalseFinishList);

    PracticeMode = !TimingHub.TimerSet();
    if (PracticeMode)
      MessageDlg(QStringLiteral("Practice Mode\r\r"
                                "No timer has been configured through the 'Timing | Setup and Test' menu option.\r"
                                "Make starts and finishes with the red buttons or the function keys [F11] and [F12], "
                                "so that timing can be practised without a timer.\r"
                                "Times are always to the whole second.\r"
                                "There is no limit to how long the practice screen may be used.\r\r"
                                "NEVER USE PRACTICE TIMES AS REAL TIMES!"),
                 TMsgDlgType::mtInformation, mbOK);

    const TimingDataType& data = TimingHub.TimingData;
    NetTimesPanelVisible = TimingHub.IsNetTimesOnlyTimer();
    TimerLabel.clear();
    if (NetTimesPanelVisible) {
      if (data.SerialLAN == kConnectLAN && data.LANTimerIndex >= 0 && data.LANTimerIndex < kLANTimerTypeCount)
        TimerLabel = LANTimerTypeNames[size_t(data.LANTimerIndex)];
      else if (data.Index >= 0 && data.Index < kSerialTimerTypeCount)
        TimerLabel = SerialTimerTypeNames[size_t(data.Index)];
    }

    BusyWorking = true;
    // The list item reads "ALGE TdC4000/8000": the type is known by its place.
    if (data.Index == kAlgeTdC4000Index)
      MessageDlg(QStringLiteral("ALGE TdC4000\r\rThis simply expects elapsed times from the TdC 4000\r"
                                "Nothing needs to be done except watch the screen and\r"
                                "results should appear in the Finished Window."),
                 TMsgDlgType::mtInformation, mbOK);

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
    NumIntermediatesLabel = QString::number(numInts) + Pluralize(QStringLiteral(" Intermediate"), numInts);

    RefreshCountdown = 0;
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
    BusyWorking = false;
    LogCurrentException(kUnit, 12);
  }
}

bool TSingleCourse::FormClose() {
  try {
    if (TimerEnabled && !OnCourseGrid.Cell(0, NextToFinishRow()).isEmpty()) {
      MessageDlg(QStringLiteral("There are still competitors on course\r\r"
                                "You cannot exit the timing screen until the course is cleared"),
                 TMsgDlgType::mtError, mbOK);
      return false;
    }
    TimerEnabled = false;
    if (SingleCourseHooks.PollingTimerRunning) SingleCourseHooks.PollingTimerRunning(false);
    for (int32_t slot = kNumCompSlots; slot >= kFirstForerunnerSlot && !Race.Comps[slot].Bib.isEmpty(); --slot) {
      ClearCompResults(Race.Comps[slot]);
      ClearCompetitor(Race.Comps[slot]);
    }
  } catch (...) {
    LogCurrentException(kUnit, 13);
  }
  Showing = false;
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);
  return true;
}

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
    if (!BibToDak.isEmpty() && TimeDakBibFinished != 0 &&
        TimeOfDayDifference(TimeDakBibFinished, now) > DakFreezeTime * 1000) {
      const QString next = OnCourseGrid.Cell(0, NextToFinishRow());
      BibToDak = next.isEmpty() ? StartGrid.Cell(0, 1) : next;
      TimeDakBibFinished = 0;
    }

    RefreshOnCourseRows();

    if (!BibToDak.isEmpty() && BibToDak == StartGrid.Cell(0, 1) && DakFrameDue(TimeToDak, ClockTimeOfDayMs())) {
      if (SingleCourseHooks.CompToDak) SingleCourseHooks.CompToDak(BibToDak, 0);
      const QString name = StartGrid.Cell(4, 1);
      if (!name.startsWith(QLatin1Char('-'))) StartGrid.SetCell(4, 1, QStringLiteral("-->") + name);
      TimeToDak = ClockTimeOfDayMs();
    }

    if (RefreshCountdown == 2) RefreshFinishedRows();
    if (RefreshCountdown < 1) RefreshCountdown = 3;
    --RefreshCountdown;

    if (LeadersGrid.Visible()) RefreshLeaders();
  } catch (...) {
    LogCurrentException(kUnit, 14);
  }
}

void TSingleCourse::TakeImpulses() {
  int32_t channel = 0, ttime = 0, stime = 0;
  QString bib;
  int64_t micro = 0;
  while (TimingHub.TimeAvailable(1, TimeSequence, channel, ttime, stime, bib, micro)) {
    if (channel == 1) {
      const QString given = TrimText(bib);
      if (!given.isEmpty() && given != QStringLiteral("0")) setStartBib(given);
      StartReceived(TimeSequence, ttime, stime);
    } else if (channel == 2) {
      FinishReceived(TimeSequence, ttime);
    } else if (channel >= 3 && channel <= 8) {
      if (SingleCourseHooks.IntermediateReceived) SingleCourseHooks.IntermediateReceived(TimeSequence, ttime, channel - 2);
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
  try {
    if (bib.size() == 2 && bib.at(0) == QLatin1Char('F')) {
      const QChar letter = bib.at(1);
      if (letter >= QLatin1Char('A') && letter <= QLatin1Char('Y')) return QStringLiteral("F") + QChar(letter.unicode() + 1);
      if (letter == QLatin1Char('Z')) return QStringLiteral("FA");
    }
    if (!SettingsControls.AutoAssignTimingBib) return QStringLiteral("FA");
    int32_t slot = 0;
    if (!FindCompetitorByBib(bib, slot) || Race.NumComps < 1) return QString();
    const int32_t next = slot >= Race.NumComps ? 1 : slot + 1;
    return Race.Comps[next].Bib;
  } catch (...) {
    LogCurrentException(kUnit, 15);
    return QString();
  }
}

void TSingleCourse::setStartBib(const QString& bib) {
  int32_t slot = 0;
  AddCompetitor(bib, slot);
  if (slot == 0) return;
  StartGrid.SetCell(0, 1, bib);
  StartBibKeep = bib;
  redrawStartRow();
}

void TSingleCourse::StartGridExit() {
  try {
    BusyScope busy(BusyWorking);
    StartEditing = false;
    const QString typed = TrimText(StartGrid.Cell(0, 1));
    int32_t slot = 0;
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
  StartReceived(0, now / 1000 * 1000, now);
}

void TSingleCourse::PracticeFinishButtonClick() {
  if (!PracticeMode) return;
  FinishReceived(0, ClockTimeOfDayMs() / 1000 * 1000);
}

// ---------------------------------------------------------------- impulses

void TSingleCourse::StartReceived(int32_t seq, int32_t timerTime, int32_t systemTime) {
  try {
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

    StartGrid.SetCell(0, 1, NextStartBib(bib));
    StartGridExit();

    TimeType& run = Race.Comps[slot].Results[size_t(count - 1)];
    run.Status = StatusUnderWaySingle;
    run.Start = timerTime;
    run.SystemStart = systemTime;

    RemoveFromTrash(bib);
    TimingHub.SetTimeAction(seq, QStringLiteral("Start  to ") + bib);

    const int row = FirstFreeOnCourseRow();
    {
      BusyScope busy(BusyWorking);
      OnCourseGrid.SetCell(0, row, bib);
      OnCourseGrid.SetCell(1, row, RunText(count));
    }
    if (row == NextToFinishRow()) RestartRunningClock();

    TimingHub.CheckTimeForSpeedTrap(TimingHub.TimingData.Mapping.Map[1][1], timerTime, 0);
    StampCompetitor(Race.Comps[slot]);
  } catch (...) {
    LogCurrentException(kUnit, 17);
  }
}

void TSingleCourse::FinishReceived(int32_t seq, int32_t timerTime) {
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
    TimingHub.CheckTimeForSpeedTrap(TimingHub.TimingData.Mapping.Map[1][2], timerTime, 0);

    TimeType& run = comp->Results[size_t(count - 1)];
    const int32_t elapsed = TimeOfDayDifference(run.Start, timerTime);
    if (MinimumTime != 0 && MinimumTime > elapsed) {
      addToTimingLog(QStringLiteral("Finish ") + T12(timerTime) + QStringLiteral(" ignored, elapsed (") +
                     Trimmed12(elapsed) + QStringLiteral(") less than minimum of ") + Trimmed12(MinimumTime));
      return;
    }
    run.Finish = TimeAfterStart(run.Start, timerTime);
    TimingHub.SetTimeAction(seq, QStringLiteral("Finish  to ") + bib);
    if (run.Status != StatusDSQ) run.Status = StatusTime;
    // Stamped as soon as the run holds its finish, so that the ranks the
    // printer and the boards ask for below serve the redraws of this tick too.
    StampCompetitor(*comp);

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
      if (!(data.SBWC && count > 1)) ResultToBoard(1, bib, CalcRank(*comp, slot, count), result);
      const int32_t final = ResultOf(*comp, kFinalRun);
      const int32_t boards = SingleCourseHooks.NumberOfBoards ? SingleCourseHooks.NumberOfBoards() : 1;
      if (boards == 2 && final != 0)
        ResultToBoard(2, bib, CalcRank(*comp, slot, kFinalRun), final);
      else if (final != 0 && !data.SBOnly2nd)
        ResultToBoard(1, bib, CalcRank(*comp, slot, kFinalRun), final);
    }

    RestartRunningClock();
    DSTimingQueue.AddToQueue(bib);
    if (bib == BibToDak) TimeDakBibFinished = ClockTimeOfDayMs();
  } catch (...) {
    LogCurrentException(kUnit, 18);
  }
}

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
      run.Start = 1;
      run.Finish = elapsed + 1;
      run.Status = StatusTime;
      RemoveFromTrash(bib);
      RemoveFromFinished(bib);
      AddToFinished(bib, 1);
      addToTimingLog(QStringLiteral("Elapsed ") + MsToTimeText(RunTime(run), 8, 3) + QStringLiteral(" bib ") + Bib4(bib) +
                     QStringLiteral(" run ") + QString::number(runNumber));
    }
    StampCompetitor(comp);
  } catch (...) {
    LogCurrentException(kUnit, 19);
  }
}

void TSingleCourse::DnfCompetitor(const QString& bib, int row) {
  try {
    if (row < 0)
      for (int s = kSlotCount; s >= 1 && row < 0; --s)
        if (!bib.isEmpty() && OnCourseGrid.Cell(0, SlotRow(s)) == bib) row = SlotRow(s);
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
    DSTimingQueue.AddToQueue(bib);
    RestartRunningClock();
  } catch (...) {
    LogCurrentException(kUnit, 20);
  }
}

// ---------------------------------------------------------------- minimum / maximum

int32_t TSingleCourse::MinMaxTextToMs(const QString& text) {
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

void TSingleCourse::ShowMinMaxTimes() {
  MinimumTimeLabel = MinimumTime == 0 ? QStringLiteral("Minimum Time:  none")
                                      : QStringLiteral("Minimum Time   ") + MsToTimeText(MinimumTime, 5, 0) + QStringLiteral(".00");
  MaximumTimeLabel = MaximumTime == 0 ? QStringLiteral("Maximum Time:  none")
                                      : QStringLiteral("Maximum Time   ") + MsToTimeText(MaximumTime, 5, 0) + QStringLiteral(".00");
}

// ---------------------------------------------------------------- outputs

void TSingleCourse::RestartRunningClock() {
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
    if (TimingHub.TimingData.SBWC && runNumber > 1 && run1 > 0) from = systemStart - run1;
    if (SingleCourseHooks.ScoreboardCountFrom) SingleCourseHooks.ScoreboardCountFrom(1, bib, from);
  } catch (...) {
    LogCurrentException(kUnit, 21);
  }
}

void TSingleCourse::LeadersToDakButtonClick() {
  try {
    if (Race.NumComps <= 0) return;
    BibToDak.clear();
    if (SingleCourseHooks.DakClearSeries) SingleCourseHooks.DakClearSeries();
    const int32_t run = Run1ToDakRadio ? 1 : kFinalRun;
    SortByRunTime(run, 1, Race.NumComps, true);
    ResultsCacheScope cache;
    QString page;
    int lines = 0;
    auto addPage = [&] {
      if (SingleCourseHooks.DakAddToSeries) SingleCourseHooks.DakAddToSeries(page);
      page.clear();
      lines = 0;
    };
    for (int32_t i = 1; i <= Race.NumComps; ++i) {
      const CompType& comp = Race.Comps[i];
      if (ResultOf(comp, run) == 0) break;
      const int32_t rank = CalcRank(comp, i, run);
      page += PadRight(comp.Bib, 4) + PadRight(comp.Class, 6) + PadRight(FormatCompName(comp), 20) +
              PadLeft(TrimText(FormatResult(comp, run)), 7) + (rank == 0 ? Spaces(3) : PadRight(QString::number(rank), 3));
      if (++lines == 5) addPage();
    }
    if (lines > 0) {
      page = PadRight(page, 5 * 40);
      addPage();
    }
    if (SingleCourseHooks.DakStartSeries) SingleCourseHooks.DakStartSeries(run == 1 ? 5 : 6);
  } catch (...) {
    LogCurrentException(kUnit, 22);
  }
}

void TSingleCourse::DakFreezeButtonClick() {
  QString value = QString::number(DakFreezeTime);
  if (!InputQuery(QStringLiteral("Dak Freeze Time"), QStringLiteral("How many seconds should Dak stop for a finisher?"), value))
    return;
  const int32_t n = StrToIntSafe(value);
  if (n == 0) return;
  DakFreezeTime = n;
  DakFreezeButtonCaption = QStringLiteral("Dak Finish Freeze(") + QString::number(n) + QStringLiteral(")");
}

void TSingleCourse::LeadersCheckBoxClick(bool checked) {
  LeadersGrid.SetVisible(checked);
  if (checked) RefreshLeaders();
}

SingleCrsColWidthsDataType SpreadColumnWidths(const SingleCrsColWidthsDataType& widths, int extra) {
  SingleCrsColWidthsDataType out = widths;
  if (extra <= 0) return out;
  const int n = int(out.size());
  for (int c = 0; c < n; ++c) out[size_t(c)] += extra / n + (c < extra % n ? 1 : 0);
  return out;
}
