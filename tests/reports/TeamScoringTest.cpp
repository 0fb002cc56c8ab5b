// Team scoring: the points table and its file, the PACRAT table, the pass
// by method, ghosts for short teams and the U.S. Ski & Snowboard points.

#include <QFile>
#include <QTemporaryDir>

#include "ReportsFixture.h"
#include "core/RaceFile.h"
#include "core/Sort.h"
#include "platform/CodePage.h"
#include "reports/PACRATPoints.h"
#include "core/PointsSystem.h"
#include "reports/TeamScoring.h"

namespace {

// Builds small races in memory, runs the team scoring over them and checks what it leaves on each
// competitor, on the points table and on the ghosts it adds. A test picks a method and options,
// adds racers with Member, calls Pass and reads the outcome by slot through Score. The points
// table, the options, the busy flag and the hooks are globals, so SetUp puts them into a known
// state before each test. The USCSA label hook points into the fixture object and is dropped again
// in TearDown. Points are mostly held in thousandths, so 3500 means 3.5, while times are in
// milliseconds.
class TeamScoringTest : public ReportsFixture {
 public:
  QString label;
  void SetUp() override {
    ReportsFixture::SetUp();
    InitPointsSystem();
    FileBusy = false;
    USCSASlowestTime = USCSAGhostTime = 0;
    // The lambda holds this fixture's address and stores the text in label, which lets a test read
    // what the user interface would have been told.
    TeamScoringHooks.SetUSCSAGhostLabel = [this](const QString& t) { label = t; };
    RaceOptions.SingleCourseOptionsRadio = 3;  // best of all runs: one run is the final result
    RaceOptions.TeamScoringCheckBox = true;
  }
  void TearDown() override {
    // Must run before the fixture goes away, because the hook set in SetUp would otherwise keep a
    // pointer to a destroyed object.
    TeamScoringHooks = TeamScoringHooksType{};
    ReportsFixture::TearDown();
  }
  // A competitor of team and class with one timed run of ms (0: a DNF).
  static int32_t Member(const QString& team, const QString& cls, int32_t ms, const QString& gender = QString()) {
    // The bib is the running number of the racer, so after EmptyRace numbering starts at 1 again;
    // tests that look racers up by bib rely on this.
    const int32_t slot = Add(QString::number(Race.NumComps + 1), cls, gender);
    Race.Comps[slot].Team = team;
    if (ms > 0) SetRuns(slot, {T(ms)});
    else SetRuns(slot, {Run(0, StatusDNF)});
    return slot;
  }
  static void Method(int32_t m, int32_t rankByClass = 0) {
    RaceOptions.TeamScoringMethodCombo = m;
    RaceOptions.RankByClassRadio = rankByClass;
  }
  // Runs one scoring tick with the busy flag clear and also checks that the tick hands the flag
  // back clear.
  static void Pass() {
    bool busy = false;
    TeamTimerPass(busy);
    EXPECT_FALSE(busy);
  }
  // Returns a reference into the live record, not a copy, so each use after a Pass shows the
  // newest result. Slots count from 1.
  static const TeamScoreType& Score(int32_t slot) { return Race.Comps[slot].TeamScore; }
};

// ------------------------------------------------------------ points table

TEST_F(TeamScoringTest, DefaultCurveAndFillers) {
  const int first10[] = {1000, 952, 908, 867, 830, 795, 763, 733, 706, 679};
  for (int p = 1; p <= 10; ++p) EXPECT_EQ(PointsOfPlace(p), first10[p - 1]) << p;
  EXPECT_EQ(PointsOfPlace(21), 472);
  EXPECT_EQ(PointsOfPlace(51), 209);
  EXPECT_EQ(PointsOfPlace(74), 100);
  // Index p - 89 maps places 89 to 100 onto the twelve entries, down to the single point of place
  // 100.
  const int last12[] = {41, 38, 34, 30, 27, 23, 19, 16, 12, 8, 5, 1};
  for (int p = 89; p <= 100; ++p) EXPECT_EQ(PointsOfPlace(p), last12[p - 89]) << p;
  // Place 101 holds an empty text in the default table, and an empty text reads as 0 points.
  EXPECT_EQ(PointsOfPlace(101), 0);
  EXPECT_TRUE(TeamPointsGridTexts[101].isEmpty());
  // Valid places are 1 to 200; a place just outside on either side gives 0 instead of reading
  // beyond the table.
  EXPECT_EQ(PointsOfPlace(0), 0);
  EXPECT_EQ(PointsOfPlace(201), 0);

  // Place p gets the given value plus one minus p, so 5 yields 5, 4, 3, 2, 1. The places after
  // that hold the text "0", not an empty one.
  SetFromAValue(5);
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(PointsOfPlace(p), 6 - p);
  EXPECT_EQ(TeamPointsGridTexts[6], QStringLiteral("0"));
  EXPECT_EQ(TeamPointsGridTexts[200], QStringLiteral("0"));

  TeamPointsGridTexts[150] = QStringLiteral("7");
  DefaultPoints();  // places 101..200 keep what they hold
  EXPECT_EQ(PointsOfPlace(1), 1000);
  EXPECT_EQ(PointsOfPlace(150), 7);
  ZeroPoints();
  EXPECT_EQ(TeamPointsGridTexts[1], QStringLiteral("0"));
}

TEST_F(TeamScoringTest, PointsFileSavedLoadedAndNormalised) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Points Maine.xml"));
  SetFromAValue(200);
  SavePointsSystem(path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = FromCp1252(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // One declaration, one opening root line, 200 places and one closing line make 203, so place p
  // stands at index p + 1. Empty parts are skipped because the text after a final line break would
  // add one.
  ASSERT_EQ(lines.size(), 203);
  EXPECT_EQ(lines[0], QStringLiteral("<?xml version='1.0' ?>"));
  EXPECT_EQ(lines[1], QStringLiteral("<NorrvikPoints>"));
  EXPECT_EQ(lines[2], QStringLiteral("  <P1>200</P1>"));
  EXPECT_EQ(lines[201], QStringLiteral("  <P200>1</P200>"));
  EXPECT_EQ(lines[202], QStringLiteral("</NorrvikPoints>"));

  // Back to the default curve first, where place 1 is worth 1000, so the 200 read below can only
  // come from the file.
  InitPointsSystem();
  ASSERT_TRUE(LoadPointsSystemFile(path));
  EXPECT_EQ(PointsOfPlace(1), 200);
  EXPECT_EQ(PointsOfPlace(200), 1);

  // Without the root line nothing changes; after it, the place is set as it stands.
  EXPECT_FALSE(LoadPointsSystemLines({QStringLiteral("  <P3>77</P3>")}));
  // Still the value from the file, 200 + 1 - 3 = 198, which shows the rejected lines left the
  // table alone.
  EXPECT_EQ(PointsOfPlace(3), 198);
  // One call covers several cases: a plain place, a text that is no number, a place beyond 200, a
  // tag that is not a place, and a place after the closing root line. None of the odd lines makes
  // the load fail.
  EXPECT_TRUE(LoadPointsSystemLines({QStringLiteral("<?xml version='1.0' ?>"), QStringLiteral("<NorrvikPoints>"),
                                     QStringLiteral("  <P3>77</P3>"), QStringLiteral("  <P4>12a</P4>"),
                                     QStringLiteral("  <P201>5</P201>"), QStringLiteral("  <Q5>5</Q5>"),
                                     QStringLiteral("</NorrvikPoints>"), QStringLiteral("  <P6>9</P6>")}));
  EXPECT_EQ(PointsOfPlace(3), 77);
  // The table stores the text as it was read, and only PointsOfPlace turns it into a number,
  // giving 0 for "12a". NormalisePoints is the step that rewrites the text itself.
  EXPECT_EQ(TeamPointsGridTexts[4], QStringLiteral("12a"));
  EXPECT_EQ(PointsOfPlace(4), 0);
  EXPECT_EQ(PointsOfPlace(5), 196);  // the "Q5" line is not a place
  EXPECT_EQ(PointsOfPlace(6), 195);  // after the root closed
  NormalisePoints();
  EXPECT_EQ(TeamPointsGridTexts[4], QStringLiteral("0"));
  EXPECT_FALSE(LoadPointsSystemFile(dir.filePath(QStringLiteral("missing.xml"))));
}

TEST_F(TeamScoringTest, PACRATTable) {
  // The pairs sit on the edges of the table: 50 starters still score while 51 give nothing, place
  // 4 is worth 8 with 42 starters but 9 with 43, and a place of 0 or one beyond the number of
  // starters gives 0.
  struct Case {
    int starters, place, points;
  } cases[] = {{5, 2, 5},   {15, 6, 4},  {3, 3, 1},  {12, 12, 1}, {12, 13, 0}, {1, 1, 10}, {50, 1, 10},
               {51, 1, 0},  {0, 1, 0},   {50, 50, 1}, {49, 26, 1}, {2, 2, 1},   {4, 2, 2},  {13, 2, 9},
               {50, 25, 2}, {49, 25, 1}, {43, 4, 9},  {42, 4, 8},  {50, 2, 9},  {5, 0, 0}};
  // Starters and place are streamed into the message, since a failure in the loop would otherwise
  // not tell which case broke.
  for (const Case& c : cases) EXPECT_EQ(GetPACRATPoints(c.starters, c.place), c.points) << c.starters << " " << c.place;
}

// ------------------------------------------------------------ the pass

TEST_F(TeamScoringTest, OffOrTooFewClearsEveryone) {
  const int32_t a = Member("X", "F", 30'000);
  Member("X", "F", 31'000);
  // Leftover values from an earlier pass are planted here, so the zeros below prove that switching
  // scoring off clears them.
  Race.Comps[a].TeamScore.Score = 5;
  Race.Comps[a].TeamScore.Rank = 2;
  RaceOptions.TeamScoringCheckBox = false;
  Pass();
  EXPECT_EQ(Score(a).Score, 0);
  EXPECT_EQ(Score(a).Rank, 0);
  // A busy flag or a file operation skips the tick.
  RaceOptions.TeamScoringCheckBox = true;
  // The 9 serves as a marker: a tick that did run would overwrite it, so finding it unchanged
  // shows that the tick was skipped.
  Race.Comps[a].TeamScore.Rank = 9;
  bool busy = true;
  TeamTimerPass(busy);
  EXPECT_EQ(Score(a).Rank, 9);
  FileBusy = true;
  busy = false;
  TeamTimerPass(busy);
  EXPECT_EQ(Score(a).Rank, 9);
  FileBusy = false;
}

TEST_F(TeamScoringTest, MichiganPlacesTiesAndClasses) {
  Method(kTeamMethodMichigan, 1);
  // Class F: 12 entrants; two tied for 3rd; one without a result.
  const int32_t times[] = {30'000, 31'000, 32'000, 32'000, 33'000, 34'000, 35'000, 36'000, 37'000, 38'000, 39'000, 0};
  std::vector<int32_t> f;
  // Even k goes to team A and odd k to B, so A holds the places 1, 3.5, 5, 7, 9 and 11. The last
  // time is 0, which makes B's final racer a DNF.
  for (int k = 0; k < 12; ++k) f.push_back(Member(k % 2 == 0 ? "A" : "B", "F", times[k]));
  // Class M: team A alone, 4 members.
  std::vector<int32_t> m;
  for (int k = 0; k < 4; ++k) m.push_back(Member("A", "M", 40'000 + k * 1000));
  Pass();
  // The tied pair takes places 3 and 4 and each gets the mean, (3 + 4) / 2 = 3.5, held as 3500.
  EXPECT_EQ(Score(f[2]).Score, 3500);
  EXPECT_EQ(Score(f[3]).Score, 3500);
  // A racer without a result scores one more than the number of entrants in the class, 12 + 1 =
  // 13.
  EXPECT_EQ(Score(f[11]).Score, 13'000);
  EXPECT_EQ(Score(f[0]).Score, 1000);
  // F: A has places 1, 3.5, 5, 7 = 16.5 (5th: 9); B 2, 3.5, 6, 8 = 19.5.
  EXPECT_EQ(Score(f[0]).Total, 16'500);
  EXPECT_EQ(Score(f[0]).Rank, 1);
  EXPECT_EQ(Score(f[1]).Total, 19'500);
  EXPECT_EQ(Score(f[1]).Rank, 2);
  EXPECT_TRUE(Score(f[0]).Counted);
  EXPECT_FALSE(Score(f[8]).Counted);  // A's 5th scorer only breaks ties
  // M is ranked by itself from 1; the same team's F rank is not touched by it.
  EXPECT_EQ(Score(m[0]).Rank, 1);
  // Team A fills the places 1 to 4 of class M, and 1 + 2 + 3 + 4 = 10.
  EXPECT_EQ(Score(m[0]).Total, 10'000);
}

TEST_F(TeamScoringTest, MichiganTiesBrokenByFifthScore) {
  Method(kTeamMethodMichigan, 1);
  // A: 1, 4, 5, 8 (+ 9th); B: 2, 3, 6, 7 (+ 10th): both 18.
  const int order[] = {0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
  std::vector<int32_t> s;
  // The times rise by a second per racer, so position k in order finishes in place k + 1.
  for (int k = 0; k < 10; ++k) s.push_back(Member(order[k] == 0 ? "A" : "B", "F", 30'000 + k * 1000));
  Pass();
  EXPECT_EQ(Score(s[0]).Total, 18'000);
  EXPECT_EQ(Score(s[1]).Total, 18'000);
  EXPECT_EQ(Score(s[0]).Rank, 1);
  EXPECT_EQ(Score(s[1]).Rank, 2);
  // Equal fifth scores too: shared.
  RaceOptions.RankByClassRadio = 0;
  // With their fifth racers moved to team Z, A and B stay level at 18 with nothing left to part
  // them. The check compares the two ranks with each other, not with a fixed number.
  Race.Comps[s[9]].Team = QStringLiteral("Z");
  Race.Comps[s[8]].Team = QStringLiteral("Z");
  Pass();
  EXPECT_EQ(Score(s[0]).Rank, Score(s[1]).Rank);
}

TEST_F(TeamScoringTest, MinnesotaPointsAndClassSplit) {
  Method(kTeamMethodMinnesota, 1);
  // Class of 10, two tied for 2nd.
  const int32_t times[] = {30'000, 31'000, 31'000, 33'000, 34'000, 35'000, 36'000, 37'000, 38'000, 39'000};
  std::vector<int32_t> s;
  for (int k = 0; k < 10; ++k) s.push_back(Member(k < 5 ? "A" : "B", "F", times[k]));
  // Three members only: no team.
  const int32_t c1 = Member("C", "F", 50'000);
  Member("C", "F", 51'000);
  Member("C", "F", 52'000);
  Pass();
  // The class holds 13 now: winner 13, tied 2nd 11.5 each.
  EXPECT_EQ(Score(s[0]).Score, 13'000);
  EXPECT_EQ(Score(s[1]).Score, 11'500);
  EXPECT_EQ(Score(s[2]).Score, 11'500);
  EXPECT_EQ(Score(c1).Rank, 0);
  EXPECT_EQ(Score(c1).Total, 0);
  EXPECT_EQ(Score(s[0]).Rank, 1);

  // A class of exactly 10, and a team that ends one class and starts the
  // next: its two classes are two groups, never one mixed one.
  EmptyRace();
  // EmptyRace makes the old slots meaningless, so the vector is filled again with the new ones.
  for (int k = 0; k < 10; ++k) s[size_t(k)] = Member(k < 5 ? "A" : "B", "F", times[k]);
  std::vector<int32_t> m;
  for (int k = 0; k < 3; ++k) m.push_back(Member("B", "M", 40'000 + k * 1000));
  Pass();
  EXPECT_EQ(Score(s[0]).Score, 10'000);
  // With 10 entrants, places 2 and 3 are worth 9 and 8, and the tied pair gets 8.5 each.
  EXPECT_EQ(Score(s[1]).Score, 8'500);
  EXPECT_EQ(Score(s[5]).Rank, 2);          // B in class F
  EXPECT_EQ(Score(m[0]).Rank, 0);          // B in class M has only 3
  // B holds places 6 to 10, worth 5, 4, 3, 2 and 1; only the best four count, so the last point is
  // left out.
  EXPECT_EQ(Score(s[5]).Total, 5 * 1000 + 4000 + 3000 + 2000);
}

TEST_F(TeamScoringTest, UserDefinedTimePointsAndPlaces) {
  Method(kTeamMethodUserDefined);
  RaceOptions.TeamScoreNumCompsCombo = QStringLiteral("3");
  const int32_t a1 = Member("A", "", 30'000);
  Member("A", "", 31'000);
  Member("A", "", 32'000);
  Member("A", "", 33'000);
  const int32_t b1 = Member("B", "", 34'000);
  Member("B", "", 35'000);
  Member("B", "", 0);
  Pass();
  // The best three times count, 30 + 31 + 32 = 93 seconds, and the fourth racer of A is dropped.
  EXPECT_EQ(Score(a1).Total, 93'000);
  EXPECT_EQ(Score(a1).Rank, 1);
  EXPECT_EQ(Score(b1).Total, 0);  // 2 finishers of 3 needed
  EXPECT_EQ(Score(b1).Rank, 0);

  // The two spaces belong to the option text; ApplyTeamMethodPresets writes exactly the same
  // string for Maine.
  RaceOptions.TeamScoreTotalAverageCombo = QStringLiteral("Total Points  (see below)");
  Pass();
  EXPECT_EQ(Score(a1).Score, 1'000'000);
  EXPECT_EQ(Score(a1).Total, (1000 + 952 + 908) * 1000);
  // B's finishers are 5th and 6th, worth 830 and 795. Under points a DNF fills the third place in
  // the team with 0, so B is ranked here although it was not under total time.
  EXPECT_EQ(Score(b1).Total, (830 + 795 + 0) * 1000);  // the DNF scores 0 and is counted
  EXPECT_EQ(Score(b1).Rank, 2);

  RaceOptions.TeamScoreTotalAverageCombo = QStringLiteral("Lowest Total of Place");
  Pass();
  // Place totals are kept as plain numbers, not in thousandths as the points are.
  EXPECT_EQ(Score(a1).Total, 1 + 2 + 3);
  // Slot 7 is B's DNF. Six racers finished, so the highest rank is 6 and this one gets 7.
  EXPECT_EQ(Race.Comps[7].TeamScore.Score, 7);  // no result: highest rank + 1

  // Include rules: "begins with" nothing accepts all, "includes" nothing none.
  RaceOptions.TeamScoreTotalAverageCombo = QStringLiteral("Total Time");
  RaceOptions.TeamScoreIncludeCheckBox = true;
  RaceOptions.TeamScoreClassOptionCombo = QStringLiteral("begins with");
  Pass();
  EXPECT_EQ(Score(a1).Rank, 1);
  RaceOptions.TeamScoreClassOptionCombo = QStringLiteral("includes");
  Pass();
  EXPECT_EQ(Score(a1).Rank, 0);
}

TEST_F(TeamScoringTest, MainePresetsAndShortTeam) {
  RaceOptions.TeamScoringMethodCombo = kTeamMethodMaine;
  ApplyTeamMethodPresets(RaceOptions, false);
  EXPECT_EQ(RaceOptions.TeamScoreTotalAverageCombo, QStringLiteral("Total Points  (see below)"));
  EXPECT_EQ(RaceOptions.TeamScoreNumCompsCombo, QStringLiteral("4"));
  EXPECT_EQ(PointsOfPlace(1), 200);
  EXPECT_EQ(PointsOfPlace(200), 1);
  const int32_t a = Member("A", "", 30'000);
  Member("A", "", 32'000);
  Member("A", "", 33'000);
  const int32_t b = Member("B", "", 31'000);
  Pass();
  EXPECT_EQ(Score(a).Score, 200'000);
  // B's only racer takes place 2 and its 199 points, so A scores for places 1, 3 and 4. A has
  // three of the four scorers asked for and is still ranked, as is B with one.
  EXPECT_EQ(Score(a).Total, (200 + 198 + 197) * 1000);
  EXPECT_EQ(Score(a).Rank, 1);
  EXPECT_EQ(Score(b).Rank, 2);

  RaceOptions.TeamScoringMethodCombo = kTeamMethodMichigan;
  RaceOptions.RankByClassRadio = 0;
  ApplyTeamMethodPresets(RaceOptions, true);
  EXPECT_EQ(RaceOptions.RankByClassRadio, 0);  // a race being read keeps its rank option
  // With false, as for a method picked by hand, the Michigan preset does change the option, to
  // ranking by class.
  ApplyTeamMethodPresets(RaceOptions, false);
  EXPECT_EQ(RaceOptions.RankByClassRadio, 1);
}

TEST_F(TeamScoringTest, USCSAGhostTimes) {
  Method(kTeamMethodUSCSA);
  const int32_t a1 = Member("U1", "A", 50'000);
  // The lower-case class still counts as "A": this 55,000 is part of U1's total below.
  Member("U1", "a", 55'000);
  Member("U1", "A", 60'000);
  Member("U1", "A", 61'000);  // a 4th: not counted
  const int32_t b1 = Member("U2", "A", 52'000);
  Member("U2", "B", 40'000);  // not an A member
  Pass();
  // The slowest time is taken among counted scorers, so U1's fourth racer with 61,000 does not set
  // it. The ghost time is a tenth more: 60,000 + 6,000 = 66,000.
  EXPECT_EQ(USCSASlowestTime, 60'000);
  EXPECT_EQ(USCSAGhostTime, 66'000);
  EXPECT_EQ(label, QStringLiteral("Ghost Time: ") + MsToTimeText(66'000, 8, 2).trimmed());
  EXPECT_EQ(label, QStringLiteral("Ghost Time: 1:06.00"));
  EXPECT_EQ(Score(a1).Total, 165'000);
  EXPECT_EQ(Score(a1).NumUsed, 3);
  // U2 has one A racer, and the ghost time stands in for the two it lacks: 52,000 + 132,000 =
  // 184,000.
  EXPECT_EQ(Score(b1).Total, 52'000 + 2 * 66'000);
  EXPECT_EQ(Score(b1).NumUsed, 1);
  const int32_t highest = MaxRank(Race, kFinalRun);
  // The 52,000 is the second best A time and gives 2; each of the two missing scorers adds one
  // more than the highest final rank.
  EXPECT_EQ(Score(b1).PlacePoints, 2 + 2 * (highest + 1));
  EXPECT_EQ(Score(a1).Rank, 1);
  EXPECT_EQ(Score(b1).Rank, 2);
  EXPECT_EQ(TeamReportOptions.USCSAGhostTime, 66'000);

  // No "A" result yet: ghost time 0, every team total 0 and rank 1.
  for (int32_t i = 1; i <= Race.NumComps; ++i)
    if (Race.Comps[i].Class.toUpper() == QLatin1String("A")) SetRuns(i, {Run(0, StatusDNF)});
  Pass();
  EXPECT_EQ(label, QStringLiteral("Ghost Time: "));
  EXPECT_EQ(Score(a1).Total, 0);
  EXPECT_EQ(Score(a1).Rank, 1);
  EXPECT_EQ(Score(b1).Rank, 1);

  // Another method empties the label.
  Method(kTeamMethodUserDefined);
  // A dummy text goes in first, so an empty label afterwards proves that the pass called the hook.
  label = QStringLiteral("x");
  Pass();
  EXPECT_TRUE(label.isEmpty());
}

TEST_F(TeamScoringTest, USCSAEventBringsGendersToMF) {
  RaceOptions.USCSACheckBox = true;
  // Team scoring is off here, so the genders must be converted because of the USCSA event option
  // alone.
  RaceOptions.TeamScoringCheckBox = false;
  const char* in[] = {"M", "F", "m", "f", "Female", "boys", "W"};
  const char* out[] = {"M", "F", "M", "F", "F", "M", "F"};
  for (const char* g : in) Member("X", "A", 30'000, QString::fromLatin1(g));
  Pass();
  for (int k = 0; k < 7; ++k) EXPECT_EQ(S(Race.Comps[k + 1].Gender), out[k]);
}

TEST_F(TeamScoringTest, OregonShortInRunTwo) {
  Method(kTeamMethodOregon);
  // Member gives a single run, which SetRuns then replaces with two; an r2 of 0 stands for a DNF
  // in the second run.
  auto two = [](const QString& team, int32_t r1, int32_t r2) {
    const int32_t s = Member(team, "", r1);
    if (r2 > 0) SetRuns(s, {T(r1), T(r2)});
    else SetRuns(s, {T(r1), Run(0, StatusDNF)});
    return s;
  };
  const int32_t o1 = two("OR", 30'000, 31'000);
  two("OR", 32'000, 33'000);
  const int32_t o3 = two("OR", 34'000, 0);
  const int32_t f1 = two("FULL", 30'000, 30'000);
  two("X", 1'000, 1'000);  // another team in between
  two("FULL", 31'000, 31'000);
  const int32_t f3 = two("FULL", 32'000, 32'000);
  const int32_t f4 = two("FULL", 40'000, 29'000);
  Pass();
  EXPECT_EQ(Score(o1).Total, kNoTeamScore);
  EXPECT_EQ(Score(o1).Rank, 0);
  // The two runs are judged apart: o3 counts in run 1 and not in run 2, where its DNF leaves OR
  // with two finishers and so without a total.
  EXPECT_TRUE(Score(o3).Counted);
  EXPECT_FALSE(Score(o3).Run2Counted);
  // Each run takes its own best three: 30 + 31 + 32 in run 1 and 29 + 30 + 31 in run 2, 183
  // seconds together. So f4 counts only in run 2, and f3 only in run 1.
  EXPECT_EQ(Score(f1).Total, 30'000 + 31'000 + 32'000 + 29'000 + 30'000 + 31'000);
  EXPECT_EQ(Score(f1).Rank, 1);
  EXPECT_EQ(Score(f4).Rank, 1);
  EXPECT_FALSE(Score(f4).Counted);
  EXPECT_TRUE(Score(f4).Run2Counted);
  EXPECT_FALSE(Score(f3).Run2Counted);
  EXPECT_TRUE(FormatResultWithRank(Race.Comps[o1], o1, 1).contains(QLatin1Char('*')));
}

TEST_F(TeamScoringTest, NewHampshireAndColoradoPlaces) {
  Method(kTeamMethodNH);
  // Team A has five racers, the fastest five of the race; B's next.
  std::vector<int32_t> a, b;
  for (int k = 0; k < 5; ++k) a.push_back(Member("A", "", 30'000 + k * 1000));
  for (int k = 0; k < 4; ++k) b.push_back(Member("B", "", 40'000 + k * 1000));
  Pass();
  EXPECT_EQ(Score(a[0]).Score, 100'000);
  EXPECT_EQ(Score(a[4]).Score, 0);  // A's fifth takes nothing ...
  // Only four racers of a team take up places, so B's first is 5th, not 6th, and gets 101 - 5 = 96
  // points.
  EXPECT_EQ(Score(b[0]).Score, 96'000);  // ... and pushes nobody down
  EXPECT_EQ(Score(a[0]).PlaceInTeam, 1);
  EXPECT_EQ(Score(a[0]).Total, (100 + 99 + 98 + 97) * 1000);
  EXPECT_EQ(Score(a[0]).Rank, 1);

  Method(kTeamMethodColorado);
  Pass();
  EXPECT_EQ(Score(a[0]).Score, 60'000);
  EXPECT_EQ(Score(a[3]).Score, 0);
  // Colorado lets three per team take places. A's fourth drops out, and B's first becomes 4th with
  // 61 - 4 = 57 points.
  EXPECT_EQ(Score(b[0]).Score, 57'000);
  EXPECT_EQ(Score(a[0]).Total, (60 + 59 + 58) * 1000);
}

TEST_F(TeamScoringTest, PACRATByClassAndGender) {
  Method(kTeamMethodPACRAT);
  std::vector<int32_t> s;
  for (int k = 0; k < 5; ++k) s.push_back(Member(k % 2 ? "B" : "A", "J", 30'000 + k * 1000));
  Pass();
  EXPECT_EQ(Score(s[0]).Score, 10'000);
  EXPECT_EQ(Score(s[1]).Score, 5'000);  // 2nd of 5 starters
  // A finishes 1st, 3rd and 5th of the five starters, and the table is asked for each place with
  // that count.
  EXPECT_EQ(Score(s[0]).Total, (10 + GetPACRATPoints(5, 3) + GetPACRATPoints(5, 5)) * 1000);
  EXPECT_EQ(Score(s[0]).Rank, 1);
}

TEST_F(TeamScoringTest, OnlyTheBlockIsScored) {
  Method(kTeamMethodUserDefined);
  for (int k = 0; k < 6; ++k) Member(k < 3 ? "A" : "B", "", 30'000 + k * 1000);
  // Slot 6 lies outside the block of slots 1 to 4, so this marker must survive the pass.
  Race.Comps[6].TeamScore.Rank = 42;
  BlockSelectionFirst = 1;
  BlockSelectionLast = 4;
  Pass();
  EXPECT_EQ(Score(1).Rank, 1);
  EXPECT_EQ(Score(6).Rank, 42);
}

// ------------------------------------------------------------ ghosts

TEST_F(TeamScoringTest, GhostsForShortTeams) {
  RaceOptions.SingleCourseOptionsRadio = 1;  // combined
  RaceOptions.TeamScoreMatchEdit = QStringLiteral("V");
  auto racer = [](const QString& team, const QString& cls, int32_t r1, int32_t r2, int32_t s2 = StatusTime) {
    const int32_t s = Member(team, cls, r1);
    SetRuns(s, {T(r1), r2 > 0 ? T(r2) : Run(0, s2)});
    return s;
  };
  // Team one: 3 starters, 2 finishers. Team "two" (written in two cases):
  // 4 finishers, its fourth-best 70.05 s. Team three: 2 starters.
  racer("One", "V", 30'000, 31'000);
  racer("One", "V", 31'000, 31'310);
  racer("One", "V", 30'000, 0, StatusDNF);
  racer("Two", "V", 30'000, 30'000);
  racer("TWO", "V", 31'000, 31'000);
  racer("Two", "V", 32'000, 32'000);
  racer("Two", "V", 35'000, 35'050);
  racer("Three", "V", 30'000, 30'000);
  const int32_t dns = Member("Three", "V", 0);
  SetRuns(dns, {Run(0, StatusDNS)});
  racer("One", "v", 30'000, 30'000);  // another class in case only
  Add(QStringLiteral("G1"));          // bib G1 is taken
  const int32_t before = Race.NumComps;
  // The options are built in a lambda called on the spot and passed in directly, which leaves the
  // RaceOptions used by the ghosts below unchanged.
  EXPECT_TRUE(NJGhostsButtonVisible([] {
    RaceOptionsType o;
    o.TeamScoreTotalAverageCombo = QStringLiteral("Total Time");
    o.TeamScoreNumCompsCombo = QStringLiteral("4");
    o.TeamScoreIncludeCheckBox = true;
    o.TeamScoreMatchEdit = QStringLiteral("varsity");
    return o;
  }()));
  // Team One has two finishers in class V and is filled up to four. Its racer in class "v" does
  // not count, team Two is already full, and team Three has too few starters to get ghosts.
  EXPECT_EQ(AddNJGhosts(), 2);
  ASSERT_EQ(Race.NumComps, before + 2);
  const CompType& g1 = Race.Comps[before + 1];
  const CompType& g2 = Race.Comps[before + 2];
  // Ghosts are appended after the last racer, and their bibs skip any already in use, so they
  // begin at G2.
  EXPECT_EQ(g1.Bib, QStringLiteral("G2"));
  EXPECT_EQ(g2.Bib, QStringLiteral("G3"));
  EXPECT_EQ(g1.FirstName, QStringLiteral("One"));
  EXPECT_EQ(g2.LastName, QStringLiteral("Ghost-2"));
  EXPECT_EQ(g1.Class, QStringLiteral("V"));
  ASSERT_EQ(g1.Results.size(), 2u);
  // A ghost's combined time is the fourth-best time of a full team, 35,000 + 35,050 = 70,050, plus
  // 30 seconds. Only the sum over both runs is checked, not how it is split.
  EXPECT_EQ(RunTime(g1.Results[0]) + RunTime(g1.Results[1]), 70'050 + 30'000);
  // Ghosts count as finishers: nothing more to add.
  EXPECT_EQ(AddNJGhosts(), 0);
}

TEST_F(TeamScoringTest, NoGhostsInAFullRace) {
  RaceOptions.TeamScoreMatchEdit = QStringLiteral("V");
  for (int k = 0; k < 3; ++k) Member("One", "V", 30'000);
  // The count is set directly to the limit, so the race counts as full without adding that many
  // racers.
  Race.NumComps = kMaxCompetitors;
  EXPECT_EQ(AddNJGhosts(), 0);
}

// ------------------------------------------------------------ U.S. Ski & Snowboard

TEST_F(TeamScoringTest, UssaParticipationAndPerformance) {
  // Two tied for 1st, then a finisher, then one without a result.
  const int32_t a = Member("A", "", 30'000);
  const int32_t b = Member("B", "", 30'000);
  const int32_t c = Member("A", "", 31'000);
  const int32_t d = Member("C", "", 0);
  // The bibs are kept because the checks find racers by bib, and so do not depend on slots staying
  // the same through the computation.
  const QString bibs[] = {Race.Comps[a].Bib, Race.Comps[b].Bib, Race.Comps[c].Bib, Race.Comps[d].Bib};
  ComputeUssaTeamScores(1, Race.NumComps, 0, 3);
  auto byBib = [](const QString& bib) -> const CompType& {
    int32_t slot = 0;
    FindCompetitorByBib(bib, slot);
    return Race.Comps[slot];
  };
  EXPECT_EQ(byBib(bibs[0]).USSAPoints, 1);
  EXPECT_EQ(byBib(bibs[1]).USSAPoints, 1);
  EXPECT_EQ(byBib(bibs[2]).USSAPoints, 3);
  // The racer without a result scores one more than the last finisher's place, 3 + 1 = 4. The tied
  // pair both keep 1, and place 2 stays empty.
  EXPECT_EQ(byBib(bibs[3]).USSAPoints, 4);
  // Team A has two racers where three are asked for, so its total is 999; its racer is still
  // marked as counted below.
  EXPECT_EQ(byBib(bibs[0]).USSATeamTotal, 999);  // fewer than 3
  EXPECT_TRUE(byBib(bibs[0]).USSACounted);

  // Performance: the 30th finisher scores 1, a 31st tied with it 1, the next 0.
  EmptyRace();
  // Times rise by 100 ms up to bib 30; the cap at 29 gives bib 31 the same time as bib 30, and the
  // extra 100 puts bib 32 behind both.
  for (int k = 0; k < 32; ++k) Member(k % 2 ? "B" : "A", "", 30'000 + std::min(k, 29) * 100 + (k == 31 ? 100 : 0));
  ComputeUssaTeamScores(1, Race.NumComps, 1, 3);
  auto points = [&](int bib) { return byBib(QString::number(bib)).USSAPoints; };
  EXPECT_EQ(points(1), 30);
  EXPECT_EQ(points(30), 1);
  EXPECT_EQ(points(31), 1);
  EXPECT_EQ(points(32), 0);
  // A has the odd bibs, so its best three are places 1, 3 and 5, worth 31 minus the place: 30 + 28
  // + 26 = 84. B gets 29 + 27 + 25 = 81 and ranks second.
  EXPECT_EQ(byBib(QStringLiteral("1")).USSATeamTotal, 30 + 28 + 26);
  EXPECT_EQ(byBib(QStringLiteral("1")).USSATeamRank, 1);
  EXPECT_EQ(byBib(QStringLiteral("2")).USSATeamRank, 2);
}

TEST_F(TeamScoringTest, UssaTiesBrokenByBestSingleScores) {
  // A: 1, 4 (= 5); B: 2, 3 (= 5); C: 5, 6: A's best single score ranks it first.
  const char* teams[] = {"A", "B", "B", "A", "C", "C"};
  for (int k = 0; k < 6; ++k) Member(QString::fromLatin1(teams[k]), "", 30'000 + k * 1000);
  ComputeUssaTeamScores(1, Race.NumComps, 0, 2);
  // Reads the rank from the first racer found for the team; -1 means that no racer carries that
  // name.
  auto rankOf = [](const char* team) {
    for (int32_t i = 1; i <= Race.NumComps; ++i)
      if (Race.Comps[i].Team == QLatin1String(team)) return Race.Comps[i].USSATeamRank;
    return -1;
  };
  EXPECT_EQ(rankOf("A"), 1);
  EXPECT_EQ(rankOf("B"), 2);
  EXPECT_EQ(rankOf("C"), 3);
  // Equal all the way down: shared, and dense after it.
  EmptyRace();
  const char* even[] = {"A", "B", "C"};
  for (int k = 0; k < 3; ++k) Member(QString::fromLatin1(even[k]), "", k < 2 ? 30'000 : 31'000);
  ComputeUssaTeamScores(1, Race.NumComps, 0, 1);
  EXPECT_EQ(rankOf("A"), 1);
  EXPECT_EQ(rankOf("B"), 1);
  EXPECT_EQ(rankOf("C"), 2);
}

// ------------------------------------------------------------ race file

TEST_F(TeamScoringTest, RaceFileKeepsMethodAndPointsTable) {
  RaceOptions.TeamScoringMethodCombo = kTeamMethodMaine;
  ApplyTeamMethodPresets(RaceOptions, false);
  // A text that is not a number shows that the file carries the table as written. It also proves
  // the table is read back, since the Maine preset alone would put 194 at place 7.
  TeamPointsGridTexts[7] = QStringLiteral("12a");
  QStringList lines;
  WriteRaceXml(lines);
  // Options and table are wiped before reading, so the values checked below cannot be left over
  // from the set-up above.
  RaceOptions = RaceOptionsType{};
  InitPointsSystem();
  int methodChanges = 0, totalChanges = 0;
  RaceFileHooks.TeamScoringMethodComboChange = [&] { ++methodChanges; };
  RaceFileHooks.TeamScoreTotalAverageComboChange = [&] { ++totalChanges; };
  ReadRaceXml(lines, 1);
  // The two hooks refer to the local counters, so they are removed before those go out of scope.
  RaceFileHooks = RaceFileHooksType{};
  EXPECT_EQ(RaceOptions.TeamScoringMethodCombo, kTeamMethodMaine);
  EXPECT_EQ(RaceOptions.TeamScoreTotalAverageCombo, QStringLiteral("Total Points  (see below)"));
  EXPECT_EQ(methodChanges, 1);
  EXPECT_EQ(totalChanges, 1);
  EXPECT_EQ(PointsOfPlace(1), 200);
  EXPECT_EQ(TeamPointsGridTexts[7], QStringLiteral("12a"));
}

}  // namespace

namespace {
// Adds nothing of its own; it takes over set-up and helpers and gives its tests a separate suite
// name.
class TeamScoringLimitsTest : public TeamScoringTest {};

// The last places that score: 100th (New Hampshire), 60th (Colorado), 200th
// (the points table); one racer per team, so every racer is a scorer.
TEST_F(TeamScoringLimitsTest, LastScoringPlaces) {
  // Slot i gets 30,000 + (i - 1) * 10 ms, so slot and place agree except for the tie made below.
  for (int k = 0; k < 201; ++k) Member(QStringLiteral("T%1").arg(k), "", 30'000 + k * 10);
  // Two tied for 2nd share the points of place 2.
  SetRuns(3, {T(30'010)});
  Method(kTeamMethodNH);
  Pass();
  EXPECT_EQ(Score(100).Score, 1000);
  EXPECT_EQ(Score(101).Score, 0);
  // New Hampshire gives the tied pair the mean of places 2 and 3, (99 + 98) / 2 = 98.5 points.
  EXPECT_EQ(Score(2).Score, 99'000 - 500);
  Method(kTeamMethodColorado);
  Pass();
  EXPECT_EQ(Score(60).Score, 1000);
  EXPECT_EQ(Score(61).Score, 0);
  Method(kTeamMethodUserDefined);
  RaceOptions.TeamScoreTotalAverageCombo = QStringLiteral("Total Points  (see below)");
  SetFromAValue(200);
  Pass();
  // The points table does not average ties: both racers get the full 199 of place 2, and place 200
  // still earns the last point.
  EXPECT_EQ(Score(2).Score, 199'000);
  EXPECT_EQ(Score(3).Score, 199'000);
  EXPECT_EQ(Score(200).Score, 1000);
  EXPECT_EQ(Score(201).Score, 0);
}
}  // namespace
