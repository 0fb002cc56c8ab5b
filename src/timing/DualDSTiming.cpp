/*
 * Two timers fill a two-half digit board from the finisher queues and the DualCourseScreenHooks
 * callbacks. At each tick a course draws a queued finisher first, else its car on course, else its
 * next starter; ShowSideCompetitor fetches that competitor's results and ShowSideOnScoreboard
 * spreads them over the digit cells. The leaders' grids are filled apart from this, on their own
 * timer. DisplaySide turns a course's side into an index of Half at the moment of drawing, so what
 * already stands on the board has to be moved by SwapSides when the swap setting changes.
 */
#include "timing/DualDSTiming.h"

#include <utility>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/Results.h"
#include "devices/DSTimingQueue.h"
#include "devices/Scoreboard.h"
#include "core/TimingScreens.h"

TDualDSTiming DualDSTiming;

namespace {
const QString kUnit = QStringLiteral("DualDSTiming");

QString Hook(const std::function<QString(int32_t, int)>& f, int32_t course, int arg) {
  return f ? f(course, arg) : QString();
}

// An empty bib, a failed lookup and a slot below 1 all give null. Otherwise the pointer leads to
// the live record in Race.Comps, and slot is its index there.
CompType* FindComp(const QString& bib, int32_t& slot) {
  slot = 0;
  if (bib.isEmpty() || !FindCompetitorByBib(bib, slot) || slot <= 0) return nullptr;
  return &Race.Comps[slot];
}

int32_t CourseOf(char side) { return side == 'L' ? 1 : 2; }
}  // namespace

TDualDSTiming::TDualDSTiming() {
  LeadersGrid = {&LeftLeadersGrid, &RightLeadersGrid};
  for (DSColourGrid* g : LeadersGrid) g->SetFixedRows(1);
}

bool TDualDSTiming::Swapped() { return DualCourseScreenHooks.SwapLeftRight && DualCourseScreenHooks.SwapLeftRight(); }

// Unswapped, L gives 0 and R gives 1; swapped, L gives 1 and R gives 0. The swap hook is asked on
// every call, so the result must not be kept across a toggle.
int TDualDSTiming::DisplaySide(char side) {
  const bool swapped = Swapped();
  return ((side == 'L' && !swapped) || (side == 'R' && swapped)) ? 0 : 1;
}

QString TDualDSTiming::RankInParens(int32_t n) { return n > 0 ? QStringLiteral("(%1)").arg(n) : QString(); }

void TDualDSTiming::InitDualLeadersGrid(DSColourGrid& grid) {
  const QStringList headings = {QStringLiteral("Bib"),   QStringLiteral(" Name"),  QStringLiteral("Time "),
                                QStringLiteral("  Pl"), QStringLiteral("Final "), QStringLiteral("  Pl")};
  const int widths[] = {90, 295, 175, 95, 175, 95};
  for (int c = 0; c < 6; ++c) {
    grid.SetCell(c, 0, headings[c]);
    grid.SetColWidth(c, widths[c]);
  }
}

