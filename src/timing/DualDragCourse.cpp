/*
 * Times two-lane drag races on top of TDualCourse. Start and finish impulses open and close a run,
 * speed trap crossings arrive through hooks set on TimingHub while the screen is open, and a
 * one-lane or two-lane summary is logged afterwards. Trap 1 opens with the start impulse and
 * closes at a trap-end crossing; trap 2 closes with the finish. Two values per lane carry state
 * between events: the early hold keeps a trap 1 crossing that found no waiting car, for the next
 * start to judge, and the finish stamp tells DragRaceSummary that the lane has finished.
 */
#include "timing/DualDragCourse.h"

#include <cmath>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "devices/Scoreboard.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "timing/SingleCourse.h"

DualDragCourseHooksType DefaultDualDragCourseHooks() {
  DualDragCourseHooksType h;
  // The cast to the base type lets the dual-course defaults fill the inherited hooks, so only the
  // drag hook is added here.
  static_cast<DualCourseHooksType&>(h) = DefaultDualCourseHooks();
  h.SBDataSpeedNumForDragRacing = [](int32_t board, int32_t n) { Scoreboard.SBDataSpeedNumForDragRacing(board, n); };
  return h;
}

// This must stay above DualDragCourse: globals in one source file are built in order of
// definition, and that object's constructor is handed these hooks.
DualDragCourseHooksType DualDragCourseHooks = DefaultDualDragCourseHooks();
TDualDragCourse DualDragCourse;
std::function<bool(const QString& bib)> DualCourseBibOnCourse;

namespace {
const QString kUnit = QStringLiteral("DualDragCourse");
constexpr int kRows[4] = {7, 5, 3, 1};  // the car next to finish first
const QString kRule = QStringLiteral("--------------------");

void Log(const QString& line) { AddToLog(line, true); }

// "#14 started 0.000 ahead of #12": a tie names the right lane's car.
QString AheadLine(const QString& verb, const QString& leftBib, int32_t left, const QString& rightBib, int32_t right) {
  // A lane started before midnight keeps its times after its start, past a
  // day, while the other lane's may be times of the new day: the lanes are
  // compared within a day.
  const int32_t apart = TimeOfDayDifference(left, right);
  // With left at 36,000,000 and right at 36,000,250, apart is 250 and the left car is ahead by
  // 0.250; the other way round it is -250 and the right car is named.
  const bool leftAhead = apart > 0;
  const int32_t d = leftAhead ? apart : -apart;
  // The time text leaves a zero blank; a dead heat still reads 0.000.
  QString by = TrimText(MsToTimeText(d, 10, 3));
  if (by.isEmpty()) by = QStringLiteral("0.000");
  return QStringLiteral("#") + (leftAhead ? leftBib : rightBib) + QStringLiteral(" ") + verb + QStringLiteral(" ") + by +
         QStringLiteral(" ahead of #") + (leftAhead ? rightBib : leftBib);
}
}  // namespace

// A screen that is not showing does not count, even if its grids still hold cars.
bool DualScreensBibOnCourse(const QString& bib) {
  return (TimingScreenShowing(TimingScreen::DualCourse) && DualCourse.BibOnCourse(bib)) ||
         (TimingScreenShowing(TimingScreen::DualDragCourse) && DualDragCourse.BibOnCourse(bib));
}

TDualDragCourse::TDualDragCourse() : TDualCourse(DualDragCourseHooks) {
  Variant.Screen = TimingScreen::DualDragCourse;
  Variant.TimingLog = false;
  Variant.RunningClocks = false;
  Variant.Daktronics = false;
  Variant.TimerBibJoinsRace = false;
  Caption = QStringLiteral("Dual \"rolling\" Drag Race Timing");
  FormCreate();
}

// Only a screen that still holds the hub's trap hooks lets go of them: at
// the program's end the hub may already be gone.
TDualDragCourse::~TDualDragCourse() {
  if (trapHooks_) installTrapHooks(false);
}

// ---------------------------------------------------------------- grids

void TDualDragCourse::SetDefaultColWidths() {
  DualNumExtraColumns = 0;
  DualColWidthsDefault = {20, 110, 60, 60, 30, 60, 0, 0};
}

