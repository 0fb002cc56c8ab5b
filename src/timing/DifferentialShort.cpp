/*
 * Times two lanes racing side by side and works out which lane wins and by how much. Finishes come
 * in through DifferentialTimerTimer, which passes them to HandleLaneFinish, while the DNF and
 * false finish buttons change the same lane state. STime holds that state: 0 is still out, -1 is
 * DNF, above 0 is the time of the finish. Once both lanes are settled, RecordPairResult puts the
 * pairing at the top of FinishedGrid, zeroes the lanes and moves the waiting bibs up. The labels
 * keep showing the old pairing until the tick calls ClearPairDisplay.
 */
#include "timing/DifferentialShort.h"

#include <QDateTime>

#include "core/CourseNames.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "devices/DakDriver.h"
#include "devices/Scoreboard.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"

// The lambdas reach Scoreboard and DakDriver only when called, so filling the global table at
// start-up does not depend on those objects being constructed first.
DifferentialShortHooksType DefaultDifferentialShortHooks() {
  DifferentialShortHooksType h;
  h.ResultToScoreboard = [](int32_t board, const QString& bib, int32_t rank, int32_t ms, int32_t course, int32_t flag) {
    Scoreboard.ResultToScoreboard(board, bib, rank, ms, course, flag != 0);
  };
  h.NumberOfBoards = [] { return Scoreboard.NumberOfBoards(); };
  h.BoardType = [] { return Scoreboard.BoardType(); };
  h.MicrogateReset2 = [](QChar letter) { Scoreboard.MicrogateReset2(letter); };
  h.DakSinglePage = [](int32_t frame, const QString& text) {
    DakDriver.DisplayTypeRadioClick(dtSinglePage, false);
    DakDriver.SendToDak(frame, text);
  };
  return h;
}

DifferentialShortHooksType DifferentialShortHooks = DefaultDifferentialShortHooks();
TDifferentialShort DifferentialShort;

namespace {
const QString kUnit = QStringLiteral("DifferentialShort");

// An unset hook counts as one board here and as type 0 in BoardTypeNow, so a pairing can still be
// decided without a scoreboard.
int32_t Boards() { return DifferentialShortHooks.NumberOfBoards ? DifferentialShortHooks.NumberOfBoards() : 1; }
int32_t BoardTypeNow() { return DifferentialShortHooks.BoardType ? DifferentialShortHooks.BoardType() : 0; }
void ResetMicrogate(QChar letter) {
  if (DifferentialShortHooks.MicrogateReset2) DifferentialShortHooks.MicrogateReset2(letter);
}
void ToScoreboard(int32_t board, const QString& bib, int32_t ms, int32_t course) {
  if (DifferentialShortHooks.ResultToScoreboard) DifferentialShortHooks.ResultToScoreboard(board, bib, 0, ms, course, 1);
}
void Focus(int32_t lane, int32_t level) {
  if (DifferentialShortHooks.FocusBibField) DifferentialShortHooks.FocusBibField(lane, level);
}
// Lookups only: this screen never brings a bib into the race.
const CompType* FindComp(const QString& bib) {
  int32_t slot = 0;
  // An empty or unknown bib and a slot outside 1..kNumCompSlots all give nullptr, so callers must
  // test the result; the range check comes before the slot is used as an index.
  if (bib.isEmpty() || !FindCompetitorByBib(bib, slot) || slot < 1 || slot > kNumCompSlots) return nullptr;
  return &Race.Comps[size_t(slot)];
}
QString Margin(int32_t ms) { return TrimText(MsToTimeText(ms, 10, 3)); }
constexpr int32_t Other(int32_t lane) { return lane == 1 ? 2 : 1; }
// Each lane fills four columns from here, bib, name, class and time: 1 to 4 for lane 1 and 6 to 9
// for lane 2. The headings in FormShow follow the same offsets.
constexpr int BibCol(int32_t lane) { return lane == 1 ? 1 : 6; }
}  // namespace