void TDualDSTiming::FormCreate() {
  try {
    for (char side : {'L', 'R'}) {
      DualDSHalf& h = Half[size_t(DisplaySide(side))];
      h.BibLabel.SetText({});
      h.NameLabel.SetText({});
      h.TeamLabel.SetText({});
      ShowSideOnScoreboard(side, {}, {}, 0, 0);
    }
    InitDualLeadersGrid(LeftLeadersGrid);
    InitDualLeadersGrid(RightLeadersGrid);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TDualDSTiming::FormShow() {
  DualDSTimingQueue.Clear();
  DualDSTimingQueue.SetShowing(true);
}

void TDualDSTiming::SetRunRowVisible(char side, bool visible) {
  DualDSHalf& h = Half[size_t(DisplaySide(side))];
  // Cell 1 stands for the whole row: the eight cells and the rank are switched together, so
  // testing one is enough.
  if (h.R[1].Visible != visible) {
    for (int i = 1; i <= 8; ++i) h.R[size_t(i)].Visible = visible;
    h.RRank.Visible = visible;
  }
  if (!visible) h.ST1.SetText({});
}

void TDualDSTiming::SetFinalRowVisible(char side, bool visible) {
  DualDSHalf& h = Half[size_t(DisplaySide(side))];
  if (h.F[1].Visible == visible) return;
  for (int i = 1; i <= 8; ++i) h.F[size_t(i)].Visible = visible;
  h.FRank.Visible = visible;
}

void TDualDSTiming::ShowSideOnScoreboard(char side, const QString& runText, const QString& finalText,
                                         int32_t runRank, int32_t finalRank) {
  DualDSHalf& h = Half[size_t(DisplaySide(side))];
  const QString t = DSDigitRowText(runText);
  const QString word = t.trimmed();
  // The decimal point picks the mode: non-blank text without one goes whole into ST1, while blank
  // text or text with a point is spread over the digit cells.
  if (!word.isEmpty() && !word.contains(QLatin1Char('.'))) {
    // Hiding the run row also clears ST1, so the word must be set after this call.
    SetRunRowVisible(side, false);
    h.ST1.Visible = true;
    h.ST1.SetText(word);
    h.RRank.SetText({});
  } else {
    SetRunRowVisible(side, true);
    h.ST1.Visible = false;
    for (int i = 1; i <= 8; ++i) h.R[size_t(i)].SetText(t.mid(i - 1, 1));
    h.RRank.SetText(RankInParens(runRank));
  }
  // The final row has no word mode: a word stands right-aligned in its cells.
  const QString f = finalText.trimmed();
  if (f.isEmpty()) {
    SetFinalRowVisible(side, false);
    h.FRank.SetText({});
    return;
  }
  // Padding to eight puts a five-character time such as 48.21 into cells 4 to 8 and blanks cells 1
  // to 3, wiping older digits.
  const QString padded = PadLeft(f, 8);
  SetFinalRowVisible(side, true);
  for (int i = 1; i <= 8; ++i) h.F[size_t(i)].SetText(padded.mid(i - 1, 1));
  h.FRank.SetText(RankInParens(finalRank));
}

void TDualDSTiming::ShowSideCompetitor(char side, int32_t slot, const QString& resultWord, const QString& name) {
  const CompType& comp = Race.Comps[slot];
  DualDSHalf& h = Half[size_t(DisplaySide(side))];
  h.BibLabel.SetText(comp.Bib);
  h.NameLabel.SetText(name);
  h.TeamLabel.SetText(comp.Team);
  const int32_t c = CourseOf(side);
  const int32_t k = CourseRunCount(comp, c);
  // A competitor who is next to start gets only bib, name and team, even with earlier runs on this
  // course, as long as the dual-course screen is showing.
  const bool waiting = TimingScreenShowing(TimingScreen::DualCourse) &&
                       Hook(DualCourseScreenHooks.NextStarter, c, 0) == comp.Bib;
  if (k == 0 || waiting) {
    SetRunRowVisible(side, false);
    SetFinalRowVisible(side, false);
    h.FRank.SetText({});
    return;
  }
  ResultsCacheScope cache;
  SetRunRowVisible(side, true);
  const QString final = FormatResult(comp, kFinalRun);
  const int32_t finalRank = CalcRank(comp, slot, kFinalRun);
  // The word "result" is a marker and is not drawn: it asks for the time and rank of run k. Other
  // words are drawn as given, with rank 0, which RankInParens turns into an empty text.
  if (resultWord == QLatin1String("result"))
    ShowSideOnScoreboard(side, FormatCourseResult(comp, c, k), final, CalcCourseRank(comp, slot, c, k), finalRank);
  else
    ShowSideOnScoreboard(side, resultWord, final, 0, finalRank);
}

void TDualDSTiming::course(int32_t c, bool showing) {
  const char side = c == 1 ? 'L' : 'R';
  TDSTimingQueue& queue = c == 1 ? DualDSTimingQueue.Left : DualDSTimingQueue.Right;
  if (!showing) return;
  int32_t slot = 0;
  // While the queue holds an entry the course stops here, even if Tick gives no known bib; the
  // half then keeps what an earlier tick drew.
  if (queue.NumInQueue() > 0) {
    if (const CompType* comp = FindComp(queue.Tick(), slot))
      ShowSideCompetitor(side, slot, QStringLiteral("result"), FormatCompNameFit(*comp, 12));
    return;
  }
  if (const CompType* comp = FindComp(Hook(DualCourseScreenHooks.OnCourseBib, c, 7), slot)) {
    const int32_t k = CourseRunCount(*comp, c);
    const int32_t r = CourseRunIndex(*comp, c, k);
    int32_t s = 0;
    if (k >= 1 && r >= 1) {
      // Run indexes count from 1, hence r - 1 and the guard above. The seconds are whole: 12,999
      // ms gives 12. A run that is not under way, or has no start, leaves s at 0.
      const TimeType& run = comp->Results[size_t(r - 1)];
      // Across midnight the run is the difference within a day.
      if (run.Status == StatusUnderWayDual && run.Start != 0) s = MsOfDayDiff(NowMs(), run.SystemStart) / 1000;
    }
    ShowSideCompetitor(side, slot, DSRunningText(s), FormatCompNameFit(*comp, 12));
    return;
  }
  // A bib on course that matches no competitor must not fall through to the next starter, so the
  // hook's own answer is tested and not the failed lookup.
  if (Hook(DualCourseScreenHooks.OnCourseBib, c, 7).isEmpty()) {
    const CompType* comp = FindComp(Hook(DualCourseScreenHooks.NextStarter, c, 0), slot);
    if (comp != nullptr && Hook(DualCourseScreenHooks.NextStarter, c, 4).left(21).trimmed() == FormatCompName(*comp))
      ShowSideCompetitor(side, slot, {}, FormatCompNameFit(*comp, 12));
  }
}

void TDualDSTiming::Timer1Timer(bool showing) {
  try {
    course(1, showing);
    course(2, showing);
    auto colour = [](int32_t c) -> uint32_t {
      return DualCourseScreenHooks.CourseColour ? DualCourseScreenHooks.CourseColour(c) : 0;
    };
    const bool swapped = Swapped();
    Half[0].Colour = colour(swapped ? 2 : 1);
    Half[1].Colour = colour(swapped ? 1 : 2);
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TDualDSTiming::setLeaderCell(int32_t c, int col, int row, const QString& text) {
  // The comparison works as an exclusive or: course 1 unswapped and course 2 swapped both go to
  // the left grid, the other two cases to the right.
  const bool left = (c == 1) != Swapped();
  (left ? LeftLeadersGrid : RightLeadersGrid).SetCell(col, row, text);
}

void TDualDSTiming::LeadersTimerTimer() {
  try {
    ResultsCacheScope cache;
    for (int32_t c = 1; c <= 2; ++c) {
      const int rows = DualCourseScreenHooks.FinishedRowCount ? DualCourseScreenHooks.FinishedRowCount(c) : 0;
      // Row 0 holds the headings, so a row count of 4 fills rows 1 to 3. Six is the limit because
      // the grids have seven rows.
      for (int r = 1; r <= 6 && r < rows; ++r) {
        int32_t slot = 0;
        const CompType* comp = FindComp(Hook(DualCourseScreenHooks.FinishedBib, c, r).trimmed(), slot);
        if (comp == nullptr) continue;
        setLeaderCell(c, 0, r, comp->Bib);
        setLeaderCell(c, 1, r, QStringLiteral(" ") + FormatCompNameFit(*comp, 12));
        const int32_t k = CourseRunCount(*comp, c);
        if (k <= 0) continue;
        setLeaderCell(c, 2, r, MsToTimeText(CalcCourseResultTime(*comp, c, k), 12, 2));
        setLeaderCell(c, 3, r, RankInParens(CalcCourseRank(*comp, slot, c, k)));
        setLeaderCell(c, 4, r, MsToTimeText(CalcResultTime(*comp, kFinalRun), 12, 2));
        setLeaderCell(c, 5, r, RankInParens(CalcRank(*comp, slot, kFinalRun)));
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

// The exchange does not ask Swapped(), so it must run once per toggle; an extra call would put
// each course's text on the other course's half.
void TDualDSTiming::SwapSides() {
  try {
    // The whole halves change places, ranks and final rows too: a queued
    // finisher is drawn only on its first tick, so a rank left behind would
    // stand beside the other course's time for the rest of its display time.
    // The bars take their colours at the next tick.
    std::swap(Half[0], Half[1]);
    // The swap above moved the colours along with the halves; this one puts them back where they
    // were.
    std::swap(Half[0].Colour, Half[1].Colour);
    for (int r = 1; r <= 6; ++r)
      for (int c = 0; c < 6; ++c) {
        const QString left = LeftLeadersGrid.Cell(c, r);
        LeftLeadersGrid.SetCell(c, r, RightLeadersGrid.Cell(c, r));
        RightLeadersGrid.SetCell(c, r, left);
      }
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}
