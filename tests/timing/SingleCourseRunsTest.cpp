// Which run a slot times, and times across midnight.
#include "timing/SingleCourseFixture.h"

#include "core/Lib.h"

namespace {

// Checks that finishes, redraws and the maximum time act on the run a slot holds when one bib is
// on course twice, and that durations stay right across midnight. Times of day are in milliseconds
// and come from two sources: the values passed to StartReceived and FinishReceived, and the test
// clock, against which redraws and timer ticks measure. A test has to keep the two in step itself.
// Each screen test calls Open on its own, after setting any special clock, so that the form is
// shown at that time.
class SingleCourseRunsTest : public SingleCourseFixture {};

constexpr int32_t kDay = 86'400'000;
constexpr int32_t k2359_30 = kDay - 30'000;

// Results run from -43,200,000 to 43,199,999, so exactly half a day counts as backwards. From
// 23:59:30 to 35,000 the plain difference is -86,335,000; adding a day gives 65,000.
TEST(TimeOfDayDifferenceTest, IsTheSignedDifferenceWithinHalfADay) {
  struct Case {
    int32_t from, to, expected;
  } cases[] = {
      {k10h, k10h + 65'000, 65'000},
      {k10h + 65'000, k10h, -65'000},
      {k2359_30, 35'000, 65'000},
      {35'000, k2359_30, -65'000},
      {0, 43'199'999, 43'199'999},
      {0, 43'200'000, -43'200'000},
      {0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeOfDayDifference(c.from, c.to), c.expected) << c.from << " " << c.to;
  // A time past midnight gets a day added, here 86,435,000, so that finish minus start stays a
  // plain subtraction.
  EXPECT_EQ(TimeAfterStart(k2359_30, 35'000), kDay + 35'000);
  EXPECT_EQ(TimeAfterStart(k10h, k10h + 5), k10h + 5);
  EXPECT_EQ(TimeAfterStart(k10h, k10h - 5), k10h - 5) << "an earlier time stays as it is";
}

// The older slot finishes first: 10:00:50 closes run 1 after 50 s and run 2 moves up to slot 10.
// Then 10:01:10 less its start at 10:00:10 gives 60 s.
TEST_F(SingleCourseRunsTest, ABibStartedTwiceAndFinishedTwiceGivesEachRunItsOwnTime) {
  Open();
  StartAt(QStringLiteral("1"), k10h);
  StartAt(QStringLiteral("1"), k10h + 10'000);
  EXPECT_EQ(Slot(10), QStringLiteral("1"));
  EXPECT_EQ(Slot(9), QStringLiteral("1"));
  EXPECT_EQ(screen->OnCourseGrid.Cell(1, 11), QStringLiteral("Run 1"));
  EXPECT_EQ(screen->OnCourseGrid.Cell(1, 9), QStringLiteral("Run 2"));
  // Both slots show the same bib, so a redraw that found the run by bib alone could show one run
  // twice.
  screen->RefreshOnCourseRows();
  EXPECT_EQ(screen->OnCourseGrid.Cell(1, 11), QStringLiteral("Run 1")) << "the redraw keeps each slot's run";

  screen->FinishReceived(-1, k10h + 50'000);
  const CompType& c = Comp(QStringLiteral("1"));
  ASSERT_EQ(c.Results.size(), 2u);
  EXPECT_EQ(RunTime(c.Results[0]), 50'000);
  EXPECT_EQ(c.Results[0].Status, StatusTime);
  EXPECT_EQ(c.Results[1].Finish, 0);
  EXPECT_EQ(Slot(10), QStringLiteral("1")) << "only the finished slot leaves";
  EXPECT_EQ(screen->OnCourseGrid.Cell(1, 11), QStringLiteral("Run 2"));
  EXPECT_EQ(Log().mid(Log().size() - 2), QStringList({QStringLiteral("Finish 10:00:50.000 bib 1    run 1"),
                                                      QStringLiteral("Elapsed bib 1 run 1        50.00")}));

  screen->FinishReceived(-1, k10h + 70'000);
  EXPECT_EQ(RunTime(c.Results[1]), 60'000);
  EXPECT_EQ(RunTime(c.Results[0]), 50'000);
  EXPECT_EQ(Slot(10), QString());
}

TEST_F(SingleCourseRunsTest, TheFirstFinishOfABibStartedTwiceLeavesTheSecondRunItsPrecision) {
  Open();
  // Widened before multiplying, since 36,000,000 * 1000 does not fit in 32 bits. extra is the part
  // below a millisecond.
  const auto micros = [](int32_t ms, int64_t extra) { return int64_t(ms) * 1000 + extra; };
  screen->StartGrid.SetCell(0, 1, QStringLiteral("1"));
  screen->StartGridExit();
  screen->StartReceived(-1, k10h, k10h, micros(k10h, 500));
  screen->StartGrid.SetCell(0, 1, QStringLiteral("1"));
  screen->StartGridExit();
  screen->StartReceived(-1, k10h + 10'000, k10h + 10'000, micros(k10h + 10'000, 700));
  screen->FinishReceived(-1, k10h + 50'000, micros(k10h + 50'000, 0));
  // 10:00:10.0007 to 10:01:10.0003 is 59.9996 s; the timer's milliseconds
  // alone would make it a full minute (and run 1, 49.9995 s, 50.00).
  screen->FinishReceived(-1, k10h + 70'000, micros(k10h + 70'000, 300));
  const CompType& c = Comp(QStringLiteral("1"));
  ASSERT_EQ(c.Results.size(), 2u);
  // Hundredths are cut off, not rounded: 49.9995 s becomes 49.99.
  EXPECT_EQ(RunTime(c.Results[0]), 49'990);
  EXPECT_EQ(RunTime(c.Results[1]), 59'990) << "59.99, not 1:00.00";
}

TEST_F(SingleCourseRunsTest, TheMaximumTimeMarksTheSlotsOwnRunDnf) {
  Open();
  StartAt(QStringLiteral("1"), k10h);
  // The maximum is measured against the test clock, so the clock moves along with the starts. At
  // the redraw it reads 10:01:01: run 1 has lasted 61 s and is over 60, while run 2 has 11 s and
  // stays.
  AdvanceTestClock(50'000);
  StartAt(QStringLiteral("1"), k10h + 50'000);
  screen->SetMinMaxTimes(QString(), QStringLiteral("60"));
  AdvanceTestClock(11'000);
  screen->RefreshOnCourseRows();
  const CompType& c = Comp(QStringLiteral("1"));
  EXPECT_EQ(Log().last(), QStringLiteral("DNF bib 1 run 1"));
  EXPECT_EQ(screen->TrashGrid.Cell(1, 1), QStringLiteral("Run 1"));
  EXPECT_EQ(Slot(10), QStringLiteral("1"));
  EXPECT_EQ(screen->OnCourseGrid.Cell(1, 11), QStringLiteral("Run 2"));
  // 10:01:40 less run 2's start at 10:00:50 is 50 s; run 1 keeps its DNF.
  screen->FinishReceived(-1, k10h + 100'000);
  EXPECT_EQ(RunTime(c.Results[1]), 50'000);
  EXPECT_EQ(c.Results[0].Status, StatusDNF);
}

TEST_F(SingleCourseRunsTest, ARunAcrossMidnightKeepsItsLength) {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(23, 59, 30)));
  Open();
  screen->SetMinMaxTimes(QStringLiteral("60"), QStringLiteral("120"));
  StartAt(QStringLiteral("1"), k2359_30);
  SetTestClock(QDateTime(QDate(2026, 12, 22), QTime(0, 0, 10)));
  // The clock reads 00:00:10, 40 s after the start at 23:59:30, and the running time must show
  // that rather than a negative value.
  screen->RefreshOnCourseRows();
  EXPECT_EQ(screen->OnCourseGrid.Cell(6, 11), QStringLiteral("      40"));

  // 35 s after midnight is 65 s after the start: over the minimum.
  screen->FinishReceived(-1, 35'000);
  const CompType& c = Comp(QStringLiteral("1"));
  EXPECT_EQ(c.Results[0].Finish, kDay + 35'000);
  EXPECT_EQ(CalcResultTime(c, 1), 65'000);
  EXPECT_EQ(FormatResult(c, 1), QStringLiteral("  1:05.00"));
  EXPECT_EQ(Log().last(), QStringLiteral("Elapsed bib 1 run 1      1:05.00"));

  // A finish before the start by the same rule is refused by the minimum.
  StartAt(QStringLiteral("2"), 20'000);
  // This counts as 10 s before the start, not as nearly 24 hours after it, so it falls under the
  // minimum of 60 and bib 2 stays on course.
  screen->FinishReceived(-1, 10'000);
  EXPECT_EQ(Slot(10), QStringLiteral("2"));
  EXPECT_TRUE(Log().last().contains(QStringLiteral("ignored")));
}

TEST_F(SingleCourseRunsTest, TheMaximumTimeCountsAcrossMidnight) {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(23, 59, 30)));
  Open();
  screen->SetMinMaxTimes(QString(), QStringLiteral("120"));
  StartAt(QStringLiteral("1"), k2359_30);
  // Exactly 120 s after the start; one second more makes 121 and brings the DNF.
  SetTestClock(QDateTime(QDate(2026, 12, 22), QTime(0, 1, 30)));
  screen->RefreshOnCourseRows();
  EXPECT_EQ(Slot(10), QStringLiteral("1")) << "120 s is not over the maximum";
  SetTestClock(QDateTime(QDate(2026, 12, 22), QTime(0, 1, 31)));
  screen->RefreshOnCourseRows();
  EXPECT_EQ(Slot(10), QString());
  EXPECT_EQ(Log().last(), QStringLiteral("DNF bib 1 run 1"));
}

TEST_F(SingleCourseRunsTest, TheDaktronicsFollowAndFreezeRunAcrossMidnight) {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(23, 59, 59)));
  Open();
  StartAt(QStringLiteral("1"), kDay - 1000);
  screen->BibToDak = QStringLiteral("1");
  // Sets the last frame to 23:59:59.800. At 00:00:01 that is 1.2 s ago, and one frame goes out.
  screen->TimeToDak = kDay - 200;
  SetTestClock(QDateTime(QDate(2026, 12, 22), QTime(0, 0, 0, 500)));
  screen->RefreshOnCourseRows();
  EXPECT_TRUE(calls.filter(QStringLiteral("Dak 1")).isEmpty()) << "0.7 s since the last frame";
  SetTestClock(QDateTime(QDate(2026, 12, 22), QTime(0, 0, 1)));
  screen->RefreshOnCourseRows();
  EXPECT_EQ(calls.filter(QStringLiteral("Dak 1")), QStringList({QStringLiteral("Dak 1 1")}));

  // The freeze counts from the clock when the finish arrives, not from the finish time 00:00:02.
  // From 23:59:55 it is 11 s at 00:00:06, so the display moves on to bib 2, waiting at the start.
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(23, 59, 55)));
  screen->FinishReceived(-1, 2'000);
  screen->StartGrid.SetCell(0, 1, QStringLiteral("2"));
  screen->StartGridExit();
  SetTestClock(QDateTime(QDate(2026, 12, 22), QTime(0, 0, 4)));
  screen->SingleCourseTimerTimer();
  EXPECT_EQ(screen->BibToDak, QStringLiteral("1")) << "9 s of a 10 s freeze";
  SetTestClock(QDateTime(QDate(2026, 12, 22), QTime(0, 0, 6)));
  screen->SingleCourseTimerTimer();
  EXPECT_EQ(screen->BibToDak, QStringLiteral("2"));
}

}  // namespace
