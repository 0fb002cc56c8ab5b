// The team results reports: team blocks and member lines by method, the
// teams left out of a Michigan report and put back, the dual-meet report
// and the U.S. Ski & Snowboard report.

#include "ReportsFixture.h"
#include "core/RaceFile.h"
#include "core/Sort.h"
#include "core/PointsSystem.h"
#include "reports/TeamReports.h"
#include "reports/TeamScoring.h"
#include "support/DialogScript.h"

namespace {

// Builds team reports from small races and checks the printed lines. Most tests add members,
// script the sort prompt and call TeamResultsCommand, which reaches the scoring pass, the preview,
// the team choice and the options through hooks; others call the PrintReport methods directly and
// must then do any sorting or scoring themselves. TeamLines and LineOf pick team blocks and member
// lines out of the finished report. Race, options and report are globals, so the order of setting
// options, adding members and building matters. Sorting moves competitors between slots, so
// members are found by bib afterwards.
class TeamReportsTest : public ReportsFixture {
 public:
  int previews = 0;
  TeamResultsCommandHooksType hooks;
  void SetUp() override {
    ReportsFixture::SetUp();
    InitPointsSystem();
    FileBusy = false;
    RaceOptions.SingleCourseOptionsRadio = 3;
    RaceOptions.TeamScoringCheckBox = true;
    // Scoring is run here as one direct pass, so the test needs no timer and the scores are ready
    // when the command goes on.
    hooks.RunPass = [] {
      bool busy = false;
      TeamTimerPass(busy);
    };
    hooks.ShowPreview = [this] { ++previews; };
  }
  static int32_t Member(const QString& team, const QString& cls, int32_t ms, const QString& gender = QString()) {
    // The bib equals the slot only at the time of adding. After a sort the bib and the F and L
    // names still tell in which order the members were entered.
    const int32_t slot = Add(QString::number(Race.NumComps + 1), cls, gender);
    Race.Comps[slot].Team = team;
    Race.Comps[slot].FirstName = QStringLiteral("F%1").arg(slot);
    Race.Comps[slot].LastName = QStringLiteral("L%1").arg(slot);
    // A time of 0 or less gives a member with a single unfinished run, for the cases that need
    // somebody without a result.
    if (ms > 0) SetRuns(slot, {T(ms)});
    else SetRuns(slot, {Run(0, StatusDNF)});
    return slot;
  }
  static QStringList TeamLines() {
    QStringList out;
    for (const QString& l : PrintReport.Lines)
      if (l.startsWith(QLatin1String("Team : "))) out << l;
    return out;
  }
  // The member line of a bib.
  static QString LineOf(const QString& bib) {
    for (const QString& l : PrintReport.Lines)
      if (l.startsWith(PadRight(bib, 5))) return l;
    return QString();
  }
};

// B is entered before A and has the slower time, so a sort that went ahead in spite of the cancel
// would show in slot 1.
TEST_F(TeamReportsTest, OffWarnsAndCancelChangesNothing) {
  Member("B", "", 31'000);
  Member("A", "", 30'000);
  RaceOptions.TeamScoringCheckBox = false;
  // With the option off the command ends before the sort prompt, so this is the only dialog
  // scripted for the first call.
  DialogScript::ExpectMessage(QStringLiteral("Fill in the Team Scoring option to enable"));
  TeamResultsCommand(hooks);
  RaceOptions.TeamScoringCheckBox = true;
  DialogScript::ExpectMessage(QStringLiteral("Competitors will be sorted first"), mrCancel);
  TeamResultsCommand(hooks);
  EXPECT_EQ(Race.Comps[1].Team, QStringLiteral("B"));
  EXPECT_EQ(previews, 0);
}

TEST_F(TeamReportsTest, UserDefinedLinesAndUnmetTeams) {
  // Two members count for each team. A's best two give 30.000 + 31.000 = 1:01.00, and B has just
  // one member, so it gets no score.
  RaceOptions.TeamScoreNumCompsCombo = QStringLiteral("2");
  Member("B", "J", 32'000);
  Member("A", "J", 30'000);
  Member("A", "J", 31'000);
  Member("A", "J", 33'000);
  DialogScript::ExpectMessage(QStringLiteral("Competitors will be sorted first"));
  TeamResultsCommand(hooks);
  EXPECT_EQ(previews, 1);
  const QStringList teams = TeamLines();
  ASSERT_EQ(teams.size(), 2);
  EXPECT_TRUE(teams[0].startsWith(QLatin1String("Team : A   Total Time : 1:01.00   Rank : 1st"))) << S(teams[0]);
  EXPECT_EQ(teams[1], QStringLiteral("Team : B    Team requirements were not met - no team score"));
  // Sorted: A's members by final result, then B.
  EXPECT_EQ(Race.Comps[1].Bib, QStringLiteral("2"));
  EXPECT_EQ(Race.Comps[4].Bib, QStringLiteral("1"));
  // Bibs follow the order of entry: B's racer is 1 and A's are 2, 3 and 4. Bib 4 is A's third best
  // and gets no star, nor does bib 1, whose team has no score.
  const QString counted = LineOf(QStringLiteral("2"));
  EXPECT_TRUE(counted.startsWith(QLatin1String("2    J         F2 L2             "))) << S(counted);
  EXPECT_TRUE(counted.endsWith(QLatin1String("    *")));
  EXPECT_FALSE(LineOf(QStringLiteral("4")).endsWith(QLatin1String("*")));
  EXPECT_FALSE(LineOf(QStringLiteral("1")).endsWith(QLatin1String("*")));

  // "Total Points" with "ALL": every member starred but the one without a result.
  RaceOptions.TeamScoreTotalAverageCombo = QStringLiteral("Total Points  (see below)");
  // "ALL" drops the fixed number of members, so B's single racer now counts and is starred. The
  // fastest racer, bib 2, earns 1000 points.
  RaceOptions.TeamScoreNumCompsCombo = QStringLiteral("ALL");
  Member("A", "J", 0);
  DialogScript::ExpectMessage(QStringLiteral("Competitors will be sorted first"));
  TeamResultsCommand(hooks);
  EXPECT_TRUE(LineOf(QStringLiteral("2")).endsWith(QLatin1String("1000    *")));
  EXPECT_TRUE(LineOf(QStringLiteral("1")).endsWith(QLatin1String("    *")));
  EXPECT_FALSE(LineOf(QStringLiteral("5")).endsWith(QLatin1String("*"))) << S(LineOf(QStringLiteral("5")));
}

TEST_F(TeamReportsTest, OregonTeamShortOfTimesHasNoTotalInItsBlock) {
  RaceOptions.TeamScoringMethodCombo = kTeamMethodOregon;
  RaceOptions.SingleCourseOptionsRadio = 1;
  // Member enters the racer with one unfinished run, and SetRuns then puts the two given runs in
  // its place.
  auto racer = [](const char* team, TimeType r1, TimeType r2) {
    const int32_t slot = Member(QString::fromLatin1(team), "", 0);
    SetRuns(slot, {r1, r2});
  };
  // A's total is the sum of both runs of its three racers: 90.300 s in run 1 and 93.300 s in run 2
  // make 183.600 s, or 3:03.60.
  for (int k = 0; k < 3; ++k) racer("A", T(30'000 + k * 100), T(31'000 + k * 100));
  // B has three run-1 times but only two in run 2: no total, no rank.
  for (int k = 0; k < 3; ++k) racer("B", T(30'050 + k * 100), k < 2 ? T(31'050) : DNF());
  DialogScript::ExpectMessage(QStringLiteral("Competitors will be sorted first"));
  TeamResultsCommand(hooks);
  const QStringList teams = TeamLines();
  ASSERT_EQ(teams.size(), 2) << S(PrintReport.Lines.join(QLatin1Char('\n')));
  EXPECT_EQ(S(teams[0]), "Team : A   Total Time : 3:03.60   Rank : 1st   * = Run Used");
  // The no-score marker is not a time of 596 hours cut to eight characters.
  EXPECT_EQ(S(teams[1]), "Team : B    Team requirements were not met - no team score");
}

TEST_F(TeamReportsTest, MichiganLeavesOutUncheckedTeamsAndPutsThemBack) {
  RaceOptions.TeamScoringMethodCombo = kTeamMethodMichigan;
  RaceOptions.RankByClassRadio = 1;
  const char* teams[] = {"T1", "T2", "T3", "T4", "T5"};
  // Members are dealt out team by team, 0.1 s apart, so the fastest five are one from each team.
  // T1 holds bibs 1, 6, 11 and 16, and the teams finish in the order of their names.
  for (int m = 0; m < 4; ++m)
    for (int t = 0; t < 5; ++t) Member(QString::fromLatin1(teams[t]), "F", 30'000 + (m * 5 + t) * 100);
  // T1 also has four members in class M.
  for (int m = 0; m < 4; ++m) Member("T1", "M", 40'000 + m * 100);
  // The two teams have eight members in all, which leaves 16 of the 24 competitors for the report.
  hooks.ExcludedTeams = [] { return QSet<QString>{QStringLiteral("T2"), QStringLiteral("T4")}; };
  DialogScript::ExpectMessage(QStringLiteral("Competitors will be sorted first"));
  TeamResultsCommand(hooks);
  const QStringList lines = TeamLines();
  // Class F has blocks for T1, T3 and T5, and class M has one for T1. T5 is ranked 3rd because T2
  // and T4 no longer stand ahead of it.
  ASSERT_EQ(lines.size(), 4) << S(PrintReport.Lines.join(QLatin1Char('\n')));
  EXPECT_TRUE(lines[0].startsWith(QLatin1String("Team : T1   Total Points : "))) << S(lines[0]);
  EXPECT_TRUE(lines[0].endsWith(QLatin1String("Rank : 1st")));
  EXPECT_TRUE(lines[2].startsWith(QLatin1String("Team : T5"))) << S(lines[2]);
  EXPECT_TRUE(lines[2].endsWith(QLatin1String("Rank : 3rd")));
  EXPECT_TRUE(lines[3].startsWith(QLatin1String("Team : T1")));  // class M, on a page of its own
  EXPECT_TRUE(Page(2).join(QLatin1Char('\n')).contains(QLatin1String("Current Class : M")));
  // Places among the three teams only: T1's best F is 1st.
  EXPECT_TRUE(LineOf(QStringLiteral("1")).contains(QLatin1String("   1    *")));
  // Everyone is back, the ones set aside at the end in their old order.
  ASSERT_EQ(Race.NumComps, 24);
  // Slots 1 to 16 are the reported competitors and 17 to 24 the ones put back. The bibs 2, 4, 7, 9
  // and so on must still rise, as they did before.
  for (int32_t i = 17; i <= 24; ++i) {
    EXPECT_TRUE(Race.Comps[i].Team == QLatin1String("T2") || Race.Comps[i].Team == QLatin1String("T4"));
    if (i > 17) {
      EXPECT_LT(Race.Comps[i - 1].Bib.toInt(), Race.Comps[i].Bib.toInt());
    }
  }
}

TEST_F(TeamReportsTest, NewYorkTeamsOfEachClassGoUnderTheirOwnClassLine) {
  RaceOptions.TeamScoringMethodCombo = kTeamMethodNYSec2;
  RaceOptions.RankByClassRadio = 1;
  // In class F the two teams alternate, so A takes places 1, 3 and 5 for 9 points and B takes 2, 4
  // and 6 for 12. Alone in class M, B takes 1, 2 and 3.
  for (int m = 0; m < 3; ++m) {
    Member("A", "F", 30'000 + m * 100);
    Member("B", "F", 30'050 + m * 100);
    Member("B", "M", 40'000 + m * 100);
  }
  DialogScript::ExpectMessage(QStringLiteral("Competitors will be sorted first"));
  TeamResultsCommand(hooks);
  const QStringList teams = TeamLines();
  ASSERT_EQ(teams.size(), 3) << S(PrintReport.Lines.join(QLatin1Char('\n')));
  // B's class M team is a team block of its own, on a page headed with M.
  EXPECT_TRUE(teams[2].startsWith(QLatin1String("Team : B   Total Points : 6.0   Rank : 1st"))) << S(teams[2]);
  const QString page1 = Page(1).join(QLatin1Char('\n')), page2 = Page(2).join(QLatin1Char('\n'));
  EXPECT_TRUE(page1.contains(QLatin1String("Current Class : F")));
  // Only the class M team can have 6.0 points, so finding this text on page 1 would mean that the
  // block was printed under the wrong class.
  EXPECT_FALSE(page1.contains(QLatin1String("Team : B   Total Points : 6.0")));
  EXPECT_TRUE(page2.contains(QLatin1String("Current Class : M"))) << S(page2);
  EXPECT_TRUE(page2.contains(QLatin1String("Team : B   Total Points : 6.0")));
}

TEST_F(TeamReportsTest, MichiganSetAsideFromASelection) {
  RaceOptions.TeamScoringMethodCombo = kTeamMethodMichigan;
  // A and B get four members each, in turn, in slots 1 to 8.
  for (int k = 0; k < 8; ++k) Member(k % 2 ? "B" : "A", "F", 30'000 + k * 100);
  Member("C", "F", 20'000);  // outside the selection
  BlockSelectionFirst = 1;
  BlockSelectionLast = 8;
  std::vector<std::pair<int32_t, int32_t>> applied;
  // Records each range the command selects. The first one must already be narrowed to A's four
  // members, because B's four have left the selection of eight.
  hooks.ApplySelection = [&](int32_t f, int32_t l) { applied.push_back({f, l}); };
  hooks.ExcludedTeams = [] { return QSet<QString>{QStringLiteral("B")}; };
  DialogScript::ExpectMessage(QStringLiteral("Competitors will be sorted first"));
  TeamResultsCommand(hooks);
  ASSERT_FALSE(applied.empty());
  EXPECT_EQ(applied.front(), std::make_pair(1, 4));
  EXPECT_EQ(TeamLines().size(), 1);
  EXPECT_EQ(Race.NumComps, 9);
  // C was in slot 9. With A's four in front, it moves up to slot 5, and B's members go behind it
  // at the end of the race.
  EXPECT_EQ(Race.Comps[5].Team, QStringLiteral("C"));
}

// The racers are entered from fastest to slowest, so the slots are already in finishing order when
// the report and the scores are asked for.
TEST_F(TeamReportsTest, DualMeetReport) {
  auto racer = [](const char* team, const char* cls, const char* g, int32_t ms) {
    return Member(QString::fromLatin1(team), QString::fromLatin1(cls), ms, QString::fromLatin1(g));
  };
  // Varsity girls: A and B; varsity boys: A only; C has JV girls only.
  racer("A", "Varsity", "F", 30'000);
  racer("B", "varsity", "F", 31'000);
  racer("A", "Varsity", "F", 32'000);
  racer("A", "Varsity", "M", 33'000);
  racer("C", "JV", "F", 34'000);
  racer("A", "JV", "F", 35'000);
  racer("", "JV", "F", 36'000);
  PrintReport.MNTeamResults(1, Race.NumComps);
  int pairLines = 0;
  for (const QString& l : PrintReport.Lines)
    if (l.startsWith(QLatin1String("   ")) && l.size() > 20 && !l.startsWith(QLatin1String("    "))) ++pairLines;
  // Three teams make three pairs, and each pair prints two lines. The racer with a blank team does
  // not form a fourth team.
  EXPECT_EQ(pairLines, 6);
  EXPECT_TRUE(PrintReport.Lines.contains(Spaces(24) + QStringLiteral("GIRLS       BOYS       JV GIRLS    JV BOYS")));
  // A v B: girls 10 + 8 against 9; boys only A: blanks.
  EXPECT_EQ(DualMeetScore(1, Race.NumComps, QStringLiteral("VARSITY"), QStringLiteral("F"), QStringLiteral("A"),
                          QStringLiteral("B"), QStringLiteral("A")),
            IntToStrRight(18, 12));
  // Only A has varsity boys, so there is no meet to score and the column is left blank instead of
  // showing a zero.
  EXPECT_EQ(DualMeetScore(1, Race.NumComps, QStringLiteral("VARSITY"), QStringLiteral("M"), QStringLiteral("A"),
                          QStringLiteral("B"), QStringLiteral("A")),
            Spaces(12));
  // The eleventh counted finisher scores nothing.
  EmptyRace();
  for (int k = 0; k < 11; ++k) racer(k == 10 ? "A" : "B", "JV", "M", 30'000 + k * 100);
  // A now has the fastest and the slowest of twelve racers: 10 points for first and none for last,
  // so the total is 10.
  racer("A", "JV", "M", 20'000);
  // The fastest racer was added last, so the slots have to be put in order of final result before
  // scoring.
  SortByRunTime(kFinalRun, 1, Race.NumComps, true);
  EXPECT_EQ(DualMeetScore(1, Race.NumComps, QStringLiteral("JV"), QStringLiteral("M"), QStringLiteral("A"),
                          QStringLiteral("B"), QStringLiteral("A")),
            IntToStrRight(10, 12));
}

TEST_F(TeamReportsTest, UssaReportHeadings) {
  RaceOptions.TeamScoringMethodCombo = kTeamMethodUSSA;
  TeamReportOptions.FormatRadioGroup = 0;
  TeamReportOptions.BasedOnRadioGroup = 0;
  // The one member of Short is the fastest and keeps first place even though his team is not
  // scored. Full therefore takes places 2, 3 and 4, which add up to 9, and bib 1 shows 2 points.
  for (int k = 0; k < 3; ++k) Member("Full", "", 30'000 + k * 100);
  Member("Short", "", 29'000);
  hooks.USSAOptions = [] { return true; };
  TeamResultsCommand(hooks);
  EXPECT_EQ(previews, 1);
  const QStringList& l = PrintReport.Lines;
  EXPECT_TRUE(l.contains(QStringLiteral("1st    Team 'Full'    Total of 9")));
  EXPECT_TRUE(l.contains(QStringLiteral("Team 'Short' - not enough participants for a team score")));
  EXPECT_TRUE(l.contains(QStringLiteral("Bib  Class  Name             ") + PadCentre(QStringLiteral("Run 1"), 14) +
                         PadCentre(QStringLiteral("Run 2"), 14) + QStringLiteral("   Result   Points Used")));
  const QString first = LineOf(QStringLiteral("1"));
  EXPECT_TRUE(first.endsWith(QLatin1String("   2   *"))) << S(first);
  // Cancelled options: nothing built.
  hooks.USSAOptions = [] { return false; };
  // The preview count stays at the 1 of the first call, so the cancelled command stopped before
  // the preview.
  TeamResultsCommand(hooks);
  EXPECT_EQ(previews, 1);
}

// The member headings name the runs of a single course and the courses of
// a dual race, for every method that prints them.
TEST_F(TeamReportsTest, MemberHeadingsNameTheRunsOrTheCourses) {
  struct Case {
    int32_t raceType;
    const char* heading1;
    const char* heading2;
  };
  RaceOptions.Course1Edit = QStringLiteral("Green");
  RaceOptions.Course2Edit = QStringLiteral("Gold");
  for (const Case c : {Case{kRaceTypeSingle, "Run 1", "Run 2"}, Case{kRaceTypeDual, "Green", "Gold"}}) {
    RaceOptions.RaceTypeRadio = c.raceType;
    const QString h1 = QLatin1String(c.heading1), h2 = QLatin1String(c.heading2);
    // Emptying the race keeps the options, so the race type and course names set above still apply
    // to the members added next.
    EmptyRace();
    for (int k = 0; k < 3; ++k) Member("A", "", 30'000 + k * 100);
    struct Method {
      int32_t method;
      QString heading;
    };
    const QString lead = QStringLiteral("Bib  Class     Name              ");
    for (const Method& m :
         {Method{kTeamMethodOregon, lead + PadCentre(h1, 15) + PadCentre(h2, 15) + QStringLiteral("   ")},
          Method{kTeamMethodMichigan, lead + PadCentre(h1, 13) + PadCentre(h2, 13) + QStringLiteral("  ")}}) {
      RaceOptions.TeamScoringMethodCombo = m.method;
      // A fresh report for each method keeps a heading left by the previous one from passing the
      // check.
      PrintReport = TPrintReport{};
      PrintReport.TeamResults(1, Race.NumComps);
      bool found = false;
      for (const QString& l : PrintReport.Lines) found = found || l.startsWith(m.heading);
      EXPECT_TRUE(found) << c.raceType << " " << m.method << "\n"
                         << S(PrintReport.Lines.mid(0, 14).join(QLatin1Char('\n')));
    }
    RaceOptions.TeamScoringMethodCombo = kTeamMethodUSSA;
    PrintReport = TPrintReport{};
    PrintReport.USSATeamResults(1, Race.NumComps);
    EXPECT_TRUE(PrintReport.Lines.contains(QStringLiteral("Bib  Class  Name             ") + PadCentre(h1, 14) +
                                           PadCentre(h2, 14) + QStringLiteral("   Result   Points Used")))
        << c.raceType;
  }
}

}  // namespace

namespace {
// A rank of two or three figures makes a result longer than its column: the
// member line keeps every result and rank whole (the rest of the line moves
// on), for every team method's line and in the U.S. Ski & Snowboard report.
TEST_F(TeamReportsTest, ARankOfManyFiguresIsNeverCut) {
  // The times are 0.01 s apart, so the bib is also the overall rank: bibs 10 and 11 have ranks of
  // two figures, 100 and 101 of three.
  for (int k = 0; k < 101; ++k) Member(k % 2 == 0 ? "A" : "B", "Open", 30'000 + k * 10);
  // Returns an assertion result so that a failure prints both the text looked for and the whole
  // line, which a plain contains() would hide.
  const auto wholeIn = [](const QString& line, const QString& text) {
    return line.contains(text) ? ::testing::AssertionSuccess()
                               : ::testing::AssertionFailure() << "\"" << S(text) << "\" not in \"" << S(line) << "\"";
  };
  for (const int32_t method : {kTeamMethodMichigan, kTeamMethodOregon, kTeamMethodUSCSA}) {
    SCOPED_TRACE(method);
    RaceOptions.TeamScoringMethodCombo = method;
    bool busy = false;
    // TeamResults is called here without the command, so the scoring pass for the chosen method
    // has to be run first.
    TeamTimerPass(busy);
    PrintReport = TPrintReport{};
    PrintReport.TeamResults(1, Race.NumComps);
    for (const char* bib : {"10", "11", "100", "101"}) {
      // Slots count from 1, so 0 means that the bib was not found and the lookup below must not go
      // on.
      int32_t slot = 0;
      for (int32_t i = 1; i <= Race.NumComps; ++i)
        if (Race.Comps[i].Bib == QLatin1String(bib)) slot = i;
      ASSERT_NE(0, slot);
      const QString line = LineOf(QLatin1String(bib));
      EXPECT_TRUE(wholeIn(line, FormatResultWithRank(Race.Comps[slot], slot, kFinalRun)));
      // This method's line also carries the rank within the class in parentheses, and that must
      // come through whole as well.
      if (method == kTeamMethodUSCSA) {
        EXPECT_TRUE(wholeIn(line, QStringLiteral("(%1)").arg(CalcClassRank(Race.Comps[slot], slot, kFinalRun))));
      }
    }
  }
  RaceOptions.TeamScoringMethodCombo = kTeamMethodUSSA;
  PrintReport = TPrintReport{};
  PrintReport.USSATeamResults(1, Race.NumComps);
  for (const char* bib : {"100", "101"}) {
    int32_t slot = 0;
    for (int32_t i = 1; i <= Race.NumComps; ++i)
      if (Race.Comps[i].Bib == QLatin1String(bib)) slot = i;
    // The text looked for here is the result and rank of run 1, not the final result used for the
    // other methods.
    EXPECT_TRUE(wholeIn(LineOf(QLatin1String(bib)), FormatResultWithRank(Race.Comps[slot], slot, 1)));
  }
}
}  // namespace
