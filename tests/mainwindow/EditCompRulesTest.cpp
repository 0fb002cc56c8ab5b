// The competitor editor's and the run dialogs' rules without a window:
// bib, state and country, the lookup reply, the write-back onto a race that
// changed meanwhile, the run actions and what the run dialogs store.

#include <gtest/gtest.h>

#include <functional>

#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "mainwindow/EditCompRules.h"
#include "mainwindow/EditTimeRules.h"
#include "reports/USCSALib.h"
#include "support/DialogScript.h"

namespace {
class EditCompRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeSingle;
    for (const char* bib : {"1", "2", "A7"}) {
      int32_t slot = 0;
      AddCompetitor(QString::fromLatin1(bib), slot);
    }
  }
  void TearDown() override {
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    ClearUSCSAList();
  }
  static TimeType Run(int32_t status, int32_t start, int32_t finish) {
    TimeType t;
    t.Status = status;
    t.Start = start;
    t.Finish = finish;
    return t;
  }
};

TEST_F(EditCompRulesTest, BibMustNotBeAnotherCompetitors) {
  int32_t slot = 0;
  AddCompetitor(QStringLiteral("F1"), slot);  // a forerunner is not a regular competitor
  struct Case {
    const char* bib;
    const char* original;
    bool taken;
  } cases[] = {
      {"2", "1", true},    {" 2 ", "1", true}, {"a7", "1", true},  // trimmed, case ignored
      {"a7", "A7", false},                                          // its own bib in lower case
      {"", "1", false},    {"9", "1", false},  {"F1", "1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.taken, BibInUseElsewhere(QString::fromLatin1(c.bib), QString::fromLatin1(c.original))) << c.bib;
  EXPECT_EQ(QStringLiteral("2\r\rThis Bib already exists"), BibExistsMessage(QStringLiteral("2")));
}

TEST_F(EditCompRulesTest, StatesExpandAndChooseTheCountry) {
  EXPECT_EQ(61, EditCompStateItems().size());
  EXPECT_EQ(QStringLiteral("VT (Vermont)"), ExpandStateText(QStringLiteral("VT")));
  EXPECT_EQ(QStringLiteral("ON (Ontario)"), ExpandStateText(QStringLiteral("ON")));
  EXPECT_EQ(QStringLiteral("XX"), ExpandStateText(QStringLiteral("XX")));
  EXPECT_EQ(QStringLiteral("Canada"), CountryForStateText(QStringLiteral("ON (Ontario)")));
  EXPECT_EQ(QStringLiteral("Canada"), CountryForStateText(QStringLiteral("PQ (Quebec)")));
  EXPECT_EQ(QStringLiteral("USA"), CountryForStateText(QStringLiteral("VT (Vermont)")));
  EXPECT_EQ(QStringLiteral("USA"), CountryForStateText(QStringLiteral("DC (District of Columbia)")));
  EXPECT_EQ(QString(), CountryForStateText(QString()));
  EXPECT_EQ(QString(), CountryForStateText(QStringLiteral("ON")));
}

TEST_F(EditCompRulesTest, KeyAndEMailRules) {
  struct Case {
    const char* before;
    char typed;
    bool kept;
    char becomes;
  } cases[] = {{"", ' ', false, ' '}, {"", 'a', true, 'A'}, {"Ann ", 'm', true, 'M'}, {"Ann", 'm', true, 'm'},
               {"Ann", ' ', true, ' '}, {"", '1', true, '1'}};
  for (const Case& c : cases) {
    QChar ch = QLatin1Char(c.typed);
    EXPECT_EQ(c.kept, WordCapitalKey(QString::fromLatin1(c.before), ch)) << c.before << c.typed;
    if (c.kept) {
      EXPECT_EQ(QLatin1Char(c.becomes), ch) << c.before << c.typed;
    }
  }
  EXPECT_TRUE(IsPlausibleEMail(QString()));
  EXPECT_TRUE(IsPlausibleEMail(QStringLiteral("a@b.se")));
  EXPECT_FALSE(IsPlausibleEMail(QStringLiteral("a@bse")));
  EXPECT_FALSE(IsPlausibleEMail(QStringLiteral("ab.se")));
}

TEST_F(EditCompRulesTest, TheLookupReplyIsSplitAndFillsTheVisibleFields) {
  EXPECT_EQ((QStringList{"a", "", "c"}), SplitLookupReply(QStringLiteral("a||c")));
  EXPECT_EQ((QStringList{"a", "b"}), SplitLookupReply(QStringLiteral("a|b|  ")));
  EXPECT_EQ(13, SplitLookupReply(QStringLiteral("1|2|3|4|5|6|7|8|9|10|11|12|13|")).size());
  EXPECT_EQ(50, SplitLookupReply(QStringLiteral("x|").repeated(60)).size());

  const QStringList reply =
      SplitLookupReply(QStringLiteral("417|SK-9|anna maria|lee|von berg|F|Stowe|Vermont|Canada|2001-03-04|Mad River|x|y|z|"));
  EditCompVisibility shown;
  EditCompFieldsType f;
  QString error;
  ASSERT_TRUE(ApplyLookupFields(reply, shown, QDate(2027, 3, 3), f, error));
  EXPECT_EQ(417, f.SKLoginID);
  EXPECT_EQ(QStringLiteral("SK-9"), f.SKID);
  EXPECT_EQ(QStringLiteral("Anna Maria"), f.FirstName);
  EXPECT_EQ(QStringLiteral("L"), f.Initial);
  EXPECT_EQ(QStringLiteral("Von Berg"), f.LastName);
  EXPECT_EQ(QStringLiteral("F"), f.Gender);
  EXPECT_EQ(QStringLiteral("Stowe"), f.City);
  EXPECT_EQ(QStringLiteral("VT (Vermont)"), f.State);
  EXPECT_EQ(QStringLiteral("CAN"), f.Country);
  EXPECT_EQ(QStringLiteral("03/04/2001"), f.Birthdate);
  EXPECT_EQ(QStringLiteral("25"), f.Age);  // one day before the birthday
  EXPECT_EQ(QStringLiteral("Mad River"), f.Team);

  // Hidden fields stay; a birth year of 1899 leaves birthdate and age alone
  // but the team still comes.
  EditCompVisibility hidden;
  hidden.Gender = hidden.City = false;
  EditCompFieldsType g;
  g.City = QStringLiteral("Keep");
  QStringList old = reply;
  old[9] = QStringLiteral("1899-01-01");
  ASSERT_TRUE(ApplyLookupFields(old, hidden, QDate(2027, 3, 3), g, error));
  EXPECT_EQ(QStringLiteral("Keep"), g.City);
  EXPECT_TRUE(g.Gender.isEmpty());
  EXPECT_TRUE(g.Birthdate.isEmpty());
  EXPECT_TRUE(g.Age.isEmpty());
  EXPECT_EQ(QStringLiteral("Mad River"), g.Team);

  // A year that passes but no date: the fill stops there.
  QStringList bad = reply;
  bad[9] = QStringLiteral("2001-13-40");
  EditCompFieldsType h;
  EXPECT_FALSE(ApplyLookupFields(bad, shown, QDate(2027, 3, 3), h, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(QStringLiteral("Von Berg"), h.LastName);
  EXPECT_TRUE(h.Team.isEmpty());
  EXPECT_TRUE(h.Age.isEmpty());
}

TEST_F(EditCompRulesTest, TheTypedIdCannotAddQueryParameters) {
  EXPECT_EQ(QStringLiteral("https://h/SKIDLookup.php?SKID=A%26admin%3D1%20x"),
            SKIDLookupUrl(QStringLiteral("https://h"), QStringLiteral("A&admin=1 x")));
  EXPECT_EQ(QStringLiteral("https://h/lr/SKIDLookup.php?SKID=42"), SKIDLookupUrl(QStringLiteral("https://h/lr/"), QStringLiteral("42")));
}

TEST_F(EditCompRulesTest, OnlyWhatTheOperatorChangedIsWrittenBack) {
  CompType& c = Race.Comps[1];
  c.LastName = QStringLiteral("Berg");
  c.FirstName = QStringLiteral("Ann");
  c.Custom1 = QStringLiteral(" seed ");
  c.Address.State = QStringLiteral("VT");
  c.Results = {Run(StatusTime, 1000, 61000), Run(StatusDNF, 2000, 0)};

  const EditCompFieldsType loaded = FieldsFromComp(c, QStringLiteral("No Intermediates"));
  EditRunList runs;
  runs.Load(c.Results);
  EditCompFieldsType now = loaded;
  now.FirstName = QStringLiteral(" Anna ");
  now.State = QStringLiteral("VT (Vermont)");  // the editor's expansion is no change

  // Meanwhile the timing screen finishes run 2 and starts run 3, and someone
  // corrects the last name.
  c.Results[1] = Run(StatusTime, 2000, 64000);
  c.Results.push_back(Run(StatusDNF, 90000, 0));
  c.LastName = QStringLiteral("Bergh");

  WriteChangedFields(loaded, now, c);
  c.Results = runs.MergeInto(c.Results);
  EXPECT_EQ(QStringLiteral("Anna"), c.FirstName);
  EXPECT_EQ(QStringLiteral("Bergh"), c.LastName);
  EXPECT_EQ(QStringLiteral(" seed "), c.Custom1);
  EXPECT_EQ(QStringLiteral("VT"), c.Address.State);
  ASSERT_EQ(3u, c.Results.size());
  EXPECT_EQ(64000, c.Results[1].Finish) << "the finish timing recorded survives";
  EXPECT_EQ(90000, c.Results[2].Start);

  // Edited, deleted and inserted runs go on top of the race's runs.
  EditRunList edit;
  edit.Load(c.Results);
  edit.Run(1).Finish = 62000;
  edit.Delete(2);
  edit.Insert(1);
  edit.Run(1) = Run(StatusDNS, 0, 0);
  c.Results[2].Finish = 150000;  // run 3 finishes meanwhile
  c.Results = edit.MergeInto(c.Results);
  ASSERT_EQ(3u, c.Results.size());
  EXPECT_EQ(StatusDNS, c.Results[0].Status);
  EXPECT_EQ(62000, c.Results[1].Finish);
  EXPECT_EQ(150000, c.Results[2].Finish);

  // A run a timing screen is timing stays as the race holds it: edited,
  // deleted with the rest (Clear) or untouched.
  struct {
    const char* what;
    std::function<void(EditRunList&)> edit;
    std::vector<int32_t> timed;
    std::vector<int32_t> finishes;
  } cases[] = {
      {"cleared", [](EditRunList& e) { e.Clear(); }, {2}, {150000}},
      {"cleared, a run typed", [](EditRunList& e) { e.Clear(); e.Run(e.Append()) = Run(StatusDNS, 0, 0); }, {2}, {0, 150000}},
      {"edited", [](EditRunList& e) { e.Run(3).Finish = 1; }, {2}, {62000, 64000, 150000}},
      {"not timed", [](EditRunList& e) { e.Run(3).Finish = 1; }, {}, {62000, 64000, 1}},
      {"deleted, not timed", [](EditRunList& e) { e.Delete(3); }, {}, {62000, 64000}},
  };
  const TimeArrayType race{Run(StatusTime, 1000, 62000), Run(StatusTime, 1000, 64000), Run(StatusTime, 90000, 150000)};
  for (const auto& k : cases) {
    EditRunList e;
    e.Load(race);
    k.edit(e);
    std::vector<int32_t> finishes;
    for (const TimeType& r : e.MergeInto(race, k.timed)) finishes.push_back(r.Finish);
    EXPECT_EQ(k.finishes, finishes) << k.what;
  }

  // Runs the race gained join the working copy untouched, so the grid shows
  // them; those gained after that still come in at the end.
  EditRunList later;
  later.Load(TimeArrayType(race.begin(), race.begin() + 1));
  later.Adopt(TimeArrayType(race.begin(), race.begin() + 2));
  ASSERT_EQ(2, later.Count());
  EXPECT_EQ(64000, later.Run(2).Finish);
  TimeArrayType raceNow = race;
  raceNow[1].Finish = 65000;
  const TimeArrayType merged = later.MergeInto(raceNow);
  ASSERT_EQ(3u, merged.size());
  EXPECT_EQ(65000, merged[1].Finish);
  EXPECT_EQ(150000, merged[2].Finish);
}

TEST_F(EditCompRulesTest, ResultMenuActions) {
  EditRunList runs;
  runs.Load({Run(StatusTime, 1000, 61000)});
  ApplyRunAction(runs, 2, 6);  // delete on the "add" row does nothing
  EXPECT_EQ(1, runs.Count());
  ApplyRunAction(runs, 2, 3);  // DNF on the "add" row adds a DNF run
  ASSERT_EQ(2, runs.Count());
  EXPECT_EQ(StatusDNF, runs.Run(2).Status);
  EXPECT_EQ(0, runs.Run(2).Finish);
  ApplyRunAction(runs, 1, 4);
  EXPECT_EQ(StatusDSQ, runs.Run(1).Status);
  EXPECT_EQ(61000, runs.Run(1).Finish);
  ApplyRunAction(runs, 1, 7);
  ASSERT_EQ(3, runs.Count());
  EXPECT_TRUE(IsTimeRecordEmpty(runs.Run(1)));
  ApplyRunAction(runs, 1, 6);
  EXPECT_EQ(2, runs.Count());
  EXPECT_EQ(StatusDSQ, runs.Run(1).Status);

  const ResultGridLayout single = BuildResultGrid(runs.Runs, true);
  EXPECT_EQ((QStringList{"Result#", "Result"}), single.Headings);
  ASSERT_EQ(3u, single.Rows.size());
  EXPECT_EQ(QStringLiteral("        DSQ"), single.Rows[0][1]);
  EXPECT_EQ(QStringLiteral("On Course"), single.Rows[1][1]);
  EXPECT_EQ((QStringList{"add", ""}), single.Rows[2]);
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  const ResultGridLayout xc = BuildResultGrid(runs.Runs, true);
  EXPECT_EQ((QStringList{"#", "Assigned", "Start", "Result"}), xc.Headings);
  EXPECT_EQ(QStringLiteral("        DNF"), xc.Rows[1][3]) << "no 'On Course' in cross-country";
}

TEST_F(EditCompRulesTest, TimeEditStoresTheTypedResult) {
  struct Case {
    const char* text;
    int32_t status, start, finish;
  } cases[] = {
      {"1:23.45", StatusTime, 0, 83450}, {"0", StatusNone, 0, 0}, {"q", StatusDSQ, 0, 0}, {"dnf", StatusDNF, 0, 0}};
  for (const Case& c : cases) {
    TimeType t;
    TimeEditOk(t, QString::fromLatin1(c.text), QString(), 0, 0);
    EXPECT_EQ(c.status, t.Status) << c.text;
    EXPECT_EQ(c.finish, t.Finish) << c.text;
  }
  // OK on the text as shown leaves a run with thousandths and a penalty as
  // it was; typed again, the penalty counts once more.
  TimeType t = Run(StatusTime, 1000, 62345);
  t.Penalty = 2000;
  const QString shown = TimeEditText(t);
  EXPECT_EQ(QStringLiteral("1:03.34"), shown);
  TimeType kept = t;
  TimeEditOk(kept, shown, shown, 0, 0);
  EXPECT_EQ(62345, kept.Finish);
  EXPECT_TRUE(SameTimeRecord(t, kept));
  TimeEditOk(kept, shown, shown, 1, 0);
  EXPECT_EQ(1, kept.Course);
}

TEST_F(EditCompRulesTest, TimeOfDayRules) {
  // The radio table.
  for (int32_t s : {StatusDNS, StatusTime, StatusDNF, StatusDSQ}) EXPECT_EQ(s, RadioToStatus(StatusToRadio(s)));
  EXPECT_EQ(-1, StatusToRadio(0));
  EXPECT_EQ(StatusNone, RadioToStatus(-1));

  // Elapsed 1:00.00 with an empty start.
  TodFieldsType f;
  f.Elapsed = QStringLiteral("1:00.00");
  f.Status = 1;
  ElapsedEntered(f);
  EXPECT_EQ(QStringLiteral("0.001"), f.Start);
  EXPECT_EQ(QStringLiteral("1:00.001"), f.Finish);
  EXPECT_EQ(1, f.Status);

  EXPECT_EQ(QStringLiteral("1:00.00"), ElapsedFromTexts(QStringLiteral("10:00:00"), QStringLiteral("10:01:00.009"), 1));
  EXPECT_EQ(QString(), ElapsedFromTexts(QStringLiteral("10:01:00"), QStringLiteral("10:00:00"), 1));
  EXPECT_EQ(QString(), ElapsedFromTexts(QStringLiteral("10:00:00"), QStringLiteral("10:01:00"), 2));

  EXPECT_EQ(QString(), PenaltyLeft(QStringLiteral("-3")));
  EXPECT_EQ(QStringLiteral("7"), PenaltyLeft(QStringLiteral("7")));
  EXPECT_EQ(QString(), PenaltyLeft(QStringLiteral("x")));

  // OK without an edit keeps everything, a penalty of 1.5 s included.
  TimeType run = Run(StatusTime, 36'000'000, 36'061'234);
  run.Penalty = 1500;
  run.Int1 = -1;
  const TodFieldsType shown = TodFieldsFromRun(run, false);
  EXPECT_EQ(QStringLiteral("1"), shown.Penalty);
  TimeType same = run;
  TodEditOk(same, shown, shown, true, false);
  EXPECT_TRUE(SameTimeRecord(run, same));

  // Edits: penalty 7, no status, a later start; a start after the finish
  // keeps both times.
  TodFieldsType now = shown;
  now.Penalty = QStringLiteral("7");
  now.Status = -1;
  now.Start = QStringLiteral("10:02:00");
  TodEditOk(same, shown, now, false, false);
  EXPECT_EQ(7000, same.Penalty);
  EXPECT_EQ(StatusNone, same.Status);
  EXPECT_EQ(36'120'000, same.Start);
  EXPECT_EQ(36'061'234, same.Finish);

  // An invalid text warns and leaves the value.
  now = shown;
  now.Finish = QStringLiteral("10:0x");
  DialogScript::ExpectMessagePrefix(QStringLiteral("Invalid characters in Time"));
  TodEditOk(same, shown, now, false, false);
  EXPECT_EQ(36'061'234, same.Finish);
}

// A run at 10:00 and one started 20 s before midnight, its finish stored
// after the start as the timing screens keep it: both show their times of
// day, and the finish typed again is the same finish.
TEST_F(EditCompRulesTest, TimeOfDayFieldsAcrossMidnight) {
  struct Case {
    int32_t start, finish;
    const char* startText;
    const char* finishText;
    const char* typed;
  } cases[] = {
      {36'000'000, 36'055'000, "10:00:00.000", "10:00:55.000", "10:00:55"},
      {86'380'000, 86'435'000, "23:59:40.000", "35.000", "00:00:35"},
  };
  for (const Case& c : cases) {
    const TimeType run = Run(StatusTime, c.start, c.finish);
    const TodFieldsType shown = TodFieldsFromRun(run, false);
    EXPECT_EQ(QString::fromLatin1(c.startText), shown.Start);
    EXPECT_EQ(QString::fromLatin1(c.finishText), shown.Finish);
    EXPECT_EQ(QStringLiteral("55.00"), shown.Elapsed) << c.typed;
    EXPECT_EQ(QStringLiteral("55.00"), ElapsedFromTexts(shown.Start, QString::fromLatin1(c.typed), 1)) << c.typed;
    EXPECT_EQ(QString(), ElapsedFromTexts(shown.Start, QString(), 1)) << "no finish, no elapsed";

    TodFieldsType now = shown;
    now.Finish = QString::fromLatin1(c.typed);
    TimeType edited = run;
    edited.Finish = 0;
    TodEditOk(edited, shown, now, false, false);
    EXPECT_EQ(c.finish, edited.Finish) << c.typed;
    EXPECT_EQ(55'000, RunTime(edited)) << c.typed;

    // The elapsed typed instead gives the same finish.
    now = shown;
    now.Elapsed = QStringLiteral("55.00");
    ElapsedEntered(now);
    EXPECT_EQ(QString::fromLatin1(c.finishText), now.Finish);
  }
  // A finish typed a little before the start stays before it: no result.
  TimeType early = Run(StatusTime, 86'380'000, 86'435'000);
  const TodFieldsType shown = TodFieldsFromRun(early, false);
  TodFieldsType now = shown;
  now.Finish = QStringLiteral("23:59:30");
  TodEditOk(early, shown, now, false, false);
  EXPECT_EQ(86'370'000, early.Finish);
  EXPECT_EQ(0, RunTime(early));
}

TEST_F(EditCompRulesTest, SpeedTrapFieldsStoreAtOnceInMilliOrMicroSeconds) {
  TimeType run;
  QString text = QStringLiteral("1.000001");
  ASSERT_TRUE(TrapEntered(run, text, 1, false, true));
  EXPECT_EQ(1'000'001, run.MicroStartOfSpeed1);
  EXPECT_EQ(QStringLiteral("1.000001"), text);
  EXPECT_EQ(QStringLiteral("1.000001"), TodFieldsFromRun(run, true).TrapStart[1]);
  text = QStringLiteral("10:00:01");
  ASSERT_TRUE(TrapEntered(run, text, 2, true, false));
  EXPECT_EQ(36'001'000, run.EndOfSpeed2);
  EXPECT_EQ(QStringLiteral("10:00:01.000"), text);
  text = QStringLiteral("1x");
  DialogScript::ExpectMessagePrefix(QStringLiteral("Invalid characters in Time"));
  EXPECT_FALSE(TrapEntered(run, text, 3, false, false));
  EXPECT_EQ(0, run.StartOfSpeed3);
}

TEST_F(EditCompRulesTest, SpeedTrapFieldsAcrossMidnight) {
  // The screens keep a trap stamp after its run's start, as the finish is:
  // it shows as its time of day and, typed again, is stored after the start.
  struct Case {
    const char* name;
    int32_t start;
    int64_t crossing;    // the start-line crossing as stored
    const char* shown;   // as the field shows it, in µs and in ms
    const char* shownMs;
  } cases[] = {
      {"10:00", 36'000'000, 36'000'985'157, "10:00:00.985157", "10:00:00.985"},
      {"start before midnight, crossing after it", 86'399'500, 86'400'985'157, "0.985157", "0.985"},
  };
  for (const Case& c : cases) {
    for (const bool rolling : {true, false}) {
      TimeType run = Run(StatusTime, c.start, c.start + 6'000);
      run.MicroStartOfSpeed(1) = int64_t(c.start) * 1000;
      run.StartOfSpeed(1) = c.start;
      run.MicroEndOfSpeed(1) = c.crossing;
      run.EndOfSpeed(1) = int32_t(c.crossing / 1000);
      const TimeType stored = run;
      const TodFieldsType shown = TodFieldsFromRun(run, rolling);
      const QString text = QString::fromLatin1(rolling ? c.shown : c.shownMs);
      EXPECT_EQ(text, shown.TrapEnd[1]) << c.name << (rolling ? " µs" : " ms");

      // Left with the shown text (trap 3's way) and at OK (traps 1 and 2).
      QString typed = text;
      run.MicroEndOfSpeed(1) = 0;
      run.EndOfSpeed(1) = 0;
      ASSERT_TRUE(TrapEntered(run, typed, 1, true, rolling));
      EXPECT_EQ(text, typed) << c.name;
      EXPECT_EQ(rolling ? stored.MicroEndOfSpeed(1) : 0, run.MicroEndOfSpeed(1)) << c.name;
      EXPECT_EQ(rolling ? 0 : stored.EndOfSpeed(1), run.EndOfSpeed(1)) << c.name;

      TodFieldsType now = shown;
      now.TrapEnd[1] = text + QStringLiteral(" ");  // typed again
      run = stored;
      run.MicroEndOfSpeed(1) = 0;
      run.EndOfSpeed(1) = 0;
      TodEditOk(run, shown, now, true, rolling);
      EXPECT_EQ(rolling ? stored.MicroEndOfSpeed(1) : 0, run.MicroEndOfSpeed(1)) << c.name << " at OK";
      EXPECT_EQ(rolling ? 0 : stored.EndOfSpeed(1), run.EndOfSpeed(1)) << c.name << " at OK";
    }
  }
}

TEST_F(EditCompRulesTest, LapLabelsInCrossCountry) {
  TodFieldsType f;
  f.Start = QStringLiteral("10:00:00");
  f.Int[1] = QStringLiteral("10:05:00");
  f.Int[2] = QStringLiteral("10:11:00");
  f.Finish = QStringLiteral("10:18:30");
  const SplitLabelsType s = RefreshSplitLabels(f, TimeType{}, 2, true);
  EXPECT_EQ(QStringLiteral("5:00.000"), s.Label[1]);
  EXPECT_EQ(QStringLiteral("6:00.000"), s.Label[2]);
  EXPECT_EQ(QStringLiteral("7:30.000"), s.Label[3]);
  for (int k = 4; k <= 11; ++k) EXPECT_TRUE(s.Label[k].isEmpty()) << k;

  const SplitLabelsType e = RefreshSplitLabels(f, TimeType{}, 2, false);
  EXPECT_EQ(QStringLiteral("11:00.000"), e.Label[2]);
  EXPECT_TRUE(e.Label[3].isEmpty());
  EXPECT_TRUE(e.Speed[1].isEmpty());
  TimeType trap;
  trap.StartOfSpeed1 = 5;
  EXPECT_EQ(QStringLiteral("    ? "), RefreshSplitLabels(f, trap, 2, false).Speed[1]);
}

TEST_F(EditCompRulesTest, UscsaLookupsStartEmpty) {
  EXPECT_EQ(0, USCSACount);
  EXPECT_EQ(0, IsValidUSCSANumber(QStringLiteral("123")));
  EXPECT_EQ(0, FindUSCSAByLastName(QStringLiteral("B")));
  ASSERT_TRUE(AddUSCSAEntry({QStringLiteral("123"), QStringLiteral("Berg"), QStringLiteral("Ann"), QStringLiteral("UVM")}));
  ASSERT_TRUE(AddUSCSAEntry({QStringLiteral("77"), QStringLiteral("Backe"), QStringLiteral("Bo"), QStringLiteral("MIT")}));
  EXPECT_EQ(1, IsValidUSCSANumber(QStringLiteral(" 123 ")));
  EXPECT_EQ(0, IsValidUSCSANumber(QString()));
  EXPECT_EQ(2, FindUSCSAByLastName(QStringLiteral(" b")));
  EXPECT_EQ(2, USCSAMatchList[1]) << "in name order";
  EXPECT_EQ(1, FindUSCSAByLastName(QStringLiteral("ber")));
}
}  // namespace