TDifferentialShort::TDifferentialShort() { FinishedGrid.SetFixedRows(1); }

// Starts from kColWidths and hands the width beyond 800 to SpreadColumnWidths; a form 1000 wide
// passes 200.
std::array<int32_t, kDiffGridColumns> TDifferentialShort::LayoutColWidths(int formWidth) {
  std::array<int32_t, kDiffGridColumns> w = kColWidths;
  SpreadColumnWidths(w.data(), kDiffGridColumns, formWidth - 800);
  return w;
}

void TDifferentialShort::AddToTimingLog(const QString& line) { AddToLog(line, true); }

QString TDifferentialShort::LaneName(int32_t lane) const {
  return (lane == 1 ? QStringLiteral("Left") : QStringLiteral("Right")) +
         (LaneRed[size_t(lane)] ? QStringLiteral("/Red") : QStringLiteral("/Blue"));
}

// Exactly one lane is red: lane 1 when the first course is named "Red", lane 2 for any other name.
void TDifferentialShort::SetLaneColors() {
  QString first;
  Course1Name(first);
  LaneRed[1] = first == QLatin1String("Red");
  LaneRed[2] = !LaneRed[1];
}

// Clears the times and the current bibs but leaves the labels, so a recorded pairing stays
// readable. Bibs waiting at levels 1 and 2 are kept. The DNF buttons stay disabled until
// ClearPairDisplay enables them.
void TDifferentialShort::ResetLanes() {
  for (int32_t lane = 1; lane <= 2; ++lane) {
    const size_t l = size_t(lane);
    BibEdit[l][0].clear();
    FalseFinishButtonEnabled[l] = false;
    DNFButtonEnabled[l] = false;
    DNFButtonCaption[l] = QStringLiteral("DNF");
    STime[l] = 0;
    TTime[l] = 0;
  }
}

void TDifferentialShort::ClearPairDisplay() {
  for (int32_t lane = 1; lane <= 2; ++lane) {
    const size_t l = size_t(lane);
    CompLabel[l].clear();
    BibLabel[l].clear();
    TimeLabel[l].clear();
    DakLabel[l].clear();
    DNFButtonEnabled[l] = true;
  }
  // Loads the labels from the current bib fields, which RecordPairResult has already moved up. The
  // labels are blanked first because BibEditExit writes no name for a bib it cannot find.
  BibEditExit(1, 0);
  BibEditExit(2, 0);
  PauseTime = 0;
}

// Each waiting row shows once either lane has a bib at the level before it: a bib at level 0 opens
// level 1, one at level 1 opens level 2.
void TDifferentialShort::UpdateNextRows() {
  Next1Visible = !BibEdit[1][0].isEmpty() || !BibEdit[2][0].isEmpty();
  Next2Visible = !BibEdit[1][1].isEmpty() || !BibEdit[2][1].isEmpty();
  for (size_t l = 1; l <= 2; ++l)
    for (size_t level = 1; level <= 2; ++level) {
      const CompType* comp = FindComp(TrimText(BibEdit[l][level]));
      CompNextLabel[l][level] = comp == nullptr ? QString() : FormatCompName(*comp);
    }
}

void TDifferentialShort::FocusActiveLane() { Focus(ActiveCourse == 2 ? 2 : 1, 0); }

// An ignored finish is logged under the course name, because it does not count for the competitor
// in the labels.
void TDifferentialShort::logFinish(int32_t lane, int32_t timerTime, bool ignored) {
  const size_t l = size_t(lane);
  QString who;
  if (ignored) {
    if (lane == 1)
      Course1Name(who);
    else
      Course2Name(who);
  } else {
    who = TrimText(BibLabel[l] + QLatin1Char(' ') + CompLabel[l]);
  }
  AddToTimingLog(LaneName(lane) + QStringLiteral(" (") + who + QStringLiteral(") Finish ") +
                 MsToTimeText(timerTime, 12, 3) + (ignored ? QStringLiteral(" ignored") : QString()));
}

