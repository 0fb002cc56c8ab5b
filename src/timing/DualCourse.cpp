/*
 * Runs the timing of two courses side by side, each with a start row, an on-course list and a
 * finished list, plus one trash list for both. The grids identify a racer only by the bib in
 * column 0; the other cells are redrawn from the race data. The tick drains impulses from
 * TimingHub: a start goes through openRun, which appends a time record and puts the bib on course,
 * and a finish goes through closeRun, which takes the racer nearest the finish and moves the bib
 * to the finished list. FormShow must run first, because it sizes the grids and fills the start
 * rows. BusyWorking is shared by the ticks, clicks and list changes, and a tick does nothing while
 * it is set.
 */
#include "timing/DualCourse.h"

#include <QDateTime>

#include "core/CodePageCheck.h"
#include "core/CourseNames.h"
#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/FalseTimeLists.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/Sort.h"
#include "timing/DSBoards.h"
#include "devices/DSTimingQueue.h"
#include "devices/DakDriver.h"
#include "devices/Scoreboard.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"

// Binds the hooks that reach the scoreboards, the Daktronics driver and the queue window. Those
// for the pop-up, focus, caption and editing are not set here, so the screen tests a hook before
// it calls it.
DualCourseHooksType DefaultDualCourseHooks() {
  DualCourseHooksType h;
  h.ResultToScoreboard = [](int32_t board, const QString& bib, int32_t rank, int32_t ms, int32_t course, int32_t flag) {
    Scoreboard.ResultToScoreboard(board, bib, rank, ms, course, flag != 0);
  };
  h.NumberOfBoards = [] { return Scoreboard.NumberOfBoards(); };
  h.ScoreboardCountFrom = [](int32_t board, const QString& bib, int32_t from) {
    Scoreboard.ScoreboardCountFrom(board, bib, from);
  };
  h.ClearScoreboardCount = [](int32_t board) { Scoreboard.ClearScoreboardCount(board); };
  h.DakSinglePage = [](int32_t frame, const QString& text) {
    // The driver is switched to a single page before the frame goes out, so that a leaders series
    // started earlier does not stay selected.
    DakDriver.DisplayTypeRadioClick(dtSinglePage, false);
    DakDriver.SendToDak(frame, text);
  };
  h.DakClearSeries = [] { DakDriver.ClearSeries(); };
  h.DakAddToSeries = [](const QString& page) { DakDriver.AddToSeries(page); };
  h.DakStartSeries = [](int32_t frame) { DakDriver.StartSeries(frame); };
  // The left queue's flag answers for both courses; queueFinisher relies on it for the right queue
  // too.
  h.DualDSShowing = [] { return DualDSTimingQueue.Left.Showing; };
  return h;
}

// Objects in one source file are built in the order of their definitions, so the hooks are filled
// before DualCourse is constructed on the next line.
DualCourseHooksType DualCourseHooks = DefaultDualCourseHooks();
TDualCourse DualCourse;
SKDualCourseSourceType SKDualCourseSource;

namespace {
// Goes with a number into each error log entry. The number tells the routines apart, so a new
// handler needs one that is not taken yet.
const QString kUnit = QStringLiteral("DualCourse");
// Row 7 is the place nearest the finish and row 1 the last free one. Only odd rows are used, so a
// course holds four racers at most and a filled row 1 means it is full.
constexpr int kRows[4] = {7, 5, 3, 1};  // the order a course fills


QString T12(int32_t ms, int decimals = 3) { return MsToTimeText(ms, 12, decimals); }
QString Trimmed12(int32_t ms) { return TrimText(MsToTimeText(ms, 12, 2)); }
// The letter is the course's key in column 0 of the trash grid, where it is matched together with
// the bib.
QString Letter(int32_t course) { return course == 1 ? QStringLiteral("L") : QStringLiteral("R"); }

CompType* FindComp(const QString& bib, int32_t& slot) { return FindTimedComp(bib, slot); }

// The run a course times for a racer: its last run on that course.
TimeType* LastCourseRun(CompType& comp, int32_t course) {
  // The run index counts from 1, so index 1 is Results[0]. Anything outside 1 to the record count
  // gives null, which callers must expect for a racer without a run on this course.
  const int32_t r = CourseRunIndex(comp, course, kFinalRun);
  return r >= 1 && r <= TimeRecordCount(comp) ? &comp.Results[size_t(r - 1)] : nullptr;
}

int32_t Boards(const DualCourseHooksType& hooks) { return hooks.NumberOfBoards ? hooks.NumberOfBoards() : 1; }

// A colour by a course's name, upper-cased; -1 the button face.
int32_t ColourOfName(const QString& name) {
  // The values are 0xRRGGBB, so red is 0xFF0000. InstallDualCourseSources swaps the outer bytes
  // for readers that want the other order, and SetColors treats -1 as a light background.
  const QString n = name.toUpper();
  if (n == QLatin1String("RED")) return 0xFF0000;
  if (n == QLatin1String("BLUE")) return 0x0000FF;
  if (n == QLatin1String("GREEN")) return 0x008000;
  if (n == QLatin1String("YELLOW")) return 0xFFFF00;
  return -1;
}

// Builds a fixed field of ten characters, seven for the result and three for the rank, which
// dakHalf counts on. Rank 0 means no rank and leaves its three places blank.
QString ResultAndRank7(const QString& result, int32_t rank) {
  return PadLeft(TrimText(result), 7) + PadRight(rank == 0 ? QString() : QString::number(rank), 3);
}
}  // namespace

TDualCourse::TDualCourse(DualCourseHooksType& hooks) : Hooks(hooks) { FormCreate(); }

void TDualCourse::addToTimingLog(const QString& line) {
  if (Variant.TimingLog) AddToLog(line, true);
}

TimeType* TDualCourse::CourseRun(CompType& comp, int32_t course) { return LastCourseRun(comp, course); }
const TimeType* TDualCourse::CourseRun(const CompType& comp, int32_t course) {
  // The cast only lets both overloads share one search; the run goes back to the caller as const.
  return LastCourseRun(const_cast<CompType&>(comp), course);
}

// Both finishes and DNFs pass through here. Nothing is queued while the queue window is not
// showing.
void TDualCourse::queueFinisher(int32_t course, const QString& bib) {
  if (!Hooks.DualDSShowing || !Hooks.DualDSShowing()) return;
  if (course == 1)
    DualDSTimingQueue.LeftAddToQueue(bib);
  else
    DualDSTimingQueue.RightAddToQueue(bib);
}

QString TDualCourse::CourseName(int32_t course) const {
  QString name;
  if (course == 1)
    Course1Name(name);
  else
    Course2Name(name);
  return name;
}

FalseTimeListType& TDualCourse::FalseStartList(int32_t course) { return course == 1 ? LeftFalseStartList : RightFalseStartList; }
FalseTimeListType& TDualCourse::FalseFinishList(int32_t course) {
  return course == 1 ? LeftFalseFinishList : RightFalseFinishList;
}

bool TDualCourse::BibOnCourse(const QString& bib) const {
  // Free rows hold an empty bib, so an empty search text would match the first free row.
  if (bib.isEmpty()) return false;
  for (int32_t c = 1; c <= 2; ++c)
    for (int row : kRows)
      if (OnCourseGrid(c).Cell(0, row) == bib) return true;
  return false;
}

// ---------------------------------------------------------------- lists

