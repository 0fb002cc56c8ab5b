// The dual-course digital scoreboard without its window, reading a
// stand-in of the dual-course screen's lists through its hooks: the two
// queues, the running clock, the word and digit rows, swapped sides, the
// course colours and the latest-finisher boards.

#include <gtest/gtest.h>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/TextGrid.h"
#include "devices/DSTimingQueue.h"
#include "timing/DualDSTiming.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "platform/Clock.h"
#include "core/TimingScreens.h"

namespace {

// Drives the two-course scoreboard through its form events and timer handlers, and checks the
// texts, colours and visibility left on its two halves. Racers are written straight into the
// global Race, while the on-course rows, next starters and finished lists come from text grids
// read through the screen's hooks. Finishers reach a half through the left or right queue, and a
// timer pass then draws them. Race, options, hooks, queue and clock are globals, so set-up fills
// them before the form is created and tear-down resets them.
constexpr int32_t k10h = 36'000'000;

class DualDSTimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeDual;
    RaceOptions.DualCourseOptionsRadio = 1;  // combined of both courses
    InitTimingData(TimingHub.TimingData);
    TimingHub.TimingData.SBDT = 10;
    // The grids are read when a hook is called, so a test can change a cell or the swapped flag
    // after the form is open and see it at the next refresh. Starters and finishers begin at row
    // 1.
    DualCourseScreenHooks.OnCourseBib = [this](int32_t c, int row) { return onCourse[c].Cell(0, row); };
    DualCourseScreenHooks.NextStarter = [this](int32_t c, int col) { return start[c].Cell(col, 1); };
    DualCourseScreenHooks.FinishedRowCount = [this](int32_t c) { return finished[c].RowCount(); };
    DualCourseScreenHooks.FinishedBib = [this](int32_t c, int row) { return finished[c].Cell(0, row); };
    DualCourseScreenHooks.CourseColour = [](int32_t c) { return c == 1 ? 0x0000FFu : 0xFF0000u; };
    DualCourseScreenHooks.SwapLeftRight = [this] { return swapped; };
    SetTimingScreenShowing(TimingScreen::DualCourse, true);
    ds = std::make_unique<TDualDSTiming>();
    ds->FormCreate();
    ds->FormShow();
  }
  void TearDown() override {
    // The lambdas captured this fixture, so they must go before it is destroyed. The queue is
    // replaced further down so that waiting bibs or a changed showing state don't reach the next
    // test.
    DualCourseScreenHooks = DualCourseScreenHooksType{};
    SetTimingScreenShowing(TimingScreen::DualCourse, false);
    DualDSTimingQueue = TDualDSTimingQueue{};
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    InitTimingData(TimingHub.TimingData);
    ClearTestClock();
    ErrorLogEnabled = false;
  }
  // A racer with one run on each course given (ms, or -status), course 1
  // first.
  static int32_t Add(const QString& bib, const QString& last, std::initializer_list<std::pair<int32_t, int32_t>> runs) {
    int32_t slot = 0;
    AddCompetitor(bib, slot);
    CompType& c = Race.Comps[slot];
    c.FirstName = QStringLiteral("Bo");
    c.LastName = last;
    c.Team = QStringLiteral("Pine");
    for (auto [course, ms] : runs) {
      // The index returned counts from 1, hence i - 1 below, while courses are stored from 0:
      // course 2 becomes 1.
      const int32_t i = AppendTimeRecord(c);
      TimeType& r = c.Results[size_t(i - 1)];
      r.Course = course - 1;
      r.Start = r.SystemStart = k10h - 300'000;
      // A negative number carries a status, not a time: -StatusDNF is stored as StatusDNF and the
      // run gets no finish.
      if (ms < 0) {
        r.Status = -ms;
        continue;
      }
      r.Status = StatusTime;
      r.Finish = r.Start + ms;
    }
    return slot;
  }
  // Joins the texts of eight cells, counted from 1, so that a time can be compared as one string,
  // leading blanks included. Hidden cells are read too, so visibility needs its own check.
  QString Row(int half, bool final) const {
    QString t;
    for (int i = 1; i <= 8; ++i) t += (final ? ds->Half[size_t(half)].F : ds->Half[size_t(half)].R)[size_t(i)].Text;
    return t;
  }
  void Tick() { ds->Timer1Timer(true); }

  TextGrid onCourse[3] = {TextGrid(10, 8), TextGrid(10, 8), TextGrid(10, 8)};
  TextGrid start[3] = {TextGrid(10, 2), TextGrid(10, 2), TextGrid(10, 2)};
  TextGrid finished[3] = {TextGrid(10, 1), TextGrid(10, 8), TextGrid(10, 8)};
  bool swapped = false;
  std::unique_ptr<TDualDSTiming> ds;
};

