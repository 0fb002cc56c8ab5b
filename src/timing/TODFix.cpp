/*
 * Repairs a run's start or finish time of day from a line of the timing log that the operator
 * picks. FormShow takes a snapshot of the log and of the competitor in slot Who; ShowRun and
 * FillGrid then display the chosen run and a scrolling window of the log. Preview tells what a
 * click on a row would give, and ApplyRow makes the change in the copy FixComp only. The race
 * itself changes in FormClose, which compares FixComp with OpenedRuns, the runs as they were at
 * opening, and writes back the differences. FormShow must therefore come first, and RunNum stays
 * -1 when it gives false.
 */
#include "timing/TODFix.h"

#include <algorithm>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/TimingLog.h"
#include "timing/SingleCourse.h"

TTODFix TODFix;

namespace {
const QString kUnit = QStringLiteral("TODFix");

bool DualRace() { return RaceOptions.RaceTypeRadio == kRaceTypeDual; }

// index0 counts from 0, the number shown from 1. Outside single races the number comes from
// RunNumberOnCourse and the course name follows it; a courseWidth above 0 pads that name so that
// list entries line up.
QString RunName(const CompType& comp, int32_t index0, int courseWidth) {
  const TimeType& run = comp.Results[size_t(index0)];
  if (RaceOptions.RaceTypeRadio == kRaceTypeSingle) return QStringLiteral("Run ") + QString::number(index0 + 1);
  const QString course = CourseNameOf(run);
  return QStringLiteral("Run ") + QString::number(RunNumberOnCourse(comp, index0)) + QStringLiteral(" ") +
         (courseWidth > 0 ? PadRight(course, courseWidth) : course);
}

QString TimeLabel(int32_t ms) { return ms == 0 ? QString() : MsToTimeText(TimeOfDayWithinDay(ms), 12, 3); }

// A stored finish may lie past midnight (start plus its difference): the
// log's time of day is compared with it modulo a day.
bool SameTimeOfDay(int32_t stored, int32_t t) { return stored != 0 && TimeOfDayDifference(stored, t) == 0; }
}  // namespace

// The time of day in a log line, or 0 when the line is no start, finish or intermediate or its
// time can't be read; callers take 0 as "no time". The words are matched without their first
// letter, so either case of it passes.
int32_t TTODFix::LineTime(const QString& line) {
  if (!(line.contains(QStringLiteral("tart ")) || line.contains(QStringLiteral("inish ")) ||
        line.contains(QStringLiteral("ntermediate "))))
    return 0;
  const int colon = line.indexOf(QLatin1Char(':'));
  if (colon < 0) return 0;
  // The token is what stands between the blanks around the first colon: in "Start 12 10:15:30.123
  // x" the blanks are at 8 and 21, which gives the 12 characters "10:15:30.123". Without a blank
  // before it, -1 + 1 starts the token at the line's beginning.
  const int blankBefore = line.lastIndexOf(QLatin1Char(' '), colon);
  int blankAfter = line.indexOf(QLatin1Char(' '), colon);
  if (blankAfter < 0) blankAfter = line.size();
  QString token = line.mid(blankBefore + 1, blankAfter - blankBefore - 1);
  int32_t ms = 0;
  if (!TimeTextToMs(token, ms, false)) return 0;
  return ms;
}

// LogLines and LogTimes share one index, so a grid row r is entry LogStart + r in both. Lines
// logged after this call don't show up until the log is read again.
void TTODFix::ReadLog() {
  LogLines.clear();
  LogTimes.clear();
  const int count = std::min<int>(TimingLogCount, TimingLogLines.size());
  LogLines.reserve(count);
  LogTimes.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const QString line = TrimText(TimingLogLines.at(i));
    LogLines << line;
    LogTimes.push_back(LineTime(line));
  }
  LinesInLog = count;
}