void TDualCourse::RemoveFromOnCourse(int32_t course, const QString& bib) {
  try {
    BusyScope busy(BusyWorking);
    if (bib.isEmpty()) return;
    TextGrid& g = OnCourseGrid(course);
    int found = -1;
    // The search runs from the finish end and keeps the first match.
    for (int row : kRows)
      if (found < 0 && g.Cell(0, row) == bib) found = row;
    if (found < 0) return;
    // Everybody behind the removed racer moves one place nearer the finish. With the bib found in
    // row 5, row 3 goes to 5 and row 1 to 3, while row 7 stays. Only the bib is moved; the other
    // columns are filled again by the next redraw.
    for (int r = found; r >= 3; r -= 2) g.SetCell(0, r, g.Cell(0, r - 2));
    g.ClearRow(1);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TDualCourse::AddToFinished(int32_t course, const QString& bib, int row) {
  try {
    BusyScope busy(BusyWorking);
    if (row > kDualMaxFinishedRows || row < 1) return;
    TextGrid& g = FinishedGrid(course);
    const int rows = g.RowCount();
    // An empty list already has its blank row 1, so the first bib uses that instead of growing the
    // grid. At kDualMaxFinishedRows the grid stops growing and the shift below overwrites the last
    // row, so the oldest entry drops off.
    if (!(rows == 2 && g.Cell(0, 1).isEmpty()) && rows < kDualMaxFinishedRows) g.SetRowCount(rows + 1);
    // Runs from the bottom up, because going down would copy the same bib into every row below.
    for (int r = g.RowCount() - 1; r > row; --r) g.SetCell(0, r, g.Cell(0, r - 1));
    g.SetCell(0, row, bib);
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TDualCourse::RemoveFromFinished(int32_t course, const QString& bib) {
  try {
    BusyScope busy(BusyWorking);
    if (bib.isEmpty()) return;
    TextGrid& g = FinishedGrid(course);
    int found = -1;
    for (int r = 0; r < g.RowCount() && found < 0; ++r)
      if (g.Cell(0, r) == bib) found = r;
    if (found < 0) return;
    const int rows = g.RowCount();
    for (int r = found; r < rows - 1; ++r) g.SetCell(0, r, g.Cell(0, r + 1));
    // The grid keeps at least the header and one row, so the last entry is blanked rather than its
    // row removed. AddToFinished recognises the empty list by exactly this state.
    if (rows < 3)
      g.ClearRow(1);
    else
      g.SetRowCount(rows - 1);
    // The queue follows the finished list. It is reached only when the bib was in the grid; a bib
    // that was not leaves the queue alone.
    if (course == 1)
      DualDSTimingQueue.LeftRemoveFromQueue(bib);
    else
      DualDSTimingQueue.RightRemoveFromQueue(bib);
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void TDualCourse::AddToTrash(const QString& letter, const QString& bib) {
  try {
    BusyScope busy(BusyWorking);
    int32_t slot = 0;
    CompType* comp = FindComp(bib, slot);
    if (comp == nullptr) return;
    const int rows = TrashGrid.RowCount();
    // With one blank row the entry goes straight into row 1. Otherwise a row is added and the rest
    // move down: with 3 rows the count becomes 4, row 2 is copied to 3 and row 1 to 2.
    if (!(rows < 3 && TrashGrid.Cell(0, 1).isEmpty())) {
      TrashGrid.SetRowCount(rows + 1);
      for (int r = rows; r > 1; --r) TrashGrid.CopyRow(r - 1, r, 0, 2);
    }
    // The run of the course the racer left; a bib without one there has
    // its last run marked, as before.
    const int32_t course = letter == QLatin1String("L") ? 1 : 2;
    TimeType* run = CourseRun(*comp, course);
    if (run == nullptr && TimeRecordCount(*comp) > 0) run = &comp->Results.back();
    // Entering the trash list is what marks the run as DNF; callers do not set the status
    // themselves.
    if (run != nullptr) run->Status = StatusDNF;
    TrashGrid.SetCell(0, 1, letter);
    TrashGrid.SetCell(1, 1, bib);
    TrashGrid.SetCell(2, 1, FormatCompName(*comp));
    StampCompetitor(*comp);
    TrashGrid.Select(0, 1);
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

void TDualCourse::RemoveFromTrash(const QString& letter, const QString& bib) {
  try {
    BusyScope busy(BusyWorking);
    int found = -1;
    // Letter and bib must both match, since a racer can be in the trash for the left and the right
    // course at the same time.
    for (int r = 1; r < TrashGrid.RowCount() && found < 0; ++r)
      if (TrashGrid.Cell(0, r) == letter && TrashGrid.Cell(1, r) == bib) found = r;
    if (found < 0) return;
    const int rows = TrashGrid.RowCount();
    for (int r = found; r < rows - 1; ++r) TrashGrid.CopyRow(r + 1, r, 0, 2);
    if (rows <= 2)
      TrashGrid.ClearRow(1);
    else
      TrashGrid.SetRowCount(rows - 1);
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

// ---------------------------------------------------------------- rows

int32_t TDualCourse::slotOfBib(const QString& bib, bool mayAdd, bool* added) {
  // The remembered slot is only a hint. It counts only if that slot still carries the same bib and
  // lies among the competitors in use or in the forerunner area, because slots can change hands
  // when competitors are moved or deleted.
  const auto hint = slotHints_.constFind(bib);
  if (hint != slotHints_.constEnd() && *hint >= 1 && *hint <= kNumCompSlots && Race.Comps[*hint].Bib == bib &&
      (*hint <= Race.NumComps || *hint >= kFirstForerunnerSlot))
    return *hint;
  int32_t slot = 0;
  if (!FindCompetitorByBib(bib, slot)) {
    slot = 0;
    if (mayAdd) {
      AddCompetitor(bib, slot);
      // Reported only when a slot was really obtained. The flag is otherwise left untouched, so
      // the caller must have cleared it first.
      if (added != nullptr) *added = slot != 0;
    }
  }
  // Dropping all the hints costs no more than new searches. It happens before the insert, so the
  // newest bib is kept.
  if (slotHints_.size() > 200) slotHints_.clear();
  if (slot != 0) slotHints_.insert(bib, slot);
  return slot;
}

void TDualCourse::updateFalseButtons() {
  // Courses fill from row 7, so a filled row 7 is enough to know that somebody is on course.
  LeftFalseStartButtonEnabled = !LeftOnCourseGrid.Cell(0, 7).isEmpty();
  RightFalseStartButtonEnabled = !RightOnCourseGrid.Cell(0, 7).isEmpty();
  // A false finish puts the last finisher back on course, which needs both a finisher in row 1 and
  // a free place, shown by an empty row 1 of the on-course list. FalseFinishButtonClick tests the
  // same two things.
  LeftFalseFinishButtonEnabled = !LeftFinishedGrid.Cell(0, 1).isEmpty() && LeftOnCourseGrid.Cell(0, 1).isEmpty();
  RightFalseFinishButtonEnabled = !RightFinishedGrid.Cell(0, 1).isEmpty() && RightOnCourseGrid.Cell(0, 1).isEmpty();
}

// Finds the competitor that a grid row shows. A null result tells ShowCompInGrid to stop: the row
// was empty and is now cleared, the bib has no competitor, or the slot is out of range.
CompType* TDualCourse::rowCompetitor(TextGrid& grid, int row, const QString& bib, int32_t& slot, bool& added) {
  added = false;
  if (bib.isEmpty()) {
    grid.ClearRow(row);
    updateFalseButtons();
    return nullptr;
  }
  // Only a start row brings a new bib into the race: a racer whose
  // competitor was deleted stays a bare bib on the lists rather than
  // coming back as an empty competitor behind the operator's back.
  const bool mayAdd = &grid == &LeftStartGrid || &grid == &RightStartGrid;
  slot = slotOfBib(bib, mayAdd, &added);
  if (slot == 0) {
    // The bib stays and the other cells are blanked, so no name or result of a deleted competitor
    // is left beside it.
    if (!mayAdd)
      for (int c = 1; c < grid.ColCount(); ++c) grid.SetCell(c, row, QString());
    updateFalseButtons();
    return nullptr;
  }
  if (slot < 1 || slot > kNumCompSlots) {
    WriteErrorLog(kUnit, 7, QStringLiteral("Invalid Who: ") + QString::number(slot) + QStringLiteral(" CompBib: ") + bib);
    return nullptr;
  }
  grid.SetCell(0, row, bib);
  return &Race.Comps[slot];
}

int32_t TDualCourse::secondsOnCourse(int32_t course, const QString& bib, const TimeType* run) {
  // Counts on the PC clock from SystemStart, not on the timer's time, because it is compared with
  // the PC's present time. A bib without a run is logged and counts as 0 seconds.
  int32_t seconds = 0;
  if (run == nullptr)
    WriteErrorLog(kUnit, 8, QStringLiteral("Invalid RunNum: ") + bib);
  else
    seconds = TimeOfDayDifference(run->SystemStart, ClockTimeOfDayMs()) / 1000;
  // The limit is in milliseconds but compared in whole seconds. With 90000 a racer at 90.9 s still
  // counts as 90 and stays; at 91 s the DNF follows. A limit of 0 switches this off.
  if (MaximumTime > 0 && seconds > MaximumTime / 1000) {
    // Place 1 or 4 only names the course here, which is all that DnfCompetitor takes from it. The
    // DNF shifts the on-course rows, and the -1 below tells the caller that its row may now hold
    // another racer.
    DnfCompetitor(course == 1 ? 1 : 4, bib);
    updateFalseButtons();
    return -1;
  }
  return seconds;
}

QString TDualCourse::elapsedText(int32_t seconds, const TimeType* run) {
  // A run that has just started, or has no usable start, shows a blank rather than 0.
  if (seconds <= 0) return QString();
  const QString elapsed = ElapsedSecondsText(seconds);
  return run != nullptr && run->Status == StatusDSQ ? TrimText(elapsed) + QStringLiteral(" DSQ") : elapsed;
}

void TDualCourse::rowDone(CompType& comp, bool added) {
  // A redraw changes nothing of the competitor unless it brought it into
  // the race: stamping on every redraw would run the backups all day.
  if (added) StampCompetitor(comp);
  updateFalseButtons();
}

void TDualCourse::ShowCompInGrid(TextGrid& grid, int row, const QString& bib) {
  try {
    const int x = DualNumExtraColumns;
    // The grid's own address decides the course and the kind of row, so this must be given one of
    // the screen's member grids and never a copy.
    const int32_t course = (&grid == &LeftStartGrid || &grid == &LeftOnCourseGrid || &grid == &LeftFinishedGrid) ? 1 : 2;
    const bool onCourse = &grid == &LeftOnCourseGrid || &grid == &RightOnCourseGrid;
    int32_t slot = 0;
    bool added = false;
    CompType* found = rowCompetitor(grid, row, bib, slot, added);
    if (found == nullptr) return;
    CompType& comp = *found;
    const QString& followed = course == 1 ? BibToDak1 : BibToDak2;
    const QString name = ColumnText(1, comp);
    grid.SetCell(1, row, onCourse && bib == followed ? QStringLiteral("-->") + name : name);
    for (int col = 2; col <= x + 1; ++col) grid.SetCell(col, row, ColumnText(col, comp));
    const int32_t count = TimeRecordCount(comp);
    // Runs are shown as left plus right: two on the left course and one on the right read 2+1.
    // With x extra columns this cell is column x + 2, followed by the left result, the right
    // result and, off course, the final result.
    grid.SetCell(x + 2, row,
                 count == 0 ? QString()
                            : QString::number(CourseRunCount(comp, 1)) + QStringLiteral("+") +
                                  QString::number(CourseRunCount(comp, 2)));
    if (onCourse) {
      // A bib can stand on course without any time record. The cells after the runs are then
      // cleared, so an old elapsed time does not stay on view.
      if (count == 0) {
        for (int c = x + 3; c < grid.ColCount(); ++c) grid.SetCell(c, row, QString());
        grid.SetCell(x + 2, row, QStringLiteral("No start"));
        return;
      }
      const TimeType* run = CourseRun(comp, course);
      const int32_t seconds = secondsOnCourse(course, bib, run);
      // The racer has just become a DNF and the rows have moved up, so writing on would put this
      // racer's times beside another bib.
      if (seconds < 0) return;
      const QString elapsed = elapsedText(seconds, run);
      const int32_t other = course == 1 ? 2 : 1;
      const QString otherResult = FormatCourseResultWithRank(comp, slot, other, kFinalRun);
      // The running time stands under the racer's own course and the other course's result beside
      // it, so the two values change places between the left and the right grid.
      grid.SetCell(x + 3, row, course == 1 ? elapsed : otherResult);
      grid.SetCell(x + 4, row, course == 1 ? otherResult : elapsed);
      // The followed racer goes to the board again once a second.
      int32_t& sent = course == 1 ? TimeToDak1 : TimeToDak2;
      if (bib == followed && DakFrameDue(sent, ClockTimeOfDayMs())) {
        SendBibsToDak(BibToDak1, BibToDak2);
        sent = ClockTimeOfDayMs();
      }
    } else {
      grid.SetCell(x + 3, row, FormatCourseResultWithRank(comp, slot, 1, kFinalRun));
      grid.SetCell(x + 4, row, FormatCourseResultWithRank(comp, slot, 2, kFinalRun));
      grid.SetCell(x + 5, row, FormatResultWithRank(comp, slot, kFinalRun));
    }
    rowDone(comp, added);
  } catch (...) {
    LogCurrentException(kUnit, 9);
  }
}

void TDualCourse::RefreshOnCourseRows() {
  try {
    ResultsCacheScope cache;
    for (int32_t c = 1; c <= 2; ++c) {
      TextGrid& g = OnCourseGrid(c);
      // Starts at row 0, because the on-course grids have no header. The even rows hold no bib and
      // are simply cleared.
      for (int row = 0; row < g.RowCount(); ++row) ShowCompInGrid(g, row, g.Cell(0, row));
    }
  } catch (...) {
    LogCurrentException(kUnit, 10);
  }
  // The tick takes BusyWorking before it calls this, so another tick delivered while messages are
  // processed returns at once.
  if (Hooks.ProcessMessages) Hooks.ProcessMessages();
}

void TDualCourse::RefreshFinishedRows() {
  try {
    ResultsCacheScope cache;
    for (int32_t c = 1; c <= 2; ++c) {
      TextGrid& g = FinishedGrid(c);
      for (int row = 1; row < g.RowCount(); ++row) ShowCompInGrid(g, row, g.Cell(0, row));
    }
  } catch (...) {
    LogCurrentException(kUnit, 11);
  }
}

void TDualCourse::SetColors() {
  for (int32_t c = 1; c <= 2; ++c) {
    CourseColour[size_t(c)] = ColourOfName(CourseName(c));
    // Black on the button face and on yellow, white on the darker colours.
    CaptionWhite[size_t(c)] = CourseColour[size_t(c)] != -1 && CourseColour[size_t(c)] != 0xFFFF00;
  }
}

void TDualCourse::SetDefaultColWidths() {
  DualNumExtraColumns = (ShowClassCheckbox ? 1 : 0) + (ShowTeamCheckbox ? 1 : 0);
  // Indexed by the number of extra columns x. The first x + 6 widths are in use: bib, name, the
  // extras, runs, left, right and final result; the rest are 0.
  static const DualColWidthsDataType widths[3] = {
      {25, 125, 15, 55, 55, 55, 0, 0}, {25, 115, 40, 15, 45, 45, 45, 0}, {25, 95, 30, 30, 15, 45, 45, 45}};
  DualColWidthsDefault = widths[DualNumExtraColumns];
}

DualColWidthsDataType TDualCourse::LayoutColWidths(int formWidth) const {
  DualColWidthsDataType w = DualColWidthsDefault;
  // Two grids stand side by side, so each gets half of the width beyond 800. A form of 1000 gives
  // e = 100, and 130 is passed on for spreading.
  const int e = (formWidth - 800) / 2;
  SpreadColumnWidths(w.data(), ColumnCount(), 30 + e);
  return w;
}

// Gives sample texts for the bib, runs and result columns. The name, class and team columns have
// no fixed shape and get an empty text.
QString TDualCourse::ColumnSample(int col) const {
  const int x = DualNumExtraColumns;
  if (col == 0) return QStringLiteral("5050");
  if (col == x + 2) return QStringLiteral("9+9");
  if (col >= x + 3) return MsToTimeText(65'550, 9, 2) + QStringLiteral(" (12)");
  return QString();
}

QString TDualCourse::ColumnText(int col, const CompType& comp) const {
  const int x = DualNumExtraColumns;
  if (col == 1) return FormatCompName(comp);
  // With one extra column it is the class if that is chosen, else the team. With both, the class
  // comes here and the team in column 3.
  if (col == 2 && x >= 1) return ShowClassCheckbox ? comp.Class : comp.Team;
  if (col == 3 && x == 2) return comp.Team;
  return QString();
}

void TDualCourse::SetGridHeadings() {
  // Comes first, because it sets DualNumExtraColumns, from which the column count and the heading
  // positions below are worked out.
  SetDefaultColWidths();
  const int x = DualNumExtraColumns;
  const int cols = ColumnCount();
  const QString c1 = CourseName(1), c2 = CourseName(2);
  for (int32_t c = 1; c <= 2; ++c) {
    for (TextGrid* g : {&StartGrid(c), &OnCourseGrid(c), &FinishedGrid(c)}) {
      g->SetColCount(cols);
      for (int col = 0; col < cols; ++col) g->SetColWidth(col, DualColWidthsDefault[size_t(col)]);
    }
    // The on-course grids are left out: they have no header, and their row 0 is drawn as an
    // ordinary row.
    for (TextGrid* g : {&StartGrid(c), &FinishedGrid(c)}) {
      g->SetFixedRows(1);
      g->SetCell(0, 0, QStringLiteral("Bib"));
      g->SetCell(1, 0, QStringLiteral("Name"));
      if (x >= 1) g->SetCell(2, 0, ShowClassCheckbox ? QStringLiteral("Class") : QStringLiteral("Team"));
      if (x == 2) g->SetCell(3, 0, QStringLiteral("Team"));
      g->SetCell(x + 2, 0, QStringLiteral("Runs"));
      // The arrows mark the grid's own course; the other course's heading gets blanks of the same
      // length.
      g->SetCell(x + 3, 0, c == 1 ? QStringLiteral(">> ") + c1 + QStringLiteral(" <<") : QStringLiteral("   ") + c1 + QStringLiteral("   "));
      g->SetCell(x + 4, 0, c == 1 ? QStringLiteral("   ") + c2 + QStringLiteral("   ") : QStringLiteral(">> ") + c2 + QStringLiteral(" <<"));
      g->SetCell(x + 5, 0, QStringLiteral("Final Result"));
    }
  }
}

// ---------------------------------------------------------------- lifecycle

void TDualCourse::FormCreate() {
  MinimumTime = 0;
  // In seconds; the tick multiplies it by 1000 before comparing.
  DakFreezeTime = 10;
  SetDefaultColWidths();
}

void TDualCourse::FormShow() {
  try {
    // Set by hand for the whole setup, so that no tick works on grids that are only partly sized
    // or filled.
    BusyWorking = true;
    Showing = true;
    SetTimingScreenShowing(Variant.Screen, true);
    for (int32_t c = 1; c <= 2; ++c) {
      ClearFalseTimeList(FalseStartList(c));
      ClearFalseTimeList(FalseFinishList(c));
    }
    // Without a timer the practice buttons take its place; they do nothing unless this flag is
    // set.
    PracticeMode = !TimingHub.TimerSet();
    if (PracticeMode)
      ShowPracticeModeMessage(
          QStringLiteral("Make starts and finishes with the red buttons or the function keys [F9] to [F12]"));
    ShowElapsedOnlyTimerMessage();
    IgnoreFinishedGridClick = false;
    SetColors();
    ShowMinMaxTimes();
    // The headings and column counts come before the rows are sized and cleared below.
    SetGridHeadings();
    for (int32_t c = 1; c <= 2; ++c) {
      StartGrid(c).SetRowCount(2);
      StartGrid(c).ClearRows(1);
      OnCourseGrid(c).SetFixedRows(0);
      OnCourseGrid(c).SetRowCount(kDualOnCourseRows);
      OnCourseGrid(c).ClearRows(0);
      FinishedGrid(c).SetRowCount(2);
      FinishedGrid(c).ClearRows(1);
    }
    TrashGrid.SetColCount(3);
    TrashGrid.SetFixedRows(1);
    TrashGrid.SetRowCount(2);
    TrashGrid.ClearRows(1);
    TrashGrid.SetCell(0, 0, QString());
    TrashGrid.SetCell(1, 0, QStringLiteral("Bib"));
    TrashGrid.SetCell(2, 0, QStringLiteral("Name"));
    TrashGrid.SetColWidth(0, 10);
    TrashGrid.SetColWidth(1, 25);
    TrashGrid.SetColWidth(2, 80);
    if (Hooks.MainCaption) Caption = Hooks.MainCaption();
    RefreshCountdown = 0;
    BibToDak1.clear();
    BibToDak2.clear();
    // The two courses begin one letter apart. NextStartBib steps by two letters, so the left one
    // goes FA, FC, FE and the right one FB, FD, FF without meeting.
    setStartBib(1, QStringLiteral("FA"));
    setStartBib(2, QStringLiteral("FB"));
    LeftStartGrid.Select(0, 1);
    RightStartGrid.Select(0, 1);
    ActiveCourse = 1;
    StartEditing = false;
    addToTimingLog(QString());
    addToTimingLog(ClockNow().toString(QStringLiteral("M/d/yyyy h:mm:ss AP")) + QStringLiteral(" Starting Timing - Dual Course"));
    addToTimingLog(QString());
    // Taking over the hub's present sequence and clearing its queue keeps impulses from before the
    // screen was shown from starting or finishing anybody.
    TimeSequence = TimingHub.TimeSequence;
    const TimingDataType& data = TimingHub.TimingData;
    if (data.SerialLAN == kConnectSerial && (data.Index == 1 || data.Index == 2 || data.Index == 16))
      TimingHub.WriteToTimerPort(QByteArray(1, char(17)));
    TimingHub.TimeQueueClear();
    TimerEnabled = true;
    if (Hooks.PollingTimerRunning) Hooks.PollingTimerRunning(true);
    BusyWorking = false;
    SetActiveControl();
  } catch (...) {
    // The flag was set without a scope, so it must be cleared here as well; left set, every later
    // tick would return at once.
    BusyWorking = false;
    LogCurrentException(kUnit, 12);
  }
}

bool TDualCourse::FormClose() {
  try {
    // Row 7 fills first, so testing it on both courses finds any racer still on course. A refusal
    // returns false before anything has been switched off.
    if (RefuseCloseWithRacersOnCourse(TimerEnabled &&
                                      (!LeftOnCourseGrid.Cell(0, 7).isEmpty() || !RightOnCourseGrid.Cell(0, 7).isEmpty())))
      return false;
    TimerEnabled = false;
    if (Hooks.PollingTimerRunning) Hooks.PollingTimerRunning(false);
    RemoveForerunners();
  } catch (...) {
    LogCurrentException(kUnit, 13);
  }
  // Also reached after an exception above, which is logged and does not keep the screen open.
  Showing = false;
  SetTimingScreenShowing(Variant.Screen, false);
  return true;
}

void TDualCourse::DualCourseTimerTimer() {
  // Returns while a click, a dialog or an earlier tick is at work, so the lists cannot move under
  // it.
  if (BusyWorking) return;
  BusyScope busy(BusyWorking);
  try {
    ResultsCacheScope cache;
    StatusBarPanel2 = ClockNow().time().toString(QStringLiteral("h:mm:ss ap")) + Spaces(6);
    // Impulses come before any drawing, so the boards and grids below already show the racers who
    // started or finished.
    TakeImpulses();
    const int32_t now = ClockTimeOfDayMs();
    for (int32_t c = 1; c <= 2 && Variant.Daktronics; ++c) {
      QString& followed = c == 1 ? BibToDak1 : BibToDak2;
      int32_t& finished = c == 1 ? TimeDakBibFinished1 : TimeDakBibFinished2;
      // A finish time of 0 means that the followed racer has not finished. Once DakFreezeTime has
      // passed, more than 10000 ms for a setting of 10, the board goes on to the racer in row 7,
      // or to the starter if the course is empty.
      if (!followed.isEmpty() && finished != 0 && TimeOfDayDifference(finished, now) > DakFreezeTime * 1000) {
        const QString next = OnCourseGrid(c).Cell(0, 7);
        followed = next.isEmpty() ? StartGrid(c).Cell(0, 1) : next;
        finished = 0;
      }
    }
    if (Variant.Daktronics && (!BibToDak1.isEmpty() || !BibToDak2.isEmpty())) {
      SendBibsToDak(BibToDak1, BibToDak2);
      // Marked as sent, so that drawing the followed racer's row just below does not send the same
      // frame again at once.
      if (!BibToDak1.isEmpty()) TimeToDak1 = now;
      if (!BibToDak2.isEmpty()) TimeToDak2 = now;
    }
    RefreshOnCourseRows();
    // Finished rows change seldom and are drawn every third tick: the count goes 2, 1, 0 and from
    // 0 back to 2. TakeImpulses sets it to 2, so a new start or finish shows in the same tick.
    if (RefreshCountdown == 2) RefreshFinishedRows();
    if (RefreshCountdown < 1) RefreshCountdown = 3;
    --RefreshCountdown;
  } catch (...) {
    LogCurrentException(kUnit, 14);
  }
}

void TDualCourse::TakeImpulses() {
  int32_t channel = 0, ttime = 0, stime = 0;
  QString bib;
  int64_t micro = 0;
  // Loops until the hub has nothing more, so several impulses between two ticks are handled in one
  // go and in the hub's order.
  while (TimingHub.TimeAvailable(2, TimeSequence, channel, ttime, stime, bib, micro)) {
    if (channel == 1 || channel == 3) {
      const int32_t course = channel == 1 ? 1 : 2;
      // An empty bib or 0 means that the timer named nobody. A bib not in the race is passed over
      // unless TimerBibJoinsRace is set. In both cases the start goes to whoever stands in the
      // start row.
      const QString given = TrimText(bib);
      int32_t known = 0;
      // The timer names who started: a bib the race cannot take gives this
      // course's start to nobody, not to whoever stands in its start row.
      if (!given.isEmpty() && given != QStringLiteral("0") && (Variant.TimerBibJoinsRace || FindCompetitorByBib(given, known)) &&
          !setStartBib(course, given))
        addToTimingLog(CourseName(course) + QStringLiteral(" Start ") + T12(ttime) + QStringLiteral(" not assigned: bib ") +
                       given + QStringLiteral(" cannot be added, the competitor list is full"));
      else
        StartImpulse(course, TimeSequence, ttime, stime, micro);
      // With a common start one impulse starts both courses; 3 - course is the other one. This
      // also happens when the named bib on the first course was refused.
      if (TimingHub.CommonStart) StartImpulse(3 - course, TimeSequence, ttime, stime, micro);
    } else if (channel == 2 || channel == 4) {
      FinishImpulse(channel == 2 ? 1 : 2, TimeSequence, ttime, micro);
    } else if (channel > 1000) {
      // Channels above 1000 carry a complete elapsed time with the bib in the number: 1042 is bib
      // 42.
      ElapsedTimeReceived(channel - 1000, ttime);
    }
    RefreshCountdown = 2;
  }
}

void TDualCourse::SecondTimerTimer() {
  // The lists of false times age only while the screen is showing; FormShow empties them.
  if (!Showing) return;
  for (int32_t c = 1; c <= 2; ++c) {
    TickFalseTimeList(FalseStartList(c));
    TickFalseTimeList(FalseFinishList(c));
  }
}

// ---------------------------------------------------------------- start rows

QString TDualCourse::NextStartBib(const QString& bib) const {
  try {
    if (!SettingsControls.AutoAssignTimingBib) return QStringLiteral("FA");
    // Each course keeps its own forerunner letters: A, C, E ... on the left.
    if (bib.size() == 2 && bib.at(0).toUpper() == QLatin1Char('F')) {
      const QChar letter = bib.at(1).toUpper();
      // Steps by two: FA gives FC and FX gives FZ. FY and FZ wrap to FA and FB, so each course
      // stays on its own letters.
      if (letter >= QLatin1Char('A') && letter <= QLatin1Char('X')) return QStringLiteral("F") + QChar(letter.unicode() + 2);
      if (letter == QLatin1Char('Y')) return QStringLiteral("FA");
      if (letter == QLatin1Char('Z')) return QStringLiteral("FB");
    }
    int32_t slot = 0;
    if (!FindCompetitorByBib(bib, slot) || Race.NumComps < 1) return QStringLiteral("FA");
    // Moves on two slots, leaving the one between to the other course. With 10 competitors slot 3
    // gives 5, slot 9 gives 1 and slot 10 gives 2. With a single competitor it stays on slot 1.
    int32_t next = slot >= Race.NumComps ? 1 : slot + 1;
    next = next >= Race.NumComps ? 1 : next + 1;
    return Race.Comps[next].Bib;
  } catch (...) {
    LogCurrentException(kUnit, 15);
    return QStringLiteral("FA");
  }
}

bool TDualCourse::setStartBib(int32_t course, const QString& bib) {
  int32_t slot = 0;
  AddCompetitor(bib, slot);
  // On failure the start row and the kept bib stay as they were, and the caller must not give the
  // start to that row's racer.
  if (slot == 0) return false;
  StartGrid(course).SetCell(0, 1, bib);
  // The kept bib is the last accepted one. StartGridExit falls back on it and openRun starts it,
  // whatever is being typed in the cell.
  StartBibKeep(course) = bib;
  redrawStartRow(course);
  return true;
}

void TDualCourse::StartGridExit(int32_t course) {
  try {
    BusyScope busy(BusyWorking);
    StartEditing = false;
    TextGrid& g = StartGrid(course);
    const QString typed = TrimText(g.Cell(0, 1));
    int32_t slot = 0;
    WarnLostCharsOfNewBib(typed);
    if (!typed.isEmpty()) AddCompetitor(typed, slot);
    // An empty text, or a bib that cannot be added, is replaced by the last accepted bib, so the
    // row does not end up without a starter.
    if (typed.isEmpty() || slot == 0)
      g.SetCell(0, 1, StartBibKeep(course));
    else
      StartBibKeep(course) = typed;
    redrawStartRow(course);
  } catch (...) {
    LogCurrentException(kUnit, 16);
  }
}

void TDualCourse::StartGridEnter(int32_t course) {
  BusyScope busy(BusyWorking);
  StartGridExit(course);
  // Enter accepts this course's bib and goes to the other: 3 - 1 is 2 and 3 - 2 is 1.
  ActiveCourse = 3 - course;
  SetActiveControl();
}

void TDualCourse::StartGridClick(int32_t course, int col) {
  // Column 0 is where the bib is typed, so a click there opens no pop-up.
  if (TimerEnabled && col != 0) CompetitorPopupAction(course == 1 ? 1 : 4, 50, StartGrid(course).Cell(0, 1));
  StartGrid(course).Select(0, 1);
  ActiveCourse = course;
}

void TDualCourse::SetActiveControl() {
  if (Hooks.FocusStartRow) Hooks.FocusStartRow(ActiveCourse);
}

void TDualCourse::PracticeStartButtonClick(int32_t course) {
  if (!PracticeMode) return;
  const int32_t now = ClockTimeOfDayMs();
  // The imitated timer time is cut to whole seconds while the PC time stays exact: 36001234 gives
  // 36001000 and 36001234. Sequence 0 is passed because no hub impulse stands behind it.
  StartImpulse(course, 0, now / 1000 * 1000, now, 0);
}

void TDualCourse::PracticeFinishButtonClick(int32_t course) {
  if (!PracticeMode) return;
  FinishImpulse(course, 0, ClockTimeOfDayMs() / 1000 * 1000, 0);
}

// ---------------------------------------------------------------- impulses

TDualCourse::ImpulseRun TDualCourse::openRun(int32_t course, int32_t seq, int32_t timerTime, int32_t systemTime) {
  const QString c = CourseName(course);
  TextGrid& onCourse = OnCourseGrid(course);
  // Row 1 is the last to fill, so a bib there means four racers are on course. The start is logged
  // and given to nobody.
  if (!onCourse.Cell(0, 1).isEmpty()) {
    addToTimingLog(c + QStringLiteral(" Start ") + T12(timerTime) + QStringLiteral(" not assigned, too many on course"));
    return {};
  }
  // Taken from the kept bib and not from the cell, so a text that is only half typed cannot
  // receive the start.
  const QString bib = StartBibKeep(course);
  int32_t slot = 0;
  // Asked for again at the start itself, since the competitor may have been deleted after the bib
  // was entered.
  AddCompetitor(bib, slot);
  if (slot == 0) {
    addToTimingLog((course == 1 ? QStringLiteral("Left start ") : QStringLiteral("Right start ")) + T12(timerTime) +
                   QStringLiteral(" not assigned: competitor unavailable"));
    return {};
  }
  CompType& comp = Race.Comps[slot];
  // The record is appended further down, so the count is still that of the earlier runs; a racer
  // with one run on this course is logged with run 2.
  addToTimingLog(c + QStringLiteral(" Start ") + T12(timerTime) + QStringLiteral(" bib ") + Bib4(bib) +
                 QStringLiteral(" run ") + QString::number(CourseRunCount(comp, course) + 1));
  StartGrid(course).SetCell(0, 1, NextStartBib(bib));
  // Accepts the next bib at once as the kept one. Without this a second start on the same course
  // would go to the same racer.
  StartGridExit(course);
  const int32_t count = AppendTimeRecord(comp);
  if (count == 0) return {};
  // AppendTimeRecord returns the new count, so the new record is the last one: a count of 3 means
  // Results[2].
  TimeType& run = comp.Results[size_t(count - 1)];
  // Stored as 0 for left and 1 for right, while the rest of the code counts courses as 1 and 2.
  run.Course = int8_t(course - 1);
  run.Status = StatusUnderWayDual;
  run.Start = timerTime;
  run.SystemStart = systemTime;
  // A racer who starts again leaves this course's trash list, so the old DNF can no longer be
  // undone onto the new run.
  RemoveFromTrash(Letter(course), bib);
  TimingHub.SetTimeAction(seq, (course == 1 ? CourseName(1) : CourseName(2) + QStringLiteral(" ")) +
                                   QStringLiteral("St to ") + bib);
  // The first free place in the order 7, 5, 3, 1 puts the racer behind everybody already on
  // course.
  for (int row : kRows)
    if (onCourse.Cell(0, row).isEmpty()) {
      BusyScope busy(BusyWorking);
      onCourse.SetCell(0, row, bib);
      break;
    }
  return {&comp, slot, &run, bib};
}

void TDualCourse::StartReceived(int32_t course, int32_t seq, int32_t timerTime, int32_t systemTime) {
  try {
    const ImpulseRun opened = openRun(course, seq, timerTime, systemTime);
    if (opened.run == nullptr) return;
    RestartRunningClocks();
    StampCompetitor(*opened.comp);
  } catch (...) {
    LogCurrentException(kUnit, 17);
  }
}

TDualCourse::ImpulseRun TDualCourse::closeRun(int32_t course, int32_t seq, int32_t timerTime) {
  const QString c = CourseName(course);
  // A finish carries no racer of its own; it belongs to whoever is in row 7. That is why passing,
  // DNF and false start must keep the rows in order.
  const QString bib = OnCourseGrid(course).Cell(0, 7);
  if (bib.isEmpty()) {
    addToTimingLog(c + QStringLiteral(" Finish at ") + T12(timerTime) + QStringLiteral(" not assigned, nobody on course"));
    return {};
  }
  int32_t slot = 0;
  CompType* comp = FindComp(bib, slot);
  if (comp == nullptr) {
    addToTimingLog(QStringLiteral("Finish ") + T12(timerTime) + QStringLiteral(" not assigned: bib ") + bib +
                   QStringLiteral(" no longer exists"));
    return {};
  }
  TimeType* run = CourseRun(*comp, course);
  if (run == nullptr) {
    addToTimingLog(QStringLiteral("Finish ") + T12(timerTime) + QStringLiteral(" not assigned: bib ") + bib +
                   QStringLiteral(" has no current run"));
    return {};
  }
  const int32_t elapsed = TimeOfDayDifference(run->Start, timerTime);
  // An impulse that comes too early is logged and the racer stays on course. With a minimum of
  // 20000 a finish after 15000 ms is ignored; 0 switches the test off.
  if (MinimumTime != 0 && MinimumTime > elapsed) {
    addToTimingLog((course == 1 ? c : c + QStringLiteral(" ")) + QStringLiteral("Finish ") + T12(timerTime) +
                   QStringLiteral(" ignored, elapsed (") + Trimmed12(elapsed) + QStringLiteral(") less than minimum of ") +
                   Trimmed12(MinimumTime));
    return {};
  }
  run->Finish = TimeAfterStart(run->Start, timerTime);
  TimingHub.SetTimeAction(seq, (course == 1 ? CourseName(1) : CourseName(2) + QStringLiteral(" ")) +
                                   QStringLiteral("Fin to ") + bib);
  // A DSQ given while the racer was on course stays in force; the finish time is stored beside it.
  if (run->Status != StatusDSQ) run->Status = StatusTime;
  StampCompetitor(*comp);

  RemoveFromOnCourse(course, bib);
  // Removed before it is added again, so a racer with a further run on this course is listed once,
  // in row 1.
  RemoveFromFinished(course, bib);
  AddToFinished(course, bib, 1);
  return {comp, slot, run, bib};
}

void TDualCourse::printFinish(const CompType& comp, int32_t slot, int32_t course, const QString& bib) {
  if (!TimingHub.IsAPrintingTimer()) return;
  TimingHub.SendToPrinter(Bib4(bib) + PadRight(FormatCompName(comp), 20));
  TimingHub.SendToPrinter(QStringLiteral("  ") + CourseName(course) + FormatCourseResultWithRank(comp, slot, course, kFinalRun));
  // A result of 0 means there is no final result yet, and its line is then left out.
  if (CalcResultTime(comp, kFinalRun) != 0)
    TimingHub.SendToPrinter(QStringLiteral("  Final Result") + FormatResultWithRank(comp, slot, kFinalRun));
  TimingHub.SendToPrinter(QString());
}

void TDualCourse::FinishReceived(int32_t course, int32_t seq, int32_t timerTime) {
  try {
    const ImpulseRun closed = closeRun(course, seq, timerTime);
    // Null when the impulse could not be assigned; closeRun has already logged why.
    if (closed.run == nullptr) return;
    CompType* comp = closed.comp;
    const int32_t slot = closed.slot;
    const QString& bib = closed.bib;
    const QString c = CourseName(course);

    ResultsCacheScope cache;
    const int32_t result = CalcCourseResultTime(*comp, course, kFinalRun);
    addToTimingLog(c + QStringLiteral(" Finish ") + MsToTimeText(timerTime, 12, 3) + QStringLiteral(" bib ") + Bib4(bib) +
                   QStringLiteral(" run ") + QString::number(CourseRunCount(*comp, course)));
    addToTimingLog(c + QStringLiteral(" Elapsed bib ") + bib + QStringLiteral(" ") + T12(result, 2));

    const int32_t final = CalcResultTime(*comp, kFinalRun);
    printFinish(*comp, slot, course, bib);
    if (Hooks.ResultToScoreboard) {
      // The course result goes to the board numbered like the course, unless SBWC is set and the
      // racer has more than one record. With two boards and a final result, that follows on the
      // same board, so the order of the two calls matters.
      if (!(TimingHub.TimingData.SBWC && TimeRecordCount(*comp) > 1))
        Hooks.ResultToScoreboard(course, bib, CalcCourseRank(*comp, slot, course, kFinalRun), result, course, 0);
      if (Boards(Hooks) == 2 && final != 0)
        Hooks.ResultToScoreboard(course, bib, CalcRank(*comp, slot, kFinalRun), final, course, 0);
    }
    RestartRunningClocks();
    // Starts the freeze for the board only if this racer is the one followed; the tick waits from
    // this moment before it goes on to the next.
    if (bib == (course == 1 ? BibToDak1 : BibToDak2)) (course == 1 ? TimeDakBibFinished1 : TimeDakBibFinished2) = ClockTimeOfDayMs();
    // Must come after closeRun, where RemoveFromFinished may have taken an earlier entry of this
    // bib out of the same queue.
    queueFinisher(course, bib);
    StampCompetitor(*comp);
  } catch (...) {
    LogCurrentException(kUnit, 18);
  }
}

void TDualCourse::StartImpulse(int32_t course, int32_t seq, int32_t timerTime, int32_t systemTime, int64_t) {
  StartReceived(course, seq, timerTime, systemTime);
}

void TDualCourse::FinishImpulse(int32_t course, int32_t seq, int32_t timerTime, int64_t) {
  FinishReceived(course, seq, timerTime);
}

// Takes a run the timer has already measured. It is booked on the left course and goes directly to
// the finished or the trash list, without passing the start row or the on-course list.
void TDualCourse::ElapsedTimeReceived(int32_t bibNumber, int32_t elapsed) {
  try {
    const QString bib = QString::number(bibNumber);
    int32_t slot = 0;
    AddCompetitor(bib, slot);
    if (slot == 0) {
      addToTimingLog(QStringLiteral("Elapsed time not assigned: competitor unavailable"));
      return;
    }
    CompType& comp = Race.Comps[slot];
    const int32_t count = AppendTimeRecord(comp);
    if (count == 0) return;
    TimeType& run = comp.Results[size_t(count - 1)];
    run.Course = 0;
    RemoveFromTrash(QStringLiteral("L"), bib);
    RemoveFromFinished(1, bib);
    // The timer's all-bits-set value is its DNF, not a time.
    if (elapsed == -1) {
      run.Status = StatusDNF;
      AddToTrash(QStringLiteral("L"), bib);
      addToTimingLog(CourseName(1) + QStringLiteral(" DNF bib ") + bib + QStringLiteral(" run ") +
                     QString::number(CourseRunCount(comp, 1)));
    } else {
      // A start or finish of 0 means that there is none, so both are moved by 1. An elapsed time
      // of 65550 is stored as 1 and 65551, and the difference is still 65550.
      run.Start = 1;
      run.Finish = elapsed + 1;
      run.Status = StatusTime;
      AddToFinished(1, bib, 1);
      addToTimingLog(CourseName(1) + QStringLiteral(" Elapsed ") +
                     MsToTimeText(CalcCourseResultTime(comp, 1, kFinalRun), 8, 3) + QStringLiteral(" bib ") + Bib4(bib));
    }
    StampCompetitor(comp);
  } catch (...) {
    LogCurrentException(kUnit, 19);
  }
}

// ---------------------------------------------------------------- minimum and maximum

void TDualCourse::SetMinMaxTimes(const QString& minimumText, const QString& maximumText) {
  // Both limits are kept in milliseconds. Zero switches a limit off, as closeRun and
  // secondsOnCourse test for it.
  MinimumTime = TSingleCourse::MinMaxTextToMs(minimumText);
  MaximumTime = TSingleCourse::MinMaxTextToMs(maximumText);
  ShowMinMaxTimes();
  SetActiveControl();
}

void TDualCourse::ShowMinMaxTimes() { MinMaxTimeLabels(MinimumTime, MaximumTime, MinimumTimeLabel, MaximumTimeLabel); }

// ---------------------------------------------------------------- outputs

void TDualCourse::RestartRunningClocks() {
  try {
    // Each course needs a board of its own for a running clock, so nothing is done unless there
    // are exactly two.
    if (!Variant.RunningClocks || Boards(Hooks) != 2) return;
    for (int32_t c = 1; c <= 2; ++c) {
      // The clock belongs to the racer in row 7. Whatever changes that row must therefore end with
      // a call to this routine, or the board goes on counting for the wrong bib.
      const QString bib = OnCourseGrid(c).Cell(0, 7);
      if (bib.isEmpty()) {
        if (Hooks.ClearScoreboardCount) Hooks.ClearScoreboardCount(c);
        continue;
      }
      int32_t slot = 0;
      CompType* comp = FindComp(bib, slot);
      if (comp == nullptr) continue;
      const TimeType* run = CourseRun(*comp, c);
      if (run == nullptr) continue;
      const int32_t run1 = CalcResultTime(*comp, 1);
      int32_t from = run->SystemStart;
      // Setting the start back makes the board count on from the first result. A start at 36000000
      // and a first result of 45000 give 35955000, so the clock begins at 45 seconds.
      if (TimingHub.TimingData.SBWC && TimeRecordCount(*comp) > 1 && run1 > 0) from -= run1;
      if (Hooks.ScoreboardCountFrom) Hooks.ScoreboardCountFrom(c, bib, from);
    }
  } catch (...) {
    LogCurrentException(kUnit, 20);
  }
}

QString TDualCourse::dakHalf(int32_t course, const QString& bib) const {
  int32_t slot = 0;
  const CompType* comp = bib.isEmpty() ? nullptr : FindComp(bib, slot);
  // An empty half keeps its full width, otherwise the right course would slide into the left one's
  // place.
  if (comp == nullptr) return Spaces(54);
  QString cols[3];
  for (int32_t k = 1; k <= 2; ++k)
    cols[k - 1] = ResultAndRank7(FormatCourseResult(*comp, k, kFinalRun), CalcCourseRank(*comp, slot, k, kFinalRun));
  cols[2] = ResultAndRank7(FormatResult(*comp, kFinalRun), CalcRank(*comp, slot, kFinalRun));
  const TimeType* run = CourseRun(*comp, course);
  // Only a run under way counts live. A DNF, DSQ or finished run keeps the formatted result worked
  // out above.
  if (run != nullptr && run->Status == StatusUnderWayDual && run->Start != 0) {
    const int32_t seconds = TimeOfDayDifference(run->SystemStart, ClockTimeOfDayMs()) / 1000;
    // Below 60 it is plain seconds, from then on the minute format, both brought to four places.
    // The six spaces after it make up the ten characters of a result field.
    const QString running = seconds < 60 ? IntToStrRight(seconds, 4) : PadLeft(TrimText(MsToTimeText(seconds * 1000, 8, 0)), 4);
    cols[course - 1] = running + Spaces(6);
  }
  // Four for the bib, 20 for the name and three fields of ten make 54, the width of the blank half
  // above.
  return PadRight(bib, 4) + PadRight(FormatCompName(*comp), 20) + cols[0] + cols[1] + cols[2];
}

QString TDualCourse::DakFrame4(const QString& leftBib, const QString& rightBib) const {
  ResultsCacheScope cache;
  // The left course takes the first 54 characters and the right course the next 54.
  return dakHalf(1, leftBib) + dakHalf(2, rightBib);
}

void TDualCourse::SendBibsToDak(const QString& leftBib, const QString& rightBib) {
  try {
    if (Hooks.DakSinglePage) Hooks.DakSinglePage(4, DakFrame4(leftBib, rightBib));
  } catch (...) {
    LogCurrentException(kUnit, 21);
  }
}

void TDualCourse::LeadersToDakButtonClick() {
  try {
    if (Race.NumComps <= 0) return;
    // Without followed bibs the tick sends no frame 4, which would otherwise push the leaders
    // pages off the board.
    BibToDak1.clear();
    BibToDak2.clear();
    if (Hooks.DakClearSeries) Hooks.DakClearSeries();
    SortByRunTime(kFinalRun, 1, Race.NumComps, true);
    LeadersToDakPages(kFinalRun, Hooks.DakAddToSeries);
    if (Hooks.DakStartSeries) Hooks.DakStartSeries(6);
  } catch (...) {
    LogCurrentException(kUnit, 22);
  }
}

void TDualCourse::DakFreezeButtonClick() {
  AskDakFreezeTime(DakFreezeTime, DakFreezeButtonCaption);
  SetActiveControl();
}

// ---------------------------------------------------------------- sources

void InstallDualCourseSources(TDualCourse& screen) {
  // The functions below keep this pointer, so the screen must live as long as the hooks are in
  // use.
  TDualCourse* s = &screen;
  DualCourseScreenHooks.OnCourseBib = [s](int32_t course, int row) {
    return course == 1 || course == 2 ? s->OnCourseGrid(course).Cell(0, row) : QString();
  };
  DualCourseScreenHooks.NextStarter = [s](int32_t course, int col) {
    if (course != 1 && course != 2) return QString();
    // The displays ask for the bib (0) and the name, which stands in column 1 here.
    return s->StartGrid(course).Cell(col == 0 ? 0 : 1, 1);
  };
  DualCourseScreenHooks.FinishedRowCount = [s](int32_t course) {
    return course == 1 || course == 2 ? s->FinishedGrid(course).RowCount() : 0;
  };
  DualCourseScreenHooks.FinishedBib = [s](int32_t course, int row) {
    return course == 1 || course == 2 ? s->FinishedGrid(course).Cell(0, row) : QString();
  };
  DualCourseScreenHooks.CourseColour = [s](int32_t course) -> uint32_t {
    if (course != 1 && course != 2) return 0;
    const int32_t rgb = s->CourseColour[size_t(course)];
    // The negative value of the plain button face has no colour bytes and is answered with 0.
    if (rgb < 0) return 0;
    // Exchanges the red and the blue byte: 0xFF0000 becomes 0x0000FF and 0xFFFF00 becomes
    // 0x00FFFF.
    return uint32_t(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  };
  DualCourseScreenHooks.Caption = [s] { return s->Caption; };
  DualCourseScreenHooks.SwapLeftRight = [s] { return s->SwapLeftRightChecked; };
  SKDualCourseSource.BibOnCourse = [s](const QString& bib) { return s->BibOnCourse(bib); };
  SKDualCourseSource.LeftOnCourseGrid = [s]() -> const TextGrid* { return &s->LeftOnCourseGrid; };
  SKDualCourseSource.RightOnCourseGrid = [s]() -> const TextGrid* { return &s->RightOnCourseGrid; };
  SKDualCourseSource.VariableResultColumns = [s] { return s->DualNumExtraColumns; };
}

// ---------------------------------------------------------------- racer actions

void TDualCourse::OnCourseGridClick(int32_t course, int row) {
  const TextGrid& g = OnCourseGrid(course);
  if (row >= 0 && row < g.RowCount()) {
    // Must be set before the pop-up opens: the passing captions, passAction and both swaps read
    // the clicked row from here.
    PopUpRow = row;
    CompetitorPopupAction(course == 1 ? 2 : 5, 150, g.Cell(0, row));
  }
  OnCourseGrid(course).Select(0, 0);
  SetActiveControl();
}

void TDualCourse::FinishedGridClick(int32_t course, int row) {
  // CompetitorPopupAction selects a cell in this grid itself and sets the flag meanwhile, so that
  // its own selection does not open another pop-up.
  if (IgnoreFinishedGridClick) return;
  if (row > 0 && row < FinishedGrid(course).RowCount())
    CompetitorPopupAction(course == 1 ? 3 : 6, 250, FinishedGrid(course).Cell(0, row));
  SetActiveControl();
}

void TDualCourse::preparePopUp(int place, int offset, const QString& bib) {
  // Places 1, 2 and 3 are the start row, the on-course list and the finished list of the left
  // course; 4, 5 and 6 are those of the right one.
  const int32_t course = CourseOfPlace(place);
  const bool startRow = place == 1 || place == 4;
  int32_t slot = 0;
  const CompType* comp = FindComp(bib, slot);
  const bool hasRun = comp != nullptr && TimeRecordCount(*comp) > 0;
  PopUp = TimingPopUpSettings{};
  PopUp.Caption = QStringLiteral("Bib - ") + bib;
  PopUp.ToDakVisible = Variant.Daktronics;
  PopUp.DNFEnabled = !startRow;
  PopUp.DSQEnabled = !startRow && hasRun;
  PopUp.DSQCaption = hasRun && comp->Results.back().Status == StatusDSQ ? QStringLiteral("Undo DS&Q") : QStringLiteral("DS&Q");
  PopUp.EditEnabled = !(bib.startsWith(QLatin1Char('F'), Qt::CaseInsensitive) || bib.startsWith(QLatin1Char('P'), Qt::CaseInsensitive));
  PopUp.PassedBibCaption = QStringLiteral("&Passed bib . . .");
  PopUp.PassedByCaption = QStringLiteral("&Was passed by bib . . .");
  if (place == 2 || place == 5) {
    const TextGrid& g = OnCourseGrid(course);
    const int r = PopUpRow;
    // The racer ahead is two rows down. For row 5 that is row 7, which is filled whenever row 5
    // is, so no test for an empty cell is needed. Row 7 has nobody ahead.
    if (r != 7 && IsOnCourseRow(r)) {
      PopUp.PassedBibEnabled = true;
      PopUp.PassedBibCaption = QStringLiteral("&Passed bib ") + g.Cell(0, r + 2);
    }
    // The racer behind is two rows up, for row 5 that is row 3. This place may still be free, so
    // here the cell is tested. Row 1 has nobody behind.
    if (r != 1 && IsOnCourseRow(r) && !g.Cell(0, r - 2).isEmpty()) {
      PopUp.PassedByEnabled = true;
      PopUp.PassedByCaption = QStringLiteral("&Was passed by bib ") + g.Cell(0, r - 2);
    }
  }
  PopUp.SwapWithStartEnabled = !startRow;
  PopUp.SwapWithFinisherEnabled = (place == 1 || place == 2 || place == 4 || place == 5) &&
                                  !FinishedGrid(course).Cell(0, 1).isEmpty();
  PopUp.TODFixEnabled = hasRun;
  PopUp.Left = place <= 3 ? 390 : 260;
  PopUp.Top = offset;
}

void TDualCourse::CompetitorPopupAction(int place, int offset, const QString& bib) {
  if (BusyWorking || bib.isEmpty() || place < 1 || place > 6) return;
  // Held while the pop-up is open. Ticks return meanwhile, so the racers cannot move away from the
  // clicked row.
  BusyScope busy(BusyWorking);
  try {
    const int32_t course = CourseOfPlace(place);
    // A row left from an earlier click on course must not be taken for the place of a starter or
    // finisher.
    if (place != 2 && place != 5) PopUpRow = 0;
    preparePopUp(place, offset, bib);
    const int32_t action = Hooks.ShowTimingPopUp ? Hooks.ShowTimingPopUp(PopUp) : puCancel;
    // Looked up only after the pop-up has closed, so the action works on the competitor as it is
    // then.
    int32_t slot = 0;
    CompType* comp = FindComp(bib, slot);
    const bool startRow = place == 1 || place == 4;
    if (action == puSwapWithStart || action == puSwapWithFinisher || action == puDSQ) {
      bool ok = comp != nullptr;
      // Each of these actions needs a run of the clicked racer to move or mark, except a starter's
      // swap with the finisher, where the starter receives the run.
      if (ok && (action != puSwapWithFinisher || !startRow)) ok = TimeRecordCount(*comp) > 0;
      if (ok && action == puSwapWithFinisher) {
        int32_t fs = 0;
        const CompType* fin = FindComp(FinishedGrid(course).Cell(0, 1), fs);
        // The finisher must be another competitor and must have a run to give.
        ok = fin != nullptr && fs != slot && TimeRecordCount(*fin) > 0;
      }
      if (!ok) return;
    }
    switch (action) {
      case puDNF:
        DnfCompetitor(place, bib);
        break;
      case puEdit:
        if (comp != nullptr) {
          const int32_t result = Hooks.EditCompetitor ? Hooks.EditCompetitor(slot) : 0;
          if (result == 12 && Hooks.NewCompButtonClick) Hooks.NewCompButtonClick();
          StampCompetitor(*comp);
        }
        break;
      case puPassedBib:
      case puPassedBy:
        if (place == 2 || place == 5) passAction(place, bib, action == puPassedBib);
        break;
      case puSwapWithStart:
        swapWithStart(place, bib);
        break;
      case puSwapWithFinisher:
        swapWithFinisher(place, bib);
        break;
      case puDSQ:
        dsqAction(place, bib);
        break;
      case puToDak:
        if (!Variant.Daktronics) break;
        if (course == 1) {
          BibToDak1 = bib;
          // Clearing the finish time makes the board stay with the chosen racer until that racer
          // finishes.
          TimeDakBibFinished1 = 0;
        } else {
          BibToDak2 = bib;
          TimeDakBibFinished2 = 0;
        }
        break;
      case puTODFix:
        if (comp != nullptr) {
          if (Hooks.TODFix) Hooks.TODFix(slot);
          StampCompetitor(*comp);
        }
        break;
      default:
        break;
    }
    // The swaps write only the start cell; this call makes that bib the kept one, from which the
    // next start is taken.
    StartGridExit(course);
    IgnoreFinishedGridClick = true;
    FinishedGrid(course).Select(0, 0);
    IgnoreFinishedGridClick = false;
  } catch (...) {
    IgnoreFinishedGridClick = false;
    LogCurrentException(kUnit, 30);
  }
}

void TDualCourse::passAction(int place, const QString& bib, bool passed) {
  const int32_t course = CourseOfPlace(place);
  TextGrid& g = OnCourseGrid(course);
  const int r = PopUpRow;
  // With row 5 clicked, having passed somebody means changing places with row 7, and having been
  // passed means row 3.
  const int o = passed ? r + 2 : r - 2;
  // Leaves the list alone if a row is outside the on-course places or the clicked row no longer
  // holds this bib.
  if (!IsOnCourseRow(r) || !IsOnCourseRow(o) || g.Cell(0, r) != bib) return;
  const QString other = g.Cell(0, o);
  if (other.isEmpty()) return;
  const QString c = CourseName(course);
  addToTimingLog(c + (course == 1 ? QStringLiteral(" Bib ") : QStringLiteral("Bib ")) + bib +
                 (passed ? QStringLiteral(" passed bib ") : QStringLiteral(" was passed by bib ")) + other);
  g.SetCell(0, o, bib);
  g.SetCell(0, r, other);
  // The change may have brought another racer into row 7, whose clock the board must now show.
  RestartRunningClocks();
}

bool TDualCourse::swapWithStart(int place, const QString& bib) {
  const int32_t course = CourseOfPlace(place);
  const QString starter = StartGrid(course).Cell(0, 1);
  int32_t sa = 0, sb = 0;
  CompType* a = FindComp(bib, sa);
  CompType* b = FindComp(starter, sb);
  if (a == nullptr || b == nullptr || sa == sb || TimeRecordCount(*a) == 0) return false;
  addToTimingLog(CourseName(course) + (course == 1 ? QStringLiteral(" Starter, bib ") : QStringLiteral("Starter, bib ")) +
                 starter + QStringLiteral(" swapped with bib ") + bib);
  // The starter's record is added before the other one is taken away, so if there is no room the
  // run stays where it was.
  const int32_t n = AppendTimeRecord(*b);
  if (n == 0) return false;
  TimeType moved = a->Results.back();
  // The run is moved whole, with its start and finish, and set to the course on which the swap was
  // made.
  moved.Course = int8_t(course - 1);
  b->Results[size_t(n - 1)] = moved;
  StampCompetitor(*b);
  a->Results.pop_back();
  StampCompetitor(*a);
  TextGrid& g = place == 2 || place == 5 ? OnCourseGrid(course) : FinishedGrid(course);
  const int row = place == 2 || place == 5 ? PopUpRow : -1;
  // On course the clicked row is used directly. A finisher has no known row, so the list is
  // searched and the first match replaced.
  if (row >= 0 && g.Cell(0, row) == bib) {
    g.SetCell(0, row, starter);
  } else {
    for (int r = 1; r < g.RowCount(); ++r)
      if (g.Cell(0, r) == bib) {
        g.SetCell(0, r, starter);
        break;
      }
  }
  StartGrid(course).SetCell(0, 1, bib);
  RestartRunningClocks();
  return true;
}

bool TDualCourse::swapWithFinisher(int place, const QString& bib) {
  const int32_t course = CourseOfPlace(place);
  const QString finisher = FinishedGrid(course).Cell(0, 1);
  int32_t sa = 0, sb = 0;
  CompType* a = FindComp(bib, sa);
  CompType* b = FindComp(finisher, sb);
  if (a == nullptr || b == nullptr || sa == sb || TimeRecordCount(*b) == 0) return false;
  addToTimingLog(CourseName(course) + QStringLiteral(" Finisher, bib ") + finisher + QStringLiteral(" swapped with bib ") + bib);
  if (place == 2 || place == 5) {
    if (TimeRecordCount(*a) == 0) return false;
    // Both racers have started, so only the finish time changes hands and each keeps its own
    // start. The former finisher then takes the other's place on course.
    TimeType& ra = a->Results.back();
    TimeType& rb = b->Results.back();
    ra.Finish = rb.Finish;
    ra.Status = StatusTime;
    rb.Finish = 0;
    rb.Status = StatusDNF;
    TextGrid& g = OnCourseGrid(course);
    if (g.Cell(0, PopUpRow) == bib) g.SetCell(0, PopUpRow, finisher);
  } else {
    const int32_t n = AppendTimeRecord(*a);
    if (n == 0) return false;
    // The clicked racer stands in the start row and has no run to share, so the finisher's whole
    // last run moves over and the finisher becomes the starter.
    a->Results[size_t(n - 1)] = b->Results.back();
    b->Results.pop_back();
    StartGrid(course).SetCell(0, 1, finisher);
  }
  StampCompetitor(*a);
  StampCompetitor(*b);
  FinishedGrid(course).SetCell(0, 1, bib);
  RestartRunningClocks();
  return true;
}

void TDualCourse::dsqAction(int place, const QString& bib) {
  int32_t slot = 0;
  CompType* comp = FindComp(bib, slot);
  if (comp == nullptr || TimeRecordCount(*comp) == 0) return;
  addToTimingLog(CourseName(place == 2 || place == 3 ? 1 : 2) + QStringLiteral(" DSQ to bib ") + bib);
  TimeType& run = comp->Results.back();
  // A second choice takes the DSQ back. What the run returns to depends on the list: under way for
  // a racer on course, a timed run for a finisher.
  if (run.Status == StatusDSQ)
    run.Status = place == 2 || place == 5 ? StatusUnderWayDual : StatusTime;
  else
    run.Status = StatusDSQ;
  StampCompetitor(*comp);
}

void TDualCourse::DnfCompetitor(int place, const QString& bib) {
  try {
    const int32_t course = CourseOfPlace(place);
    const QString c = CourseName(course);
    int32_t slot = 0;
    CompType* comp = FindComp(bib, slot);
    if (comp != nullptr)
      addToTimingLog(c + QStringLiteral(" DNF bib ") + bib + QStringLiteral(" run ") +
                     QString::number(CourseRunCount(*comp, course)));
    else
      addToTimingLog(c + QStringLiteral(" DNF bib ") + bib);
    // Comes before the removals and marks the run as DNF. The two removals below return quietly if
    // the bib is not in their list, so one routine serves racers on course and finishers.
    AddToTrash(Letter(course), bib);
    RemoveFromOnCourse(course, bib);
    RemoveFromFinished(course, bib);
    // Queued after RemoveFromFinished, which also takes the bib out of this queue and would remove
    // the new entry.
    queueFinisher(course, bib);
    RestartRunningClocks();
  } catch (...) {
    LogCurrentException(kUnit, 31);
  }
}

void TDualCourse::TrashGridClick(int row) {
  if (BusyWorking || row < 1 || row >= TrashGrid.RowCount()) {
    SetActiveControl();
    return;
  }
  {
    BusyScope busy(BusyWorking);
    try {
      const QString letter = TrashGrid.Cell(0, row);
      const int32_t course = letter == QLatin1String("L") ? 1 : (letter == QLatin1String("R") ? 2 : 0);
      const QString bib = TrashGrid.Cell(1, row);
      // Throwing an int is the quiet way out: the handler for it is empty, nothing is logged, and
      // the focus is still set at the end. Row 1 must be free, since the racer needs a place on
      // course.
      if (course == 0 || bib.isEmpty() || !OnCourseGrid(course).Cell(0, 1).isEmpty()) throw 0;
      const QString question = QStringLiteral("Bib ") + bib + QStringLiteral("\r\rUndo DNF and put back on course ?");
      if (MessageDlg(question, course == 1 ? TMsgDlgType::mtConfirmation : TMsgDlgType::mtInformation, mbYesNo) != mrYes)
        throw 0;
      int32_t slot = 0;
      CompType* comp = FindComp(bib, slot);
      TimeType* run = comp == nullptr ? nullptr : CourseRun(*comp, course);
      // Without a start time the racer's place among the others cannot be worked out.
      if (run == nullptr || run->Start == 0) throw 0;
      TextGrid& g = OnCourseGrid(course);
      int target = -1;
      for (int r : kRows) {
        const QString other = g.Cell(0, r);
        if (other.isEmpty()) {
          target = r;
          break;
        }
        int32_t os = 0;
        CompType* oc = FindComp(other, os);
        const TimeType* orun = oc == nullptr ? nullptr : CourseRun(*oc, course);
        if (orun == nullptr) throw 0;
        // Going from the finish end, the racer is put before the first one who started later, or
        // into the first free row. This restores the order of the starts.
        if (TimeOfDayDifference(run->Start, orun->Start) > 0) {
          target = r;
          break;
        }
      }
      if (target < 0) throw 0;
      // Racers with later starts move one place back. For target 5, row 3 goes to row 1 and row 5
      // to row 3, after which row 5 is free for the bib.
      for (int r = 1; r < target; r += 2) g.SetCell(0, r, g.Cell(0, r + 2));
      g.SetCell(0, target, bib);
      addToTimingLog(CourseName(course) + QStringLiteral(" Undo DNF bib ") + bib);
      run->Status = StatusUnderWayDual;
      RemoveFromTrash(letter, bib);
      StampCompetitor(*comp);
      RestartRunningClocks();
    } catch (int) {
    } catch (...) {
      LogCurrentException(kUnit, 32);
    }
  }
  SetActiveControl();
}

void TDualCourse::FalseStartButtonClick(int32_t course) {
  if (BusyWorking) {
    SetActiveControl();
    return;
  }
  TextGrid& g = OnCourseGrid(course);
  if (g.Cell(0, 7).isEmpty()) return;
  {
    BusyScope busy(BusyWorking);
    try {
      int row = 0;
      // Looks from the other end than kRows: the first filled row is the last racer to enter the
      // course, the one whose start is taken back.
      for (int r : {1, 3, 5, 7})
        if (row == 0 && !g.Cell(0, r).isEmpty()) row = r;
      const QString bib = g.Cell(0, row);
      int32_t slot = 0;
      CompType* comp = FindComp(bib, slot);
      // The record removed below is the racer's last one. If that belongs to the other course,
      // nothing is changed.
      if (comp == nullptr || TimeRecordCount(*comp) == 0 || comp->Results.back().Course != course - 1) throw 0;
      // A copy, because the record itself is removed two lines further down.
      const TimeType run = comp->Results.back();
      // Both the timer time and the PC time are kept, since undoing the false start has to supply
      // the two again.
      AddFalseTime(FalseStartList(course), run.Start, run.SystemStart);
      comp->Results.pop_back();
      // Nobody stands behind this racer, so clearing the row leaves no gap and nothing has to be
      // shifted.
      g.ClearRow(row);
      StartGrid(course).SetCell(0, 1, bib);
      StartGridExit(course);
      addToTimingLog(CourseName(course) + QStringLiteral(" False start,  bib ") + bib);
      RestartRunningClocks();
      StampCompetitor(*comp);
    } catch (int) {
    } catch (...) {
      LogCurrentException(kUnit, 33);
    }
  }
  SetActiveControl();
}

void TDualCourse::FalseFinishButtonClick(int32_t course) {
  if (BusyWorking) {
    SetActiveControl();
    return;
  }
  TextGrid& g = OnCourseGrid(course);
  const QString bib = FinishedGrid(course).Cell(0, 1);
  // Somebody must have finished, and the course must have a free place to take that racer back.
  if (bib.isEmpty() || !g.Cell(0, 1).isEmpty()) return;
  int32_t slot = 0;
  CompType* comp = FindComp(bib, slot);
  if (comp == nullptr || TimeRecordCount(*comp) == 0) return;
  TimeType& run = comp->Results.back();
  // The last record must be a finished run on this very course; otherwise the finish of another
  // run would be erased.
  if (run.Course != course - 1 || run.Finish == 0) return;
  {
    BusyScope busy(BusyWorking);
    try {
      // Everybody on course moves one place back, row 3 to 1, row 5 to 3 and row 7 to 5, which
      // frees row 7 for the racer who is again the next to finish.
      for (int r = 1; r < 7; r += 2) g.SetCell(0, r, g.Cell(0, r + 2));
      g.SetCell(0, 7, bib);
      // The finish time is stored before it is set to 0 below; UndoFFButtonClick plays it back
      // from this list.
      AddFalseTime(FalseFinishList(course), run.Finish, 0);
      run.Finish = 0;
      run.Status = StatusUnderWayDual;
      RemoveFromFinished(course, bib);
      addToTimingLog(CourseName(course) + QStringLiteral(" False finish, bib ") + bib);
      RestartRunningClocks();
      StampCompetitor(*comp);
    } catch (...) {
      LogCurrentException(kUnit, 34);
    }
  }
  SetActiveControl();
}

void TDualCourse::UndoFSButtonClick(int32_t course) {
  FalseTimeListType& list = FalseStartList(course);
  if (list.Count < 1 || !OnCourseGrid(course).Cell(1, 1).isEmpty() || !OnCourseGrid(course).Cell(0, 1).isEmpty()) return;
  addToTimingLog(CourseName(course) + QStringLiteral(" Undo false start"));
  // Both values are copied out first and then sent through the normal start path. The bib is not
  // stored with them: the start goes to the one now in the start row.
  const int32_t time = list.Time[1], extra = list.Extra[1];
  StartImpulse(course, 0, time, extra, 0);
  RemoveNewestFalseTime(list);
}

void TDualCourse::UndoFFButtonClick(int32_t course) {
  FalseTimeListType& list = FalseFinishList(course);
  if (list.Count < 1) return;
  addToTimingLog(CourseName(course) + QStringLiteral(" Undo false finish"));
  const int32_t time = list.Time[1];
  // Plays the time back as an ordinary finish, so it goes to the racer now in row 7 and is subject
  // to the minimum time as well.
  FinishImpulse(course, 0, time, 0);
  RemoveNewestFalseTime(list);
}