// Reads grid row 2, so it describes the current pairing only after RecordPairResult has written
// it.
QString TDifferentialShort::rowCells(int32_t lane) const {
  const int c = BibCol(lane);
  return TrimText(FinishedGrid.Cell(c, 2) + QLatin1Char(' ') + FinishedGrid.Cell(c + 1, 2) + QLatin1Char(' ') +
                  FinishedGrid.Cell(c + 2, 2));
}

// Takes the bib from BibLabel, which RecordPairResult leaves in place, so it can run after the
// pairing is recorded. The margin has to be passed in because TTime is zero by then.
void TDifferentialShort::scoreboardWinner(int32_t winner, int32_t margin) {
  const bool twoBoardMicrogate = BoardTypeNow() == kMicrogateTwoBoardType;
  const QString bib = TrimText(BibLabel[size_t(winner)]);
  if (winner == 1) {
    if (twoBoardMicrogate) ResetMicrogate(QLatin1Char('C'));
    ToScoreboard(1, bib, margin, 1);
    if (Boards() == 2 && !twoBoardMicrogate) ToScoreboard(2, QString(), 0, 2);
  } else {
    if (twoBoardMicrogate) ResetMicrogate(QLatin1Char('B'));
    if (Boards() == 2)
      ToScoreboard(2, bib, margin, 2);
    else if (!twoBoardMicrogate)
      ToScoreboard(1, QString(), margin, 2);
  }
}