TEST_F(DualDSTimingTest, EachCoursesFinisherShowsOnItsHalfAndSwapsWithTheScreensItem) {
  // Runs of 41.230 and 42.000 add up to 83.230 s, so the final row reads 1:23.23.
  Add(QStringLiteral("11"), QStringLiteral("Alm"), {{1, 41'230}, {2, 42'000}});
  Add(QStringLiteral("12"), QStringLiteral("Ek"), {{2, -StatusDNF}});
  DualDSTimingQueue.LeftAddToQueue(QStringLiteral("11"));
  DualDSTimingQueue.RightAddToQueue(QStringLiteral("12"));
  Tick();
  EXPECT_EQ(ds->Half[0].BibLabel.Text, QStringLiteral("11"));
  EXPECT_EQ(ds->Half[0].TeamLabel.Text, QStringLiteral("Pine"));
  EXPECT_EQ(Row(0, false), QStringLiteral("   41.23"));
  EXPECT_EQ(ds->Half[0].RRank.Text, QStringLiteral("(1)"));
  EXPECT_EQ(Row(0, true), QStringLiteral(" 1:23.23"));
  EXPECT_TRUE(ds->Half[0].F[1].Visible);
  // A run DNF is a word; the final row has no word mode.
  EXPECT_EQ(ds->Half[1].BibLabel.Text, QStringLiteral("12"));
  EXPECT_FALSE(ds->Half[1].R[1].Visible);
  EXPECT_TRUE(ds->Half[1].ST1.Visible);
  EXPECT_EQ(ds->Half[1].ST1.Text, QStringLiteral("DNF"));
  EXPECT_EQ(ds->Half[0].Colour, 0x0000FFu);
  EXPECT_EQ(ds->Half[1].Colour, 0xFF0000u);

  swapped = true;
  // The swap must move what is already drawn at once, without a timer pass; the Tick further down
  // shows that a redraw keeps the new sides.
  ds->SwapSides();
  EXPECT_EQ(ds->Half[1].BibLabel.Text, QStringLiteral("11"));
  EXPECT_EQ(ds->Half[0].BibLabel.Text, QStringLiteral("12"));
  // Each time keeps its own rank and final beside it on its new half.
  EXPECT_EQ(ds->Half[1].RRank.Text, QStringLiteral("(1)"));
  EXPECT_EQ(Row(1, true), QStringLiteral(" 1:23.23"));
  EXPECT_TRUE(ds->Half[0].ST1.Visible);
  EXPECT_FALSE(ds->Half[0].F[1].Visible);
  Tick();
  EXPECT_EQ(ds->Half[1].RRank.Text, QStringLiteral("(1)"));
  EXPECT_EQ(ds->Half[0].Colour, 0xFF0000u);
  ClearRace(Race);
  Add(QStringLiteral("11"), QStringLiteral("Alm"), {{1, 41'230}});
  Add(QStringLiteral("12"), QStringLiteral("Ek"), {{2, 40'000}, {1, -StatusDNF}});
  DualDSTimingQueue.Clear();
  // Bib 12 has a result on both courses, but the left queue stands for course 1, so its DNF is
  // shown and not the 40.00 of course 2.
  DualDSTimingQueue.LeftAddToQueue(QStringLiteral("12"));
  Tick();
  // The left course's finisher is drawn on the right half; its final is
  // none (one course only), so that row hides.
  EXPECT_EQ(ds->Half[1].BibLabel.Text, QStringLiteral("12"));
  EXPECT_EQ(ds->Half[1].ST1.Text, QStringLiteral("DNF"));
  EXPECT_EQ(ds->Half[0].Colour, 0xFF0000u);
  EXPECT_EQ(ds->Half[1].Colour, 0x0000FFu);
}

TEST_F(DualDSTimingTest, TheRacerOnCourseShowsARunningClockAndTheWaitingStarterNoRows) {
  const int32_t slot = Add(QStringLiteral("21"), QStringLiteral("Ström"), {});
  CompType& c = Race.Comps[slot];
  const int32_t i = AppendTimeRecord(c);
  c.Results[size_t(i - 1)].Status = StatusUnderWayDual;
  // 45.2 s before the test clock's 10:00. A running time shows whole seconds with the hundredths
  // blank, so 45.2 s reads 45 and, 20 s later, 65.2 s reads 1:05.
  c.Results[size_t(i - 1)].Start = c.Results[size_t(i - 1)].SystemStart = k10h - 45'200;
  onCourse[1].SetCell(0, 7, QStringLiteral("21"));
  Tick();
  EXPECT_EQ(ds->Half[0].NameLabel.Text, FormatCompNameFit(c, 12));
  EXPECT_EQ(Row(0, false), QStringLiteral("   45.  "));
  EXPECT_FALSE(ds->Half[0].F[1].Visible);
  AdvanceTestClock(20'000);
  Tick();
  EXPECT_EQ(Row(0, false), QStringLiteral(" 1:05.  "));
  // Started 30 s before midnight, 35 s after it the clock reads 1:05 too.
  c.Results[size_t(i - 1)].Start = c.Results[size_t(i - 1)].SystemStart = 86'400'000 - 30'000;
  // The start is at 86,370,000 ms and the clock at 35,000 ms, so a plain difference is negative;
  // one day added gives 65 s.
  SetTestClock(QDateTime(QDate(2026, 12, 22), QTime(0, 0, 35)));
  Tick();
  EXPECT_EQ(Row(0, false), QStringLiteral(" 1:05.  "));

  // Nobody on course 2: its next starter, without rows while waiting.
  Add(QStringLiteral("22"), QStringLiteral("Vik"), {{2, 50'000}});
  // Bib 22 already has a 50.00 on this course, so the hidden rows prove that an old time is not
  // shown for a racer still waiting.
  start[2].SetCell(0, 1, QStringLiteral("22"));
  start[2].SetCell(4, 1, QStringLiteral("Bo Vik"));
  Tick();
  EXPECT_EQ(ds->Half[1].BibLabel.Text, QStringLiteral("22"));
  EXPECT_FALSE(ds->Half[1].R[1].Visible);
  EXPECT_FALSE(ds->Half[1].F[1].Visible);
}

TEST_F(DualDSTimingTest, TheBoardsMirrorTheLatestFinishersOfEachCourse) {
  Add(QStringLiteral("31"), QStringLiteral("Ahl"), {{1, 40'000}, {2, 41'000}});
  Add(QStringLiteral("32"), QStringLiteral("Bly"), {{2, 39'500}});
  finished[1].SetRowCount(2);
  // The leading blank must be gone on the board. Row 0 is not a finisher: a row count of 2 means
  // one finisher, 3 means two.
  finished[1].SetCell(0, 1, QStringLiteral(" 31"));
  finished[2].SetRowCount(3);
  finished[2].SetCell(0, 1, QStringLiteral("32"));
  finished[2].SetCell(0, 2, QStringLiteral("31"));
  ds->LeadersTimerTimer();
  EXPECT_EQ(ds->LeftLeadersGrid.Cell(0, 1), QStringLiteral("31"));
  EXPECT_EQ(ds->LeftLeadersGrid.Cell(2, 1).trimmed(), QStringLiteral("40.00"));
  EXPECT_EQ(ds->LeftLeadersGrid.Cell(3, 1), QStringLiteral("(1)"));
  EXPECT_EQ(ds->LeftLeadersGrid.Cell(4, 1).trimmed(), QStringLiteral("1:21.00"));
  EXPECT_EQ(ds->RightLeadersGrid.Cell(0, 1), QStringLiteral("32"));
  EXPECT_EQ(ds->RightLeadersGrid.Cell(3, 1), QStringLiteral("(1)"));
  EXPECT_EQ(ds->RightLeadersGrid.Cell(5, 1), QString());  // no final with one course
  EXPECT_EQ(ds->RightLeadersGrid.Cell(3, 2), QStringLiteral("(2)"));
  swapped = true;
  // The boards change sides at once, and the next timer pass must fill them on the swapped sides
  // as well.
  ds->SwapSides();
  EXPECT_EQ(ds->LeftLeadersGrid.Cell(0, 1), QStringLiteral("32"));
  ds->LeadersTimerTimer();
  EXPECT_EQ(ds->RightLeadersGrid.Cell(0, 1), QStringLiteral("31"));
  EXPECT_EQ(ds->LeftLeadersGrid.Cell(0, 2), QStringLiteral("31"));
}

TEST_F(DualDSTimingTest, QueuedFinishersAreGoneWhenTheWindowShowsAgain) {
  DualDSTimingQueue.LeftAddToQueue(QStringLiteral("1"));
  DualDSTimingQueue.RightAddToQueue(QStringLiteral("2"));
  // While not showing, the queue takes no bib: the right side still counts 1 after 3 is offered.
  // FormShow then empties both sides, so earlier finishers are not played back.
  DualDSTimingQueue.SetShowing(false);
  DualDSTimingQueue.RightAddToQueue(QStringLiteral("3"));
  EXPECT_EQ(DualDSTimingQueue.Right.NumInQueue(), 1);
  ds->FormShow();
  EXPECT_EQ(DualDSTimingQueue.Left.NumInQueue(), 0);
  EXPECT_EQ(DualDSTimingQueue.Right.NumInQueue(), 0);
}

}  // namespace
