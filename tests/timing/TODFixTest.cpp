// The time-of-day fix on a working copy of a competitor, from the lines of
// the timing log.
#include "timing/SingleCourseFixture.h"

#include "core/Lib.h"
#include "timing/TODFix.h"

namespace {

// gtest builds a new fixture object for each test, so no run-choice hook set in one test reaches
// the next.
class TODFixTest : public SingleCourseFixture {
 protected:
  void SetUp() override {
    SingleCourseFixture::SetUp();

  }
  // A competitor slot with runs, and the log as given.
  static void LogLines(const QStringList& lines) {
    ClearLog();
    for (const QString& l : lines) AddToLog(l, false);
  }
  TTODFix fix;
};

TEST_F(TODFixTest, LinesWithAStartFinishOrIntermediateCarryTheirTime) {
  // A time is in milliseconds since midnight, and 0 means that the line carries none: 10:00:21.000
  // gives k10h + 21'000. The Elapsed line and the dated session line also contain clock-like text
  // and must still give 0.
  struct Case {
    const char* line;
    int32_t ms;
  } cases[] = {
      {"Start 10:00:00.000 bib 1    run 1", k10h},
      {"Finish at 10:00:05.000 not assigned, nobody on course", k10h + 5000},
      {"Bib 1    intermediate 1    10:00:21.000 run 1", k10h + 21'000},
      {"Intermediate 1 at    10:00:20.900 not assigned", k10h + 20'900},
      {"Start of speed trap 1 at    10:00:01.000 not assigned", k10h + 1000},
      {"Elapsed bib 1 run 1      1:05.43", 0},
      {"12/21/2026 10:00:00 AM Starting Timing - Single Course", 0},
      {"Finish now", 0},
      {"Finish xx:yy", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TTODFix::LineTime(QString::fromLatin1(c.line)), c.ms) << c.line;
}

TEST_F(TODFixTest, AStartLineGivesARunWithoutAFinishItsStartAndStatus2) {
  CompType& one = Race.Comps[1];
  one.Results.push_back(TimeType{});
  one.Results[0].Status = StatusDNS;
  LogLines({QStringLiteral("Start 10:00:00.000 bib 2    run 1"), QStringLiteral("Finish 10:01:00.000 bib 2    run 1")});
  fix.Who = 1;
  ASSERT_TRUE(fix.FormShow()) << "one run opens at once";
  EXPECT_EQ(fix.RunNum, 0);
  EXPECT_EQ(fix.CompLabel, QStringLiteral("Bib: 1   Ann Racer1"));
  EXPECT_EQ(fix.RunLabel, QStringLiteral("Run 1"));
  EXPECT_EQ(fix.TODGrid.Cell(1, 0), QStringLiteral("Start 10:00:00.000 bib 2    run 1"));
  EXPECT_EQ(fix.TODGrid.Cell(0, 0), QString()) << "another racer's line";
  fix.Preview(0);
  EXPECT_EQ(fix.PLabel1, QStringLiteral("This does not match the Finish Time"));
  EXPECT_EQ(fix.PanelHeight, 47);
  fix.ApplyRow(0);  // another racer's start still applies
  // The row's time goes into the working copy, and DNS becomes DNF because the run now has a start
  // but no finish.
  EXPECT_EQ(fix.FixComp.Results[0].Start, k10h);
  EXPECT_EQ(fix.FixComp.Results[0].Status, StatusDNF);
  EXPECT_EQ(fix.StartLabel, QStringLiteral("10:00:00.000"));
  EXPECT_EQ(one.Results[0].Start, 0) << "the race waits for the dialog to close";
  // The preview works on the start just applied to the copy, not on the race, where it is still 0:
  // 10:01:00.000 less 10:00:00.000 is 60'000 ms, shown as 1:00.00.
  fix.Preview(1);
  EXPECT_EQ(fix.PLabel1, QStringLiteral("This Finish creates a valid elapsed of"));
  EXPECT_EQ(TrimText(fix.PLabel2), QStringLiteral("1:00.00"));
  EXPECT_EQ(fix.PanelColor, TODPanelColor::Aqua);
  fix.FormClose();
  EXPECT_EQ(one.Results[0].Start, k10h);
  EXPECT_EQ(one.Results[0].Status, StatusDNF);
}

TEST_F(TODFixTest, AFinishAfterMidnightIsStoredAfterTheStart) {
  CompType& one = Race.Comps[1];
  TimeType run;
  run.Status = StatusDNF;
  // This start is 23:59:30.000, or 86'370'000. The finish at 35'000 lies before it, so a day is
  // added: 35'000 + 86'400'000 = 86'435'000, and the run lasts 65'000 ms. Without the added day
  // the elapsed time would be negative.
  run.Start = 86'400'000 - 30'000;
  one.Results.push_back(run);
  LogLines({QStringLiteral("Finish 00:00:35.000 bib 1    run 1"), QStringLiteral("Finish 10:00:00.000 bib 3    run 1")});
  fix.Who = 1;
  ASSERT_TRUE(fix.FormShow());
  fix.Preview(0);
  EXPECT_EQ(TrimText(fix.PLabel2), QStringLiteral("1:05.00"));
  fix.ApplyRow(0);
  EXPECT_EQ(fix.TODGrid.Cell(0, 0), QStringLiteral("  Finish->>"));
  fix.FormClose();
  EXPECT_EQ(one.Results[0].Finish, 86'435'000);
  EXPECT_EQ(one.Results[0].Status, StatusTime);
  EXPECT_EQ(CalcResultTime(one, 1), 65'000);
}

TEST_F(TODFixTest, ClosingWritesBackOnlyStartFinishAndStatusOfTheSameCompetitor) {
  CompType& one = Race.Comps[1];
  TimeType run;
  run.Status = StatusDSQ;
  run.Start = k10h;
  one.Results.push_back(run);
  LogLines({QStringLiteral("Finish 10:00:40.000 bib 1    run 1")});
  fix.Who = 1;
  ASSERT_TRUE(fix.FormShow());
  fix.ApplyRow(0);
  // Written to the race after the dialog took its copy, whose Int1 is still 0. Copying the whole
  // run back at the close would wipe it out.
  one.Results[0].Int1 = k10h + 20'000;  // timing went on meanwhile
  fix.FormClose();
  EXPECT_EQ(one.Results[0].Finish, k10h + 40'000);
  EXPECT_EQ(one.Results[0].Int1, k10h + 20'000);
  EXPECT_EQ(one.Results[0].Status, StatusDSQ) << "a DSQ never becomes a time";

  // The slot now holds another competitor: nothing is written.
  fix.Who = 2;
  Race.Comps[2].Results.push_back(run);
  ASSERT_TRUE(fix.FormShow());
  fix.ApplyRow(0);
  // The slot number and its run are unchanged, so the bib is what tells the close that another
  // competitor sits here. `run` was pushed without a finish, so 0 below means that nothing was
  // written.
  Race.Comps[2].Bib = QStringLiteral("22");
  fix.FormClose();
  EXPECT_EQ(Race.Comps[2].Results[0].Finish, 0);
}

TEST_F(TODFixTest, ClosingLeavesWhatTheOperatorDidNotChange) {
  // The main window's TOD fix is open while the screen's tick runs: a
  // finish recorded meanwhile must survive a close without a click.
  CompType& one = Race.Comps[1];
  TimeType run;
  run.Status = StatusUnderWaySingle;
  run.Start = k10h;
  one.Results.push_back(run);
  LogLines({QStringLiteral("Start 10:00:00.000 bib 1    run 1"), QStringLiteral("Start 10:00:02.000 bib 1    run 2"),
            QStringLiteral("Finish 10:01:00.000 bib 1    run 1")});
  fix.Who = 1;
  ASSERT_TRUE(fix.FormShow());
  // The dialog's copy still has no finish and the under-way status. As no row was applied, the
  // close must not put these older values over the recorded ones.
  one.Results[0].Finish = k10h + 60'000;
  one.Results[0].Status = StatusTime;
  fix.FormClose();
  EXPECT_EQ(one.Results[0].Finish, k10h + 60'000);
  EXPECT_EQ(one.Results[0].Status, StatusTime);

  // A fix of one run survives a change to another run before the close.
  one.Results.push_back(run);
  one.Results[1].Start = k10h + 1000;
  fix.ChooseRun = [] { return 1; };
  ASSERT_TRUE(fix.FormShow());
  fix.ApplyRow(1);
  EXPECT_EQ(fix.FixComp.Results[1].Start, k10h + 2000);
  fix.ChooseRun = [] { return 0; };
  // Switching runs keeps the start already applied to run 2, and the close writes that run
  // although run 1 is the one shown.
  fix.ChangeRunButtonClick();
  fix.FormClose();
  EXPECT_EQ(one.Results[1].Start, k10h + 2000);
  EXPECT_EQ(one.Results[0].Finish, k10h + 60'000);
}

TEST_F(TODFixTest, WithoutARunOrAChoiceTheDialogClosesAtOnce) {
  fix.Who = 0;
  EXPECT_FALSE(fix.FormShow());
  fix.Who = 1;
  EXPECT_FALSE(fix.FormShow()) << "no runs";
  Race.Comps[1].Results.resize(2);
  int asked = 0;
  fix.ChooseRun = [&] {
    ++asked;
    // -1 is the answer for no choice: FormShow then returns false after asking once.
    return -1;
  };
  EXPECT_FALSE(fix.FormShow());
  EXPECT_EQ(asked, 1);
  fix.ChooseRun = [] { return 1; };
  ASSERT_TRUE(fix.FormShow());
  EXPECT_EQ(fix.RunLabel, QStringLiteral("Run 2"));
  EXPECT_TRUE(fix.ChangeRunButtonEnabled);
  EXPECT_EQ(TODFixRunChoices(1, fix.FixComp).size(), 2);
  EXPECT_EQ(TODFixRunChoices(1, fix.FixComp)[0], QStringLiteral("Run 1") + FormatResult(fix.FixComp, 1));

  // A forerunner's runs give no choice.
  int32_t fa = 0;
  AddCompetitor(QStringLiteral("FA"), fa);
  Race.Comps[fa].Results.resize(2);
  EXPECT_TRUE(TODFixRunChoices(fa, Race.Comps[fa]).isEmpty());
}

TEST_F(TODFixTest, TheGridOpensAtTheStartAndMovesWithinTheLog) {
  QStringList lines;
  for (int i = 0; i < 100; ++i)
    lines << QStringLiteral("Start %1 bib %2    run 1").arg(MsToTimeText(k10h + i * 1000, 12, 3).trimmed()).arg(i + 10);
  LogLines(lines);
  TimeType run;
  run.Status = StatusDNF;
  run.Start = k10h + 50'000;  // line 50
  Race.Comps[1].Bib = QStringLiteral("60");
  Race.Comps[1].Results.push_back(run);
  fix.Who = 1;
  ASSERT_TRUE(fix.FormShow());
  EXPECT_EQ(fix.LogStart, 45);
  EXPECT_EQ(fix.TODGrid.Cell(0, 5), QStringLiteral("   Start->>"));
  EXPECT_TRUE(fix.UpEnabled);
  EXPECT_TRUE(fix.DownEnabled);
  // The furthest the grid can move is 80, as 20 of the 100 lines are in view. The height is the
  // share of that way: 45 * 360 / 80 gives 202 in whole numbers.
  EXPECT_EQ(fix.PositionBarHeight, 45 * 360 / 80);
  fix.MoveLogStart(100);
  EXPECT_EQ(fix.LogStart, 80);
  EXPECT_FALSE(fix.DownEnabled);
  // A page moves 19 lines, from 80 to 61, so the former top line stays in view as the last of the
  // 20 rows.
  fix.GridKey(0x01000016, 3);  // Page Up
  EXPECT_EQ(fix.LogStart, 61);
  fix.GridKey(0x01000013, 0);  // Up in the top row
  EXPECT_EQ(fix.LogStart, 60);
  fix.MoveLogStart(-100);
  EXPECT_EQ(fix.LogStart, 0);
  EXPECT_FALSE(fix.UpEnabled);

  LogLines(lines.mid(0, 20));
  ASSERT_TRUE(fix.FormShow());
  // Twenty lines fit in the grid, so there is nowhere to move, and a height worked out as above
  // would divide by this 0.
  EXPECT_EQ(fix.MaxLogStart(), 0);
  EXPECT_FALSE(fix.UpEnabled);
  EXPECT_FALSE(fix.DownEnabled);
  EXPECT_EQ(fix.PositionBarHeight, 0);
}

}  // namespace
