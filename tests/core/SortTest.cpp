/*
 * Checks the functions that reorder blocks of competitors, by comparing the bibs in slot order
 * with a written-out result. Competitors sit in Race.Comps from slot 1, and a sort takes the first
 * and last slot of its block, both included. Ties keep the order they had before the call, in both
 * directions, so a descending result is not simply the ascending one reversed. Successive sorts in
 * a test therefore build on one another unless the test refills the race or sorts by bib first.
 * The Bibbo tests combine a run-1 sort with a reversal of the fastest finishers.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>
#include <functional>
#include <vector>

#include "RaceFixture.h"
#include "core/Sort.h"

namespace {

// The options are globals that outlive a test, so they are reset here, and the shuffle gets a
// fixed seed to make any random order repeatable.
class SortTest : public RaceFixture {
 public:
  void SetUp() override {
    RaceFixture::SetUp();
    RaceOptions.RaceTypeRadio = kRaceTypeSingle;
    BibboOptions = BibboOptionsType{};
    SeedShuffle(1);
  }

  // Competitors with bibs "1".."n", each given a value by set.
  static void AddMany(int n, const std::function<void(CompType&, int)>& set = {}) {
    // The index i is both the bib and the argument for set; the record is reached through the slot
    // that Add returns, so the helper also works on a race that is not empty.
    for (int i = 1; i <= n; ++i) {
      const int32_t slot = Add(QString::number(i));
      if (set) set(Race.Comps[slot], i);
    }
  }

  // The bibs of slots first..last, joined by ",".
  static std::string Bibs(int32_t first = 1, int32_t last = 0) {
    // A last slot of 0 stands for the end of the race, so Bibs() without arguments covers every
    // competitor.
    if (last == 0) last = Race.NumComps;
    QStringList l;
    for (int32_t i = first; i <= last; ++i) l << Race.Comps[i].Bib;
    return l.join(QLatin1Char(',')).toStdString();
  }
};

// ------------------------------------------------------------------ texts

struct TextSortCase {
  const char* what;
  // Writes the value into the very field that the paired sort reads, so one loop can test them
  // all.
  std::function<void(CompType&, const QString&)> set;
  std::function<void(int32_t, int32_t, bool)> sort;
};

// Ordinal: capitals before small letters; equal values keep their order in
// both directions.
TEST_F(SortTest, TextKeysSortByCharacterCodeAndKeepTies) {
  // In the name case the last name stays empty, which leaves the first name to decide the order.
  const TextSortCase cases[] = {
      {"class", [](CompType& c, const QString& v) { c.Class = v; }, SortByClass},
      {"team", [](CompType& c, const QString& v) { c.Team = v; }, SortByTeam},
      {"city", [](CompType& c, const QString& v) { c.Address.City = v; }, SortByCity},
      {"gender", [](CompType& c, const QString& v) { c.Gender = v; }, SortByGender},
      {"distance", [](CompType& c, const QString& v) { c.Distance = v; }, SortByDistance},
      {"name", [](CompType& c, const QString& v) { c.FirstName = v; }, SortByName},
  };
  const QStringList values{"b", "A", "a", "B", "A"};
  for (const auto& c : cases) {
    ClearRace(Race);
    AddMany(5, [&](CompType& comp, int i) { c.set(comp, values[i - 1]); });
    c.sort(1, 5, true);
    // The codes are A 65, B 66, a 97, b 98. Bibs 2 and 5 both hold "A" and stay in that order.
    EXPECT_EQ("2,5,4,3,1", Bibs()) << c.what;
    c.sort(1, 5, false);
    // Starting from 2,5,4,3,1, the two "A" move to the end but still as 2,5; a mere reversal would
    // give 5,2.
    EXPECT_EQ("1,3,4,2,5", Bibs()) << c.what;
  }
}

TEST_F(SortTest, NameFollowsTheNameFormat) {
  const char* names[][2] = {{"Anna", "Berg"}, {"Bo", "Alm"}};
  for (auto& n : names) {
    // The bib is the first letter of the first name: "A" for Anna Berg, "B" for Bo Alm.
    const int32_t s = Add(QString::fromLatin1(n[0]).left(1));
    Race.Comps[s].FirstName = QString::fromLatin1(n[0]);
    Race.Comps[s].LastName = QString::fromLatin1(n[1]);
  }
  // Format 0 compares Anna with Bo, format 1 Alm with Berg, so the same two records change places.
  RaceOptions.NameFormatRadio = 0;
  SortByName(1, 2, true);
  EXPECT_EQ("A,B", Bibs());
  RaceOptions.NameFormatRadio = 1;
  SortByName(1, 2, true);
  EXPECT_EQ("B,A", Bibs());
}

TEST_F(SortTest, BibsSortNumbersByValueThenOtherBibs) {
  for (const char* b : {"2", "10", "1", "A"}) Add(QString::fromLatin1(b));
  SortByBib(1, 4, true);
  // Compared as text, "10" would come before "2".
  EXPECT_EQ("1,2,10,A", Bibs());
  SortByBib(1, 4, false);
  EXPECT_EQ("A,10,2,1", Bibs());

  ClearRace(Race);
  // "007" is added before "7" but must end up after it, so the two are not a tie: padded to four
  // they are " 007" and "   7", and a blank sorts before a zero.
  for (const char* b : {"B10", "12345", "007", "a", "7", "999", "B2"}) Add(QString::fromLatin1(b));
  SortByBib(1, Race.NumComps, true);
  // Long numbers still by value; the same value in padded order; other
  // bibs padded to four ("   a" before "  B2" before " B10": blank first).
  EXPECT_EQ("7,007,999,12345,a,B2,B10", Bibs());
  EXPECT_EQ("7", S(Race.Comps[1].Bib)) << "stored bibs are not padded";
}

struct MemberCase {
  const char* what;
  // Given to bibs 1, 2, 3 and so on in this order.
  std::vector<const char*> values;
  bool ascending;
  const char* expected;  // the values in sorted order
};

TEST_F(SortTest, MemberNumbersByValueOnlyWhenAllAreNumbers) {
  // A single text switches the whole block to text order: with "A7" present "12" comes before "9",
  // without it 9 comes before 12. The second case puts the text in the last slot to prove that the
  // check reaches the end of the block.
  const MemberCase cases[] = {
      {"text in the middle", {"12", "A7", "9"}, true, "12,9,A7"},
      {"text in the last slot", {"12", "9", "A7"}, true, "12,9,A7"},
      {"all numbers", {"12", "-3", "9", "1.5"}, true, "-3,1.5,9,12"},
      {"all numbers descending", {"12", "-3", "9", "1.5"}, false, "12,9,1.5,-3"},
      {"empty counts as 0", {"5", "", "0.5"}, true, ",0.5,5"},
      {"texts keep case", {"b", "B", "a"}, true, "B,a,b"},
  };
  for (const auto& c : cases) {
    ClearRace(Race);
    AddMany(int(c.values.size()), [&](CompType& comp, int i) { comp.Member = c.values[size_t(i - 1)]; });
    SortByMember(1, Race.NumComps, c.ascending);
    QStringList got;
    // Compares the values themselves, because equal keys are not the point here.
    for (int32_t i = 1; i <= Race.NumComps; ++i) got << Race.Comps[i].Member;
    EXPECT_EQ(c.expected, got.join(QLatin1Char(',')).toStdString()) << c.what;
  }
}

TEST_F(SortTest, CustomFieldsCompareTextWithoutCase) {
  const QStringList values{"b", "A", "10", "a"};
  AddMany(4, [&](CompType& comp, int i) {
    // Field 3 holds mixed texts and field 1 the numbers 9, 8, 7, 6, so the two sorts give clearly
    // different orders.
    comp.Custom(3) = values[i - 1];
    comp.Custom(1) = QString::number(10 - i);
  });
  SortByCustom(3, 1, 4, true);
  EXPECT_EQ("3,2,4,1", Bibs()) << "\"A\" and \"a\" tie and keep their order";
  SortByCustom(3, 1, 4, false);
  // "b" first, then the tied "A" and "a" still as 2,4, then "10".
  EXPECT_EQ("1,2,4,3", Bibs());
  SortByCustom(1, 1, 4, true);  // 9, 8, 7, 6 by value
  EXPECT_EQ("4,3,2,1", Bibs());
  SortByCustom(7, 1, 4, false);  // no such field: nothing happens
  EXPECT_EQ("4,3,2,1", Bibs());
}

// ------------------------------------------------------------------ numbers

TEST_F(SortTest, NumberKeys) {
  struct Case {
    const char* what;
    std::function<void(CompType&, int)> set;
    std::function<void(int32_t, int32_t, bool)> sort;
    const char* ascending;
    const char* descending;
  };
  // Values by bib 1..5; a value of 0 where the key has a missing value.
  const int v[] = {0, 0, 30, 10, 0, 20};
  // Values by bib are 0, 30, 10, 0, 20. An age of 0 is an ordinary smallest value, but a rank of 0
  // means unranked and moves behind 30, giving 3,5,2,1,4. For the number of runs the values are
  // divided by ten, so the bibs get 0, 3, 1, 0 and 2 runs.
  const Case cases[] = {
      {"age", [&](CompType& c, int i) { c.Age = v[i]; }, SortByAge, "1,4,3,5,2", "2,5,3,1,4"},
      {"team rank, unranked last", [&](CompType& c, int i) { c.TeamScore.Rank = v[i]; }, SortByTeamRank, "3,5,2,1,4",
       "1,4,2,5,3"},
      {"team score", [&](CompType& c, int i) { c.ScratchValues[4] = v[i]; }, SortByTeamScore, "1,4,3,5,2", "2,5,3,1,4"},
      {"number of runs", [&](CompType& c, int i) { c.Results.assign(size_t(v[i] / 10), T(60'000)); },
       SortByNumberOfRuns, "1,4,3,5,2", "2,5,3,1,4"},
  };
  for (const auto& c : cases) {
    ClearRace(Race);
    AddMany(5, c.set);
    c.sort(1, 5, true);
    EXPECT_EQ(c.ascending, Bibs()) << c.what;
    // Starts from the ascending order, where the two zeros stand as 1,4, and must leave them so.
    c.sort(1, 5, false);
    EXPECT_EQ(c.descending, Bibs()) << c.what;
  }
}

TEST_F(SortTest, SpeedPutsCompetitorsWithoutSpeedLastWhenFastestFirst) {
  Race.Intermediates.NumST = 2;
  Race.Intermediates.STLength2 = 10'000;  // 100 feet
  // Trap 2 times by bib: 1.0 s, none, 0.5 s, a DNF run's 0.4 s (not counted), 1.0 s.
  const int ms[] = {0, 1'000, 0, 500, 400, 1'000};
  AddMany(5, [&](CompType& c, int i) {
    // Bib 4 would be the fastest with its 0.4 s, so it shows that a DNF run gives no speed.
    TimeType r = i == 4 ? DNF() : T(60'000);
    if (ms[i] > 0) {
      r.StartOfSpeed2 = 40'000'000;
      r.EndOfSpeed2 = 40'000'000 + ms[i];
    }
    c.Results.push_back(r);
  });
  // Here true means fastest first, that is the largest value first, unlike the other keys. 100
  // feet in 0.5 s is 200 feet per second for bib 3, against 100 for bibs 1 and 5.
  SortBySpeed(1, 5, 2, true);
  EXPECT_EQ("3,1,5,2,4", Bibs());
  // The missing speeds of bibs 2 and 4 now lead, in their old order, as they count as slowest.
  SortBySpeed(1, 5, 2, false);
  EXPECT_EQ("2,4,1,5,3", Bibs());
}

// ------------------------------------------------------------------ run times

class RunTimeSortTest : public SortTest {
 public:
  void SetUp() override {
    // Must run first, since the base class prepares the race that the competitors are added to.
    SortTest::SetUp();
    RaceOptions.SingleCourseOptionsRadio = 3;  // best out of all runs
    // Run 1 by bib is 65 s, DNS, none, DSQ, DNF, 60 s, 65 s. Run 2 exists for bibs 1, 4 and 7
    // alone, with 70, 50 and 55 s.
    SetRuns(Add("1"), {T(65'000), T(70'000)});
    SetRuns(Add("2"), {DNS()});
    Add("3");  // no run
    SetRuns(Add("4"), {DSQ(), T(50'000)});
    SetRuns(Add("5"), {DNF()});
    SetRuns(Add("6"), {T(60'000)});
    SetRuns(Add("7"), {T(65'000), T(55'000)});
  }
};

TEST_F(RunTimeSortTest, TimesThenDNSThenDNFThenDSQThenNoRun) {
  // The sorts below run on the same race without a reset, so every expected tie order comes from
  // the result of the sort before.
  SortByRunTime(1, 1, 7, true);
  EXPECT_EQ("6,1,7,2,5,4,3", Bibs());
  SortByRunTime(1, 1, 7, false);
  EXPECT_EQ("3,4,5,2,1,7,6", Bibs()) << "equal results keep their order descending too";
  SortByRunTime(2, 1, 7, true);
  // Bibs 3, 5, 2 and 6 have no second run; they follow in the order the descending sort left them.
  EXPECT_EQ("4,7,1,3,5,2,6", Bibs());
  SortByRunTime(kFinalRun, 1, 7, true);
  // The best times are 50 s for bib 4, 55 for 7, 60 for 6 and 65 for 1.
  EXPECT_EQ("4,7,6,1,3,5,2", Bibs()) << "final result: the best of all runs; none for DNS or DNF only";
  TrySortByRunTime(1, 1, 7, true);
  EXPECT_EQ("6,7,1,2,5,4,3", Bibs()) << "the tie keeps the order of the final result";
}

TEST_F(RunTimeSortTest, KeysOfEveryRegularCompetitorMoveWithTheirSlots) {
  // SortKeys runs parallel to the slots from 1, so index 0 of the expected values is a filler, and
  // the entry after the last competitor must read 0.
  FillRunTimeKeys(1);
  const int32_t expected[] = {0, 65'000, kSortKeyDNS, kSortKeyNoValue, kSortKeyDSQ, kSortKeyDNF, 60'000, 65'000};
  for (int32_t i = 1; i <= 7; ++i) EXPECT_EQ(expected[i], SortKeys[i]) << i;
  EXPECT_EQ(0, SortKeys[8]);
  EXPECT_EQ("1,2,3,4,5,6,7", Bibs()) << "filling keys does not sort";
  // The four marks are the top of the int32 range, so real times sort before them, and their own
  // order gives DNS, DNF, DSQ, no run. The last is the largest int32, so nothing can be added
  // above it.
  EXPECT_EQ(2'147'483'644, kSortKeyDNS);
  EXPECT_EQ(2'147'483'645, kSortKeyDNF);
  EXPECT_EQ(2'147'483'646, kSortKeyDSQ);
  EXPECT_EQ(2'147'483'647, kSortKeyNoValue);

  SortByRunTime(1, 1, 7, true);
  // After sorting, a key must belong to the competitor now in the slot, not to the one who was
  // there when the keys were filled.
  for (int32_t i = 1; i <= 7; ++i) EXPECT_EQ(RunTimeKey(Race.Comps[i], 1), SortKeys[i]) << i;
  // A block computes every regular key, so reports can read them.
  SortByRunTime(1, 2, 3, true);
  // Slot 7 lies outside the block 2 to 3 and still has its key.
  EXPECT_EQ(RunTimeKey(Race.Comps[7], 1), SortKeys[7]);
}

TEST_F(SortTest, ResultsOfAnHourTieAtWholeSeconds) {
  // 3600.4 s and 3600.1 s both count as 3600 s, so bib 1 stays before bib 2; compared by
  // milliseconds they would change places. Bib 3 is below the hour.
  SetRuns(Add("1"), {T(3'600'400)});
  SetRuns(Add("2"), {T(3'600'100)});
  SetRuns(Add("3"), {T(3'599'990)});
  SortByRunTime(1, 1, 3, true);
  EXPECT_EQ("3,1,2", Bibs());
}

TEST_F(SortTest, DualRaceRunsStandForCourses) {
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  // The second argument of T is the course. Asking for run 1 means course 0, where A has 70 and 60
  // s and B has 65 s; run 2 means course 1.
  SetRuns(Add("A"), {T(70'000, 0), T(50'000, 1), T(60'000, 0)});
  SetRuns(Add("B"), {T(65'000, 0), T(55'000, 1)});
  RaceOptions.DualCourseOptionsRadio = 2;  // best run on each course
  // The best times on course 0 are 60 s for A and 65 s for B.
  SortByRunTime(1, 1, 2, true);
  EXPECT_EQ("A,B", Bibs());
  RaceOptions.DualCourseOptionsRadio = 1;  // first run on each course
  // The first times are 70 s for A and 65 s for B, so the order turns round.
  SortByRunTime(1, 1, 2, true);
  EXPECT_EQ("B,A", Bibs());
  // On course 1 A has 50 s and B 55 s, so descending puts B first.
  SortByRunTime(2, 1, 2, false);
  EXPECT_EQ("B,A", Bibs());
}

TEST_F(SortTest, TimesOfDayOfARun) {
  struct Case {
    const char* what;
    // A pointer to the member lets one loop fill whichever time of day the paired sort reads.
    int32_t TimeType::*field;
    std::function<void(int32_t, int32_t, int32_t, bool)> sort;
  };
  const Case cases[] = {
      {"assigned start", &TimeType::AssignedStart, SortByAssignedStart},
      {"start", &TimeType::Start, SortByStartTime},
      {"finish", &TimeType::Finish, SortByFinishTime},
  };
  for (const auto& c : cases) {
    ClearRace(Race);
    const int32_t tod[] = {0, 40'000'000, 0, 39'000'000, -1, 40'000'000};  // -1: no run 2
    AddMany(5, [&](CompType& comp, int i) {
      TimeType first;
      TimeType second;
      second.*(c.field) = tod[i];
      // The first run is left without the time, so a sort that looked at run 1 instead of run 2
      // would find nothing to order by.
      comp.Results = {first};
      if (tod[i] >= 0) comp.Results.push_back(second);
    });
    c.sort(2, 1, 5, true);
    // A time of 0 and a missing run count alike: bibs 2 and 4 tie and go last, or first when
    // descending.
    EXPECT_EQ("3,1,5,2,4", Bibs()) << c.what;
    c.sort(2, 1, 5, false);
    EXPECT_EQ("2,4,1,5,3", Bibs()) << c.what;
  }
}

TEST_F(SortTest, SplitBetweenTwoPointsOfARun) {
  // The intermediates are given as offsets from the start, and 0 leaves the point unset rather
  // than placing it at the start.
  auto run = [](int32_t int1, int32_t int10, int32_t finishMs) {
    TimeType r = T(finishMs);
    r.Int1 = int1 ? r.Start + int1 : 0;
    r.Int10 = int10 ? r.Start + int10 : 0;
    return r;
  };
  SetRuns(Add("1"), {run(20'000, 40'000, 60'000)});
  SetRuns(Add("2"), {run(15'000, 41'000, 61'000), run(10'000, 0, 50'000)});
  SetRuns(Add("3"), {run(0, 39'000, 62'000)});  // no intermediate 1
  Add("4");                                     // no run
  SetRuns(Add("5"), {run(25'000, 0, 59'000)});
  // A missed point is -1, not 0, and must count as missing too. Bib 5 was added fifth and so sits
  // in slot 5.
  Race.Comps[5].Results[0].Int1 = -1;  // missed

  struct Case {
    const char* code;
    const char* expected;
  };
  // The four characters are the run, the point the split begins at, the point it ends at, and A or
  // D for the direction. As a point, 1 is Int1, A is Int10, S the start and F the finish. "11AA"
  // is therefore run 1 from Int1 to Int10, ascending: 40 - 20 = 20 s for bib 1 and 41 - 15 = 26 s
  // for bib 2.
  const Case cases[] = {
      {"1S1A", "2,1,3,4,5"},  // start to intermediate 1
      {"1S1D", "3,4,5,1,2"},  // descending: missing values first, in their order
      {"11AA", "1,2,3,4,5"},  // 20 s, 26 s; no intermediate 1, missed
      {"1AFD", "4,5,3,1,2"},  // 20 s, 20 s, 23 s
      {"21FA", "2,1,3,4,5"},  // run 2 of bib 2 only
      {"X1FD", "3,4,5,2,1"},  // not run 2: run 1, intermediate 1 to the finish
  };
  for (const auto& c : cases) {
    // Puts the bibs back in order, so that the missing values of each case tie in bib order and
    // not in that of the case before.
    SortByBib(1, Race.NumComps, true);
    SortBySplit(1, 5, QString::fromLatin1(c.code));
    EXPECT_EQ(c.expected, Bibs()) << c.code;
  }
  // One character too few and one too many; the order of the last case must survive both.
  SortBySplit(1, 5, QStringLiteral("1S1"));
  SortBySplit(1, 5, QStringLiteral("1S1AA"));
  EXPECT_EQ("3,4,5,2,1", Bibs()) << "a code that is not four characters does nothing";
}

TEST_F(SortTest, CanoeSlalomSecondsSortByValue) {
  RaceOptions.CanoeSlalomCheckBox = true;
  // As texts, 130 would sort before 59 and 65.5; by value it is the slowest.
  SetRuns(Add("1"), {T(130'000)});
  SetRuns(Add("2"), {T(59'000)});
  SetRuns(Add("3"), {T(65'500)});
  SortByRunTime(1, 1, 3, true);
  EXPECT_EQ("2,3,1", Bibs());
  EXPECT_EQ(130'000, RunTimeKey(Race.Comps[3], 1));
}

// The order must be the one of a bubble sort that swaps neighbours only
// when they are strictly out of order, whatever algorithm gives it.
TEST_F(SortTest, SameOrderAsTheBubbleSortWithManyTies) {
  // The fixed seed gives the same ages on every run, so a failure can be repeated.
  QRandomGenerator rnd(42);
  // Six possible ages for 300 competitors force long runs of ties, which is where an unstable
  // algorithm would differ.
  AddMany(300, [&](CompType& c, int) { c.Age = int32_t(rnd.bounded(6)); });
  const int32_t first = 20, last = 280;
  for (bool ascending : {true, false}) {
    std::vector<std::pair<int32_t, QString>> expected;  // (key, bib) by slot
    // Copied from the race anew for both directions, since the descending round starts from the
    // order the ascending sort left.
    for (int32_t i = 1; i <= Race.NumComps; ++i) expected.emplace_back(Race.Comps[i].Age, Race.Comps[i].Bib);
    auto at = [&](int32_t slot) -> std::pair<int32_t, QString>& { return expected[size_t(slot - 1)]; };
    if (ascending) {
      // Carries the smallest key of the rest up to slot i. The strict comparison leaves equal
      // neighbours alone, which is what keeps ties in order.
      for (int32_t i = first; i <= last - 1; ++i)
        for (int32_t j = last - 1; j >= i; --j)
          if (at(j + 1).first < at(j).first) std::swap(at(j), at(j + 1));
    } else {
      // Walks from the front and sinks smaller keys to the end; 260 passes are enough for the 261
      // slots of the block.
      for (int32_t pass = 0; pass < last - first; ++pass)
        for (int32_t j = first; j <= last - 1; ++j)
          if (at(j).first < at(j + 1).first) std::swap(at(j), at(j + 1));
    }
    SortByAge(first, last, ascending);
    // Covers the slots outside 20 to 280 as well, and stops at the first wrong one instead of
    // reporting hundreds.
    for (int32_t i = 1; i <= Race.NumComps; ++i) ASSERT_EQ(S(at(i).second), S(Race.Comps[i].Bib)) << "slot " << i;
  }
}

// ------------------------------------------------------------------ orders

TEST_F(SortTest, ShuffleRepeatsForASeedAndKeepsEveryCompetitor) {
  AddMany(50);
  SeedShuffle(7);
  ShuffleRange(11, 40);
  const std::string once = Bibs();
  EXPECT_EQ(Bibs(1, 10), "1,2,3,4,5,6,7,8,9,10");
  EXPECT_EQ(Bibs(41, 50), "41,42,43,44,45,46,47,48,49,50");
  EXPECT_NE(Bibs(11, 40), "11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40");
  // Sorting back to 1 to 50 proves that no competitor was lost or doubled, and restores the
  // starting order that the second shuffle needs to repeat the first.
  SortByBib(1, 50, true);
  EXPECT_EQ(50, Race.NumComps);
  for (int32_t i = 1; i <= 50; ++i) EXPECT_EQ(QString::number(i), Race.Comps[i].Bib);
  // The generator has moved on, so it needs the seed again.
  SeedShuffle(7);
  ShuffleRange(11, 40);
  EXPECT_EQ(once, Bibs());
}

TEST_F(SortTest, ReverseSwapsFromBothEnds) {
  AddMany(6);
  ReverseRange(2, 5);
  // Slots 2 and 5 change places, then 3 and 4.
  EXPECT_EQ("1,5,4,3,2,6", Bibs());
  ReverseRange(1, 6);
  EXPECT_EQ("6,2,3,4,5,1", Bibs());
  // A single slot, and a block whose first slot lies after its last, change nothing.
  ReverseRange(4, 4);
  ReverseRange(5, 2);
  EXPECT_EQ("6,2,3,4,5,1", Bibs());
}

// Every sort leaves the slots outside its block as they were and moves
// whole records, runs and all.
TEST_F(SortTest, ABlockInTheMiddleLeavesTheRestUntouched) {
  // The lambdas fix the run, field and direction, so that everything here can be called with a
  // first and last slot alone.
  const std::vector<std::pair<const char*, std::function<void(int32_t, int32_t)>>> sorts = {
      {"bib", [](int32_t f, int32_t l) { SortByBib(f, l, false); }},
      {"name", [](int32_t f, int32_t l) { SortByName(f, l, true); }},
      {"class", [](int32_t f, int32_t l) { SortByClass(f, l, true); }},
      {"member", [](int32_t f, int32_t l) { SortByMember(f, l, true); }},
      {"custom", [](int32_t f, int32_t l) { SortByCustom(2, f, l, true); }},
      {"age", [](int32_t f, int32_t l) { SortByAge(f, l, true); }},
      {"runs", [](int32_t f, int32_t l) { SortByNumberOfRuns(f, l, false); }},
      {"run 1", [](int32_t f, int32_t l) { SortByRunTime(1, f, l, true); }},
      {"final", [](int32_t f, int32_t l) { SortByRunTime(kFinalRun, f, l, false); }},
      {"start", [](int32_t f, int32_t l) { SortByStartTime(1, f, l, false); }},
      {"split", [](int32_t f, int32_t l) { SortBySplit(f, l, QStringLiteral("1SFD")); }},
      {"team rank", [](int32_t f, int32_t l) { SortByTeamRank(f, l, true); }},
      {"shuffle", [](int32_t f, int32_t l) { ShuffleRange(f, l); }},
      {"reverse", [](int32_t f, int32_t l) { ReverseRange(f, l); }},
      {"bibbo", [](int32_t f, int32_t l) { BibboOnFirst(f, l); }},
  };
  RaceOptions.SingleCourseOptionsRadio = 3;
  for (const auto& [what, sort] : sorts) {
    ClearRace(Race);
    AddMany(10, [](CompType& c, int i) {
      // 7 and 10 have no common factor, so the ten values differ; bibs 3 to 7 get 1, 8, 5, 2 and
      // 9.
      const int k = (i * 7) % 10;  // a mixed-up order of values
      c.FirstName = QString(QChar('a' + k));
      c.Class = c.FirstName;
      c.Member = QString::number(k);
      c.Custom2 = c.FirstName;
      c.Age = k;
      c.TeamScore.Rank = k;
      c.Results.assign(size_t(k % 3 + 1), T(60'000 + k * 1'000));
    });
    // Taken after the race is filled, so that only the sort itself could move it.
    const int64_t lastChange = LastChangeStamp;
    sort(3, 7);
    EXPECT_EQ(lastChange, LastChangeStamp) << what << ": sorting changes no competitor";
    EXPECT_EQ("1,2", Bibs(1, 2)) << what;
    EXPECT_EQ("8,9,10", Bibs(8, 10)) << what;
    QStringList inside;
    for (int32_t i = 3; i <= 7; ++i) {
      const CompType& c = Race.Comps[i];
      inside << c.Bib;
      // Works the value out again from the bib: age and number of runs must still match it, or a
      // record was torn apart in the move.
      const int k = (c.Bib.toInt() * 7) % 10;
      EXPECT_EQ(k, c.Age) << what << " slot " << i;
      EXPECT_EQ(size_t(k % 3 + 1), c.Results.size()) << what << " slot " << i;
    }
    // The order inside the block differs by sort, so only the set of bibs is compared. Sorting
    // them as text is enough for single digits.
    inside.sort();
    EXPECT_EQ("3,4,5,6,7", inside.join(QLatin1Char(',')).toStdString()) << what;
  }
  EXPECT_EQ(0, ErrorCount);
}

// ------------------------------------------------------------------ Bibbo

class BibboTest : public SortTest {
 public:
  // Bibs 1..n in slot order with run-1 times by bib; 0 gives a DNF.
  static void Field(const std::vector<int32_t>& seconds) {
    int bib = 0;
    for (int32_t s : seconds) {
      // The bib counts up with the position in the list, starting at 1.
      const int32_t slot = Add(QString::number(++bib));
      SetRuns(slot, {s > 0 ? T(s * 1'000) : DNF()});
    }
  }
  static std::string Range(int from, int to) {
    QStringList l;
    // Counts up or down with both ends included: Range(5, 1) gives 5,4,3,2,1.
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) l << QString::number(i);
    return l.join(QLatin1Char(',')).toStdString();
  }
};

TEST_F(BibboTest, ReversesTheFifteenFastest) {
  std::vector<int32_t> s;
  // Bib 1 gets 80 s and bib 20 gets 61 s, the reverse of the bib order, so the function has to
  // sort by run 1 before it reverses.
  for (int i = 20; i >= 1; --i) s.push_back(60 + i);  // bib 20 fastest
  Field(s);
  BibboOnFirst(1, 20);
  // Run-1 order is 20, 19, ..., 1; the 15th fastest (bib 6) starts first.
  EXPECT_EQ(Range(6, 20) + "," + Range(5, 1), Bibs());
}

TEST_F(BibboTest, OnlyFinishersAreReversed) {
  // Fewer finishers than fifteen: the ten are reversed, with bib 1 as the slowest in front, and
  // the DNF bibs 2 and 5 stay behind them.
  Field({70, 0, 61, 65, 0, 62, 63, 64, 66, 67, 68, 69});  // ten finishers, two DNF
  BibboOnFirst(1, 12);
  EXPECT_EQ("1,12,11,10,9,4,8,7,6,3,2,5", Bibs());
}

TEST_F(BibboTest, TiesAtTheBoundaryWhenExpanding) {
  std::vector<int32_t> s;
  for (int i = 1; i <= 20; ++i) s.push_back(60 + i);
  // Bibs 15 and 16 now both have 75 s, so the group to reverse grows to sixteen under the default
  // options.
  s[15] = s[14];  // the 16th ties the 15th
  Field(s);
  BibboOnFirst(1, 20);
  EXPECT_EQ(Range(16, 1) + "," + Range(17, 20), Bibs());

  ClearRace(Race);
  Field(s);
  // Without expanding the cut falls inside the tie: bib 15 is reversed with the others and bib 16
  // keeps its place.
  BibboOptions.ExpandCheckBox = false;
  BibboOnFirst(1, 20);
  EXPECT_EQ(Range(15, 1) + "," + Range(16, 20), Bibs());
}

TEST_F(BibboTest, NumberChosenInTheDialog) {
  struct Case {
    const char* combo;
    const char* expected;
  };
  // With "3" the three fastest turn round. An empty text, 0 and a number above the field all
  // reverse the six finishers.
  const Case cases[] = {{"3", "3,2,1,4,5,6"}, {"", "6,5,4,3,2,1"}, {"0", "6,5,4,3,2,1"}, {"30", "6,5,4,3,2,1"}};
  for (const auto& c : cases) {
    ClearRace(Race);
    Field({61, 62, 63, 64, 65, 66});
    BibboOptions.ComboBox1 = QString::fromLatin1(c.combo);
    BibboOnFirst(1, 6);
    EXPECT_EQ(c.expected, Bibs()) << c.combo;
  }
}

// With nobody finished there are no ties to take in: the run-1 order stays.
TEST_F(BibboTest, NobodyFinishedReversesNobody) {
  Field({0, 0, 0});
  // Bib 2 becomes a DNS, which sorts before the DNFs and so shows that the run-1 sort did take
  // place.
  SetRuns(2, {DNS()});
  BibboOnFirst(1, 3);
  EXPECT_EQ("2,1,3", Bibs());
}

TEST_F(BibboTest, WorksOnTheBlock) {
  Field({61, 62, 63, 64, 65, 66, 67, 68});
  BibboOptions.ComboBox1 = QStringLiteral("3");
  // The number counts from the start of the block, so bibs 3, 4 and 5 are reversed although bibs 1
  // and 2 are faster.
  BibboOnFirst(3, 8);
  EXPECT_EQ("1,2,5,4,3,6,7,8", Bibs());
}

}  // namespace
