// The custom report line language and its keywords, as a definition writer
// meets them: a line in, the text of the printed line out.

#include <gtest/gtest.h>

#include "ReportsFixture.h"
#include "core/ReportFields.h"
#include "support/DialogScript.h"

namespace {

// Runs report definition lines through the expander against a small race and compares the printed
// text. Each test fills race slots with the fixture's helpers, then X expands a line for one slot
// and takes off the outer quotes; errors are checked as scripted dialogs whose full text Dialog
// builds. The tests share global state: the race, its options, and an error flag that turns later
// expansions into empty text until it is cleared. SetUp therefore resets the flag and fixes the
// section and line number that the dialogs quote.
class Fields : public ReportsFixture {
 public:
  void SetUp() override {
    ReportsFixture::SetUp();
    DefinitionError = false;
    DefinitionErrorSection = QStringLiteral("Competitor Line(s)");
    DefinitionErrorLine = 1;
    // The TIME and PageNumber keywords read these globals. Zero gives a blank time and page 0, and
    // later tests count on both.
    CustomSBTime = 0;
    CustomPageNumber = 0;
  }
  void TearDown() override {
    DefinitionError = false;
    ReportsFixture::TearDown();
  }
  // The printed text of a line for the competitor in slot.
  static QString X(const QString& line, int32_t slot = 1) {
    return StripSingleQuotes(ExpandReportFields(line, QString(), QString(), QString(), slot));
  }
  // The dialog text is the message, the offending piece of the line and the place, parted by
  // double carriage returns. The place repeats the section and line number from SetUp, so the two
  // must change together.
  static QString Dialog(const QString& message, const QString& text) {
    return message + QStringLiteral("\r\r") + text + QStringLiteral("\r\r") +
           QStringLiteral("From Competitor Line(s) Line 1");
  }
};

TEST_F(Fields, LiteralsFieldsAndJoins) {
  const int32_t s = Racer(7, QStringLiteral("J2"));
  Race.Comps[s].Team = QStringLiteral("BLUE");
  struct Case {
    const char* line;
    QString printed;
  };
  // In a field the fourth value is a 1-based start, so 'Hello World' from 2 for 4 gives "ello"; a
  // start past the end gives blanks and an unreadable one counts as 1. Centring 'abc' in 8 puts
  // the odd blank on the right. A -- chain groups to the right, 10 - (4 - 3) = 9, but ++ splits
  // the line first, (10 - 4) + 3 = 9. Text that is no plain number, a time included, adds as 0.
  const Case cases[] = {
      {"'Class : ' + Class", QStringLiteral("Class : J2")},
      {"'Class : '+Class", QStringLiteral("Class : J2")},
      {"['Hello World',L,4]", QStringLiteral("Hell")},
      {"['Hello World',L,4,2]", QStringLiteral("ello")},
      {"['Hello World',L,4,1]", QStringLiteral("Hell")},
      {"['Hello World',L,4,x]", QStringLiteral("Hell")},
      {"['Hello',L,8,9]", QStringLiteral("        ")},
      {"['',L,10]", QString(10, QLatin1Char(' '))},
      {"['abc',C,8]", QStringLiteral("  abc   ")},
      {"['abcdef',R,3]", QStringLiteral("abc")},
      {"['ab',r,4]", QStringLiteral("  ab")},
      {"[Bib,,4]", QStringLiteral("7")},
      {"[ Bib , R , 4 ]", QStringLiteral("   7")},
      {"[Bib,R,200]", QString(199, QLatin1Char(' ')) + QStringLiteral("7")},
      {"'10' -- '4' -- '3'", QStringLiteral("9")},
      {"'10' ++ '4' -- '3'", QStringLiteral("11")},
      {"'10' -- '4' ++ '3'", QStringLiteral("9")},
      {"'x' ++ '5'", QStringLiteral("5")},
      {"'1:02.5' ++ '5'", QStringLiteral("5")},
      {"'A+B'", QStringLiteral("A+B")},
      {"[Bib + '-' + Class,L,10]", QStringLiteral("7-J2      ")},
      {"[[Bib,R,4],L,10]", QStringLiteral("   7")},
      {"'a' +", QStringLiteral("a")},
      {"+ 'a'", QStringLiteral("a")},
      {"", QString()},
      {"[Team+'/'+Class,C,9]", QStringLiteral(" BLUE/J2 ")},
  };
  for (const Case& c : cases) EXPECT_EQ(X(QString::fromLatin1(c.line), s), c.printed) << c.line;
  EXPECT_TRUE(DialogScript::ShownMessages().isEmpty());
}

TEST_F(Fields, TheSampleTitleLineIsEightyCharacters) {
  Racer(1);
  CustomPageNumber = 3;
  // The widths 10, 60 and 10 add up to the 80 columns. "Page 3" has six characters, so right
  // justification puts four blanks before it.
  const QString line = X(QStringLiteral("['',L,10]+[Header1+ '  ' + RaceDate,C,60]+['Page '+PageNumber,R,10]"));
  ASSERT_EQ(line.size(), 80);
  // The short date depends on the machine's locale, so the expected text is built from the same
  // locale instead of being spelled out.
  const QString middle = QStringLiteral("Valley Cup  ") + QLocale().toString(QDate(2026, 12, 26), QLocale::ShortFormat);
  EXPECT_EQ(line, Spaces(10) + PadCentre(middle, 60) + QStringLiteral("    Page 3"));
}

TEST_F(Fields, EachErrorShowsItsMessageOnceAndSilencesWhatFollows) {
  Racer(7);
  struct Case {
    const char* line;
    QString message;
    QString detail;
  };
  const QString length = QStringLiteral("Length of Text outside of range of 1 to 200");
  const QString invalid = QStringLiteral("Invalid Text in Report Definition");
  // The detail shows how far expansion got: [Bib,R] is reported as "7,R," because the bib was
  // already put in, while a missing bracket is reported with the raw text. "Foo + Bar" names Bar,
  // so the right operand is expanded first and its error keeps Foo from raising a second dialog.
  const Case cases[] = {
      {"[Bib,R]", length, QStringLiteral("7,R,")},
      {"[Bib,R,0]", length, QStringLiteral("7,R,0")},
      {"[Bib,R,201]", length, QStringLiteral("7,R,201")},
      {"[Bib,R,x]", length, QStringLiteral("7,R,x")},
      {"[Bib,X,4]", QStringLiteral("Justification must be L, R or C"), QStringLiteral("7,X,4")},
      {"[Bib,R,4", QStringLiteral("']' Expected in Report Definition"), QStringLiteral("[Bib,R,4")},
      {"[ Bib ]", QStringLiteral("Comma Expected in []"), QStringLiteral("Bib")},
      {"Bib Class", invalid, QStringLiteral("Bib Class")},
      {"Foo + Bar", invalid, QStringLiteral("Bar")},
      {"Result10", invalid, QStringLiteral("Result10")},
      {"ResultL", invalid, QStringLiteral("ResultL")},
      {"Rank0", invalid, QStringLiteral("Rank0")},
      {"Time1S1", invalid, QStringLiteral("Time1S1")},
      {"Time3S32", invalid, QStringLiteral("Time3S32")},
      {"Time1S34", invalid, QStringLiteral("Time1S34")},
      {"Time1F32", invalid, QStringLiteral("Time1F32")},
      {"Speed01", invalid, QStringLiteral("Speed01")},
      {"Speed14", invalid, QStringLiteral("Speed14")},
      {"Speed1", invalid, QStringLiteral("Speed1")},
      // A blank field's length read from a file makes that many blanks.
      {"[,L,201]", length, QStringLiteral(",L,201")},
      {"[,,999999999]", length, QStringLiteral(",,999999999")},
      {"[Speed11,L,999999999]", length, QStringLiteral(",L,999999999")},
  };
  for (const Case& c : cases) {
    // Without this reset the error of the previous row would silence this one, and its expected
    // dialog would stay pending.
    DefinitionError = false;
    DialogScript::ExpectMessage(Dialog(c.message, c.detail));
    EXPECT_TRUE(X(QString::fromLatin1(c.line)).isEmpty()) << c.line;
    EXPECT_TRUE(DefinitionError) << c.line;
    // Nothing pending means that the scripted dialog really was shown. The two expansions after it
    // have no script, so they must stay quiet.
    EXPECT_EQ(DialogScript::PendingCount(), 0) << c.line;
    // While the flag stands, even a good line gives nothing and no dialog.
    EXPECT_TRUE(X(QStringLiteral("'still here'")).isEmpty());
    EXPECT_TRUE(X(QStringLiteral("Nonsense")).isEmpty());
  }
}

TEST_F(Fields, ALineAsLongAsAnEditHoldsExpandsWithoutRunningOutOfStack) {
  Racer(7);
  // 32,767 characters, the most a definition line's edit takes: a join
  // every three characters.
  QString line;
  // Each round adds four characters, so once the trailing + is chopped the line has 10,922
  // literals in 43,687 characters. Expansion that recursed once for each join would need a stack
  // that grows with the line.
  for (int i = 0; i < 10'922; ++i) line += QStringLiteral("'a'+");
  line.chop(1);
  EXPECT_EQ(X(line), QString(10'922, QLatin1Char('a')));
  // A file may hold longer lines; numbers chain to the right as before.
  line.clear();
  // Worked from the inside out the differences are 3 - 1 = 2, 3 - 2 = 1, 3 - 1 = 2 and so on.
  // After an even number of steps, here 25,000, the value is 1.
  for (int i = 0; i < 25'000; ++i) line += QStringLiteral("'3'--");
  line += QStringLiteral("'1'");
  EXPECT_EQ(X(line), QStringLiteral("1"));  // 3 - (3 - (... - (3 - 1)))
  EXPECT_FALSE(DefinitionError);
  EXPECT_TRUE(DialogScript::ShownMessages().isEmpty());

  // Fields inside fields thousands deep are refused, with the line's start.
  line = QStringLiteral("Bib");
  // Each round wraps the line in one more field, so its first 5,000 characters are all opening
  // brackets and the dialog quotes 60 of them.
  for (int i = 0; i < 5'000; ++i) line = QLatin1Char('[') + line + QStringLiteral(",L,1]");
  DialogScript::ExpectMessage(Dialog(QStringLiteral("Fields nested too deeply in Report Definition"), line.left(60)));
  EXPECT_TRUE(X(line).isEmpty());
  EXPECT_TRUE(DefinitionError);
}

TEST_F(Fields, AValueIsDataNeverLineSyntax) {
  // The first racer of an empty race takes slot 1, which is also the slot X uses when none is
  // given.
  const int32_t s = Racer(3);
  Race.Comps[s].Team = QStringLiteral("O'Neil + Co");
  Race.Comps[s].LastName = QStringLiteral("[x,R,1]");
  // Both values hold characters that mean something in a definition line. If a value were parsed
  // again after being put in, the + inside the team name would split it and the brackets in the
  // last name would open a field.
  EXPECT_EQ(X(QStringLiteral("'Team: ' + Team")), QStringLiteral("Team: O'Neil + Co"));
  EXPECT_EQ(X(QStringLiteral("[Team,L,14]")), QStringLiteral("O'Neil + Co   "));
  EXPECT_EQ(X(QStringLiteral("LastName")), QStringLiteral("[x,R,1]"));
  EXPECT_FALSE(DefinitionError);
}

TEST_F(Fields, CompetitorOutsideTheRaceIsLoggedAndTheRestGoesOn) {
  // Slot 6000 holds no competitor, so Bib gives nothing while the literals on both sides still
  // print. This counts as a data problem: it goes to the error log and leaves the definition error
  // flag alone.
  EXPECT_EQ(X(QStringLiteral("'A' + Bib + 'B'"), 6000), QStringLiteral("AB"));
  EXPECT_FALSE(DefinitionError);
  EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("ReportFields")));
  // The race keywords need no competitor.
  EXPECT_EQ(X(QStringLiteral("Header1 + PageNumber"), 0), QStringLiteral("Valley Cup0"));
}

TEST_F(Fields, CompetitorKeywords) {
  const int32_t s = Racer(12, QStringLiteral("U14"));
  CompType& c = Race.Comps[s];
  c.Initial = QLatin1Char('Q');
  c.Address.City = QStringLiteral("Bend");
  c.Address.State = QStringLiteral("OR");
  c.Member = QStringLiteral("M-9");
  // An age of zero means that none is known and prints as blanks, but the field keeps its width of
  // 3 so that the columns after it stay in line.
  c.Age = 0;
  c.Custom6 = QStringLiteral("six");
  RaceOptions.HeaderLine2 = QStringLiteral("GS");
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  EXPECT_EQ(X(QStringLiteral("RaceType")), QStringLiteral("Dual Course"));
  EXPECT_EQ(X(QStringLiteral("Header2")), QStringLiteral("GS"));
  // Keywords match in upper or lower case. The three parts are "Q", "Bend, OR" and "M-9", joined
  // without blanks.
  EXPECT_EQ(X(QStringLiteral("INITIAL+cityState+Member#")), QStringLiteral("QBend, ORM-9"));
  EXPECT_EQ(X(QStringLiteral("[Age,L,3]")), QStringLiteral("   "));
  EXPECT_EQ(X(QStringLiteral("Custom6")), QStringLiteral("six"));
  EXPECT_EQ(X(QStringLiteral("FullName")), FormatCompName(c));
}

TEST_F(Fields, RunAndFinalKeywords) {
  // Class U14: A 30.000, B 33.456; C without a run-1 result.
  const int32_t a = Add(QStringLiteral("1"), QStringLiteral("U14"));
  const int32_t b = Add(QStringLiteral("2"), QStringLiteral("U14"));
  const int32_t c = Add(QStringLiteral("3"), QStringLiteral("U14"));
  SetRuns(a, {T(30'000)});
  // The slower second run must not touch the run-1 checks, and it must lose to 33.456 once the
  // best run counts as the final result.
  SetRuns(b, {T(33'456), T(40'000)});
  // The start belongs to the second run: Results counts from 0, the keywords from 1. It is in
  // milliseconds since midnight, 10.5 hours times 3,600,000.
  Race.Comps[b].Results[1].AssignedStart = 37'800'000;  // 10:30:00
  SetRuns(c, {DNF()});
  EXPECT_EQ(X(QStringLiteral("Result1"), b), X(QStringLiteral("ResultR1"), b));
  // Times are cut to the shown precision, not rounded: 33.456 prints as 33.45, and the gap of
  // 3.456 to the leader as 3.45, or :03 in whole seconds.
  EXPECT_EQ(X(QStringLiteral("Result1"), b), QStringLiteral("33.45"));
  EXPECT_EQ(X(QStringLiteral("Rank1Class"), b), QStringLiteral("2"));
  EXPECT_EQ(X(QStringLiteral("RankL1Class"), b), QStringLiteral("2"));
  EXPECT_EQ(X(QStringLiteral("Rank1"), c), QString());
  // Parentheses around a keyword belong to its value, so a competitor without a rank gets blanks
  // and no empty pair of parentheses.
  EXPECT_EQ(X(QStringLiteral("[(Rank1),L,5]"), c), Spaces(5));
  EXPECT_EQ(X(QStringLiteral("[Rank1,L,5]"), c), Spaces(5));
  EXPECT_EQ(X(QStringLiteral("(Rank1)"), b), QStringLiteral("(2)"));
  // The leader has no time back, and this prints as nothing instead of a zero.
  EXPECT_EQ(X(QStringLiteral("TimeBack1Class"), a), QString());
  EXPECT_EQ(X(QStringLiteral("TimeBack1Class"), b), QStringLiteral("3.45"));
  EXPECT_EQ(X(QStringLiteral("TimeBack1OverallSeconds"), b), QStringLiteral(":03"));
  EXPECT_EQ(X(QStringLiteral("[AssignedStart2Seconds,L,6]"), a), Spaces(6));
  EXPECT_EQ(X(QStringLiteral("[AssignedStart2Tenths,L,6]"), a), Spaces(6));
  EXPECT_EQ(X(QStringLiteral("AssignedStart2Tenths"), b), QStringLiteral("10:30:00.0"));
  EXPECT_EQ(X(QStringLiteral("Rank1Text"), a), QStringLiteral("1st"));
  RaceOptions.SingleCourseOptionsRadio = 3;  // best out of all runs
  EXPECT_EQ(X(QStringLiteral("RankFinalText"), a), QStringLiteral("1st"));
  EXPECT_EQ(X(QStringLiteral("ResultTotal"), b), QStringLiteral("33.45"));
  EXPECT_EQ(X(QStringLiteral("ResultTotal"), b), X(QStringLiteral("ResultFinal"), b));
  EXPECT_EQ(X(QStringLiteral("TimeBackTotalClass"), b), QStringLiteral("3.45"));
  EXPECT_FALSE(DefinitionError);
}

TEST_F(Fields, OrdinalRanks) {
  RaceOptions.SingleCourseOptionsRadio = 3;  // best out of all runs
  // The times rise by 0.1 s, so slot i has rank i. Ranks 12 and 22 both end in 2 but take
  // different endings, which tells the teens apart from the other numbers.
  for (int i = 1; i <= 22; ++i) SetRuns(Add(QString::number(i)), {T(30'000 + i * 100)});
  EXPECT_EQ(X(QStringLiteral("RankFinalText"), 1), QStringLiteral("1st"));
  EXPECT_EQ(X(QStringLiteral("RankFinalText"), 12), QStringLiteral("12th"));
  EXPECT_EQ(X(QStringLiteral("RankFinalText"), 22), QStringLiteral("22nd"));
  EXPECT_EQ(X(QStringLiteral("(RankFinalOverall)"), 22), QStringLiteral("(22)"));
}

TEST_F(Fields, DualCourseRunsByCourse) {
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  const int32_t s = Add(QStringLiteral("5"));
  // left 30 s, right 31 s, left 32 s, right 33 s
  SetRuns(s, {T(30'000, 0), T(31'000, 1), T(32'000, 0), T(33'000, 1)});
  EXPECT_EQ(X(QStringLiteral("ResultR2"), s), QStringLiteral("33.00"));
  EXPECT_EQ(X(QStringLiteral("Result2"), s), QStringLiteral("32.00"));
  EXPECT_EQ(X(QStringLiteral("ResultL2"), s), QStringLiteral("32.00"));
  EXPECT_EQ(X(QStringLiteral("[ResultR3,L,3]"), s), Spaces(3));
}

TEST_F(Fields, SegmentSpeedAndScoreboardKeywords) {
  Race.Intermediates.NumST = 1;
  Race.Intermediates.STLength1 = 10'000;  // 100 ft
  const int32_t one = Add(QStringLiteral("1"));
  const int32_t two = Add(QStringLiteral("2"));
  TimeType r = T(50'000);
  // Time1S32 reads as run 1, from the start to intermediate 3, with two decimals: 20.456 s is cut
  // to 20.45. With a last digit of 0 it prints :20. F in the second place stands for the finish.
  r.Int3 = r.Start + 20'456;
  SetRuns(one, {r});
  TimeType fast = T(40'000);
  fast.StartOfSpeed1 = fast.Start + 1000;
  fast.EndOfSpeed1 = fast.Start + 2000;  // 100 ft in 1 s
  SetRuns(two, {T(45'000), fast});
  EXPECT_EQ(X(QStringLiteral("Time1S32"), one), QStringLiteral("20.45"));
  EXPECT_EQ(X(QStringLiteral("time1s30"), one), QStringLiteral(":20"));
  EXPECT_EQ(X(QStringLiteral("Time2SF0"), two), QStringLiteral(":40"));
  EXPECT_EQ(X(QStringLiteral("time1sa2"), one), QString());  // valid: no intermediate 10
  // Only the first racer has this intermediate, so he is placed 1 and the other gets blanks, again
  // without empty parentheses.
  EXPECT_EQ(X(QStringLiteral("Place1S32"), one), QStringLiteral("1"));
  EXPECT_EQ(X(QStringLiteral("[(Place1S32),L,4]"), two), Spaces(4));
  // The digits are the run and then the speed trap, so this is run 2, trap 1. The first racer has
  // no second run and gets blanks.
  EXPECT_EQ(X(QStringLiteral("Speed21"), two), FormatSpeed(fast, 1));
  EXPECT_FALSE(X(QStringLiteral("Speed21"), two).isEmpty());
  EXPECT_EQ(X(QStringLiteral("[Speed21,L,4]"), one), Spaces(4));
  // Time with nothing after it is the scoreboard time. It is ten characters wide even when zero,
  // so the layout holds while no time is shown.
  EXPECT_EQ(X(QStringLiteral("Time")), Spaces(10));
  CustomSBTime = 83'450;
  EXPECT_EQ(X(QStringLiteral("TIME")), MsToTimeText(83'450, 10, 2));
  EXPECT_EQ(X(QStringLiteral("[TIME,R,16]")).size(), 16);
  EXPECT_FALSE(DefinitionError);
}

TEST_F(Fields, TeamKeywordsGiveTheTeamScoringTexts) {
  const int32_t s = Racer(4);
  CompType& c = Race.Comps[s];
  c.Team = QStringLiteral("Ridge");
  c.TeamScore.Score = 61'230;
  c.TeamScore.Total = 183'000;
  c.TeamScore.Rank = 2;
  EXPECT_EQ(X(QStringLiteral("TeamRank")), QString());  // team scoring off
  // The scores are already stored in the competitor; this option alone decides whether the rank is
  // printed.
  RaceOptions.TeamScoringCheckBox = true;
  EXPECT_EQ(X(QStringLiteral("TeamRank")), FormatTeamScoringRank(c).trimmed());
  EXPECT_FALSE(X(QStringLiteral("TeamRank")).isEmpty());
  EXPECT_EQ(X(QStringLiteral("TeamTotal")), FormatTeamScoringTotal(c).trimmed());
  EXPECT_EQ(X(QStringLiteral("TeamScore")), FormatTeamScoringPoints(c).trimmed());
}

TEST_F(Fields, Quotes) {
  EXPECT_EQ(StripSingleQuotes(QStringLiteral("'abc'")), QStringLiteral("abc"));
  EXPECT_EQ(StripSingleQuotes(QStringLiteral("''")), QString());
  // Quotes come off only as a pair. One quote alone cannot be both the opening and the closing
  // one, so it stays.
  EXPECT_EQ(StripSingleQuotes(QStringLiteral("'")), QStringLiteral("'"));
  EXPECT_EQ(StripSingleQuotes(QStringLiteral("'abc")), QStringLiteral("'abc"));
  // A quote inside the text is not doubled, so stripping only has to take one character off each
  // end to get the text back.
  EXPECT_EQ(AddSingleQuotes(QStringLiteral("a'b")), QStringLiteral("'a'b'"));
}
}  // namespace