QString TDualDragCourse::ColumnSample(int col) const {
  switch (col) {
    case 0:
      return QStringLiteral("5050");
    case 3:
    case 5:
      return FixedPointToText(99'999, 6, 2) + QStringLiteral(" km/h");
    case 4:
      return MsToTimeText(65'550, 9, 2);
    default:
      return QString();
  }
}

QString TDualDragCourse::ColumnText(int col, const CompType& comp) const {
  if (col == 1) return FormatCompName(comp);
  if (col == 2) return comp.Class;
  return QString();
}

void TDualDragCourse::SetGridHeadings() {
  SetDefaultColWidths();
  // The loop below indexes this by column, so ColumnCount() must not exceed six on this screen
  // unless headings are added.
  static const char* const headings[6] = {"Number", "Driver", "Class", "Start Speed", "Time", "Finish Speed"};
  for (int32_t c = 1; c <= 2; ++c) {
    for (TextGrid* g : {&StartGrid(c), &OnCourseGrid(c), &FinishedGrid(c)}) {
      // The start row names the racer only.
      const int cols = g == &StartGrid(c) ? 3 : ColumnCount();
      g->SetColCount(cols);
      for (int col = 0; col < cols; ++col) g->SetColWidth(col, DualColWidthsDefault[size_t(col)]);
      if (g == &OnCourseGrid(c)) continue;
      g->SetFixedRows(1);
      for (int col = 0; col < cols; ++col) g->SetCell(col, 0, QString::fromLatin1(headings[col]));
    }
  }
}

void TDualDragCourse::ShowCompInGrid(TextGrid& grid, int row, const QString& bib) {
  try {
    // The lane is recognised by the grid's address; a grid that is not one of the three left ones
    // is taken as course 2.
    const int32_t course = (&grid == &LeftStartGrid || &grid == &LeftOnCourseGrid || &grid == &LeftFinishedGrid) ? 1 : 2;
    const bool onCourse = &grid == &OnCourseGrid(course);
    const bool start = &grid == &StartGrid(course);
    int32_t slot = 0;
    bool added = false;
    CompType* found = rowCompetitor(grid, row, bib, slot, added);
    if (found == nullptr) return;
    CompType& comp = *found;
    for (int col = 1; col <= 2; ++col) grid.SetCell(col, row, ColumnText(col, comp));
    if (!start) {
      const TimeType* run = CourseRun(comp, course);
      // These stay empty when the competitor has no run on this course, so the three cells are
      // then cleared.
      QString entry, time, exit;
      if (run != nullptr) {
        entry = FormatSpeedWithUnit(*run, 1);
        if (TrimText(entry) == QLatin1String("?")) entry = QStringLiteral("Started");
        if (onCourse) {
          const int32_t seconds = secondsOnCourse(course, bib, run);
          // A negative count leaves the row early: the name and class are already written, but the
          // speed and time cells keep their text and rowDone is not called.
          if (seconds < 0) return;
          time = elapsedText(seconds, run);
        } else {
          time = FormatResult(comp, CourseRunIndex(comp, course, kFinalRun));
          exit = FormatSpeedWithUnit(*run, 2);
        }
      }
      grid.SetCell(3, row, entry);
      grid.SetCell(4, row, time);
      grid.SetCell(5, row, exit);
    }
    rowDone(comp, added);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

// ---------------------------------------------------------------- lifecycle

void TDualDragCourse::FormCreate() {
  MinimumTime = 0;
  SetDefaultColWidths();
}

void TDualDragCourse::FormShow() {
  try {
    // A crossing held from an earlier showing would otherwise be offered to the first car started
    // in this one.
    LeftEarlyInt64Hold = 0;
    RightEarlyInt64Hold = 0;
    for (StartBibKeepType* keep : {&LeftStartBibKeep, &RightStartBibKeep}) keep->fill(QString());
    TDualCourse::FormShow();
    TrashGrid.SetCell(1, 0, QStringLiteral("Number"));
    TrashGrid.SetCell(2, 0, QStringLiteral("Driver"));
    Caption = QStringLiteral("Dual \"rolling\"Drag Race Timing - ") + (Hooks.MainCaption ? Hooks.MainCaption() : QString());
    installTrapHooks(true);
    LeftFinishStamp = 0;
    RightFinishStamp = 0;
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

bool TDualDragCourse::FormClose() {
  // When the base refuses to close, the screen stays in use, so the trap hooks must stay installed
  // too.
  if (!TDualCourse::FormClose()) return false;
  installTrapHooks(false);
  return true;
}

void TDualDragCourse::installTrapHooks(bool on) {
  TTimingHub::Hooks& h = TimingHub.hooks;
  // Records whether the hub holds lambdas that capture this object; the destructor relies on it to
  // remove them before the object is gone.
  trapHooks_ = on;
  if (!on) {
    h.LeftSpeedTrapStartReceived = nullptr;
    h.LeftSpeedTrapEndReceived = nullptr;
    h.RightSpeedTrapStartReceived = nullptr;
    h.RightSpeedTrapEndReceived = nullptr;
    return;
  }
  h.LeftSpeedTrapStartReceived = [this](int64_t n, int64_t t) { LeftSpeedTrapStartReceived(n, t); };
  h.LeftSpeedTrapEndReceived = [this](int64_t n, int64_t t) { LeftSpeedTrapEndReceived(n, t); };
  h.RightSpeedTrapStartReceived = [this](int64_t n, int64_t t) { RightSpeedTrapStartReceived(n, t); };
  h.RightSpeedTrapEndReceived = [this](int64_t n, int64_t t) { RightSpeedTrapEndReceived(n, t); };
}

void TDualDragCourse::SecondTimerTimer() {
  if (!Showing) return;
  TDualCourse::SecondTimerTimer();
  DragRaceSummary();
}

// ---------------------------------------------------------------- impulses

void TDualDragCourse::StartImpulse(int32_t course, int32_t seq, int32_t timerTime, int32_t systemTime, int64_t micro) {
  DragStartReceived(course, seq, timerTime, systemTime, micro);
}

void TDualDragCourse::FinishImpulse(int32_t course, int32_t seq, int32_t timerTime, int64_t micro) {
  DragFinishReceived(course, seq, timerTime, micro);
}

void TDualDragCourse::DragStartReceived(int32_t course, int32_t seq, int32_t timerTime, int32_t systemTime, int64_t micro) {
  try {
    const ImpulseRun opened = openRun(course, seq, timerTime, systemTime);
    if (opened.run == nullptr) return;
    // The start impulse opens trap 1 at the same instant. SpeedTrapEndReceived skips a run without
    // this stamp, so it must be set before a held crossing is passed on below.
    opened.run->StartOfSpeed(1) = timerTime;
    opened.run->MicroStartOfSpeed(1) = micro;
    StampCompetitor(*opened.comp);
    // A start-line crossing seen before this start belongs to this car only
    // when it came after the car's own first-trap start.
    int64_t& hold = EarlyInt64Hold(course);
    // For a start at 50,000,000 a hold of 50,400,000 is later and closes this car's trap 1.
    // MicrosAfterStart comes first so that a crossing past midnight still compares as later.
    if (hold != 0 && MicrosAfterStart(timerTime, hold) > micro) SpeedTrapEndReceived(course, 1, hold);
    // Cleared whether used or not, so a crossing is offered to one start only. It also drops the
    // value again if SpeedTrapEndReceived found no car and put it back.
    hold = 0;
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void TDualDragCourse::DragFinishReceived(int32_t course, int32_t seq, int32_t timerTime, int64_t micro) {
  try {
    const ImpulseRun closed = closeRun(course, seq, timerTime);
    if (closed.run == nullptr) return;
    TimeType& run = *closed.run;
    // The finish closes the second trap at the same instant.
    run.EndOfSpeed(2) = run.Finish;
    run.MicroEndOfSpeed(2) = MicrosAfterStart(run.Start, micro);
    // The stamp is taken from NowMs and not from the timer's time, because DragRaceSummary
    // measures its wait against NowMs.
    FinishStamp(course) = NowMs();
    speedToBoard(course, closed.bib, CalcSpeed(run, 2), 2);
    printFinish(*closed.comp, closed.slot, course, closed.bib);
    queueFinisher(course, closed.bib);
    StampCompetitor(*closed.comp);
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

// The value is in thousandths, cut to two decimals and not rounded: 123.456 becomes 12345.6, then
// 12345, then 123450.
int32_t TDualDragCourse::BoardSpeedValue(double speed) { return int32_t(std::trunc(speed * 100.0)) * 10; }

// The speed itself goes out first, then the second hook says which of the run's speeds it was, 1
// or 2. Either hook may be unset.
void TDualDragCourse::speedToBoard(int32_t course, const QString& bib, double speed, int32_t number) {
  if (Hooks.ResultToScoreboard) Hooks.ResultToScoreboard(course, bib, 0, BoardSpeedValue(speed), course, 0);
  if (DualDragCourseHooks.SBDataSpeedNumForDragRacing) DualDragCourseHooks.SBDataSpeedNumForDragRacing(course, number);
}

// ---------------------------------------------------------------- speed traps

std::vector<TDualDragCourse::Car> TDualDragCourse::carsOnCourse(int32_t course) {
  // The order of kRows is kept, so the trap methods can give a crossing to the first car that
  // fits. Rows with an empty bib, an unknown competitor or no run are left out. The pointers lead
  // to the stored runs, so callers' writes last.
  std::vector<Car> cars;
  const TextGrid& g = OnCourseGrid(course);
  for (int row : kRows) {
    const QString bib = g.Cell(0, row);
    if (bib.isEmpty()) continue;
    int32_t slot = 0;
    CompType* comp = FindTimedComp(bib, slot);
    TimeType* run = comp == nullptr ? nullptr : CourseRun(*comp, course);
    if (run != nullptr) cars.push_back({bib, comp, run});
  }
  return cars;
}

void TDualDragCourse::SpeedTrapStartReceived(int32_t course, int64_t trap, int64_t micro) {
  try {
    // Trap 1 opens with the lane's start impulse.
    if (trap <= 1 || trap > 3) return;
    const int32_t n = int32_t(trap);
    const int32_t k = TSingleCourse::IntermediateOfTrap(n);
    // Zero means no minimum. Otherwise it is in seconds: with 3, a crossing up to and including
    // 3,000 ms after the start is refused for that car and 3,001 ms is accepted.
    const int32_t minimum = k != 0 ? Race.Intermediates.IntermediateMinTime(k) : 0;
    const int32_t ms = int32_t(micro / 1000);
    for (const Car& car : carsOnCourse(course)) {
      TimeType* run = car.run;
      // A car that already has this trap's start has passed it, so the crossing goes to a car
      // behind.
      if (run->MicroStartOfSpeed(n) != 0) continue;
      // A car that cannot have reached the trap yet leaves it to the next.
      if (minimum != 0 && TimeOfDayDifference(run->Start, ms) <= int64_t(minimum) * 1000) continue;
      run->MicroStartOfSpeed(n) = MicrosAfterStart(run->Start, micro);
      // Taken from the adjusted microseconds and not from ms, so that both stamps agree for a run
      // that passes midnight.
      run->StartOfSpeed(n) = int32_t(run->MicroStartOfSpeed(n) / 1000);
      StampCompetitor(*car.comp);
      // One crossing serves one car. If no car fits, the crossing is dropped; unlike a trap 1 end
      // it is not held.
      return;
    }
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

void TDualDragCourse::SpeedTrapEndReceived(int32_t course, int64_t trap, int64_t micro) {
  try {
    // A crossing without a stamp (a timer that gives none) times nothing.
    if (trap != 1 || micro == 0) return;
    for (const Car& car : carsOnCourse(course)) {
      TimeType* run = car.run;
      // A start put back by Undo has only its millisecond stamp; its car
      // still waits for its start-line crossing.
      const bool opened = run->MicroStartOfSpeed(1) != 0 || run->StartOfSpeed(1) != 0;
      if (!opened || run->MicroEndOfSpeed(1) != 0) continue;
      run->MicroEndOfSpeed(1) = MicrosAfterStart(run->Start, micro);
      run->EndOfSpeed(1) = int32_t(run->MicroEndOfSpeed(1) / 1000);
      const double speed = CalcSpeed(*run, 1);
      speedToBoard(course, car.bib, speed, 1);
      // A speed outside the trap's limits was no crossing of this car's:
      // it waits for another.
      const IntermediatesDataType& im = Race.Intermediates;
      // A limit of zero is not applied. With a minimum of 50, a speed of 20 sets both end stamps
      // back to 0, which makes the car eligible for the next crossing.
      if ((im.STMinSpeed(1) > 0 && speed < im.STMinSpeed(1)) || (im.STMaxSpeed(1) > 0 && speed > im.STMaxSpeed(1))) {
        run->EndOfSpeed(1) = 0;
        run->MicroEndOfSpeed(1) = 0;
      }
      // Reached for a refused speed as well: that crossing is neither tried on the next car nor
      // held for a later start.
      return;
    }
    // No car was waiting, so the crossing may have come before its start impulse. There is one
    // hold per lane, and a later crossing overwrites it.
    EarlyInt64Hold(course) = micro;
  } catch (...) {
    LogCurrentException(kUnit, 6);
  }
}

// ---------------------------------------------------------------- race summary

void TDualDragCourse::DragRaceSummary() {
  try {
    const int32_t now = NowMs();
    const bool left = LeftFinishStamp != 0, right = RightFinishStamp != 0;
    const bool both = left && right;
    const int32_t single = left ? LeftFinishStamp : RightFinishStamp;
    // Two finished lanes print at once. A lone lane waits until more than 4,000 ms have passed, so
    // a second finish within that time still gives a joint summary.
    if (!both && !((left || right) && TimeOfDayDifference(single, now) > 4000)) return;
    // A PrintingRadioGroup of 0 gives one copy. Further copies are printed only when both lanes
    // finished.
    const int32_t copies = PrintingRadioGroup + 1;
    ResultsCacheScope cache;
    struct Lane {
      QString bib;
      CompType* comp = nullptr;
      const TimeType* run = nullptr;
    } lanes[3];
    for (int32_t c = 1; c <= 2 && copies > 0; ++c) {
      if (FinishStamp(c) == 0) continue;
      Lane& l = lanes[c];
      // Row 0 holds the headings, so row 1 is the top finished row, and it is taken as the car
      // that set this lane's stamp.
      l.bib = FinishedGrid(c).Cell(0, 1);
      int32_t slot = 0;
      l.comp = l.bib.isEmpty() ? nullptr : FindTimedComp(l.bib, slot);
      l.run = l.comp == nullptr ? nullptr : CourseRun(*l.comp, c);
      // Clearing comp makes it the single test below for a lane that can be printed: when it is
      // set, run is set too.
      if (l.run == nullptr) l.comp = nullptr;
    }
    for (int32_t copy = 1; copy <= copies && (copy == 1 || both); ++copy) {
      if (copy == 2) {
        Log(QString());
        Log(QString());
        Log(kRule);
      }
      if (!RaceOptions.HeaderLine1.isEmpty()) Log(RaceOptions.HeaderLine1);
      Log(ClockNow().toString(QStringLiteral("d/M/yy h:mm:ss ap")));
      Log(QString());
      for (int32_t c = 1; c <= 2; ++c) {
        const Lane& l = lanes[c];
        if (l.comp == nullptr) continue;
        if (c == 2) Log(QString());
        Log(QStringLiteral("#") + l.bib + QStringLiteral("  ") + FormatCompName(*l.comp) + QStringLiteral("  ") + l.comp->Class);
        Log((c == 1 ? QStringLiteral("Left, Run ") : QStringLiteral("Right, Run ")) + QString::number(TimeRecordCount(*l.comp)));
        if (c == 2) Log(QString());
        Log(QStringLiteral("Start : ") + FormatSpeedWithUnit(*l.run, 1));
        Log(QStringLiteral("E.T.  : ") + FormatResult(*l.comp, CourseRunIndex(*l.comp, c, kFinalRun)));
        Log(QStringLiteral("Finish: ") + FormatSpeedWithUnit(*l.run, 2));
        Log(QString());
      }
      // A lane whose top finished row holds no competitor has no run to
      // compare: its block and the comparisons are left out.
      if (both && lanes[1].comp != nullptr && lanes[2].comp != nullptr) {
        // The start is compared by the end of trap 1, the start-line crossing, and not by the
        // start impulse. A zero, from no crossing or a refused speed, leaves the "started" line
        // out.
        const int32_t l1 = int32_t(lanes[1].run->MicroEndOfSpeed(1) / 1000);
        const int32_t r1 = int32_t(lanes[2].run->MicroEndOfSpeed(1) / 1000);
        if (l1 != 0 && r1 != 0) Log(AheadLine(QStringLiteral("started"), lanes[1].bib, l1, lanes[2].bib, r1));
        Log(AheadLine(QStringLiteral("finished"), lanes[1].bib, lanes[1].run->Finish, lanes[2].bib, lanes[2].run->Finish));
      }
      Log(kRule);
      Log(QString());
    }
    Log(QString());
    // With both stamps at zero the next tick returns early, so a race is summed up once.
    LeftFinishStamp = 0;
    RightFinishStamp = 0;
  } catch (...) {
    // Cleared after a failure too, or the same summary would be tried and logged again at every
    // tick.
    LeftFinishStamp = 0;
    RightFinishStamp = 0;
    LogCurrentException(kUnit, 7);
  }
}
