/*
 * Tests the competitor grid against the global Race and RaceOptions: the columns each race type
 * gives, the text a competitor's slot puts in them, sorting by a heading click, and how
 * TCompGridData keeps its cells in step. The first fixture calls the layout functions directly, so
 * a test sets options and competitors first and then asks for headings or a row. The second
 * derives from it, owns a grid and steps the refresher by hand, watching cell writes and row
 * selections through hooks. Because the state is global, SetUp and TearDown reset the flags, the
 * clock and the timing screen.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/Lib.h"
#include "core/RaceFile.h"
#include "core/RaceFixture.h"
#include "core/Sort.h"
#include "mainwindow/CompGridData.h"
#include "mainwindow/CompGridLayout.h"
#include "platform/Clock.h"
#include "core/TimingScreens.h"

namespace {
// Cells and headings are indexed from 0 here, but competitor slots run from 1 to Race.NumComps.
class CompGridTest : public RaceFixture {
 protected:
  void SetUp() override {
    RaceFixture::SetUp();
    // These two are globals of their own. A value left by another test could otherwise decide
    // whether the refresher runs or whether a row gets selected.
    FileBusy = false;
    RaceLoadedTime = QDateTime();
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT has ended the test early, so a timing screen left showing
    // or a fixed clock does not reach the next test.
    SetTimingScreenShowing(TimingScreen::SingleCourse, false);
    ClearTestClock();
    RaceFixture::TearDown();
  }

  static QStringList Headings() {
    QStringList h;
    for (const GridColumnType& c : GridColumnsForRaceType()) h << c.Heading;
    return h;
  }
  static std::vector<int32_t> Widths() {
    std::vector<int32_t> w;
    for (const GridColumnType& c : GridColumnsForRaceType()) w.push_back(c.Width);
    return w;
  }
  static QStringList Hints() {
    QStringList h;
    for (const GridColumnType& c : GridColumnsForRaceType()) h << c.Hint;
    return h;
  }
  // Asks for exactly as many cells as the current race type has columns, 13 for a single course
  // and 8 for a rolling drag race, so the options must be set before the call.
  static QStringList Row(int32_t slot) {
    QStringList cells;
    CompGridRowTexts(slot, int32_t(GridColumnsForRaceType().size()), cells);
    return cells;
  }
  // Lists the bibs in slot order, which is the order a sort changes.
  static QStringList Bibs() {
    QStringList b;
    for (int32_t k = 1; k <= Race.NumComps; ++k) b << Race.Comps[k].Bib;
    return b;
  }
};

TEST_F(CompGridTest, EachRaceTypeHasItsHeadingsAndWidths) {
  struct Case {
    int32_t raceType;
    int32_t singleMethod;
    int32_t dualMethod;
    bool drag;
    QStringList headings;
    std::vector<int32_t> widths;
  };
  // Single and dual races share one set of thirteen columns and differ only in headings 7 and 8,
  // which follow the scoring method. Cross-country also has thirteen, but a second column with a
  // blank heading moves the name to index 5, and three time columns follow at 7 to 9. The rolling
  // drag race has its own eight.
  const std::vector<Case> cases = {
      {0, 1, 1, false,
       {"  Bib", "  Class", "  Team", "", "    Name", "  Hometown", " #Runs", " 1st Result", " 2nd Result",
        " Final Result", "", "Points", "Team *=used"},
       {30, 50, 50, 20, 120, 70, 30, 65, 65, 65, 70, 40, 60}},
      {0, 10, 1, false,
       {"  Bib", "  Class", "  Team", "", "    Name", "  Hometown", " #Runs", " Best of runs 1&2", " Best of runs 3&4",
        " Final Result", "", "Points", "Team *=used"},
       {30, 50, 50, 20, 120, 70, 30, 65, 65, 65, 70, 40, 60}},
      {1, 1, 1, false,
       {"  Bib", "  Class", "  Team", "", "    Name", "  Hometown", " #Runs", " First on Red", " First on Blue",
        " Final Result", "", "Points", "Team *=used"},
       {30, 50, 50, 20, 120, 70, 30, 65, 65, 65, 70, 40, 60}},
      {1, 1, 3, false,
       {"  Bib", "  Class", "  Team", "", "    Name", "  Hometown", " #Runs", " Best on Red", " Best on Blue",
        " Final Result", "", "Points", "Team *=used"},
       {30, 50, 50, 20, 120, 70, 30, 65, 65, 65, 70, 40, 60}},
      {2, 1, 1, false,
       {"  Bib", "  Class", "  Team", "", "", "    Name", "  Hometown", " Assigned St", "    Start", "   Elapsed", "",
        "Points", "Team *=used"},
       {30, 50, 40, 40, 20, 110, 70, 70, 70, 70, 70, 40, 60}},
      {1, 1, 1, true,
       {"Number", " Driver", " Class", " Team", " Runs", " Entry Speed", " Time", " Exit Speed"},
       {50, 150, 70, 70, 30, 70, 50, 70}},
  };
  for (const Case& c : cases) {
    // Each case sets all four options, because a value would otherwise carry over from the case
    // before. The drag flag matters most: it turns a dual race's thirteen columns into eight.
    RaceOptions.RaceTypeRadio = c.raceType;
    RaceOptions.SingleCourseOptionsRadio = c.singleMethod;
    RaceOptions.DualCourseOptionsRadio = c.dualMethod;
    RaceOptions.RollingDragRaceCheckBox = c.drag;
    EXPECT_EQ(c.headings, Headings()) << c.raceType << "/" << c.singleMethod << "/" << c.dualMethod;
    EXPECT_EQ(c.widths, Widths()) << c.raceType;
  }
}

TEST_F(CompGridTest, OptionalHeadingsAndHintsFollowTheOptions) {
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  RaceOptions.ClassUsed = false;
  RaceOptions.GenderUsed = true;
  RaceOptions.Custom1Used = true;
  RaceOptions.Custom1Edit = QStringLiteral("Club");
  RaceOptions.TeamScoringCheckBox = true;
  RaceOptions.TeamScoringMethodCombo = kTeamMethodUSCSA;
  // An unused class leaves an empty hint at index 1 and does not remove the column, so the indices
  // after it stay the same for every choice of options. The last two hints are empty because those
  // columns cannot be sorted by.
  EXPECT_EQ(QStringList({"Sort by Bib", "", "Sort by   Team", "Sort by Gender", "Sort by Name", "Sort by Hometown",
                         "Sort by #Runs", "Sort by 1st Result", "Sort by 2ndt Result", "Sort by Final Result",
                         "Sort by Club", "", ""}),
            Hints());
  const QStringList h = Headings();
  EXPECT_EQ(QString(), h[1]);
  EXPECT_EQ(QStringLiteral("Gender"), h[3]);
  EXPECT_EQ(QStringLiteral("Club"), h[10]);
  // With the USCSA team method column 11 is headed Ghosts where it otherwise says Points.
  EXPECT_EQ(QStringLiteral("Ghosts"), h[11]);

  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  RaceOptions.DualCourseOptionsRadio = 4;
  RaceOptions.Course1Edit = QStringLiteral("Green");
  // The name given to course 1 replaces Red in the hint. Course 2 is not renamed here and stays
  // Blue.
  EXPECT_EQ(QStringLiteral("Sort by Best on Green"), Hints()[7]);
  EXPECT_EQ(QStringLiteral("Sort by Best on Blue"), Hints()[8]);
}

TEST_F(CompGridTest, ExtraWidthIsDealtOutColumnByColumn) {
  const std::vector<int32_t> base = {30, 50, 50};
  EXPECT_EQ(base, ResizedColumnWidths(base, 800));
  EXPECT_EQ(base, ResizedColumnWidths(base, 640));
  // Widths are kept up to 800, and what lies beyond is dealt out one unit at a time from the left.
  // 801 gives one unit to the first column. 811 leaves 11 for three columns: three full rounds use
  // 9 and the first two columns take the other 2, so 30, 50, 50 grow by 4, 4 and 3.
  EXPECT_EQ(std::vector<int32_t>({31, 50, 50}), ResizedColumnWidths(base, 801));
  EXPECT_EQ(std::vector<int32_t>({34, 54, 53}), ResizedColumnWidths(base, 811));
}

TEST_F(CompGridTest, SingleCourseRowShowsRunsWithRanksAndFinal) {
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  RaceOptions.GenderUsed = true;
  const int32_t a = Add(QStringLiteral("7"), QStringLiteral("U16"), QStringLiteral("F"));
  Race.Comps[a].FirstName = QStringLiteral("Ada");
  Race.Comps[a].LastName = QStringLiteral("Berg");
  Race.Comps[a].Team = QStringLiteral("Vik");
  Race.Comps[a].Address.City = QStringLiteral("Ore");
  Race.Comps[a].Address.State = QStringLiteral("VT");
  SetRuns(a, {T(61'230), T(60'000)});
  const int32_t b = Add(QStringLiteral("8"), QString(), QStringLiteral("F"));
  // This competitor is here for the ranks. 59.000 beats 61.230, which makes the first one second
  // in run 1, and the DNF leaves it first in run 2.
  SetRuns(b, {T(59'000), DNF()});
  const QStringList row = Row(a);
  ASSERT_EQ(13, row.size());
  EXPECT_EQ(QStringLiteral("7"), row[0]);
  EXPECT_EQ(QStringLiteral("U16"), row[1]);
  EXPECT_EQ(QStringLiteral("Vik"), row[2]);
  EXPECT_EQ(QStringLiteral("  F"), row[3]);
  EXPECT_EQ(QStringLiteral("Ada Berg"), row[4]);
  EXPECT_EQ(QStringLiteral("Ore, VT"), row[5]);
  EXPECT_EQ(QStringLiteral("   2"), row[6]);
  // The expected text comes from the same formatter the row uses, so these lines check which run
  // lands in which column. The ranks are checked separately below.
  EXPECT_EQ(FormatResultWithRank(Race.Comps[a], a, 1), row[7]);
  EXPECT_EQ(FormatResultWithRank(Race.Comps[a], a, 2), row[8]);
  EXPECT_EQ(FormatResultWithRank(Race.Comps[a], a, kFinalRun), row[9]);
  EXPECT_TRUE(row[7].contains(QStringLiteral("(2)"))) << S(row[7]);
  EXPECT_TRUE(row[8].contains(QStringLiteral("(1)"))) << S(row[8]);
  EXPECT_EQ(QString(), row[10]);
  EXPECT_EQ(QString(), row[12]);
  // A competitor without runs gets four blanks in the #Runs column, neither a 0 nor an empty
  // string.
  EXPECT_EQ(QStringLiteral("    "), Row(Add(QStringLiteral("9")))[6]);
}

TEST_F(CompGridTest, BestOfPairsShowsTheBetterRunOfEachPair) {
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  RaceOptions.SingleCourseOptionsRadio = 10;
  const int32_t a = Add(QStringLiteral("1"));
  // In the first pair 49.000 beats 50.000, so run 2 is shown. In the second pair run 3 is a DNF,
  // so run 4 is shown although it is slower than both earlier times.
  SetRuns(a, {T(50'000), T(49'000), DNF(), T(52'000)});
  const int32_t b = Add(QStringLiteral("2"));
  // Run 4 does not exist here, so the second pair falls to run 3 alone.
  SetRuns(b, {DNF(), T(55'000), T(51'000)});
  const int32_t c = Add(QStringLiteral("3"));
  // The first run of a pair can win as well: 48.000 beats 49.000.
  SetRuns(c, {T(48'000), T(49'000)});
  EXPECT_EQ(FormatResultWithRank(Race.Comps[a], a, 2), Row(a)[7]);
  EXPECT_EQ(FormatResultWithRank(Race.Comps[a], a, 4), Row(a)[8]);
  EXPECT_EQ(FormatResultWithRank(Race.Comps[b], b, 2), Row(b)[7]);
  EXPECT_EQ(FormatResultWithRank(Race.Comps[b], b, 3), Row(b)[8]);
  EXPECT_EQ(FormatResultWithRank(Race.Comps[c], c, 1), Row(c)[7]);
}

TEST_F(CompGridTest, DualRowShowsCountsAndCourseResults) {
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  const int32_t a = Add(QStringLiteral("1"));
  // Runs store their course as 0 or 1, while the formatter calls below count courses from 1. One
  // run on the first course and two on the second give the text 1+2=3.
  SetRuns(a, {T(30'000, 0), T(31'000, 1), T(29'000, 1)});
  QStringList row = Row(a);
  EXPECT_EQ(QStringLiteral(" 1+2=3"), row[6]);
  EXPECT_EQ(FormatCourseResultWithRank(Race.Comps[a], a, 1, 1), row[7]);
  EXPECT_EQ(FormatCourseResultWithRank(Race.Comps[a], a, 2, 1), row[8]);
  // The "best" methods show the best time run on each course.
  RaceOptions.DualCourseOptionsRadio = 2;
  row = Row(a);
  // The second course has 31.000 and then 29.000, so its best is the second run on that course,
  // hence the final 2.
  EXPECT_EQ(FormatCourseResultWithBestRank(Race.Comps[a], a, 2, 2), row[8]);
  // A course without a time shows its first run.
  const int32_t b = Add(QStringLiteral("2"));
  SetRuns(b, {DNF(0), T(33'000, 1)});
  EXPECT_EQ(FormatCourseResultWithRank(Race.Comps[b], b, 1, 1), Row(b)[7]);
}

TEST_F(CompGridTest, CrossCountryRowShowsAssignedStartStartAndElapsed) {
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  RaceOptions.DistanceUsed = true;
  // With both options on, the Hometown column shows the member number, which is why cell 6 is
  // checked against U123.
  RaceOptions.USCSACheckBox = RaceOptions.USCSAShowNumCheckBox = true;
  const int32_t a = Add(QStringLiteral("11"), QStringLiteral("M40"));
  Race.Comps[a].Distance = QStringLiteral("10K");
  Race.Comps[a].Member = QStringLiteral("U123");
  TimeType r = T(1'800'000);
  // 36,000,000 ms is 10 x 3600 x 1000, ten hours after midnight.
  r.AssignedStart = 36'000'000;
  SetRuns(a, {r});
  const QStringList row = Row(a);
  EXPECT_EQ(QStringLiteral("M40"), row[1]);
  EXPECT_EQ(QStringLiteral("10K"), row[3]);
  EXPECT_EQ(QString(), row[4]);
  EXPECT_EQ(QStringLiteral("U123"), row[6]);
  EXPECT_EQ(MsToTimeText(36'000'000, 12, 1), row[7]);
  EXPECT_EQ(MsToTimeText(36'000'000, 12, 3), row[8]);
  EXPECT_EQ(FormatResultWithRank(Race.Comps[a], a, 1), row[9]);
  const QStringList empty = Row(Add(QStringLiteral("12")));
  EXPECT_EQ(QString(), empty[7]);
  EXPECT_EQ(QString(), empty[9]);
}

TEST_F(CompGridTest, DragRowShowsSpeedsOfTheLastRunAndNothingBeyondItsColumns) {
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  RaceOptions.RollingDragRaceCheckBox = true;
  RaceOptions.Custom1Used = true;
  const int32_t a = Add(QStringLiteral("44"), QStringLiteral("Stock"));
  Race.Comps[a].FirstName = QStringLiteral("Kim");
  Race.Comps[a].Custom1 = QStringLiteral("x");
  // The last run is a DNS. It still counts in 2+0=2, and the Time column shows this run, not the
  // earlier 12.000.
  TimeType started = T(0);
  started.Status = StatusDNS;
  SetRuns(a, {T(12'000, 0), started});
  QStringList cells;
  // Asks for 13 cells, more than the eight drag columns, where Row() would ask for 8. The surplus
  // cells must exist and be empty, even though the custom field is in use and filled.
  CompGridRowTexts(a, 13, cells);
  EXPECT_EQ(QStringLiteral(" 2+0=2"), cells[4]);
  EXPECT_EQ(FormatResultWithRank(Race.Comps[a], a, 2), cells[6]);
  for (int k = 8; k <= 12; ++k) EXPECT_EQ(QString(), cells[k]) << k;
  EXPECT_EQ(QStringLiteral("44"), cells[0]);
  EXPECT_EQ(QStringLiteral("Stock"), cells[2]);
}

TEST_F(CompGridTest, TeamColumnShowsTotalRankAndCountedMarks) {
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  RaceOptions.TeamScoringCheckBox = true;
  RaceOptions.TeamScoringMethodCombo = kTeamMethodOregon;
  const int32_t a = Add(QStringLiteral("1"));
  Race.Comps[a].TeamScore.Rank = 2;
  Race.Comps[a].TeamScore.Counted = true;
  Race.Comps[a].TeamScore.Run2Counted = false;
  // The cell ends with the rank in brackets and a mark for each run under this method: a star for
  // a counted one and a dash for one that is not. The total stands before that and is left out of
  // the check.
  EXPECT_TRUE(Row(a)[12].endsWith(QStringLiteral(" (2) *-"))) << S(Row(a)[12]);
  RaceOptions.TeamScoringMethodCombo = kTeamMethodUserDefined;
  RaceOptions.TeamScoreTotalAverageCombo = QStringLiteral("Total Points");
  // No final result: not marked under total points.
  EXPECT_TRUE(Row(a)[12].endsWith(QStringLiteral(" (2)"))) << S(Row(a)[12]);
  // Two timed runs give a final result, and only then does the counted mark appear.
  SetRuns(a, {T(40'000), T(41'000)});
  EXPECT_TRUE(Row(a)[12].endsWith(QStringLiteral(" (2) *"))) << S(Row(a)[12]);
  // Rank 0 means the team has no placing, and the whole cell goes blank, total included.
  Race.Comps[a].TeamScore.Rank = 0;
  EXPECT_EQ(QString(), Row(a)[12]);
}

TEST_F(CompGridTest, HeadingClickSortsAscendingThenDescending) {
  for (const char* bib : {"3", "1", "2"}) Add(QString::fromLatin1(bib));
  // The heading is passed as the grid holds it, leading blanks included. The later call with plain
  // Bib reaches the same sort.
  EXPECT_TRUE(CompGridHeadingSort(QStringLiteral("  Bib"), 1, 3));
  EXPECT_EQ(QStringList({"1", "2", "3"}), Bibs());
  EXPECT_TRUE(CompGridHeadingSort(QStringLiteral("  Bib"), 1, 3));
  EXPECT_EQ(QStringList({"3", "2", "1"}), Bibs());
  EXPECT_TRUE(CompGridHeadingSort(QStringLiteral("  Bib"), 1, 3));
  EXPECT_EQ(QStringList({"1", "2", "3"}), Bibs());
  // A block sorts only its own slots.
  EXPECT_TRUE(CompGridHeadingSort(QStringLiteral("Bib"), 2, 3));
  // This is the fourth click in a row, so it sorts descending: slots 2 and 3 change from 2, 3 to
  // 3, 2 while slot 1 keeps its bib.
  EXPECT_EQ(QStringList({"1", "3", "2"}), Bibs());
  // Headings that are not in the table do nothing.
  EXPECT_FALSE(CompGridHeadingSort(QStringLiteral("Team *=used"), 1, 3));
  EXPECT_FALSE(CompGridHeadingSort(QStringLiteral("Points"), 1, 3));
  EXPECT_FALSE(CompGridHeadingSort(QString(), 1, 3));
  EXPECT_EQ(QStringList({"1", "3", "2"}), Bibs());
}

TEST_F(CompGridTest, HeadingTableReachesEverySort) {
  // Each of these puts bib 2 first.
  for (const char* heading : {"First on Red", "Best on Red", "Club", "1st Result"}) {
    // The race is rebuilt for each heading, so bib 2 always starts in slot 2 and only a working
    // sort can bring it to slot 1.
    ClearRace(Race);
    RaceOptions.RaceTypeRadio = kRaceTypeDual;
    RaceOptions.Custom1Used = true;
    // The blanks around the name must not keep a click on Club from matching it.
    RaceOptions.Custom1Edit = QStringLiteral(" Club ");
    const int32_t x = Add(QStringLiteral("1"));
    const int32_t y = Add(QStringLiteral("2"));
    // Bib 2 wins on the first course and in run 1 (45.000 against 50.000) but loses on the second
    // course (42.000 against 40.000). A heading that sorted by the wrong course would leave bib 1
    // in front.
    SetRuns(x, {T(50'000, 0), T(40'000, 1)});
    SetRuns(y, {T(45'000, 0), T(42'000, 1)});
    Race.Comps[x].Custom1 = QStringLiteral("B");
    Race.Comps[y].Custom1 = QStringLiteral("A");
    EXPECT_TRUE(CompGridHeadingSort(QString::fromLatin1(heading), 1, 2)) << heading;
    EXPECT_EQ(QStringLiteral("2"), Race.Comps[1].Bib) << heading;
  }
  EXPECT_TRUE(IsSortableHeading(QStringLiteral(" First on Blue")));
  // Elapsed and Assigned St belong to cross-country, yet they are accepted while the race is still
  // set to dual: the table does not depend on the race type.
  EXPECT_TRUE(IsSortableHeading(QStringLiteral("   Elapsed")));
  EXPECT_TRUE(IsSortableHeading(QStringLiteral("Assigned St")));
  EXPECT_FALSE(IsSortableHeading(QStringLiteral("First on Green")));
  EXPECT_EQ(QStringLiteral("Click to sort all competitors by Name"),
            HeadingSortHint(QStringLiteral("    Name"), false));
  EXPECT_EQ(QStringLiteral("Click to sort the current block by Bib"), HeadingSortHint(QStringLiteral("  Bib"), true));
  EXPECT_EQ(QString(), HeadingSortHint(QStringLiteral("Team *=used"), true));
}

TEST_F(CompGridTest, BlockIsTheSelectionOfSeveralRowsElseTheWholeList) {
  for (int k = 1; k <= 6; ++k) Add(QString::number(k));
  // First and last both 0 stand for no selection, and the block is then slots 1 to NumComps.
  BlockSelectionFirst = BlockSelectionLast = 0;
  EXPECT_EQ(1, StartOfBlock());
  EXPECT_EQ(6, EndOfBlock());
  BlockSelectionFirst = 2;
  BlockSelectionLast = 4;
  EXPECT_EQ(2, StartOfBlock());
  EXPECT_EQ(4, EndOfBlock());
}

// ------------------------------------------------------------- refresher

class CompGridRefresherTest : public CompGridTest {
 protected:
  TCompGridData grid;
  int cellWrites = 0;
  QList<int32_t> selected;
  void SetUp() override {
    CompGridTest::SetUp();
    // Adds up the cells of each reported range, both ends included, so a single changed cell
    // counts 1.
    grid.Hooks.CellsChanged = [this](int32_t, int32_t first, int32_t last) { cellWrites += last - first + 1; };
    grid.Hooks.SelectRow = [this](int32_t row) { selected << row; };
  }
  // One step for each competitor and one more that ends the pass and trims the rows, so NumComps +
  // 1 calls visit every row once.
  void Pass() {
    for (int k = 0; k <= Race.NumComps; ++k) grid.RefreshNextGridRow();
  }
};

TEST_F(CompGridRefresherTest, AnEmptyRaceHasTwoRowsWithABlankRowOne) {
  grid.SetGridColumnsForRaceType();
  // The heading row plus one blank row: the grid never shrinks below two rows.
  EXPECT_EQ(2, grid.RowCount());
  EXPECT_EQ(13, grid.ColCount());
  EXPECT_EQ(QStringLiteral("  Bib"), grid.Cell(0, 0));
  Pass();
  EXPECT_EQ(2, grid.RowCount());
  EXPECT_EQ(QString(), grid.Cell(0, 1));
}

TEST_F(CompGridRefresherTest, RowsAreFilledFiveATickAndWrittenOnlyWhenChanged) {
  for (int k = 1; k <= 12; ++k) Add(QString::number(k));
  // A tick takes five steps, so the first fills rows 1 to 5 and the count is 6 with the heading.
  // Twelve competitors need a third tick.
  grid.Timer2Timer();
  EXPECT_EQ(6, grid.RowCount());
  EXPECT_EQ(QStringLiteral("5"), grid.Cell(0, 5));
  grid.Timer2Timer();
  grid.Timer2Timer();
  EXPECT_EQ(13, grid.RowCount());
  EXPECT_EQ(QStringLiteral("12"), grid.Cell(0, 12));
  // A second pass over unchanged competitors writes nothing.
  cellWrites = 0;
  Pass();
  EXPECT_EQ(0, cellWrites);
  Race.Comps[3].Bib = QStringLiteral("33");
  Pass();
  EXPECT_EQ(1, cellWrites);
  EXPECT_EQ(QStringLiteral("33"), grid.Cell(0, 3));
  // Nothing happens while a file operation runs.
  FileBusy = true;
  Race.Comps[4].Bib = QStringLiteral("44");
  // Three ticks would be fifteen steps, more than a full pass over twelve competitors, so row 4
  // would have been reached if the refresher were running.
  grid.Timer2Timer();
  grid.Timer2Timer();
  grid.Timer2Timer();
  EXPECT_EQ(QStringLiteral("4"), grid.Cell(0, 4));
  FileBusy = false;
}

TEST_F(CompGridRefresherTest, DeletedRowsGoAtTheEndOfThePass) {
  for (int k = 1; k <= 4; ++k) Add(QString::number(k));
  Pass();
  EXPECT_EQ(5, grid.RowCount());
  Race.NumComps = 2;
  // Two steps refresh the two remaining competitors and leave the old rows standing. The third
  // step ends the pass and cuts the grid to 3 rows.
  grid.RefreshNextGridRow();
  grid.RefreshNextGridRow();
  EXPECT_EQ(5, grid.RowCount());
  grid.RefreshNextGridRow();
  EXPECT_EQ(3, grid.RowCount());
  Race.NumComps = 0;
  grid.RefreshNextGridRow();
  EXPECT_EQ(2, grid.RowCount());
  EXPECT_EQ(QString(), grid.Cell(0, 1));
}

TEST_F(CompGridRefresherTest, ACompetitorAddedLaterBecomesTheCurrentRow) {
  const QDateTime t0(QDate(2026, 1, 10), QTime(9, 0));
  SetTestClock(t0);
  // Rows first filled at the moment of loading must not move the selection. A fixed clock makes
  // the gap exactly 0 s here and 4 s for the competitor added below.
  RaceLoadedTime = t0;
  Add(QStringLiteral("1"));
  Add(QStringLiteral("2"));
  Pass();
  EXPECT_TRUE(selected.isEmpty());
  SetTestClock(t0.addSecs(4));
  Add(QStringLiteral("3"));
  Pass();
  EXPECT_EQ(QList<int32_t>({3}), selected);
}

TEST_F(CompGridRefresherTest, RefreshingStopsAfterAPassWhileTimingUnlessUpdateAnyway) {
  Add(QStringLiteral("1"));
  Add(QStringLiteral("2"));
  Pass();
  bool panel = false;
  // The hook keeps a reference to this local, so the grid must not be refreshed once the test body
  // has returned.
  grid.Hooks.SuspendedPanelChanged = [&](bool shown) { panel = shown; };
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  Race.Comps[1].Bib = QStringLiteral("X");
  Pass();
  Pass();
  EXPECT_TRUE(panel);
  // The pass under way ended; the next one did not start.
  Race.Comps[1].Bib = QStringLiteral("Y");
  Pass();
  EXPECT_EQ(QStringLiteral("X"), grid.Cell(0, 1));
  // The override lets refreshing go on although the timing screen is still showing, and Y now
  // reaches the grid.
  grid.DoUpdatesCheckBox = true;
  Pass();
  Pass();
  EXPECT_EQ(QStringLiteral("Y"), grid.Cell(0, 1));
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);
  grid.DoUpdatesCheckBox = false;
  Pass();
  EXPECT_FALSE(panel);
}

TEST_F(CompGridRefresherTest, TheMoveDialogKeepsAFreeRow) {
  Add(QStringLiteral("1"));
  Add(QStringLiteral("2"));
  bool moving = true;
  grid.Hooks.MoveFormShowing = [&] { return moving; };
  Pass();
  Pass();
  // Heading, two competitors and one free row at the end make 4. When the dialog closes, the next
  // pass takes the free row away.
  EXPECT_EQ(4, grid.RowCount());
  EXPECT_EQ(QString(), grid.Cell(0, 3));
  moving = false;
  Pass();
  EXPECT_EQ(3, grid.RowCount());
}

TEST_F(CompGridRefresherTest, RaceTypeChangeLaysTheColumnsOutAgainAndRewritesTheRows) {
  const int32_t a = Add(QStringLiteral("1"), QStringLiteral("Stock"));
  Race.Comps[a].FirstName = QStringLiteral("Kim");
  Pass();
  // First and last name are joined by a blank, which stays when the last name is empty.
  EXPECT_EQ(QStringLiteral("Kim "), grid.Cell(4, 1));
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  RaceOptions.RollingDragRaceCheckBox = true;
  // Laying out the columns must also rewrite the rows at once, because the name moves from column
  // 4 to column 1. No refresher step runs between this call and the checks below.
  grid.SetGridColumnsForRaceType();
  EXPECT_EQ(8, grid.ColCount());
  EXPECT_EQ(QStringLiteral("Number"), grid.Cell(0, 0));
  EXPECT_EQ(QStringLiteral(" Driver"), grid.Cell(1, 0));
  // No old texts under the new headings, not even until the next pass.
  EXPECT_EQ(QStringLiteral("Kim "), grid.Cell(1, 1));
  EXPECT_EQ(QStringLiteral("Stock"), grid.Cell(2, 1));
  EXPECT_EQ(QStringLiteral(" 0+0=0"), grid.Cell(4, 1));
}
}  // namespace
