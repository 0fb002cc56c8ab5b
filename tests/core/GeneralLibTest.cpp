/*
 * Checks the race helpers: adding, finding, hiding and swapping competitors, change stamps, run
 * counts per course, result text, clearing a race and formatting names. The tests work directly on
 * the shared Race and RaceOptions, with RaceFixture as their common base. Competitors live in one
 * 1-based array, where regular ones grow upwards from slot 1 to NumComps and forerunners fill
 * downwards from slot 5050 without being counted. Messages expected from a refusal are announced
 * to DialogScript before the call that shows them.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "RaceFixture.h"
#include "core/TimingLog.h"
#include "support/DialogScript.h"

namespace {

using GeneralLibTest = RaceFixture;

TEST_F(GeneralLibTest, ForerunnersTakeSlotsFromTheTopAndAreFoundWithoutCase) {
  EXPECT_EQ(5050, Add("F1"));
  EXPECT_EQ(5049, Add("F2"));
  EXPECT_EQ(5048, Add("f3"));  // lower case is a forerunner too
  EXPECT_EQ(0, Race.NumComps);

  int32_t slot = -1;
  EXPECT_TRUE(FindCompetitorByBib("f1", slot));
  EXPECT_EQ(5050, slot);
  EXPECT_TRUE(FindCompetitorByBib("F3", slot));
  EXPECT_EQ(5048, slot);
  // Adding the same forerunner again in the other case finds it instead of
  // taking a second slot.
  AddCompetitor("F3", slot);
  EXPECT_EQ(5048, slot);
  // Slot 5047 is the next one a forerunner would take. Being empty, it shows that adding F3 again
  // made no second record.
  EXPECT_TRUE(Race.Comps[5047].Bib.isEmpty());

  EXPECT_FALSE(FindCompetitorByBib("F4", slot));
  // A failed search sets the slot to 0, so the 5048 from the earlier search cannot be mistaken for
  // a hit.
  EXPECT_EQ(0, slot);
  EXPECT_FALSE(FindCompetitorByBib("", slot));
  EXPECT_EQ(0, slot);
}

TEST_F(GeneralLibTest, BibsDifferingOnlyInCaseAreOneCompetitor) {
  EXPECT_EQ(1, Add("a12"));
  EXPECT_EQ(2, Add("7"));
  int32_t slot = 0;
  // The search ignores case, so this add finds slot 1 and leaves the count at 2.
  AddCompetitor("A12", slot);
  EXPECT_EQ(1, slot);
  EXPECT_EQ(2, Race.NumComps);
  EXPECT_EQ("a12", S(Race.Comps[1].Bib));  // kept as entered
  EXPECT_TRUE(FindCompetitorByBib("A12", slot));
  EXPECT_EQ(1, slot);
}

TEST_F(GeneralLibTest, NewCompetitorIsClearedAndKeepsTheBibAsGiven) {
  // Leftovers in the slot above NumComps must not reach the new competitor.
  Race.Comps[1].LastName = "Stale";
  Race.Comps[1].Results.push_back(T(1000));
  EXPECT_EQ(1, Add("x9"));
  EXPECT_EQ("x9", S(Race.Comps[1].Bib));
  EXPECT_TRUE(Race.Comps[1].LastName.isEmpty());
  EXPECT_EQ(0, TimeRecordCount(Race.Comps[1]));
}

TEST_F(GeneralLibTest, BlankBibIsRefusedWithAMessage) {
  DialogScript::ExpectMessage("Blank Bib !");
  // Starting from a value other than 0 shows that the refusal itself writes the 0.
  int32_t slot = 7;
  AddCompetitor("", slot);
  EXPECT_EQ(0, slot);
  EXPECT_EQ(0, Race.NumComps);
  ASSERT_EQ(1, DialogScript::ShownMessages().size());
  EXPECT_EQ(TMsgDlgType::mtError, DialogScript::ShownMessages()[0].type);
}

TEST_F(GeneralLibTest, CapacityOf5000RegularAnd50Forerunners) {
  for (int i = 1; i <= kMaxCompetitors; ++i) Race.Comps[i].Bib = QString::number(i);
  // The slots above were filled by hand, so the count has to be set to match.
  Race.NumComps = kMaxCompetitors;

  DialogScript::ExpectMessage("Maximum number of competitors exceeded (5000)");
  int32_t slot = 9;
  AddCompetitor("5001", slot);
  EXPECT_EQ(0, slot);
  EXPECT_EQ(1, DialogScript::BeepCount());
  EXPECT_EQ(kMaxCompetitors, Race.NumComps);
  EXPECT_EQ(TMsgDlgType::mtError, DialogScript::ShownMessages().back().type);

  // A full field still takes forerunners, fifty of them.
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(5051 - i, Add("F" + QString::number(i)));
  // F50 took slot 5001, directly above the last regular slot 5000, so F51 has nowhere to go.
  DialogScript::ExpectMessage("No free forerunner slots.");
  AddCompetitor("F51", slot);
  EXPECT_EQ(0, slot);
  EXPECT_EQ(TMsgDlgType::mtWarning, DialogScript::ShownMessages().back().type);
  // Still the one beep from the competitor limit: running out of forerunner slots gives a warning
  // without a sound.
  EXPECT_EQ(1, DialogScript::BeepCount());
}

TEST_F(GeneralLibTest, HideAndExposeKeepTheListPacked) {
  for (int i = 1; i <= 10; ++i) Add(QString::number(i));
  // Hiding slot 3 closes the gap: bibs 4 to 10 move down to slots 3 to 9, and slot 10 is cleared
  // so that no duplicate of bib 10 stays behind.
  HideCompetitor(Race, 3);
  EXPECT_EQ(9, Race.NumComps);
  EXPECT_EQ(1, Race.NumHiddenComps);
  for (int i = 3; i <= 9; ++i) EXPECT_EQ(S(QString::number(i + 1)), S(Race.Comps[i].Bib)) << i;
  EXPECT_TRUE(Race.Comps[10].Bib.isEmpty());
  EXPECT_EQ("3", S(Race.HiddenComps[1].Bib));

  HideCompetitor(Race, 1);  // bib 1
  HideCompetitor(Race, 0);  // out of range: nothing
  HideCompetitor(Race, 9);  // beyond NumComps (8): nothing
  EXPECT_EQ(8, Race.NumComps);
  EXPECT_EQ(2, Race.NumHiddenComps);

  const int64_t before = LastChangeStamp;
  // Exposed competitors are appended at the end, so bib 1 lands in slot 9 and bib 3 in slot 10;
  // their former places are not restored.
  ExposeAllCompetitors(Race);
  EXPECT_EQ(10, Race.NumComps);
  EXPECT_EQ(0, Race.NumHiddenComps);
  // Last hidden first.
  EXPECT_EQ("1", S(Race.Comps[9].Bib));
  EXPECT_EQ("3", S(Race.Comps[10].Bib));
  // Exposing counts as a change, so the record gets a new stamp.
  EXPECT_GT(Race.Comps[10].ChangeStamp, before);
  EXPECT_TRUE(Race.HiddenComps[1].Bib.isEmpty());
}

TEST_F(GeneralLibTest, ExposeDoesNothingOnAFullField) {
  for (int i = 1; i <= kMaxCompetitors; ++i) Race.Comps[i].Bib = QString::number(i);
  Race.NumComps = kMaxCompetitors;
  Race.HiddenComps[1].Bib = "H";
  Race.NumHiddenComps = 1;
  ExposeCompetitor(Race, 1);
  // The count of hidden competitors cannot reach 0 on a full field, so a loop that waited for that
  // would never end. The call has to stop when there is no room.
  ExposeAllCompetitors(Race);
  EXPECT_EQ(kMaxCompetitors, Race.NumComps);
  EXPECT_EQ(1, Race.NumHiddenComps);
  ExposeCompetitor(Race, 2);  // no such hidden competitor
  EXPECT_EQ(1, Race.NumHiddenComps);
}

TEST_F(GeneralLibTest, SwapCompetitorsExchangesWholeRecords) {
  const int32_t a = Add("1"), b = Add("2");
  Race.Comps[a].Results.push_back(T(5000));
  // The result added to bib 1 must travel with it to slot 2, which shows that more than the bib is
  // exchanged.
  SwapCompetitors(Race.Comps, a, b);
  EXPECT_EQ("2", S(Race.Comps[1].Bib));
  EXPECT_EQ("1", S(Race.Comps[2].Bib));
  EXPECT_EQ(1, TimeRecordCount(Race.Comps[2]));
  EXPECT_EQ(0, TimeRecordCount(Race.Comps[1]));
}

TEST_F(GeneralLibTest, StampsAlwaysMoveForward) {
  const int32_t a = Add("1");
  int64_t last = LastChangeStamp;
  for (int i = 0; i < 1000; ++i) {
    StampCompetitor(Race.Comps[a]);
    // Strictly greater, although a thousand stamps in a tight loop can fall within a single step
    // of a coarse clock. A stamp taken from such a clock alone would repeat.
    ASSERT_GT(Race.Comps[a].ChangeStamp, last);
    ASSERT_EQ(LastChangeStamp, Race.Comps[a].ChangeStamp);
    last = LastChangeStamp;
  }
  Add("2");
  StampCompetitorRange(Race.Comps, 1, 2);
  // A range does not share one stamp: each record gets its own, rising with the slot.
  EXPECT_GT(Race.Comps[2].ChangeStamp, Race.Comps[1].ChangeStamp);
  EXPECT_EQ(LastChangeStamp, Race.Comps[2].ChangeStamp);

  Race.Comps[a].Results.push_back(T(1000));
  const int64_t before = LastChangeStamp;
  ClearCompResults(Race.Comps[a]);
  EXPECT_EQ(0, TimeRecordCount(Race.Comps[a]));
  // Clearing results is a change as well and must be stamped.
  EXPECT_GT(LastChangeStamp, before);
}

TEST_F(GeneralLibTest, GroupedByClassAndTeamCounts) {
  const char* classes[] = {"A", "A", "B", "B", "C", "A"};
  for (int i = 0; i < 6; ++i) Race.Comps[Add(QString::number(i + 1))].Class = classes[i];
  // Slots 1 to 5 read A A B B C and each class is one block. Slot 6 brings A back after C, which
  // breaks the grouping, but from slot 3 the row is B B C A and grouped again.
  EXPECT_TRUE(IsGroupedByClass(Race.Comps, 1, 5));
  EXPECT_FALSE(IsGroupedByClass(Race.Comps, 1, 6));
  EXPECT_TRUE(IsGroupedByClass(Race.Comps, 3, 6));

  Race.Comps[1].Team = "Alpine";
  Race.Comps[2].Team = "Alpine";
  Race.Comps[3].Team = "alpine";
  Race.Comps[4].Team = "Alpine ";
  // Team names must match exactly, so the lower-case one and the one with a trailing blank are
  // left out. The empty name counts the two competitors without a team, in slots 5 and 6.
  EXPECT_EQ(2, CountTeamMembers(Race, "Alpine"));
  EXPECT_EQ(2, CountTeamMembers(Race, ""));
}

TEST_F(GeneralLibTest, RunsPerCourse) {
  CompType c;
  EXPECT_EQ(1, AppendTimeRecord(c));
  EXPECT_EQ(2, AppendTimeRecord(c));
  c.Results.push_back(T(1000, 0));
  c.Results.push_back(T(1000, 1));
  c.Results[1].Course = 1;
  // Courses: 0 1 0 1
  EXPECT_EQ(4, TimeRecordCount(c));
  // The stored Course counts from 0 while these functions take courses from 1, so course 2 means
  // records whose Course is 1.
  EXPECT_EQ(2, CourseRunCount(c, 1));
  EXPECT_EQ(2, CourseRunCount(c, 2));
  EXPECT_EQ(1, CourseRunIndex(c, 1, 1));
  EXPECT_EQ(3, CourseRunIndex(c, 1, 2));
  EXPECT_EQ(2, CourseRunIndex(c, 2, 1));
  // The second run on course 2 is the fourth record, and indexes returned here count from 1.
  // kFinalRun asks for the last run on the course, and 0 means there is no such run.
  EXPECT_EQ(4, CourseRunIndex(c, 2, 2));
  EXPECT_EQ(4, CourseRunIndex(c, 2, kFinalRun));
  EXPECT_EQ(0, CourseRunIndex(c, 2, 3));
  EXPECT_EQ(1, RunNumberOnCourse(c, 0));
  EXPECT_EQ(1, RunNumberOnCourse(c, 1));
  // The argument is a 0-based record index: 2 is the third record, the second one on its own
  // course.
  EXPECT_EQ(2, RunNumberOnCourse(c, 2));
  EXPECT_EQ(2, RunNumberOnCourse(c, 3));
  EXPECT_EQ(0, CourseRunIndex(CompType{}, 1, kFinalRun));
}

TEST_F(GeneralLibTest, EmptyRunsAndLastIntermediate) {
  TimeType r;
  EXPECT_TRUE(IsTimeRecordEmpty(r));
  r.Penalty = 2000;
  r.Course = 1;
  r.SystemStart = 5;
  r.StartOfSpeed2 = 100;
  r.MicroEndOfSpeed3 = 7;
  EXPECT_TRUE(IsTimeRecordEmpty(r));  // penalty, course and traps do not count
  r.Int7 = 1;
  EXPECT_FALSE(IsTimeRecordEmpty(r));
  EXPECT_EQ(7, LastIntermediateNumber(r));

  TimeType m;
  m.Int3 = -1;  // missed still counts
  EXPECT_EQ(3, LastIntermediateNumber(m));
  m.Int10 = 5;
  // The highest intermediate in use decides, not how many are set: 3 and 10 give 10.
  EXPECT_EQ(10, LastIntermediateNumber(m));
  EXPECT_EQ(0, LastIntermediateNumber(TimeType{}));
  ClearTimeRecord(m);
  EXPECT_TRUE(IsTimeRecordEmpty(m));
}

TEST_F(GeneralLibTest, IndexedAccessorsMatchTheNamedFields) {
  TimeType r;
  for (int n = 1; n <= 10; ++n) r.Int(n) = n * 10;
  EXPECT_EQ(30, r.Int3);
  EXPECT_EQ(100, r.Int10);
  r.EndOfSpeed(2) = 7;
  r.MicroStartOfSpeed(3) = 9;
  EXPECT_EQ(7, r.EndOfSpeed2);
  EXPECT_EQ(9, r.MicroStartOfSpeed3);
  // Outside 1 to 10 no named field is reached: the write is lost, and reading gives 0 even
  // straight after it.
  r.Int(11) = 99;  // dropped
  EXPECT_EQ(0, r.Int(11));
  EXPECT_EQ(0, r.Int(0));
  IntermediatesDataType d;
  d.STLength(3) = 1250;
  d.STDescription(1) = "Top";
  d.IntermediateMinTime(10) = 4;
  EXPECT_EQ(1250, d.STLength3);
  EXPECT_EQ("Top", S(d.STDescription1));
  EXPECT_EQ(4, d.IntermediateMinTime10);
  CompType c;
  c.Custom(6) = "six";
  EXPECT_EQ("six", S(c.Custom6));
}

struct ResultTextCase {
  const char* text;
  int32_t status;
  int32_t finish;
};

TEST_F(GeneralLibTest, SetResultFromTextReadsStatusesAndTimes) {
  // Milliseconds since midnight: the start is 10:00:00.000 and the old finish 50 seconds later. A
  // time is added to the start, so 1:05.43 is 65,430 ms and gives 36,065,430. A status word must
  // leave the old finish alone.
  const int32_t start = 36'000'000, oldFinish = 36'050'000;
  const ResultTextCase cases[] = {
      {"q", StatusDSQ, oldFinish},
      {"DSQ", StatusDSQ, oldFinish},
      {"dq", StatusDSQ, oldFinish},  // must not go through the time reader
      {"DF", StatusDNF, oldFinish},
      {"f", StatusDNF, oldFinish},
      {"dnf", StatusDNF, oldFinish},
      {" DNF ", StatusDNF, oldFinish},
      {"s", StatusDNS, oldFinish},
      {"DNS", StatusDNS, oldFinish},
      {"none", StatusNone, oldFinish},
      {"", StatusNone, oldFinish},
      {"1:05.43", StatusTime, 36'065'430},
      {"10523", StatusTime, 36'065'230},  // hhmmssff
      {"0", StatusNone, start},           // no positive time: Finish keeps the sum
      {"abc", StatusNone, start},
  };
  for (const auto& c : cases) {
    TimeType r;
    r.Start = start;
    r.Finish = oldFinish;
    r.Status = 9;
    SetResultFromText(r, c.text);
    EXPECT_EQ(c.status, r.Status) << c.text;
    EXPECT_EQ(c.finish, r.Finish) << c.text;
  }
}

TEST_F(GeneralLibTest, ClearRaceSetsNewRaceOptionsAndKeepsTheOthers) {
  RaceOptionsType& o = RaceOptions;
  // The options preset in this first block differ from what is expected after the clear, so a
  // reset that was left out shows up.
  o.FileNameLabel = "old.xml";
  o.RaceTypeRadio = 0;
  o.SingleCourseOptionsRadio = 5;
  o.DualCourseOptionsRadio = 4;
  o.XCCourseOptionsRadio = 2;
  o.RanksByRunRadio = 1;
  o.USCSACheckBox = true;
  o.HeaderLine1 = "Cup";
  o.AddressUsed = false;
  o.Custom3Used = true;
  o.Custom3Edit = "Club";
  o.TeamScoringCheckBox = true;
  o.TeamScoreTotalAverageCombo = "Lowest Total of Place";
  o.TeamScoreNumCompsCombo = "ALL";
  o.TeamScoreClassOption2Combo = "is";
  o.TeamScoreIncludeCheckBox = true;
  o.TeamScoreMatchEdit = "V";
  o.TeamScoreControlsEnabled = true;
  o.SKSendDataCheckbox = false;
  o.SKSuspendSending = true;
  // Kept:
  o.NameFormatRadio = 1;
  o.RankByClassRadio = 1;
  o.GenderUsed = o.DistanceUsed = o.MemberUsed = o.BirthdateUsed = true;
  o.CanoeSlalomCheckBox = o.RollingDragRaceCheckBox = true;
  o.Course1Edit = "Green";
  o.Course2Edit = "Gold";
  o.TeamScoringMethodCombo = 3;

  // Leaves one hidden competitor, one regular and one forerunner, so each of the three areas holds
  // something to clear.
  Add("1");
  HideCompetitor(Race, 1);
  Add("2");
  Add("F1");
  Race.USCSARaceCode = "R1";
  Race.Intermediates.NumST = 2;
  Race.Notes.Page3 = "Wind";
  Race.Notes.CurrentPage = 2;
  Race.RTSendRace = false;

  ClearRace(Race);

  EXPECT_EQ(0, Race.NumComps);
  EXPECT_EQ(0, Race.NumHiddenComps);
  EXPECT_TRUE(Race.Comps[1].Bib.isEmpty());
  // The forerunner's slot lies far above NumComps, so a clear that stopped at the count would miss
  // it.
  EXPECT_TRUE(Race.Comps[5050].Bib.isEmpty());
  EXPECT_TRUE(Race.HiddenComps[1].Bib.isEmpty());
  EXPECT_TRUE(Race.USCSARaceCode.isEmpty());
  EXPECT_EQ(0, Race.Intermediates.NumST);
  EXPECT_TRUE(Race.Notes.Page3.isEmpty());
  EXPECT_EQ(0, Race.Notes.CurrentPage);
  EXPECT_TRUE(Race.RTSendRace);

  EXPECT_TRUE(o.FileNameLabel.isEmpty());
  EXPECT_EQ(1, o.RaceTypeRadio);
  EXPECT_EQ(1, o.SingleCourseOptionsRadio);
  EXPECT_EQ(1, o.DualCourseOptionsRadio);
  EXPECT_EQ(0, o.XCCourseOptionsRadio);
  EXPECT_EQ(0, o.RanksByRunRadio);
  EXPECT_FALSE(o.USCSACheckBox);
  EXPECT_TRUE(o.HeaderLine1.isEmpty());
  EXPECT_TRUE(o.ClassUsed && o.TeamUsed && o.AddressUsed && o.CityUsed && o.StateUsed && o.ZipUsed && o.CountryUsed &&
              o.EMailUsed && o.AgeUsed);
  EXPECT_FALSE(o.Custom3Used);
  EXPECT_TRUE(o.Custom3Edit.isEmpty());
  EXPECT_FALSE(o.TeamScoringCheckBox);
  EXPECT_EQ("Total Time", S(o.TeamScoreTotalAverageCombo));
  EXPECT_EQ("2", S(o.TeamScoreNumCompsCombo));
  EXPECT_EQ("begins with", S(o.TeamScoreClassOption2Combo));
  EXPECT_FALSE(o.TeamScoreIncludeCheckBox);
  EXPECT_TRUE(o.TeamScoreMatchEdit.isEmpty());
  EXPECT_FALSE(o.TeamScoreControlsEnabled);
  EXPECT_EQ(QDateTime(QDate(2000, 1, 1), QTime(12, 0)), o.StartTimePicker);
  EXPECT_TRUE(o.SKSendDataCheckbox);
  EXPECT_FALSE(o.SKSuspendSending);

  EXPECT_EQ(1, o.NameFormatRadio);
  EXPECT_EQ(1, o.RankByClassRadio);
  EXPECT_TRUE(o.GenderUsed && o.DistanceUsed && o.MemberUsed && o.BirthdateUsed);
  EXPECT_TRUE(o.CanoeSlalomCheckBox && o.RollingDragRaceCheckBox);
  EXPECT_EQ("Green", S(o.Course1Edit));
  EXPECT_EQ("Gold", S(o.Course2Edit));
  EXPECT_EQ(3, o.TeamScoringMethodCombo);
}

TEST_F(GeneralLibTest, ClearRaceCallsTheWindowHooks) {
  QStringList calls;
  AddToLog(QStringLiteral("Start 10:00:00.000 bib 1    run 1"), false);
  TimingLogHooks.Cleared = [&] { calls << "log"; };
  RaceWindowHooks.ClearRawDataMemo = [&] { calls << "memo"; };
  RaceWindowHooks.IntermediatesToControls = [&](const IntermediatesDataType& d) {
    // The count is recorded at the moment of the call. NumST was 3, so the 0 expected below proves
    // that the data is cleared before the window is told.
    calls << "intermediates " + QString::number(d.NumST);
  };
  RaceWindowHooks.RaceHeaderChanged = [&] { calls << "header"; };
  bool showing = false;
  // Reads the local flag by reference, so setting it further down changes what the second clear
  // sees. The notes are loaded only while their form is showing.
  RaceWindowHooks.NotesFormShowing = [&] { return showing; };
  RaceWindowHooks.LoadNotesForm = [&](const NotesType& n) { calls << "notes " + n.Page1; };
  Race.Intermediates.NumST = 3;
  ClearRace(Race);
  EXPECT_EQ("log,memo,intermediates 0,header", S(calls.join(',')));
  calls.clear();
  showing = true;
  ClearRace(Race);
  EXPECT_EQ("log,memo,intermediates 0,header,notes ", S(calls.join(',')));
  EXPECT_EQ(0, TimingLogCount);
  // The hook refers to a local of this test and must not be left installed after it.
  TimingLogHooks = TimingLogHooksType{};
}

TEST_F(GeneralLibTest, ResetSKRaceStateForgetsTheRegistration) {
  const int32_t a = Add("1");
  Race.Comps[a].SKSent = "c";
  Race.Comps[a].SKRSent = "r";
  Race.Comps[a].SKID = "AbCdE";
  // Hidden competitors carry sent states too. If they were left, an exposed competitor would still
  // look as if it had been sent.
  Race.HiddenComps[1].SKSent = "h";
  Race.HiddenComps[1].SKRSent = "hr";
  Race.NumHiddenComps = 1;
  Race.RTRaceID = 77;
  Race.SKRaceKey = "0123456789abcdef0123456789abcdef";
  Race.RTRaceIDtwo = "xxxxxxxxxxxxxxx";
  Race.SKRaceSent = "digest";
  Race.SKOnCourseSent = "oc";
  Race.SKDeletions = "|AllDeleted";
  const int32_t generation = RaceGeneration.load();

  ResetSKRaceState(Race);

  EXPECT_EQ(generation + 1, RaceGeneration.load());
  EXPECT_EQ(0, Race.RTRaceID);
  EXPECT_TRUE(Race.SKRaceKey.isEmpty());
  EXPECT_TRUE(QRegularExpression("^[A-Za-z]{15}$").match(Race.RTRaceIDtwo).hasMatch()) << S(Race.RTRaceIDtwo);
  EXPECT_NE("xxxxxxxxxxxxxxx", S(Race.RTRaceIDtwo));
  EXPECT_TRUE(Race.SKRaceSent.isEmpty());
  EXPECT_TRUE(Race.SKOnCourseSent.isEmpty());
  EXPECT_TRUE(Race.SKDeletions.isEmpty());
  EXPECT_TRUE(Race.Comps[a].SKSent.isEmpty());
  EXPECT_TRUE(Race.Comps[a].SKRSent.isEmpty());
  // The competitor's own ID survives; only the record of what was sent is forgotten.
  EXPECT_EQ("AbCdE", S(Race.Comps[a].SKID));
  EXPECT_TRUE(Race.HiddenComps[1].SKSent.isEmpty());
  EXPECT_TRUE(Race.HiddenComps[1].SKRSent.isEmpty());

  const QString id = Race.RTRaceIDtwo;
  EnsureRaceIDtwo(Race);
  EXPECT_EQ(S(id), S(Race.RTRaceIDtwo));  // kept once made
  // One more than the reset made it, so EnsureRaceIDtwo, finding an ID already there, did not
  // start a new generation.
  EXPECT_EQ(generation + 2, NewRaceGeneration());
}

TEST_F(GeneralLibTest, RandomLettersUseBothCases) {
  QString all;
  // Two hundred calls give 1000 letters, enough that a draw using both cases will practically
  // never miss one of them.
  for (int i = 0; i < 200; ++i) {
    const QString s = RandomLetters();
    ASSERT_EQ(5, s.size());
    all += s;
  }
  EXPECT_TRUE(QRegularExpression("^[A-Za-z]+$").match(all).hasMatch());
  EXPECT_TRUE(all.contains(QRegularExpression("[a-z]")));
  EXPECT_TRUE(all.contains(QRegularExpression("[A-Z]")));
}

TEST_F(GeneralLibTest, NamesAndPlaces) {
  CompType c;
  c.FirstName = "Anna";
  c.LastName = "Lindqvist-Berg";
  c.Initial = QChar('M');
  EXPECT_EQ("Anna M Lindqvist-Berg", S(FormatCompName(c)));
  RaceOptions.NameFormatRadio = 1;
  EXPECT_EQ("Lindqvist-Berg Anna M", S(FormatCompName(c)));
  RaceOptions.NameFormatRadio = 0;
  // The full name is exactly 21 characters and fits. At 20 the initial goes, leaving 19; at 18 the
  // first name shrinks to its letter, leaving 16. The last name is never cut, so a limit of 5
  // still gives 16.
  EXPECT_EQ("Anna M Lindqvist-Berg", S(FormatCompNameFit(c, 21)));
  EXPECT_EQ("Anna Lindqvist-Berg", S(FormatCompNameFit(c, 20)));
  EXPECT_EQ("A Lindqvist-Berg", S(FormatCompNameFit(c, 18)));
  EXPECT_EQ("A Lindqvist-Berg", S(FormatCompNameFit(c, 5)));  // may stay too long
  // A null character means no initial, and no double space may be left where it stood.
  c.Initial = QChar();
  EXPECT_EQ("Anna Lindqvist-Berg", S(FormatCompName(c)));
  EXPECT_EQ("A Lindqvist-Berg", S(FormatCompNameFit(c, 18)));

  AddressType a;
  a.City = "Bend";
  a.State = "OR";
  EXPECT_EQ("Bend, OR", S(FormatCityState(a)));
  a.State = "  ";
  // A state of blanks gets no comma, yet its two blanks are kept as they are.
  EXPECT_EQ("Bend  ", S(FormatCityState(a)));
  a.City = "";
  a.State = "OR";
  EXPECT_EQ("OR", S(FormatCityState(a)));
}

}  // namespace