// The first finish only stores its times; the second settles the pairing. With timer times
// 36000000 on lane 1 and 36000420 on lane 2, lane 1 wins by 420 ms. A lane number other than 1 or
// 2 is dropped.
void TDifferentialShort::HandleLaneFinish(int32_t lane, int32_t timerTime, int32_t pcTime) {
  try {
    if (lane != 1 && lane != 2) return;
    const int32_t other = Other(lane);
    const size_t l = size_t(lane), o = size_t(other);
    if (STime[l] == 0 && STime[o] == 0) {
      STime[l] = pcTime;
      TTime[l] = timerTime;
      DNFButtonEnabled[l] = false;
      FalseFinishButtonEnabled[l] = true;
      logFinish(lane, timerTime, false);
    } else if (STime[o] == -1 && STime[l] == 0) {
      STime[l] = pcTime;
      TTime[l] = timerTime;
      // The other lane is DNF, so there is no margin to show. The text must be set before
      // RecordPairResult, which copies it into the grid.
      TimeLabel[l] = QStringLiteral("Wins");
      logFinish(lane, timerTime, false);
      RecordPairResult();
      AddToTimingLog(QString());
    } else if (STime[o] != 0 && STime[l] == 0) {
      // The second finish may come after midnight, the first before it.
      const int32_t margin = TimeOfDayDifference(TTime[o], timerTime);
      // The margin comes from the timer's own times and replaces the running lead, which the tick
      // measures on the PC clock.
      TimeLabel[o] = QStringLiteral("Wins by ") + Margin(margin);
      logFinish(lane, timerTime, false);
      RecordPairResult();
      AddToTimingLog(LaneName(other) + QStringLiteral(" (") + rowCells(other) + QStringLiteral(") wins by ") +
                     Margin(margin) + QStringLiteral(" beating ") + LaneName(lane) + QStringLiteral(" (") +
                     rowCells(lane) + QStringLiteral(")"));
      AddToTimingLog(QString());
      scoreboardWinner(other, margin);
    } else {
      // This lane already has a finish or a DNF, so a repeated signal changes nothing and is only
      // logged.
      logFinish(lane, timerTime, true);
    }
    UpdateNextRows();
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TDifferentialShort::RecordPairResult() {
  try {
    TextGrid& g = FinishedGrid;
    const int rows = g.RowCount();
    if (rows <= 2) {
      g.SetRowCount(3);
    } else {
      // Pairings sit on even rows with the newest at row 2. Going from 5 rows to 7, row 4 moves to
      // 6 and then row 2 to 4; working from the bottom up keeps a row from being overwritten
      // before it is copied.
      g.SetRowCount(rows + 2);
      for (int r = g.RowCount() - 1; r >= 4; --r)
        if (r % 2 == 0)
          for (int c = 0; c < g.ColCount(); ++c) g.SetCell(c, r, g.Cell(c, r - 2));
    }
    // Without this, the previous pairing's name and class would remain beside a bib that FindComp
    // does not know.
    g.ClearRow(2);
    for (int32_t lane = 1; lane <= 2; ++lane) {
      const size_t l = size_t(lane);
      const int c = BibCol(lane);
      g.SetCell(c, 2, BibLabel[l]);
      g.SetCell(c + 3, 2, TimeLabel[l]);
      if (const CompType* comp = FindComp(TrimText(BibLabel[l]))) {
        g.SetCell(c + 1, 2, FormatCompName(*comp));
        g.SetCell(c + 2, 2, comp->Class);
      }
    }
    ResetLanes();
    for (size_t l = 1; l <= 2; ++l) {
      // The queue moves up one level: 12, 14, 16 becomes 14, 16 and empty. This must follow
      // ResetLanes, which clears level 0.
      BibEdit[l][0] = BibEdit[l][1];
      BibEdit[l][1] = BibEdit[l][2];
      BibEdit[l][2].clear();
    }
    UpdateNextRows();
    // Starts the display time. With DisplayTimeText at "5" the tick clears the pairing once more
    // than 5000 ms have passed; 0 means no pairing is waiting to be cleared.
    PauseTime = ClockTimeOfDayMs();
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TDifferentialShort::FormShow() {
  try {
    // Keeps DifferentialTimerTimer from handling finishes while the screen is half set up; the
    // catch block releases it too, or the ticks would stay blocked.
    BusyWorking = true;
    Showing = true;
    SetTimingScreenShowing(TimingScreen::DifferentialShort, true);
    SetLaneColors();
    FinishedGrid.SetColCount(kDiffGridColumns);
    FinishedGrid.SetFixedRows(1);
    for (int c = 0; c < kDiffGridColumns; ++c) FinishedGrid.SetColWidth(c, kColWidths[size_t(c)]);
    static const char* const kHeads[4] = {"Bib", "Name", "Class", "Time"};
    for (int k = 0; k < 4; ++k) {
      FinishedGrid.SetCell(1 + k, 0, QString::fromLatin1(kHeads[k]));
      FinishedGrid.SetCell(6 + k, 0, QString::fromLatin1(kHeads[k]));
    }
    // Heading plus one empty row is what RecordPairResult takes to mean that no pairing has been
    // recorded yet.
    FinishedGrid.SetRowCount(2);
    FinishedGrid.ClearRows(1);
    if (DifferentialShortHooks.MainCaption) Caption = DifferentialShortHooks.MainCaption();
    ResetLanes();
    // Comes after ResetLanes, which disables the DNF buttons that this call enables again.
    ClearPairDisplay();
    ActiveCourse = 1;
    TabLevel = 0;
    Focus(1, 0);
    AddToTimingLog(QString());
    AddToTimingLog(ClockNow().toString(QStringLiteral("M/d/yyyy h:mm:ss AP")) +
                   QStringLiteral(" Starting Timing - Differential"));
    AddToTimingLog(QString());
    // Must be set before the timer is enabled, since each tick passes it to TimeAvailable.
    TimeSequence = BeginTimerIntake();
    TimerEnabled = true;
    DakTimerEnabled = true;
    BusyWorking = false;
  } catch (...) {
    BusyWorking = false;
    LogCurrentException(kUnit, 3);
  }
}

void TDifferentialShort::FormClose() {
  DakTimerEnabled = false;
  TimerEnabled = false;
  Showing = false;
  SetTimingScreenShowing(TimingScreen::DifferentialShort, false);
}

// Handles waiting finishes first, then refreshes the running lead, so the lead is drawn from the
// lane state those finishes leave behind.
void TDifferentialShort::DifferentialTimerTimer() {
  if (BusyWorking) return;
  BusyScope busy(BusyWorking);
  try {
    StatusBarPanel2 = ClockNow().time().toString(QStringLiteral("h:mm:ss ap")) + Spaces(6);
    int32_t channel = 0, ttime = 0, stime = 0;
    QString bib;
    int64_t micro = 0;
    // Takes every waiting time in one tick. Channel 2 is the finish of lane 1 and channel 4 that
    // of lane 2; times from other channels are read and dropped.
    while (TimingHub.TimeAvailable(2, TimeSequence, channel, ttime, stime, bib, micro)) {
      if (channel == 2)
        HandleLaneFinish(1, ttime, stime);
      else if (channel == 4)
        HandleLaneFinish(2, ttime, stime);
    }
    const int32_t now = ClockTimeOfDayMs();
    // The lane out in front counts up its lead until the other finishes.
    for (int32_t lane = 1; lane <= 2; ++lane) {
      // Skips a lane that is still out or DNF. At most one lane can be ahead here, because a
      // settled pairing has already been zeroed, and that also leaves its final text untouched.
      if (STime[size_t(lane)] <= 0) continue;
      const int32_t d = TimeOfDayDifference(STime[size_t(lane)], now);
      if (d > 0) TimeLabel[size_t(lane)] = QStringLiteral("Wins by ") + TrimText(MsToTimeText(d, 8, 1));
      break;
    }
    ReadyVisible = STime[1] == 0 && STime[2] == 0;
    // Measured across midnight, so a pairing recorded late in the evening
    // is still cleared.
    if (PauseTime != 0 && TimeOfDayDifference(PauseTime, now) > StrToIntSafe(DisplayTimeText) * 1000)
      ClearPairDisplay();
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

// Fixed columns: 5 + 20 + 15 = 40 characters a lane, then two fields of 10, 100 in all when the
// texts fit. The time is trimmed because the DNF text of lane 1 starts with 17 blanks, more than
// its field holds.
QString TDifferentialShort::DakFrame5() const {
  QString text;
  for (size_t l = 1; l <= 2; ++l)
    text += PadRight(BibLabel[l], 5) + PadRight(CompLabel[l], 20) + PadRight(TrimText(TimeLabel[l]), 15);
  return text + PadRight(DakLabel[1], 10) + PadRight(DakLabel[2], 10);
}

void TDifferentialShort::DakTimerTimer() {
  try {
    if (DakSendChecked && DifferentialShortHooks.DakSinglePage) DifferentialShortHooks.DakSinglePage(5, DakFrame5());
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

// Works as a switch. While the other lane is still out, a second click takes the DNF back; if the
// other lane has finished, it wins without a margin and the pairing is recorded at once.
void TDifferentialShort::DNFButtonClick(int32_t lane) {
  try {
    const int32_t other = Other(lane);
    const size_t l = size_t(lane), o = size_t(other);
    if (STime[l] != -1) {
      TimeLabel[l] = lane == 1 ? Spaces(17) + QStringLiteral("DNF") : Spaces(6) + QStringLiteral("DNF");
      STime[l] = -1;
      if (STime[o] == 0)
        DNFButtonCaption[l] = QStringLiteral("Undo DNF");
      else if (STime[o] > 0)
        TimeLabel[o] = QStringLiteral("Wins");
      AddToTimingLog(LaneName(lane) + QStringLiteral(" (") + TrimText(BibLabel[l] + QLatin1Char(' ') + CompLabel[l]) +
                     QStringLiteral(") DNF"));
    } else {
      TimeLabel[l].clear();
      DNFButtonCaption[l] = QStringLiteral("DNF");
      STime[l] = 0;
      AddToTimingLog(LaneName(lane) + QStringLiteral(" Undo DNF"));
    }
    // Also true when both lanes are DNF, which records a pairing without a winner. After an undo
    // this lane is 0, so nothing is recorded.
    if (STime[1] != 0 && STime[2] != 0) {
      RecordPairResult();
      AddToTimingLog(QString());
    }
    UpdateNextRows();
    FocusActiveLane();
  } catch (...) {
    LogCurrentException(kUnit, 6);
  }
}

// Puts the lane back to still out, so its next finish signal counts again instead of being
// ignored.
void TDifferentialShort::FalseFinishButtonClick(int32_t lane) {
  const size_t l = size_t(lane);
  STime[l] = 0;
  TTime[l] = 0;
  TimeLabel[l].clear();
  FalseFinishButtonEnabled[l] = false;
  DNFButtonEnabled[l] = true;
  AddToTimingLog(LaneName(lane) + QStringLiteral(" False Finish"));
}

// Clears texts only. STime is kept, so if a lane is ahead the next tick writes its running lead
// again.
void TDifferentialShort::DakClearTimeButtonClick() {
  for (size_t l = 1; l <= 2; ++l) {
    TimeLabel[l].clear();
    DakLabel[l].clear();
  }
}

void TDifferentialShort::ClearBoardsClick() {
  if (BoardTypeNow() != kMicrogateTwoBoardType) return;
  ResetMicrogate(QLatin1Char('B'));
  ResetMicrogate(QLatin1Char('C'));
}

// Only the current bib fields choose the active lane; entering a waiting field leaves ActiveCourse
// alone, and FocusActiveLane relies on it.
void TDifferentialShort::BibEditEnter(int32_t lane, int32_t level) {
  TabLevel = level;
  if (level == 0) ActiveCourse = lane;
}

// Returns the key to enter, or a null QChar to swallow it. Letters are raised to capitals first,
// so "a" passes the level 0 filter as "A". Enter moves to the other lane at the same level.
QChar TDifferentialShort::BibEditKeyPress(int32_t lane, int32_t level, QChar key) {
  if (key >= QLatin1Char('a') && key <= QLatin1Char('z')) key = key.toUpper();
  const bool enter = key == QLatin1Char('\r') || key == QLatin1Char('\n');
  if (level > 0) {
    DakLabel[1].clear();
    DakLabel[2].clear();
    if (!enter) return key;
    UpdateNextRows();
    Focus(Other(lane), level);
    return QChar();
  }
  if (enter) {
    {
      BusyScope busy(BusyWorking);
      // Takes over the typed bib before the focus leaves the lane.
      BibEditExit(lane, 0);
    }
    ActiveCourse = Other(lane);
    Focus(ActiveCourse, 0);
    return QChar();
  }
  const bool passes = (key >= QLatin1Char('0') && key <= QLatin1Char('9')) ||
                      (key >= QLatin1Char('A') && key <= QLatin1Char('Z')) || key == QLatin1Char('\b') ||
                      key == QLatin1Char('\t');
  if (!passes) return QChar();
  PressEnterVisible = true;
  return key;
}

// Only level 0 feeds the labels of the pairing on course; leaving a waiting field just refreshes
// the rows of names.
void TDifferentialShort::BibEditExit(int32_t lane, int32_t level) {
  if (level == 0) {
    BusyScope busy(BusyWorking);
    const size_t l = size_t(lane);
    PressEnterVisible = false;
    const QString bib = TrimText(BibEdit[l][0]);
    if (bib.isEmpty()) {
      BibLabel[l].clear();
      CompLabel[l].clear();
    } else {
      BibLabel[l] = bib;
      if (const CompType* comp = FindComp(bib))
        CompLabel[l] = FormatCompName(*comp) + Spaces(lane == 1 ? 2 : 6) + comp->Class;
    }
  }
  UpdateNextRows();
}