bool TTODFix::FormShow() {
  try {
    PanelVisible = false;
    RunNum = -1;
    FixComp = CompType{};
    OpenedRuns.clear();
    if (Who < 1 || Who > kNumCompSlots) return false;
    ReadLog();
    FixComp = Race.Comps[Who];
    OpenedRuns = FixComp.Results;
    const int32_t runs = TimeRecordCount(FixComp);
    if (runs == 0) return false;
    // A single run is taken without asking. With more, ChooseRun gives an index counted from 0; no
    // hook or an index out of range ends the opening.
    if (runs == 1) {
      RunNum = 0;
    } else {
      RunNum = ChooseRun ? ChooseRun() : -1;
      if (!RunValid()) {
        RunNum = -1;
        return false;
      }
    }
    CompLabel = QStringLiteral("Bib: ") + FixComp.Bib + QStringLiteral("   ") + FormatCompName(FixComp);
    ShowRun();
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 1);
    RunNum = -1;
    return false;
  }
}

void TTODFix::ShowRun() {
  try {
    ChangeRunButtonEnabled = TimeRecordCount(FixComp) > 1;
    LogStart = 0;
    if (RunValid()) {
      const TimeType& run = FixComp.Results[size_t(RunNum)];
      RunLabel = RunName(FixComp, RunNum, 0);
      StartLabel = TimeLabel(run.Start);
      FinishLabel = TimeLabel(run.Finish);
      ElapsedLabel = Spaces(6) + FormatResult(FixComp, RunNum + 1);
      if (run.Start != 0) {
        const auto it = std::find(LogTimes.begin(), LogTimes.end(), run.Start);
        // Puts five lines of context above the run's start: a start at index 40 gives 35. Index 2
        // gives -3, which FillGrid clamps to 0.
        if (it != LogTimes.end()) LogStart = int32_t(it - LogTimes.begin()) - 5;
      }
    }
    FillGrid();
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TTODFix::FillGrid() {
  LogStart = std::clamp(LogStart, 0, MaxLogStart());
  const bool valid = RunValid();
  const TimeType run = valid ? FixComp.Results[size_t(RunNum)] : TimeType{};
  // The closing blank keeps bib 12 from matching "BIB 123"; the blanks put around the line let a
  // bib at its very end match too.
  const QString tag = QStringLiteral("BIB ") + FixComp.Bib.toUpper() + QStringLiteral(" ");
  for (int r = 0; r < kTODGridRows; ++r) {
    const int i = LogStart + r;
    const bool exists = valid && i < LinesInLog;
    const QString line = exists ? LogLines.at(i) : QString();
    QString mark;
    if (exists && (QStringLiteral(" ") + line.toUpper() + QStringLiteral(" ")).contains(tag)) {
      const int32_t t = LogTimes[size_t(i)];
      if (t != 0 && t == run.Start)
        mark = QStringLiteral("   Start->>");
      else if (SameTimeOfDay(run.Finish, t))
        mark = QStringLiteral("  Finish->>");
      else
        mark = QStringLiteral("   =====>>");
    }
    TODGrid.SetCell(0, r, mark);
    TODGrid.SetCell(1, r, line);
  }
  PanelVisible = false;
  const int32_t maxStart = MaxLogStart();
  // The position in proportion to the scroll range: LogStart 50 of 200 with a height of 400 gives
  // 100. The product is taken in 64 bits so that it can't overflow, and a range below 1 is caught
  // before the division.
  PositionBarHeight = maxStart < 1 ? 0 : int32_t(int64_t(LogStart) * GridHeight / maxStart);
  UpEnabled = LogStart >= 1;
  DownEnabled = maxStart > LogStart;
}

void TTODFix::MoveLogStart(int32_t delta) {
  // At either end nothing is redrawn, so a preview panel on show stays.
  if (delta < 0 && LogStart < 1) return;
  if (delta > 0 && MaxLogStart() <= LogStart) return;
  LogStart = std::clamp(LogStart + delta, 0, MaxLogStart());
  FillGrid();
}

void TTODFix::GridKey(int key, int row) {
  enum { Up = 0x01000013, Down = 0x01000015, PageUp = 0x01000016, PageDown = 0x01000017 };  // Qt's key codes
  // The arrow keys scroll the log only from the first or last row; the page keys do so from any
  // row.
  if (key == Up && row == 0 && UpEnabled)
    MoveLogStart(-1);
  else if (key == Down && row == kTODGridRows - 1 && DownEnabled)
    MoveLogStart(1);
  else if (key == PageUp && LogStart >= 1)
    MoveLogStart(-19);
  else if (key == PageDown)
    MoveLogStart(19);
}

void TTODFix::HoverRow(int row) {
  // Moving within the selected row doesn't build the preview again.
  if (row < 0 || row >= kTODGridRows || row == SelectedRow) return;
  SelectedRow = row;
  TODGrid.Select(1, row);
  Preview(row);
}

void TTODFix::Preview(int row) {
  try {
    PanelVisible = false;
    const int i = LogStart + row;
    if (!RunValid() || row < 0 || i >= LinesInLog) return;
    const int32_t t = LogTimes[size_t(i)];
    if (t == 0) return;
    const QString line = LogLines.at(i);
    const TimeType& run = FixComp.Results[size_t(RunNum)];
    const bool courseMissing = DualRace() && !(QStringLiteral(" ") + line).contains(CourseNameOf(run) + QStringLiteral(" "));
    auto show = [&](const QString& a, const QString& b, const QString& c, int32_t height, TODPanelColor color) {
      PLabel1 = a;
      PLabel2 = b;
      PLabel3 = c;
      PanelHeight = height;
      PanelColor = color;
      PanelVisible = true;
    };
    if (line.contains(QStringLiteral("Start "))) {
      // A missing finish gives 0 and so ends in the "does not match" panel, as does a start later
      // than the finish. Across midnight the run still counts: 23:59:30 to 00:00:15 is 45 seconds.
      const int32_t after = run.Finish == 0 ? 0 : TimeOfDayDifference(t, run.Finish);
      if (t == run.Start)
        show(QStringLiteral("This is the current Start Time"), QString(), QString(), 29, TODPanelColor::Aqua);
      else if (after > 0 && courseMissing)
        show(QStringLiteral("Doesn't match the Course Color!"), QStringLiteral("Click to use this Start Time anyway"), QString(),
             47, TODPanelColor::MoneyGreen);
      else if (after > 0)
        show(QStringLiteral("This Start creates a valid elapsed of"), MsToTimeText(after, 27, 2),
             QStringLiteral("Click on line to use this Start Time..."), 65, TODPanelColor::Aqua);
      else
        show(QStringLiteral("This does not match the Finish Time"), QStringLiteral("Click to use this Start Time anyway"),
             QString(), 47, TODPanelColor::ButtonFace);
    } else if (line.contains(QStringLiteral("Finish "))) {
      const int32_t after = run.Start == 0 ? 0 : TimeOfDayDifference(run.Start, t);
      if (SameTimeOfDay(run.Finish, t))
        show(QStringLiteral("This is the current Finish"), QString(), QString(), 29, TODPanelColor::Aqua);
      else if (after > 0 && courseMissing)
        show(QStringLiteral("Doesn't match the Course Color!"), QStringLiteral("Click to use this Finish Time anyway"),
             QString(), 47, TODPanelColor::MoneyGreen);
      else if (after > 0)
        show(QStringLiteral("This Finish creates a valid elapsed of"), MsToTimeText(after, 27, 2),
             QStringLiteral("Click on line to use this Finish..."), 65, TODPanelColor::Aqua);
      else
        show(QStringLiteral("This does not match the Start Time"), QStringLiteral("Click to use this Finish Time anyway"),
             QString(), 47, TODPanelColor::ButtonFace);
    }
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

// Takes the row's time even where Preview warned of a mismatch. Intermediate lines have a time but
// leave the run as it is.
void TTODFix::ApplyRow(int row) {
  try {
    const int i = LogStart + row;
    if (!RunValid() || row < 0 || row >= kTODGridRows || i >= LinesInLog) return;
    const int32_t t = LogTimes[size_t(i)];
    if (t == 0) return;
    const QString line = LogLines.at(i);
    TimeType& run = FixComp.Results[size_t(RunNum)];
    if (line.contains(QStringLiteral("Start "))) {
      run.Start = t;
      if (run.Finish != 0) {
        // The finish keeps its time of day, stored after the new start.
        run.Finish = TimeAfterStart(t, run.Finish);
        // Both times are there now, so the run counts as timed whatever its status was in the
        // copy; a disqualification in the race is still kept by FormClose.
        run.Status = StatusTime;
      } else if (run.Status == StatusDNS) {
        // With a start the racer did set off, so "did not start" no longer holds; without a finish
        // the run becomes a DNF.
        run.Status = StatusDNF;
      }
    } else if (line.contains(QStringLiteral("Finish "))) {
      // Stored past midnight when needed: start 86370000 (23:59:30) and finish 15000 (00:00:15)
      // give 86415000, so that finish minus start is 45000 ms.
      run.Finish = run.Start != 0 ? TimeAfterStart(run.Start, t) : t;
      if (run.Start != 0) run.Status = StatusTime;
    } else {
      return;
    }
    // ShowRun scrolls to the run's start; the old position is put back so that the log doesn't
    // jump away under the operator's click.
    const int keep = LogStart;
    ShowRun();
    LogStart = keep;
    FillGrid();
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

// Changes made to the run being left stay in FixComp and are written back by FormClose. A
// cancelled choice keeps the current run.
void TTODFix::ChangeRunButtonClick() {
  const int32_t chosen = ChooseRun ? ChooseRun() : -1;
  if (chosen < 0 || chosen >= TimeRecordCount(FixComp)) return;
  RunNum = chosen;
  ShowRun();
}

void TTODFix::FormClose() {
  try {
    if (!RunValid() || Who < 1 || Who > kNumCompSlots) return;
    CompType& comp = Race.Comps[Who];
    // Timing went on while the dialog was open: only this run's start,
    // finish and status go back, and only into the same competitor's run.
    if (comp.Bib != FixComp.Bib || RunNum >= TimeRecordCount(comp)) {
      // Another bib in the slot, or fewer runs than the chosen one needs, means the copy no longer
      // fits; all changes are then dropped, not only those of the chosen run.
      WriteErrorLog(kUnit, 5, QStringLiteral("Time of day fix not applied: bib ") + FixComp.Bib + QStringLiteral(" moved"));
      return;
    }
    // Every run the operator fixed goes back, also one left by "Change Run";
    // of each only the fields the operator changed.
    const size_t runs = std::min({FixComp.Results.size(), OpenedRuns.size(), comp.Results.size()});
    for (size_t i = 0; i < runs; ++i) {
      TimeType& target = comp.Results[i];
      const TimeType& fixed = FixComp.Results[i];
      const TimeType& opened = OpenedRuns[i];
      // Comparing with the opened value, not the race's present one, lets a finish that came in
      // meanwhile survive when the operator changed only the start.
      if (fixed.Start != opened.Start) target.Start = fixed.Start;
      if (fixed.Finish != opened.Finish) target.Finish = fixed.Finish;
      if (fixed.Status != opened.Status && target.Status != StatusDSQ) target.Status = fixed.Status;
    }
  } catch (...) {
    LogCurrentException(kUnit, 6);
  }
}

// Entry k describes the run with index k, the same count from 0 that ChooseRun returns. The list
// is empty below two runs, where there is nothing to choose.
QStringList TODFixRunChoices(int32_t who, const CompType& fixComp) {
  QStringList items;
  if (who < 1 || who > Race.NumComps || TimeRecordCount(fixComp) < 2) return items;
  for (int32_t i = 1; i <= TimeRecordCount(fixComp); ++i)
    items << RunName(fixComp, i - 1, 6) + FormatResult(fixComp, i);
  return items;
}
