/*
 * Checks how stored runs become times, final results, ranks, segment times, trap speeds, team
 * texts and padded report strings. The functions tested read the globals Race and RaceOptions, so
 * a test first sets options, adds competitors with Add, gives them runs with SetRuns, and then
 * compares numbers or exact text. The fixture's SetUp clears those globals before each test, which
 * keeps one test's options out of the next. Rank tests also repeat their queries inside a
 * ResultsCacheScope, where the answers must match those computed without one.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <vector>

#include "RaceFixture.h"
#include "core/Lib.h"

namespace {

using ResultsTest = RaceFixture;

// ------------------------------------------------------------------ run time

struct RunTimeCase {
  // Printed when a row fails, since the numbers alone don't show which rule was broken.
  const char* what;
  int32_t status, start, finish, penalty, endOfSpeed1;
  // Drives two options at once in the loop: the dual race type and the rolling drag race box.
  bool drag;
  int32_t expected;
};

// The penalty is added before the cut to hundredths: 65,439 - 70,000 = -4,561, which becomes
// -4,560 and not -4,570. Zero stands for "no time", and a finish at or before the start gives it
// even when there is a penalty to add.
TEST_F(ResultsTest, RunTimeTruncatesToHundredthsTowardZero) {
  // 10:00:00 as milliseconds of the day, the same start that Run() uses.
  const int32_t s = 36'000'000;
  const RunTimeCase cases[] = {
      {"plain", StatusTime, s, s + 65'439, 0, 0, false, 65'430},
      {"penalty", StatusTime, s, s + 65'439, 2'000, 0, false, 67'430},
      {"negative total", StatusTime, s, s + 65'439, -70'000, 0, false, -4'560},
      {"start equals finish", StatusTime, s, s, 5'000, 0, false, 0},
      {"finish before start", StatusTime, s, s - 10, 0, 0, false, 0},
      {"DNF with times", StatusDNF, s, s + 65'439, 0, 0, false, 0},
      {"no status", StatusNone, s, s + 65'439, 0, 0, false, 0},
      {"drag: from the end of trap 1, no penalty", StatusTime, s, s + 65'439, 2'000, s + 1'000, true, 64'430},
      {"drag: trap 1 missing", StatusTime, s, s + 65'439, 0, 0, true, 0},
      {"drag: trap 1 after the finish", StatusTime, s, s + 65'439, 0, s + 65'439, true, 0},
      {"drag: not TIME", StatusDNF, s, s + 65'439, 0, s + 1'000, true, 0},
  };
  // The options are set again for each row, because RunTime reads them from the global and a drag
  // row would otherwise affect the rows after it.
  for (const auto& c : cases) {
    RaceOptions.RaceTypeRadio = c.drag ? kRaceTypeDual : kRaceTypeSingle;
    RaceOptions.RollingDragRaceCheckBox = c.drag;
    TimeType r;
    r.Status = c.status;
    r.Start = c.start;
    r.Finish = c.finish;
    r.Penalty = c.penalty;
    r.EndOfSpeed1 = c.endOfSpeed1;
    EXPECT_EQ(c.expected, RunTime(r)) << c.what;
  }
  // The drag rule belongs to dual races only.
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  // With the box ticked but a single race, the time still runs from the start: 65,430, where the
  // drag rule would give 64,430.
  RaceOptions.RollingDragRaceCheckBox = true;
  TimeType r = T(65'439);
  r.EndOfSpeed1 = r.Start + 1'000;
  EXPECT_EQ(65'430, RunTime(r));
}

// ------------------------------------------------------------------ final results

struct FinalCase {
  // The method number has a separate meaning for each race type: 2 is the best of the first two
  // runs in a single race, but the best run of each course added up in a dual race.
  int32_t raceType, method;
  std::vector<TimeType> runs;
  int32_t expected;
};

// Each row is a race type, a method, the runs and the expected final in ms, with 0 for no result.
// A method that needs more valid runs than there are gives 0, not a partial sum. Averages drop the
// fraction: method 9 takes 240,110 / 4 = 60,027.5 to 60,027. Dual method 3 adds the best two of
// each course, 58,000 + 57,000 + 61,000 + 62,000 = 238,000, while dual method 5 takes the best two
// whatever their course.
TEST_F(ResultsTest, EveryFinalResultMethod) {
  TimeType zero = T(60'000);
  zero.Finish = zero.Start;  // a TIME run that takes part with 0
  const int32_t S = kRaceTypeSingle, D = kRaceTypeDual, X = kRaceTypeXC;
  const std::vector<FinalCase> cases = {
      {S, 0, {T(60'000), T(61'000)}, 0},
      // Combined of the first two; later runs are ignored.
      {S, 1, {T(60'000), T(61'000), T(50'000)}, 121'000},
      {S, 1, {T(60'000)}, 0},
      {S, 1, {T(60'000), DNF()}, 0},
      {S, 1, {DSQ(), T(61'000)}, 0},
      // Best of the first two.
      {S, 2, {DNF(), T(61'000)}, 61'000},
      {S, 2, {DNF()}, 0},
      {S, 2, {T(60'000)}, 60'000},
      {S, 2, {T(62'000), T(61'000), T(50'000)}, 61'000},
      {S, 2, {DNF(), DSQ(), T(50'000)}, 0},
      {S, 2, {}, 0},
      // Best of all.
      {S, 3, {T(62'000), DNF(), T(59'000), T(61'000)}, 59'000},
      {S, 3, {DNF(), DNS()}, 0},
      {S, 3, {zero, T(60'000)}, 0},
      // Combined / average of the best 2, 3, 4; averages truncate.
      {S, 4, {T(62'000), DNF(), T(59'000), T(61'000)}, 120'000},
      {S, 4, {T(62'000), DNF()}, 0},
      {S, 5, {T(60'010), T(60'020)}, 60'015},
      {S, 5, {T(70'000), T(60'010), T(60'020)}, 60'015},
      {S, 5, {T(60'010)}, 0},
      {S, 6, {T(61'000), T(60'000), T(62'000), T(59'000)}, 180'000},
      {S, 6, {T(61'000), DNS(), T(60'000)}, 0},
      {S, 7, {T(60'010), T(60'010), T(60'020)}, 60'013},
      {S, 8, {T(60'000), T(61'000), T(62'000), T(63'000), T(50'000)}, 233'000},
      {S, 8, {T(60'000), T(61'000), T(62'000), DNF()}, 0},
      {S, 9, {T(60'010), T(60'020), T(60'030), T(60'050)}, 60'027},
      // Best of runs 1 and 2 + best of runs 3 and 4.
      {S, 10, {T(60'000), T(61'000)}, 0},
      {S, 10, {T(61'000), T(60'000), T(59'000)}, 119'000},
      {S, 10, {T(61'000), T(60'000), DNF(), T(58'000)}, 118'000},
      {S, 10, {T(61'000), T(60'000), DNF(), DSQ()}, 0},
      {S, 10, {DNF(), DSQ(), T(1'000)}, 0},
      {S, 10, {T(61'000), T(60'000), T(59'000), T(58'000), T(1'000)}, 118'000},
      // One run race.
      {S, 11, {T(60'000), T(50'000)}, 60'000},
      {S, 11, {DNF(), T(50'000)}, 0},
      {S, 12, {T(60'000)}, 0},
      // Dual course: course 1 is Course 0, course 2 is Course 1.
      {D, 0, {T(60'000, 0), T(62'000, 1)}, 0},
      {D, 1, {T(60'000, 0), T(62'000, 1)}, 122'000},
      {D, 1, {T(60'000, 0), T(61'000, 0)}, 0},
      {D, 1, {DNF(0), T(62'000, 1), T(59'000, 0)}, 0},
      {D, 2, {T(60'000, 0), T(58'000, 0), T(62'000, 1), DNF(1)}, 120'000},
      {D, 2, {T(60'000, 0), DNF(1)}, 0},
      {D, 3, {T(60'000, 0), T(58'000, 0), T(57'000, 0), T(62'000, 1), T(61'000, 1)}, 238'000},
      {D, 3, {T(60'000, 0), T(58'000, 0), T(62'000, 1), DNF(1)}, 0},
      {D, 4, {T(60'000, 0), T(58'000, 1)}, 58'000},
      {D, 4, {DNF(0), DSQ(1)}, 0},
      {D, 5, {T(60'000, 0), T(58'000, 1), T(59'000, 0)}, 117'000},
      {D, 5, {T(60'000, 0)}, 0},
      // Cross-country: always run 1.
      {X, 0, {T(60'000), T(50'000)}, 60'000},
      {X, 2, {T(60'000), T(50'000)}, 60'000},
      {X, 3, {DNF(), T(5'000)}, 0},
      {X, 1, {}, 0},
      {7, 1, {T(60'000), T(61'000)}, 0},
  };
  int row = 0;
  for (const auto& c : cases) {
    RaceOptions.RaceTypeRadio = c.raceType;
    // The method goes into the options of all three race types, so the row's race type alone
    // decides which one counts. The cross-country rows give run 1 whatever the method says.
    RaceOptions.SingleCourseOptionsRadio = c.method;
    RaceOptions.DualCourseOptionsRadio = c.method;
    RaceOptions.XCCourseOptionsRadio = c.method;
    // A record that was never added to Race is enough here, as a final result comes from the
    // competitor's own runs and the options.
    CompType comp;
    comp.Results = c.runs;
    EXPECT_EQ(c.expected, CalcResultTime(comp, kFinalRun))
        << "row " << row << " type " << c.raceType << " method " << c.method;
    // Counts from 0, so the number in a failure message is the row's index in the table.
    ++row;
  }
}

// Run numbers start at 1, so 0 and negative numbers are out of range like those past the last run.
// 9998 sits just below kFinalRun and must be taken as an ordinary missing run, not as a request
// for the final.
TEST_F(ResultsTest, RunNumbersOutsideTheRunsGiveNoResult) {
  CompType c;
  c.Results = {T(60'000), T(61'000)};
  EXPECT_EQ(61'000, CalcResultTime(c, 2));
  EXPECT_EQ(0, CalcResultTime(c, 3));
  EXPECT_EQ(0, CalcResultTime(c, 0));
  EXPECT_EQ(0, CalcResultTime(c, -1));
  EXPECT_EQ(0, CalcResultTime(c, 9998));
}

// ------------------------------------------------------------------ result texts

TEST_F(ResultsTest, StatusAndTimeTextsWithTheirWidths) {
  // The leading blanks are part of the expected text, since reports line up on them. An unknown
  // status such as 7 gives the same blanks as no status.
  struct Case {
    TimeType run;
    bool canoe;
    const char* text;
  };
  const Case cases[] = {
      {DNS(), false, "        DNS"},     {DNF(), false, "        DNF"},
      {DSQ(), false, "        DSQ"},     {Run(0, StatusNone), false, "           "},
      {Run(0, 7), false, "           "}, {T(65'430), false, "  1:05.43"},
      {T(5'439), false, "     5.43"},    {T(3'725'430), false, "  1:02:05"},
      {T(65'430), true, "    65.43"},    {T(3'725'430), true, "  1:02:05"},
  };
  for (const auto& c : cases) {
    // Canoe slalom shows plain seconds, 65.43 in place of 1:05.43, but only below one hour:
    // 3,725,430 ms reads 1:02:05 either way.
    RaceOptions.CanoeSlalomCheckBox = c.canoe;
    EXPECT_EQ(c.text, S(FormatRunResult(c.run))) << c.text;
  }
  RaceOptions.CanoeSlalomCheckBox = false;
  // A status text is eleven characters and a time nine. Code that puts columns together must not
  // assume one width for both.
  EXPECT_EQ(11, FormatRunResult(DSQ()).size());
  EXPECT_EQ(9, FormatRunResult(T(65'430)).size());
}

TEST_F(ResultsTest, ResultTextsOfRunsFinalsAndCourses) {
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  // Method 5 averages the best two runs, so the DNF in run 3 doesn't spoil the final.
  RaceOptions.SingleCourseOptionsRadio = 5;
  CompType c;
  c.Results = {T(60'010), T(60'020), DNF()};
  EXPECT_EQ("  1:00.01", S(FormatResult(c, kFinalRun)));  // 60,015 shown truncated
  EXPECT_EQ("  1:00.01", S(FormatResult(c, 1)));
  EXPECT_EQ("        DNF", S(FormatResult(c, 3)));
  // A run that doesn't exist gives eleven blanks, not an empty string, so a column keeps its
  // width.
  EXPECT_EQ("           ", S(FormatResult(c, 4)));
  EXPECT_EQ("     1:00", S(FormatResultSeconds(c, 1)));
  EXPECT_EQ("     1:00", S(FormatResultSeconds(c, kFinalRun)));
  EXPECT_EQ("        DNF", S(FormatResultSeconds(c, 3)));

  // Method 1 adds the first two runs: 1,800,000 + 1,900,010 = 3,700,010 ms, or 1:01:40.01 before
  // the hundredths are dropped.
  RaceOptions.SingleCourseOptionsRadio = 1;
  c.Results = {T(1'800'000), T(1'900'010)};
  EXPECT_EQ("  1:01:40", S(FormatResult(c, kFinalRun)));  // from one hour on, whole seconds
  c.Results = {T(60'000), DNF()};
  EXPECT_EQ("           ", S(FormatResult(c, kFinalRun)));

  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  // The third run is the second one on course 1. The course functions count runs within a course,
  // not by their place in Results.
  c.Results = {T(60'000, 0), T(59'000, 1), T(58'000, 0)};
  EXPECT_EQ("    58.00", S(FormatCourseResult(c, 1, kFinalRun)));
  // Course arguments count from 1 while the Course field of a run counts from 0, so course 2 here
  // finds the run stored with Course 1.
  EXPECT_EQ("    59.00", S(FormatCourseResult(c, 2, 1)));
  EXPECT_EQ("           ", S(FormatCourseResult(c, 2, 2)));
  EXPECT_EQ("      :58", S(FormatCourseResultSeconds(c, 1, 2)));
  EXPECT_EQ("    58.00", S(FormatBestCourseResult(c, 1)));
  c.Results = {T(60'000, 0)};
  // The best-course text is empty when there is no run on the course, unlike FormatCourseResult
  // above, which gives blanks.
  EXPECT_EQ("", S(FormatBestCourseResult(c, 2)));
  c.Results = {DNF(1)};
  // With no time on the course, the status of the run is shown instead.
  EXPECT_EQ("        DNF", S(FormatBestCourseResult(c, 2)));

  c.Results = {T(60'000, 1)};
  // These names come with freshly reset options; T(1) is a run on Course 0.
  EXPECT_EQ("Blue", S(CourseNameOf(c.Results[0])));
  EXPECT_EQ("Red", S(CourseNameOf(T(1))));
}

// ------------------------------------------------------------------ ranks

class RankTest : public RaceFixture {
 public:
  // The base SetUp must run first, because it resets RaceOptions and would wipe the two settings
  // made here. Method 11 is the one run race, so by default the final result of a competitor is
  // that of run 1.
  void SetUp() override {
    RaceFixture::SetUp();
    RaceOptions.RaceTypeRadio = kRaceTypeSingle;
    RaceOptions.SingleCourseOptionsRadio = 11;
  }
  // Ranks of slots 1..NumComps for a run, as a text "r1 r2 ...".
  static std::string Ranks(int32_t run) {
    QStringList l;
    // Slots count from 1. CalcRank gets both the record and its slot, and 0 in the text means no
    // rank.
    for (int32_t i = 1; i <= Race.NumComps; ++i) l << QString::number(CalcRank(Race.Comps[i], i, run));
    return l.join(' ').toStdString();
  }
};

// Competitors 1 and 3 tie at 60,000 and share rank 1, so 61,000 gets 3 and rank 2 is left out. A
// DNF and an empty run list both give 0.
TEST_F(RankTest, TiesShareARankAndTheNextIsSkipped) {
  SetRuns(Add("1"), {T(60'000)});
  SetRuns(Add("2"), {T(61'000)});
  SetRuns(Add("3"), {T(60'000)});
  SetRuns(Add("4"), {DNF()});
  SetRuns(Add("5"), {});
  EXPECT_EQ("1 3 1 0 0", Ranks(1));
  EXPECT_EQ("1 3 1 0 0", Ranks(kFinalRun));
  // The highest rank given, which is 0 when nobody has a time in that run.
  EXPECT_EQ(3, MaxRank(Race, 1));
  EXPECT_EQ(0, MaxRank(Race, 2));
  {
    // The same queries again with a cache scope open; the block ends the scope before the test
    // does.
    ResultsCacheScope scope;
    EXPECT_EQ("1 3 1 0 0", Ranks(1));
    EXPECT_EQ("1 3 1 0 0", Ranks(kFinalRun));
  }
}

// Each filter narrows the field a competitor is ranked against. Unfiltered, the times order the
// slots 4, 3, 1, 2; by class, "B" and "b" are separate groups of one, so both get rank 1.
TEST_F(RankTest, ClassGenderAndDistanceFilters) {
  SetRuns(Add("1", "A", "M"), {T(62'000)});
  SetRuns(Add("2", "A", "F"), {T(63'000)});
  SetRuns(Add("3", "B", "M"), {T(60'000)});
  SetRuns(Add("4", "b", "M"), {T(59'000)});  // classes compare with case
  EXPECT_EQ("3 4 2 1", Ranks(1));
  RaceOptions.RankByClassRadio = 1;
  EXPECT_EQ("1 2 1 1", Ranks(1));
  // The overall rank ignores the class option for this one call: 62,000 is third of the four
  // times. The option must read the same afterwards, as later ranks depend on it.
  EXPECT_EQ(3, CalcOverallRank(Race.Comps[1], 1, 1));
  EXPECT_EQ(1, RaceOptions.RankByClassRadio);  // not touched
  RaceOptions.RankByClassRadio = 0;
  // The reverse case: ranked by class although the option is off, and the option stays off.
  EXPECT_EQ(1, CalcClassRank(Race.Comps[1], 1, 1));
  EXPECT_EQ(0, RaceOptions.RankByClassRadio);
  // Slots 1, 3 and 4 are now ranked as men and slot 2 alone as a woman, hence 3, 2, 1 and 1.
  RaceOptions.GenderUsed = true;
  EXPECT_EQ("3 1 2 1", Ranks(1));
  RaceOptions.GenderUsed = false;
  RaceOptions.DistanceUsed = true;
  // Slot 4 leaves the group of empty distances, so the other three move up one place and it leads
  // its own.
  Race.Comps[4].Distance = "10K";
  EXPECT_EQ("2 3 1 1", Ranks(1));
}

// With RanksByRunRadio set, a run competes with the runs of everybody at once, the competitor's
// own other runs included. The pool here is 58,000, 59,000 and 60,000.
TEST_F(RankTest, AcrossAllRunsCountsEveryRunOnASingleCourseOnly) {
  SetRuns(Add("1"), {T(60'000), T(58'000)});
  SetRuns(Add("2"), {T(59'000)});
  EXPECT_EQ("2 1", Ranks(1));
  RaceOptions.RanksByRunRadio = 1;
  EXPECT_EQ("3 2", Ranks(1));  // its own run 2 and competitor 2 are faster
  EXPECT_EQ("1 0", Ranks(2));  // run 2 of 1 is fastest of all runs; 2 has none
  // Best of all runs gives 58,000 against 59,000. Pooling the runs would not be visible in the
  // order "1 2" of a plain final.
  RaceOptions.SingleCourseOptionsRadio = 3;
  EXPECT_EQ("1 2", Ranks(kFinalRun));  // the final is never across runs
  // In a dual race CalcRank ignores the option and compares run 1 with run 1 again. CalcCourseRank
  // differs in this, as its own test shows.
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  RaceOptions.DualCourseOptionsRadio = 4;
  EXPECT_EQ("2 1", Ranks(1));
}

TEST_F(RankTest, DisqualifiedRunHasNoRankAndNoBrackets) {
  const int32_t a = Add("1"), b = Add("2");
  SetRuns(a, {T(60'000), DSQ()});
  SetRuns(b, {T(61'000), T(62'000)});
  EXPECT_EQ(0, CalcRank(Race.Comps[a], a, 2));
  // A run without a rank gets no bracket at all, so "(0)" doesn't appear in a report.
  EXPECT_EQ("        DSQ", S(FormatResultWithRank(Race.Comps[a], a, 2)));
  EXPECT_EQ("  1:00.00 (1)", S(FormatResultWithRank(Race.Comps[a], a, 1)));
  EXPECT_EQ("  1:01.00 (2)", S(FormatResultWithRank(Race.Comps[b], b, 1)));
  EXPECT_EQ("  1:02.00 (1)", S(FormatResultWithRank(Race.Comps[b], b, 2)));
  // Runs counted for the team under the Oregon method carry a star.
  RaceOptions.TeamScoringCheckBox = true;
  RaceOptions.TeamScoringMethodCombo = kTeamMethodOregon;
  // Only run 2 is marked, so run 1 must stay without a star. The star takes the place of the blank
  // before the bracket, which keeps the text the same width.
  Race.Comps[b].TeamScore.Run2Counted = true;
  EXPECT_EQ("  1:01.00 (2)", S(FormatResultWithRank(Race.Comps[b], b, 1)));
  EXPECT_EQ("  1:02.00*(1)", S(FormatResultWithRank(Race.Comps[b], b, 2)));
  RaceOptions.TeamScoringMethodCombo = kTeamMethodUSCSA;
  EXPECT_EQ("  1:02.00 (1)", S(FormatResultWithRank(Race.Comps[b], b, 2)));
}

TEST_F(RankTest, BlockRanksAndPlaces) {
  SetRuns(Add("1"), {T(50'000)});
  SetRuns(Add("2"), {T(60'000)});
  SetRuns(Add("3"), {T(55'000)});
  SetRuns(Add("4"), {DNF()});
  // Slots 2 to 4 form the block. Slot 1 is the fastest of the race but lies outside, so it has no
  // block rank and doesn't push the others down.
  BlockSelectionFirst = 2;
  BlockSelectionLast = 4;
  EXPECT_EQ(2, StartOfBlock());
  EXPECT_EQ(4, EndOfBlock());
  EXPECT_EQ(0, CalcRankInBlock(Race.Comps[1], 1, kFinalRun));
  EXPECT_EQ(2, CalcRankInBlock(Race.Comps[2], 2, kFinalRun));
  EXPECT_EQ(1, CalcRankInBlock(Race.Comps[3], 3, kFinalRun));
  // With a final result, the place is simply the rank in the block. For slot 4, which has none,
  // the race ranks are 1, 3 and 2, so the place is 3 + 1 = 4.
  EXPECT_EQ(2, CalcBlockPlace(Race.Comps[2], 2));
  // Without a final result: the place after the last ranked of the race.
  EXPECT_EQ(4, CalcBlockPlace(Race.Comps[4], 4));
  BlockSelectionLast = 2;  // one row selected: the whole list
  EXPECT_EQ(1, StartOfBlock());
  EXPECT_EQ(4, EndOfBlock());
  // With slot 1 back in the field, 60,000 is third behind 50,000 and 55,000.
  EXPECT_EQ(3, CalcRankInBlock(Race.Comps[2], 2, kFinalRun));
}

// A starter has at least one run that shows a start: TIME, DNF and DSQ count, DNS and no status
// don't. So slots 1, 2 and 6 make three in class A, M, although 2 and 6 have no time. Slot 5 fails
// on gender and slot 3 on its lone DNS.
TEST_F(RankTest, RankWithinTeamAndClassStarters) {
  const int32_t a = Add("1", "A", "M"), b = Add("2", "A", "M"), c = Add("3", "A", "M");
  const int32_t d = Add("4", "B", "M"), e = Add("5", "A", "F"), f = Add("6", "A", "M");
  Race.Comps[a].Team = Race.Comps[b].Team = Race.Comps[d].Team = "North";
  SetRuns(a, {T(60'000)});
  SetRuns(b, {DNS(), DSQ()});
  SetRuns(c, {DNS()});
  SetRuns(d, {DNS(), T(50'000)});
  SetRuns(e, {T(55'000)});
  SetRuns(f, {Run(0, StatusNone), DNF()});
  EXPECT_EQ(3, CountClassStarters(Race, "A", "M"));
  EXPECT_EQ(1, CountClassStarters(Race, "B", "M"));
  EXPECT_EQ(0, CountClassStarters(Race, "a", "M"));

  SetRuns(b, {T(59'000)});
  SetRuns(d, {T(58'000)});
  // The team crosses classes here: slot 4 is in class B, yet its 58,000 puts slot 1 third, behind
  // 59,000 as well.
  EXPECT_EQ(3, CalcRankWithinTeam(Race.Comps[a], a, 1));
  EXPECT_EQ(1, CalcRankWithinTeam(Race.Comps[d], d, 1));
  EXPECT_EQ(1, CalcRankWithinTeam(Race.Comps[e], e, 1));  // its team of one
  EXPECT_EQ(0, CalcRankWithinTeam(Race.Comps[c], c, 1));
}

// Zero has several meanings in the behind functions: the competitor leads, has no time, or there
// is no leader to compare with. A caller that must tell these apart needs the time itself too.
TEST_F(RankTest, LeadersAndTimesBehind) {
  const int32_t a = Add("1", "X"), b = Add("2", "Y"), c = Add("3", "X");
  SetRuns(a, {T(60'000)});
  SetRuns(b, {T(58'000)});
  SetRuns(c, {DNF()});
  EXPECT_EQ(58'000, CalcLeaderTime(Race, 1));
  EXPECT_EQ(60'000, CalcClassLeaderTime(Race, 1, "X"));
  EXPECT_EQ(0, CalcClassLeaderTime(Race, 1, "Z"));
  EXPECT_EQ(2'000, CalcBehindLeader(Race.Comps[a], 1));
  EXPECT_EQ(0, CalcBehindLeader(Race.Comps[b], 1));
  EXPECT_EQ(0, CalcBehindLeader(Race.Comps[c], 1));
  // Slot 1 is 2,000 behind overall but leads class X, so it is 0 behind there.
  EXPECT_EQ(0, CalcBehindClassLeader(Race.Comps[a], 1));
  EXPECT_EQ(0, CalcLeaderTime(Race, 2));

  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  SetRuns(a, {T(60'000, 0), T(61'000, 1)});
  SetRuns(b, {T(59'500, 1)});
  // Slot 3 rides course 2 first, so its run on course 1 is second in Results but still its first
  // on that course.
  SetRuns(c, {T(62'000, 1), T(57'000, 0)});
  // Takes in that 57,000 of slot 3, which beats the 60,000 of slot 1. Matching by place in Results
  // would miss it.
  EXPECT_EQ(57'000, CalcCourseLeaderTime(Race, 1, 1));
  EXPECT_EQ(59'500, CalcCourseLeaderTime(Race, 2, kFinalRun));
  EXPECT_EQ(61'000, CalcClassCourseLeaderTime(Race, 2, 1, "X"));
  // 61,000 - 59,500 against the whole race. In the next line the 59,500 belongs to class Y, so
  // class X is measured from 61,000.
  EXPECT_EQ(1'500, CalcBehindCourseLeader(Race.Comps[a], 2, 1));
  EXPECT_EQ(1'000, CalcBehindClassCourseLeader(Race.Comps[c], 2, 1));
  // Slot 2 has no run on course 1, which gives 0 and not a difference from a missing time.
  EXPECT_EQ(0, CalcBehindCourseLeader(Race.Comps[b], 1, 1));
}

TEST_F(RankTest, CourseRanksAndBestRunRanks) {
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  const int32_t a = Add("1"), b = Add("2"), c = Add("3");
  // Course 1 holds 60,000 and 57,500 for slot 1 and 58,000 for slot 2. The ranks below change with
  // which of the first two is compared.
  SetRuns(a, {T(60'000, 0), T(59'000, 1), T(57'500, 0)});
  SetRuns(b, {T(58'000, 0), T(61'000, 1)});
  SetRuns(c, {T(62'000, 1)});
  EXPECT_EQ(2, CalcCourseRank(Race.Comps[a], a, 1, 1));
  EXPECT_EQ(1, CalcCourseRank(Race.Comps[b], b, 1, 1));
  EXPECT_EQ(0, CalcCourseRank(Race.Comps[c], c, 1, 1));
  EXPECT_EQ(3, CalcCourseRank(Race.Comps[c], c, 2, 1));
  // k = 9999: each one's last run on the course.
  EXPECT_EQ(1, CalcCourseRank(Race.Comps[a], a, 1, kFinalRun));
  RaceOptions.RanksByRunRadio = 1;  // every ordinal on the course, whatever the race type
  // With the runs pooled, the first run of slot 1 falls from second to third, because its own
  // 57,500 is now ahead of it too.
  EXPECT_EQ(3, CalcCourseRank(Race.Comps[a], a, 1, 1));
  EXPECT_EQ(1, CalcCourseRank(Race.Comps[a], a, 1, 2));
  RaceOptions.RanksByRunRadio = 0;

  // Nobody else has a second run on course 1.
  EXPECT_EQ("    57.50 (1)", S(FormatCourseResultWithRank(Race.Comps[a], a, 1, 2)));
  EXPECT_EQ("           ", S(FormatCourseResultWithRank(Race.Comps[c], c, 1, 1)));
  // The answer is the run's number on the course, 2, although it is the third entry in Results.
  EXPECT_EQ(2, FindBestCourseRun(Race.Comps[a], 1));
  // Having no run gives the same 1 as having the best run first, so this value alone doesn't prove
  // that a run exists.
  EXPECT_EQ(1, FindBestCourseRun(Race.Comps[c], 1));  // none: 1
  EXPECT_EQ(1, CalcBestCourseRunRank(Race.Comps[a], a, 1));
  EXPECT_EQ(2, CalcBestCourseRunRank(Race.Comps[b], b, 1));
  EXPECT_EQ(0, CalcBestCourseRunRank(Race.Comps[c], c, 1));
  // Shows the time of the run asked for with the rank of the best run: 1:00.00 ranks second among
  // first runs, but the bracket takes the 1 earned by 57.50.
  EXPECT_EQ("  1:00.00 (1)", S(FormatCourseResultWithBestRank(Race.Comps[a], a, 1, 1)));

  RaceOptions.RankByClassRadio = 1;
  Race.Comps[b].Class = "J";
  EXPECT_EQ(1, CalcCourseRank(Race.Comps[b], b, 1, 1));
  // The class and overall forms each fix their own filter, whatever RankByClassRadio says: slot 1
  // is second overall behind 58,000 but first in its class.
  EXPECT_EQ(1, CalcClassCourseRank(Race.Comps[b], b, 1, 1));
  EXPECT_EQ(1, CalcOverallCourseRank(Race.Comps[b], b, 1, 1));
  EXPECT_EQ(2, CalcOverallCourseRank(Race.Comps[a], a, 1, 1));
  EXPECT_EQ(1, CalcClassCourseRank(Race.Comps[a], a, 1, 1));
}

// The lists of a cache scope must give exactly the ranks of the plain walk,
// for every option that steers a rank, also for records that are not the
// one in their slot.
TEST_F(RankTest, CachedRanksEqualPlainRanks) {
  // A fixed seed repeats the same draws on each run of a build, so a failure can be reproduced.
  QRandomGenerator rnd(20261221);
  const char* classes[] = {"A", "B", "C"};
  const char* genders[] = {"M", "F"};
  for (int i = 1; i <= 300; ++i) {
    const int32_t slot = Add(QString::number(i), classes[rnd.bounded(3)], genders[rnd.bounded(2)]);
    Race.Comps[slot].Distance = rnd.bounded(2) ? "5K" : "10K";
    // Between 0 and 4 runs, so some competitors have nothing to rank and later runs have smaller
    // fields.
    const int runs = int(rnd.bounded(5));
    for (int r = 0; r < runs; ++r) {
      // 0 to 6 give a time, 7 a DNF, 8 a DSQ and 9 a DNS. The times take one of 40 values from
      // 60,000 to 60,390.
      const int kind = int(rnd.bounded(10));
      // Few distinct times, so ties are common.
      TimeType t = kind < 7 ? T(60'000 + 10 * int(rnd.bounded(40)), int(rnd.bounded(2)))
                            : Run(0, kind == 7   ? StatusDNF
                                     : kind == 8 ? StatusDSQ
                                                 : StatusDNS);
      Race.Comps[slot].Results.push_back(t);
    }
  }
  // A copy of slot 5 with other runs, never put back into Race. A lookup by slot alone would
  // return the rank of the stored record, not of this one.
  CompType stranger = Race.Comps[5];
  stranger.Results = {T(60'100), T(60'050)};
  struct Setting {
    int32_t type, method, byRun, byClass;
    bool gender, distance;
  };
  // The rows mix race types, final methods, runs pooled or not, and the class, gender and distance
  // filters, as each can change who is compared with whom.
  const Setting settings[] = {{0, 1, 0, 0, false, false}, {0, 4, 1, 0, false, false}, {0, 2, 1, 1, true, false},
                              {0, 10, 0, 1, false, true}, {1, 2, 1, 0, true, true},   {1, 5, 0, 1, false, false},
                              {2, 0, 1, 0, false, false}};
  for (const auto& s : settings) {
    RaceOptions.RaceTypeRadio = s.type;
    RaceOptions.SingleCourseOptionsRadio = s.method;
    RaceOptions.DualCourseOptionsRadio = s.method;
    RaceOptions.RanksByRunRadio = s.byRun;
    RaceOptions.RankByClassRadio = s.byClass;
    RaceOptions.GenderUsed = s.gender;
    RaceOptions.DistanceUsed = s.distance;
    for (int32_t run : {1, 2, 3, kFinalRun}) {
      // The expected values are gathered before the scope opens, so they can't come from its
      // lists.
      std::vector<int32_t> plain, block;
      for (int32_t i = 1; i <= Race.NumComps; ++i) plain.push_back(CalcRank(Race.Comps[i], i, run));
      plain.push_back(CalcRank(stranger, 5, run));
      // Slot 0 is no competitor's slot, so here the record stands for nobody in the race.
      plain.push_back(CalcRank(stranger, 0, run));
      // The block stays set until it is cleared inside the scope below. That clearing also leaves
      // the next round's plain ranks without a selection.
      BlockSelectionFirst = 50;
      BlockSelectionLast = 250;
      for (int32_t i = 1; i <= Race.NumComps; ++i) block.push_back(CalcRankInBlock(Race.Comps[i], i, run));
      const int32_t plainMax = MaxRank(Race, run);
      {
        // A new scope for each setting and run, opened after the options are in place.
        ResultsCacheScope scope;
        std::vector<int32_t> cachedBlock;
        for (int32_t i = 1; i <= Race.NumComps; ++i) cachedBlock.push_back(CalcRankInBlock(Race.Comps[i], i, run));
        // The selection changes while the scope is open, so lists used for block ranks must not
        // leak into the ranks of the whole race that follow.
        BlockSelectionFirst = BlockSelectionLast = 0;
        std::vector<int32_t> cached;
        for (int32_t i = 1; i <= Race.NumComps; ++i) cached.push_back(CalcRank(Race.Comps[i], i, run));
        cached.push_back(CalcRank(stranger, 5, run));
        cached.push_back(CalcRank(stranger, 0, run));
        EXPECT_EQ(plain, cached) << "type " << s.type << " method " << s.method << " run " << run;
        EXPECT_EQ(block, cachedBlock) << "type " << s.type << " method " << s.method << " run " << run;
        EXPECT_EQ(plainMax, MaxRank(Race, run));
        // The last two entries are the stranger's and are left out, as MaxRank looks at the race's
        // own competitors.
        EXPECT_EQ(plainMax, *std::max_element(plain.begin(), plain.end() - 2));
      }
    }
  }
}

// Edits made while a scope is open must show in the next rank. Each edit is followed by
// StampCompetitor, which has to come before the next query; the order here is change, stamp, ask.
TEST_F(RankTest, ACacheScopeNoticesStampedChanges) {
  const int32_t a = Add("1"), b = Add("2");
  SetRuns(a, {T(60'000)});
  SetRuns(b, {T(61'000)});
  ResultsCacheScope scope;
  EXPECT_EQ(2, CalcRank(Race.Comps[b], b, 1));
  Race.Comps[b].Results[0] = T(59'000);
  StampCompetitor(Race.Comps[b]);
  // Slot 2 now has 59,000, so slot 1 drops from first to second. A list kept from the first query
  // would still give 1.
  EXPECT_EQ(2, CalcRank(Race.Comps[a], a, 1));
  RaceOptions.RankByClassRadio = 1;
  Race.Comps[a].Class = "Z";
  StampCompetitor(Race.Comps[a]);
  // Alone in class Z, slot 1 is first again, although it is still slower than slot 2.
  EXPECT_EQ(1, CalcRank(Race.Comps[a], a, 1));
}

// ------------------------------------------------------------------ segments

TEST_F(ResultsTest, SegmentTimesAndRanks) {
  const int32_t a = Add("1"), b = Add("2");
  TimeType r = T(65'439);
  r.Penalty = 1'000;
  r.Int1 = r.Start + 10'000;
  r.Int2 = r.Start + 20'000;
  // A negative stamp marks a missed intermediate, and segments that touch it give no time.
  r.Int3 = -1;
  r.Int10 = r.Start + 50'000;
  // Run() gives the DNF a start stamp but a finish of 0, so run 1 has no start-to-finish segment.
  SetRuns(a, {DNF(), r});
  struct Case {
    const char* code;
    int32_t ms;
    const char* text;
  };
  // A code is the run, the from point, the to point and the number of decimals; S is the start, F
  // the finish and A intermediate 10. "22A2" is 50,000 - 20,000 = 30,000. The decimals cut the
  // time itself as well as the text: 65,439 + 1,000 = 66,439 becomes 66,400 with one. An unusable
  // decimals character leaves the time uncut but the text empty.
  const Case cases[] = {
      {"22A2", 30'000, "30.00"},
      {"2SF1", 66'400, "1:06.4"},  // the penalty counts from the start
      {"2SF3", 66'439, "1:06.439"},
      {"2SF0", 66'000, "1:06"},
      {"2SFx", 66'439, ""},
      {"2SF4", 66'439, ""},
      {"21F2", 55'430, "55.43"},
      {"23F2", 0, ""},  // missed intermediate
      {"2A12", 0, ""},  // from after to
      {"3SF2", 0, ""},  // no run 3
      {"1SF2", 0, ""},  // run 1 has no start
      {"SF2", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.ms, CalcSegmentTime(Race.Comps[a], c.code)) << c.code;
    EXPECT_EQ(c.text, S(FormatSegmentTime(Race.Comps[a], c.code))) << c.code;
  }
  RaceOptions.CanoeSlalomCheckBox = true;
  EXPECT_EQ("66.4", S(FormatSegmentTime(Race.Comps[a], "2SF1")));
  RaceOptions.CanoeSlalomCheckBox = false;

  TimeType q = T(70'000);
  q.Int3 = q.Start + 30'000;
  SetRuns(b, {DNF(), q});
  // Slot 1 missed intermediate 3, so it has no rank there and slot 2 is first with nobody to beat.
  EXPECT_EQ(0, CalcSegmentRank(Race.Comps[a], a, "23F2"));
  EXPECT_EQ(1, CalcSegmentRank(Race.Comps[b], b, "23F2"));
  // The penalty is included: 66,430 still beats 70,000.
  EXPECT_EQ(1, CalcSegmentRank(Race.Comps[a], a, "2SF2"));
  EXPECT_EQ(2, CalcSegmentRank(Race.Comps[b], b, "2SF2"));
  RaceOptions.RankByClassRadio = 1;
  Race.Comps[b].Class = "K";
  EXPECT_EQ(1, CalcSegmentRank(Race.Comps[b], b, "2SF2"));
}

// ------------------------------------------------------------------ speeds

class SpeedTest : public RaceFixture {
 public:
  // The base SetUp comes first because it clears the race. Two traps are in use, and a length is
  // in hundredths of the distance unit, so 10,000 is 100 ft or 100 m.
  void SetUp() override {
    RaceFixture::SetUp();
    Race.Intermediates.NumST = 2;
    Race.Intermediates.STLength1 = 10'000;  // 100 ft
    Race.Intermediates.STLength2 = 10'000;
  }
  // A run whose given trap took ms milliseconds. The stamps are set through the references
  // StartOfSpeed and EndOfSpeed return, and the other traps stay unset.
  static TimeType Trap(int trap, int32_t ms, int32_t status = StatusTime) {
    TimeType r = RaceFixture::Run(60'000, status);
    r.StartOfSpeed(trap) = 1'000;
    r.EndOfSpeed(trap) = 1'000 + ms;
    return r;
  }
};

TEST_F(SpeedTest, SpeedsInBothUnitSystems) {
  const TimeType r = Trap(1, 1'000);
  // 100 ft in one second is 100 * 3,600 / 5,280 = 68.1818 mph.
  EXPECT_NEAR(68.1818, CalcSpeed(r, 1), 1e-4);
  EXPECT_EQ("68.18", S(FormatSpeed(r, 1)));
  EXPECT_EQ("mph", S(FormatSpeedUnit(r, 1)));
  EXPECT_EQ(" 68.18 mph", S(FormatSpeedWithUnit(r, 1)));

  Race.Intermediates.STSpeedUnits = 1;
  EXPECT_NEAR(109.728, CalcSpeed(r, 1), 1e-3);
  // Speeds are cut, not rounded: 109.728 shows as 109.72, and below, 36 km/h is 22.369 mph and
  // shows as 22.36.
  EXPECT_EQ("109.72", S(FormatSpeed(r, 1)));
  EXPECT_EQ("km/h", S(FormatSpeedUnit(r, 1)));
  EXPECT_EQ("109.72 km/h", S(FormatSpeedWithUnit(r, 1)));

  // 100 m in 10 s is 36 km/h.
  Race.Intermediates.STDistanceUnits = 1;
  const TimeType m = Trap(1, 10'000);
  EXPECT_NEAR(36.0, CalcSpeed(m, 1), 1e-6);
  Race.Intermediates.STLength1 = 10'000;
  EXPECT_EQ("36.00", S(FormatSpeed(m, 1)));
  Race.Intermediates.STSpeedUnits = 0;
  EXPECT_EQ("22.36", S(FormatSpeed(m, 1)));

  // No speed: trap not in use, no length, stamps missing or reversed.
  EXPECT_EQ(0, CalcSpeed(Trap(3, 1'000), 3));
  Race.Intermediates.STLength2 = 0;
  EXPECT_EQ(0, CalcSpeed(Trap(2, 1'000), 2));
  TimeType reversed = Trap(1, 1'000);
  // The end now comes before the start. That must give 0, not a negative speed.
  std::swap(reversed.StartOfSpeed1, reversed.EndOfSpeed1);
  EXPECT_EQ(0, CalcSpeed(reversed, 1));
  EXPECT_EQ(0, CalcSpeed(r, 0));
  EXPECT_EQ("", S(FormatSpeed(reversed, 1)));
  EXPECT_EQ("", S(FormatSpeedUnit(reversed, 1)));
  // The version with a unit keeps a placeholder of fixed width, while the separate speed and unit
  // texts are empty.
  EXPECT_EQ("    ? ", S(FormatSpeedWithUnit(reversed, 1)));
}

TEST_F(SpeedTest, RollingDragRaceUsesTheMicrosecondStamps) {
  TimeType r = Trap(1, 1'000);
  // The microsecond stamps span half a second and the millisecond stamps a full one, so the text
  // shows which pair was used: 136.36 or 68.18.
  r.MicroStartOfSpeed1 = 1'000'000;
  r.MicroEndOfSpeed1 = 1'500'000;
  EXPECT_EQ("68.18", S(FormatSpeed(r, 1)));  // not a drag race: the ms stamps
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  RaceOptions.RollingDragRaceCheckBox = true;
  EXPECT_EQ("136.36", S(FormatSpeed(r, 1)));
  r.MicroEndOfSpeed1 = 0;  // micro stamps incomplete: back to the ms stamps
  EXPECT_EQ("68.18", S(FormatSpeed(r, 1)));
}

TEST_F(SpeedTest, RunSpeedRankBestSpeedAndLastTrap) {
  CompType c;
  // Trap 2 took 1,000, 500 and 250 ms in the first three runs. The 250 would be the fastest by
  // far, but its run is a DNF and counts neither for the rank nor for the best speed.
  c.Results = {Trap(2, 1'000), Trap(2, 500), Trap(2, 250, StatusDNF), Trap(1, 400)};
  EXPECT_EQ(2, CalcRunSpeedRank(c, 1));
  EXPECT_EQ(1, CalcRunSpeedRank(c, 2));
  EXPECT_EQ(0, CalcRunSpeedRank(c, 3));  // not TIME
  EXPECT_EQ(0, CalcRunSpeedRank(c, 4));  // no trap 2 speed
  EXPECT_EQ(0, CalcRunSpeedRank(c, 5));
  EXPECT_NEAR(136.3636, BestRunSpeed(c, 2), 1e-4);
  // The one trap 1 passage: 100 ft in 0.4 s is 170.4545 mph.
  EXPECT_NEAR(170.4545, BestRunSpeed(c, 1), 1e-4);
  // Only two traps are in use, so trap 3 has no best speed.
  EXPECT_EQ(0, BestRunSpeed(c, 3));
  TimeType both = Trap(1, 1'000);
  both.StartOfSpeed2 = 5'000;
  both.EndOfSpeed2 = 6'000;
  EXPECT_EQ(2, LastSpeedTrapNumber(both));
  EXPECT_EQ(1, LastSpeedTrapNumber(Trap(1, 1'000)));
  EXPECT_EQ(0, LastSpeedTrapNumber(TimeType{}));
}

// ------------------------------------------------------------------ team texts

TEST_F(ResultsTest, TeamTexts) {
  // Three members, which is what "ALL" divides by further down.
  const int32_t a = Add("1"), b = Add("2"), c = Add("3");
  for (int32_t s : {a, b, c}) Race.Comps[s].Team = "North";
  CompType& comp = Race.Comps[a];
  RaceOptionsType& o = RaceOptions;
  // Points are stored in thousandths, so 12,500 is 12.5 points. The same total of 125,430 reads as
  // 125.43 points or as 2:05.43, depending on the method.
  comp.TeamScore.Score = 12'500;
  comp.TeamScore.Total = 125'430;
  comp.TeamScore.Rank = 2;
  comp.TeamScore.NumUsed = 1;
  EXPECT_EQ("", S(FormatTeamScoringPoints(comp)));  // team scoring off
  EXPECT_EQ("", S(FormatTeamScoringTotal(comp)));
  EXPECT_EQ("", S(FormatTeamScoringRank(comp)));
  o.TeamScoringCheckBox = true;
  EXPECT_EQ("2", S(FormatTeamScoringRank(comp)));

  struct Case {
    int32_t method;
    const char* scoring;
    const char* number;
    const char* points;
    const char* total;
  };
  // An average divides the stored total by the chosen number: 125,430 / 2 = 62,715 shows as
  // 1:02.71, and "ALL" gives 125,430 / 3 = 41,810. The number counts as typed even above the team
  // size, as in 125,430 / 4 = 31,357 for 31.35. Method 8 shows the undivided total although its
  // text says average.
  const Case cases[] = {
      {1, "Total Time", "2", "12.5", "125.4"},
      {2, "Total Time", "2", "12.5", "125.4"},
      {6, "Total Time", "2", "12.5", "125.4"},
      // The other points methods hide the scoring text: their totals are
      // points, as the team report shows them, never a time.
      {5, "Total Time", "2", "12.5", "125.4"},
      {7, "Total Time", "2", "12.5", "125.43"},
      {8, "Average Time", "2", "12.5", "125.4"},
      {3, "Total Time", "2", "12.5", "2:05.43"},
      {4, "Total Time", "2", "2 Ghosts", ""},
      {0, "Total Time", "2", "", "2:05.43"},
      {0, "Average Time", "2", "", "1:02.71"},
      {0, "Average Time", "ALL", "", "41.81"},
      {0, "Total Points  (see below)", "2", "12", "125"},
      {0, "Average Points  (see below)", "4", "12", "31.35"},
      {0, "Lowest Total of Place", "2", "12500", "125430"},
      {11, "Average Points  (see below)", "ALL", "12.5", "41.81"},
  };
  for (const auto& t : cases) {
    o.TeamScoringMethodCombo = t.method;
    o.TeamScoreTotalAverageCombo = t.scoring;
    o.TeamScoreNumCompsCombo = t.number;
    EXPECT_EQ(t.points, S(FormatTeamScoringPoints(comp))) << t.method << " " << t.scoring;
    EXPECT_EQ(t.total, S(FormatTeamScoringTotal(comp))) << t.method << " " << t.scoring << " " << t.number;
  }

  // A total of more than an hour keeps its hour.
  o.TeamScoringMethodCombo = 0;
  o.TeamScoreTotalAverageCombo = "Total Time";
  // Hundredths stay here past the hour, unlike in FormatResult, which drops them.
  comp.TeamScore.Total = 3'723'450;
  EXPECT_EQ("1:02:03.45", S(FormatTeamScoringTotal(comp)));
  comp.TeamScore.Total = 125'430;

  o.TeamScoringMethodCombo = kTeamMethodUSCSA;
  // Indexed by the number of members used: three minus that number are ghosts. Four used would be
  // minus one, and must give an empty text.
  const char* ghosts[] = {"3 Ghosts", "2 Ghosts", "1 Ghost", "", ""};
  for (int used = 0; used <= 4; ++used) {
    comp.TeamScore.NumUsed = used;
    EXPECT_EQ(ghosts[used], S(FormatTeamScoringPoints(comp))) << used;
  }

  o.TeamScoringMethodCombo = kTeamMethodOregon;
  // Both the no-score mark and a score of 0 leave the points empty.
  comp.TeamScore.Score = kNoTeamScore;
  EXPECT_EQ("", S(FormatTeamScoringPoints(comp)));
  comp.TeamScore.Score = 0;
  EXPECT_EQ("", S(FormatTeamScoringPoints(comp)));
  // Rank 0 means the team isn't placed, and this hides the total as well, although Total still
  // holds a value.
  comp.TeamScore.Rank = 0;
  EXPECT_EQ("", S(FormatTeamScoringTotal(comp)));
  EXPECT_EQ("", S(FormatTeamScoringRank(comp)));
  // The empty texts above are normal results and must not leave an entry in the error log.
  EXPECT_EQ(0, ErrorCount);
}

TEST_F(ResultsTest, TeamAverageOfNoMembersIsLoggedNotShown) {
  CompType outsider;
  outsider.Team = "Nobody";
  // The rank must not be 0, or the total would be blank for that reason and the average would
  // never be tried.
  outsider.TeamScore.Rank = 1;
  outsider.TeamScore.Total = 100'000;
  RaceOptions.TeamScoringCheckBox = true;
  RaceOptions.TeamScoringMethodCombo = kTeamMethodUserDefined;
  RaceOptions.TeamScoreTotalAverageCombo = "Average Time";
  // "ALL" divides by the members found in the race. Nobody there has this team, so the divisor is
  // 0; the function must log that and return an empty text.
  RaceOptions.TeamScoreNumCompsCombo = "ALL";
  EXPECT_EQ("", S(FormatTeamScoringTotal(outsider)));
  EXPECT_EQ(1, ErrorCount);
  // The blank after the number is part of the check, so a longer number beginning with the same
  // digits would not match.
  EXPECT_TRUE(ErrorLogText.startsWith("GeneralLib 151 ")) << S(ErrorLogText);
}

}  // namespace
