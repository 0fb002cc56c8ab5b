/*
 * Checks the text messages built for the Skarvo service: the race header, competitor and result
 * records, the on-course list and the queued tasks. Two escapers feed them, EscapeSKText for
 * record values and RTFix for task values, each with its own replacements. The builders read
 * global race options and settings, and some also depend on the single-course grid and on whether
 * that screen is showing. Tasks pass through QueueSKTask into a ring, and SKTaskRequest turns an
 * entry into the request text, whose length is limited.
 */
#include <gtest/gtest.h>

#include "core/Defaults.h"
#include "core/RaceFixture.h"
#include "core/Results.h"
#include "online/SKMessages.h"
#include "support/DialogScript.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"

namespace {
// The grid, the screen flag, the settings and the task ring are globals that outlive a test. The
// base fixture is set up first and torn down last, so this reset runs while the race it provides
// still exists.
class SKMessagesTest : public RaceFixture {
 protected:
  void SetUp() override {
    RaceFixture::SetUp();
    SettingsControls = SettingsControlsType{};
    SingleCourse.OnCourseGrid.ClearRows(0);
    SetTimingScreenShowing(TimingScreen::SingleCourse, false);
    ResetRTQueue();
  }
  void TearDown() override {
    SetTimingScreenShowing(TimingScreen::SingleCourse, false);
    SingleCourse.OnCourseGrid.ClearRows(0);
    ResetRTQueue();
    RaceFixture::TearDown();
  }
};

TEST(SKEscape, RecordValuesKeepTheFramingAndDecodeAsWritten) {
  // A plus sign becomes "plus" before blanks become "+", or the two could not be told apart. "|",
  // "~" and "#" are dropped. In "x&|&y" that leaves "&&", which counts as one "and"; "&&&" is one
  // pair and one single, so "andand". Other special characters turn into their decimal code in
  // braces, and braces themselves are coded too, so typed text cannot pass for a code.
  const struct {
    const char16_t* in;
    const char* out;
  } cases[] = {
      {u"A & B's 2+2 #1", "A+and+B`s+2plus2+1"},
      {u"Mt. Hood & Co's Cup", "Mt.+Hood+and+Co`s+Cup"},
      {u"A+B", "AplusB"},
      {u"a|b~c#d", "abcd"},
      {u"x&|&y", "xandy"},  // the removals come before "&&"
      {u"&&&", "andand"},
      {u"M\u00fcller", "M{252}ller"},
      {u"Jos\u00e9", "Jos{233}"},
      {u"{x}", "{123}x{125}"},
      {u"say \"hi\"", "say+{34}hi{34}"},
      {u"10:15", "10:15"},
      {u"%", "{37}"},
      // A form-encoded "|" must not survive to open a field of its own.
      {u"x%7Cb=1", "x{37}7Cb=1"},
      {u"\u20ac", "{8364}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.out, EscapeSKText(QString::fromUtf16(c.in)).toStdString()) << QString::fromUtf16(c.in).toStdString();
}

TEST(SKEscape, TaskValuesEncodeColonsAndKeepPlusAndTilde) {
  // Unlike record values, these keep "+" and "~", drop the apostrophe, code "|" instead of
  // removing it, and turn ":" into {58}. Each "&" is replaced by itself, so "A&&B" gives
  // "AandandB".
  const struct {
    const char16_t* in;
    const char* out;
  } cases[] = {
      {u"Course hold, racing will resume shortly", "Course+hold,+racing+will+resume+shortly"},
      {u"Start 10:15", "Start+10{58}15"},
      {u"a+b~c", "a+b~c"},
      {u"it's #1", "its+1"},
      {u"A&&B", "AandandB"},
      {u"a|b", "a{124}b"},
      {u"50%", "50{37}"},
      {u"\u00e9", "{233}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.out, RTFix(QString::fromUtf16(c.in)).toStdString()) << QString::fromUtf16(c.in).toStdString();
}

TEST_F(SKMessagesTest, HeaderCarriesTheListingInOrder) {
  RaceOptions.Course1Edit = QStringLiteral(" Red ");
  RaceOptions.Course2Edit = QStringLiteral("Blue");
  RaceOptions.SKTeamColumnCombo = QStringLiteral("Custom1");
  RaceOptions.Custom1Edit = QStringLiteral("Club");
  RaceOptions.SKClassColumnCombo = QStringLiteral("Gender+Age");
  RaceOptions.SKResortEdit = QStringLiteral("Mt. Hood & Co's");
  RaceOptions.RaceDatePicker = QDate(2026, 3, 7);
  // Only the time of this value is used; its date in 2000 is ignored and the day comes from
  // RaceDatePicker.
  RaceOptions.StartTimePicker = QDateTime(QDate(2000, 1, 1), QTime(9, 5));
  RaceOptions.HeaderLine1 = QStringLiteral("Spring Cup");
  RaceOptions.RTCountryCombo = QStringLiteral("USA");
  RaceOptions.RTStateCombo = QStringLiteral("Oregon");
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  // The option's text goes through the same escaping: "&&" comes out as one "and", and the "+"
  // between the two halves as "plus".
  RaceOptions.SingleCourseOptionsRadio = 10;  // "Best of runs 1 && 2 + best of runs 3 && 4"
  RaceOptions.SKLeftLogoCombo = QStringLiteral("left.png");
  RaceOptions.SKRightLogoCombo = QString();

  // The order of the fields is part of the check. Names are trimmed, "Oregon" is sent as "OR", an
  // empty logo still sends its "rg=", and no "pw" field appears while there is no password.
  EXPECT_EQ("|hLC=Red|hRC=Blue|hTmC=Club|hCsC=Gender+Age~*=H|r=Mt.+Hood+and+Co`s|st=2026/03/07+09:05"
            "|rn=Spring+Cup|co=USA|pr=OR|rt=Single+Course|fi=Best+of+runs+1+and+2+plus+best+of+runs+3+and+4"
            "|lg=left.png|rg=~",
            S(BuildSKHeaderMessage()));

  SettingsControls.SKPassword = QStringLiteral("abc9");
  // A race type without a name leaves "rt" and "fi" empty but in place, and the password takes its
  // spot between "fi" and "lg".
  RaceOptions.RaceTypeRadio = 7;
  EXPECT_NE(-1, BuildSKHeaderMessage().indexOf(QStringLiteral("|rt=|fi=|pw=abc9|lg=")));
}

TEST_F(SKMessagesTest, CompetitorRecordKeepsItsIdAcrossBuilds) {
  const int32_t slot = Add(QStringLiteral("7"), QStringLiteral("U16"));
  CompType& c = Race.Comps[slot];
  c.FirstName = QStringLiteral("Ann");
  c.LastName = QStringLiteral("O'Hara|x");
  c.Team = QStringLiteral("A&B");
  c.SKLoginID = 12;
  RaceOptions.SKClassColumnCombo = QStringLiteral("Class");
  RaceOptions.SKTeamColumnCombo = QStringLiteral("Team");
  ASSERT_TRUE(c.SKID.isEmpty());
  // Building the record fills the empty SKID with five characters and stores it in the competitor.
  // The result record built next must reuse it, because the ID is what ties the two together.
  BuildSKCompMessage(c);
  ASSERT_EQ(5, c.SKID.size());
  const QString id = c.SKID;
  EXPECT_EQ("*=C|I=" + S(id) + "|b=7|n=Ann+O`Harax|c=U16|t=AandB|L=12|", S(c.SKToSend));
  BuildSKResultMessage(c);
  EXPECT_EQ(S(id), S(c.SKID));
  // Without runs there are no "r" fields, yet the final field is still sent, empty.
  EXPECT_EQ("*=R|I=" + S(id) + "|f=", S(c.SKRToSend));  // no runs
}

TEST_F(SKMessagesTest, ResultRecordShowsTheLastRunOnCourseWhileTheScreenShowsIt) {
  const int32_t slot = Add(QStringLiteral("7"));
  // 65'430 thousandths of a second show as 1:05.43. The second run is still under way.
  SetRuns(slot, {T(65'430), Run(0, StatusUnderWaySingle)});
  CompType& c = Race.Comps[slot];
  // The final result is taken from FormatResult, so this test fixes the run fields and not the
  // wording of the final one.
  const std::string fin = S(FormatResult(c, kFinalRun).trimmed());
  BuildSKResultMessage(c);
  EXPECT_EQ("*=R|I=" + S(c.SKID) + "|r=0=1:05.43|r=0=DNF|f=" + fin, S(c.SKRToSend));

  // The racer's number in the next-to-finish row is not enough: until the screen is showing, the
  // open run is reported as DNF.
  SingleCourse.OnCourseGrid.SetCell(0, SingleCourse.NextToFinishRow(), QStringLiteral("7"));
  BuildSKResultMessage(c);
  EXPECT_EQ("*=R|I=" + S(c.SKID) + "|r=0=1:05.43|r=0=DNF|f=" + fin, S(c.SKRToSend)) << "screen not showing";
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  BuildSKResultMessage(c);
  EXPECT_EQ("*=R|I=" + S(c.SKID) + "|r=0=1:05.43|r=0=On Course|f=" + fin, S(c.SKRToSend));
}

TEST_F(SKMessagesTest, OnCourseListsRacersFromTheLowestRowUp) {
  const int32_t a = Add(QStringLiteral("5"));
  const int32_t b = Add(QStringLiteral("9"));
  SetRuns(a, {T(1000), Run(0, StatusUnderWaySingle)});
  SetRuns(b, {Run(0, StatusUnderWaySingle)});
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  TextGrid& g = SingleCourse.OnCourseGrid;
  // The rows are read from 11 upwards to 5, so racer 5 comes before racer 9 in both messages.
  g.SetCell(0, 11, QStringLiteral("5"));
  // Cut at the blank, 10:00:01.5 is 36001.5 seconds and goes out as 36001. The closing 2 is the
  // run: this racer is on the second, racer 9 on the first.
  g.SetCell(6, 11, QStringLiteral("10:00:01.5 x"));  // cut at its blank
  g.SetCell(0, 9, QStringLiteral("9"));
  // Column 8 wins over column 7: racer 9 is sent with 12, not with the 36000 that 10:00:00 would
  // give.
  g.SetCell(8, 9, QStringLiteral("12"));  // read as seconds
  g.SetCell(7, 9, QStringLiteral("10:00:00"));
  g.SetCell(0, 7, QStringLiteral("77"));  // not in the race
  g.SetCell(8, 7, QStringLiteral("3"));
  // Racer 9 stands here a second time but without a time, and must not be listed again.
  g.SetCell(0, 5, QStringLiteral("9"));  // no time at all
  QString ids, detail;
  BuildSKOnCourseMessage(Race, ids, detail);
  const std::string ia = S(Race.Comps[a].SKID), ib = S(Race.Comps[b].SKID);
  EXPECT_EQ("*=OC|q=" + ia + "|q=" + ib, S(ids));
  EXPECT_EQ("*=OC|q=" + ia + "=1=36001=2|q=" + ib + "=1=12=1", S(detail));

  // With the screen hidden both lists shrink to their bare opening, although the grid is still
  // filled.
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);
  BuildSKOnCourseMessage(Race, ids, detail);
  EXPECT_EQ("*=OC", S(ids));
  EXPECT_EQ("*=OC", S(detail));
}

TEST_F(SKMessagesTest, TaskRingDropsCompetitorTasksAndRefusesWhenFull) {
  // A competitor task reports success but takes no slot, so the next free index stays at 1, where
  // the ring begins.
  EXPECT_TRUE(QueueSKTask(QLatin1Char('C'), 3, QStringLiteral("x"), QString(), QString()));
  EXPECT_EQ(1, RTQueueNext);
  EXPECT_TRUE(QueueSKTask(QLatin1Char('R'), 9, QString(), QStringLiteral("Results"), QStringLiteral("A^^^*PB*^^^")));
  EXPECT_EQ("Results", S(RTQueue[1].RTReport.RTName));
  EXPECT_EQ("A^^^*PB*^^^", S(RTQueue[1].RTReport.RTLine));
  // The report sits in slot 1 and these fill slots 2 to kRTQueueSize - 1. That makes kRTQueueSize
  // - 1 waiting tasks, the most the ring takes: one slot stays free, because equal read and write
  // positions have to mean empty.
  for (int i = 2; i < kRTQueueSize; ++i)
    ASSERT_TRUE(QueueSKTask(QLatin1Char('M'), i, QStringLiteral("m") + QString::number(i), QString(), QString()));
  EXPECT_EQ(kRTQueueSize, RTQueueNext);
  EXPECT_EQ(kRTQueueSize - 1, RTQueueCount());
  // Full: the unread tasks stay, the new one is refused and logged.
  EXPECT_FALSE(QueueSKTask(QLatin1Char('M'), 0, QStringLiteral("one too many"), QString(), QString()));
  EXPECT_EQ(kRTQueueSize, RTQueueNext);
  EXPECT_EQ('R', RTQueue[1].RTTask.toLatin1());
  EXPECT_NE(-1, ErrorLogText.indexOf(QStringLiteral("queue full")));
  // Reading one frees one slot; the ring wraps.
  RTQueueRead = 2;
  // The task goes into the last slot, kRTQueueSize, and the next index returns to 1, not 0. Slots
  // 2 to kRTQueueSize are now waiting, so the ring is full again.
  EXPECT_TRUE(QueueSKTask(QLatin1Char('M'), 0, QStringLiteral("wraps"), QString(), QString()));
  EXPECT_EQ(1, RTQueueNext);
  EXPECT_EQ("wraps", S(RTQueue[kRTQueueSize].RTToSend));
  EXPECT_EQ(kRTQueueSize - 1, RTQueueCount());
}

TEST_F(SKMessagesTest, TaskRequestsAndTheServiceLimit) {
  RTQueueType m;
  m.RTTask = QLatin1Char('M');
  m.RTWho = 15;
  m.RTToSend = QStringLiteral("  Course hold, racing will resume shortly ");
  // The same RTWho number is sent as "min" for a message and as "w" for a report. The message is
  // trimmed at both ends before its blanks become "+".
  EXPECT_EQ("R=44&X=123&T=M&min=15&mess=Course+hold,+racing+will+resume+shortly", S(SKTaskRequest(m, 44, 123)));
  RTQueueType r;
  r.RTTask = QLatin1Char('R');
  r.RTWho = 9;
  // The name is trimmed at both ends, the report line only at its right end: its two leading
  // blanks arrive as "++". Carets and asterisks pass unchanged.
  r.RTReport = RTReportType{QStringLiteral(" Res 1 "), QStringLiteral("  10:15^^^*PB*^^^   ")};
  EXPECT_EQ("R=44&X=5&T=R&w=9&h=Res+1&l=++10{58}15^^^*PB*^^^", S(SKTaskRequest(r, 44, 5)));

  // A report over the service's limit is refused at once with a message,
  // never queued to be cut on the way out.
  const QString big(kSKMaxTaskRequest, QLatin1Char('a'));
  // The report text alone is as long as the whole request may be, so with the fields around it the
  // request is over the limit. The two expected messages are set up in the order of the two
  // refusals below.
  DialogScript::ExpectMessagePrefix(QStringLiteral("The report \"Big\" is too long to attach to Skarvo."));
  DialogScript::ExpectMessagePrefix(QStringLiteral("The report \"Res\" is too long"));
  EXPECT_FALSE(QueueSKTask(QLatin1Char('R'), 9, QString(), QStringLiteral("Big"), big));
  EXPECT_EQ(0, RTQueueCount());
  // One that fits with the longest race id goes in.
  RTQueueType empty;
  empty.RTTask = QLatin1Char('R');
  empty.RTWho = 9;
  empty.RTReport.RTName = QStringLiteral("Res");
  // What is left for the text once the rest of the request is counted, using 2147483647, the
  // longest positive 32-bit race id. Each "a" is sent as one character, so a text of this length
  // fills the request exactly and one more is refused.
  const int room = kSKMaxTaskRequest - int(SKTaskRequest(empty, 2147483647, 5000).size());
  EXPECT_FALSE(QueueSKTask(QLatin1Char('R'), 9, QString(), QStringLiteral("Res"), QString(room + 1, QLatin1Char('a'))))
      << "one over";
  EXPECT_TRUE(QueueSKTask(QLatin1Char('R'), 9, QString(), QStringLiteral("Res"), QString(room, QLatin1Char('a'))));
  // The refused reports took no slot, so the accepted one is in slot 1.
  EXPECT_EQ(kSKMaxTaskRequest, SKTaskRequest(RTQueue[1], 2147483647, 5000).size());
}
}  // namespace
