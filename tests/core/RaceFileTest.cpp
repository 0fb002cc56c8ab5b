/*
 * Exercises saving, opening, validating, copying and backing up race files with real files in a
 * temporary folder. The race lives in globals such as Race, RaceOptions, TeamPointsGridTexts and
 * the timing log, so each test first fills them, often takes their XML lines with Written as a
 * snapshot, runs the file operation and compares the globals or the bytes on disk with what went
 * in. Expected message boxes are announced to DialogScript before the call that shows them. Two
 * global flags matter throughout: FileBusy makes file operations refuse, and SaveHold records that
 * saving the race's own file failed, which stops automatic backups.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "OrdinaryUser.h"
#include "RaceFixture.h"
#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/FileToolsLibOxby.h"
#include "core/RaceFile.h"
#include "core/SetDataPath.h"
#include "core/XMLFiles.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "core/PointsSystem.h"
#include "support/DialogScript.h"

namespace {
// Adds to RaceFixture a folder of its own for each test and the helpers that turn the global race
// into lines and lines into a file.
class RaceFileTest : public RaceFixture {
 protected:
  // Created with the test object and removed with its contents when the test ends, so files from
  // one test can't be found by the next.
  QTemporaryDir dir;
  // The file code keeps its state in globals that outlive a test, so hooks, flags, folders,
  // settings, points grid and log are put back here. Without this, a SaveHold left on by a
  // failed-save test would still be on in the test after it.
  void SetUp() override {
    RaceFixture::SetUp();
    RaceFileHooks = RaceFileHooksType{};
    FileBusy = SaveHold = false;
    // The folder carries its trailing slash because the file code stores it that way:
    // CurrentDataFolder is compared with a slash at its end after a Save As.
    DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
    DefaultsReadFailed = false;
    InitDefaults(Defaults);
    TeamPointsGridTexts = {};
    ClearLog();
  }
  QString Path(const QString& name) const { return dir.filePath(name); }

  // Gives the race now in the globals as the lines the writer makes. Comparing two such lists,
  // taken before and after an operation, covers the written fields at once; a value the writer
  // drops, such as an empty run, can't show up as a difference.
  static QStringList Written() {
    QStringList lines;
    WriteRaceXml(lines);
    return lines;
  }

  // Puts hand-changed lines on disk in the form a save uses: code page 1252 with CR LF after each
  // line, the last included. It must return void, because ASSERT_TRUE leaves the function with a
  // plain return; after such a failure the calling test still goes on.
  static void WriteFile(const QString& path, const QStringList& lines) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ToCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  }

  // A race with every stored field set to something other than its default.
  static void FillEverything() {
    RaceOptionsType& o = RaceOptions;
    o.RaceDatePicker = QDate(2026, 12, 20);
    // The time of day is what the file keeps of this value: 9:30:15 is 9 x 3600 + 30 x 60 + 15 =
    // 34215 seconds, the number the writer test expects in RTTime.
    o.StartTimePicker = QDateTime(QDate(2000, 1, 1), QTime(9, 30, 15));
    o.RaceTypeRadio = kRaceTypeDual;
    o.CanoeSlalomCheckBox = true;
    o.USCSACheckBox = true;
    o.Course1Edit = QStringLiteral("Green");
    o.Course2Edit = QStringLiteral("Gold");
    o.SingleCourseOptionsRadio = 2;
    o.DualCourseOptionsRadio = 3;
    o.XCCourseOptionsRadio = 1;
    o.RankByClassRadio = 1;
    o.HeaderLine1 = QStringLiteral("Kestrel Cup <GS>");
    o.HeaderLine2 = QStringLiteral("  Leading & trailing  ");
    o.HeaderLine3 = QStringLiteral("Day 2");
    o.GenderUsed = o.AgeUsed = o.Custom3Used = true;
    o.TeamUsed = false;
    o.Custom3Edit = QStringLiteral("Wax");
    o.IntermediatesComboBox = IntermediatesComboBoxItems().value(2);
    o.NameFormatRadio = 1;
    o.RanksByRunRadio = 1;
    o.TeamScoringCheckBox = true;
    o.TeamScoringMethodCombo = 3;
    o.TeamScoreTotalAverageCombo = QStringLiteral("Average Time");
    o.TeamScoreMatch2Edit = QStringLiteral("J");
    o.SKSuspendSending = true;
    o.RTCountryCombo = QStringLiteral("USA");
    o.RTStateCombo = QStringLiteral("VT");
    o.SKResortEdit = QStringLiteral("Stowe");
    o.SKLeftLogoCombo = QStringLiteral("left.png");
    o.SKRightLogoCombo = QStringLiteral("right.png");
    o.SKTeamColumnCombo = QStringLiteral("Team");
    o.SKClassColumnCombo = QStringLiteral("Class");
    Race.USCSARaceCode = QStringLiteral("EC-7");
    Race.RTSendRace = true;
    Race.RTRaceID = 4242;
    Race.SKRaceKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    Race.RTRaceIDtwo = QStringLiteral("AbCdEfGhIjKlMnO");
    Race.SKRaceSent = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015");
    // Falling points make each place tell itself apart: place 1 gets 200 and place 200 gets 1, so
    // a grid read back shifted by one place would be noticed.
    for (int n = 1; n <= kPointsPlaces; ++n) TeamPointsGridTexts[n] = QString::number(201 - n);
    IntermediatesDataType& im = Race.Intermediates;
    im.NumIntermediates = 2;
    im.IntermediateMinTime1 = 12;
    im.NumST = 2;
    im.STDistanceUnits = 1;
    im.STSpeedUnits = 1;
    im.STLength1 = 1250;
    im.STDescription1 = QStringLiteral("Top trap");
    im.STMinTime2 = 3;
    im.STMaxSpeed2 = 140;

    const int32_t a = Add(QStringLiteral("7"), QStringLiteral("U16"), QStringLiteral("F"));
    CompType& c = Race.Comps[a];
    // A letter outside ASCII but inside code page 1252, where it is the single byte C5.
    c.FirstName = QStringLiteral("\u00c5sa");
    // The apostrophe and angle brackets go into the file as they stand, without entities, so the
    // reader has to find the end of the value despite the inner brackets.
    c.LastName = QStringLiteral("O'Neil <Jr>");
    c.Initial = QLatin1Char('Q');
    c.Address = {QStringLiteral("1 Main St"), QStringLiteral("Stowe"), QStringLiteral("VT"), QStringLiteral("05672"),
                 QStringLiteral("USA"), QStringLiteral("a@b.c")};
    c.Age = 15;
    c.Team = QStringLiteral("MMA");
    c.Distance = QStringLiteral("5K");
    c.Member = QStringLiteral("E123");
    c.Birthdate = QStringLiteral("02/03/2011");
    c.Custom3 = QStringLiteral("blue");
    c.NumIntermediates = 2;
    c.SKSent = QStringLiteral("*=Csent");
    c.SKRSent = QStringLiteral("*=Rsent");
    c.SKID = QStringLiteral("AbCdE");
    c.SKLoginName = QStringLiteral("asa");
    c.SKLoginID = 99;
    // The first run of 65,432 ms carries the split, speed trap, penalty and start fields that the
    // round trip must keep.
    TimeType r1 = Run(65'432);
    r1.Int1 = 36'020'000;
    // A negative split must come back as it is and not be taken for an unset zero.
    r1.Int2 = -1;
    r1.StartOfSpeed1 = 36'030'000;
    r1.EndOfSpeed1 = 36'030'500;
    r1.MicroStartOfSpeed1 = 36'030'000'000LL;  // what reading the ms value sets
    // The trap end is stored twice, as 36,030,500 ms and in microseconds. The millisecond value
    // alone would give 36,030,500,000, so the extra 123 shows after opening which of the two was
    // used.
    r1.MicroEndOfSpeed1 = 36'030'500'123LL;
    r1.MicroStartOfSpeed2 = 3'000'000'000'123LL;  // beyond 32 bits
    r1.MicroEndOfSpeed2 = 3'000'000'400'456LL;
    // With the penalty the run counts 65,432 - 500 = 64,932 ms, which the writer shows as a Result
    // of 64.93.
    r1.Penalty = -500;
    r1.AssignedStart = 36'000'000;
    r1.SystemStart = 36'000'007;
    TimeType r2 = Run(0, StatusDNF, 1);
    TimeType empty;  // all zero: not written
    // The empty run sits between two real ones on purpose: after a save and open the DNF run has
    // moved from index 2 to index 1.
    SetRuns(a, {r1, empty, r2});
    const int32_t b = Add(QStringLiteral("12"));
    Race.Comps[b].LastName = QStringLiteral("Berg");
    // Competitors and hidden competitors use slots counted from 1, with the count kept apart, so
    // NumHiddenComps has to be set by hand to match the slot filled here.
    Race.HiddenComps[1].Bib = QStringLiteral("99");
    Race.HiddenComps[1].LastName = QStringLiteral("Hidden");
    Race.HiddenComps[1].Results = {Run(70'000)};
    Race.NumHiddenComps = 1;
    Race.Notes.CurrentPage = 3;
    // The pages cover the forms a line break can take: CR LF, a lone LF, a lone CR and a typed
    // bar. The file stores a break as a bar, so all four come back with CR LF in that place, the
    // typed bar among them.
    Race.Notes.Page1 = QStringLiteral("line one\r\nline two");
    Race.Notes.Page2 = QStringLiteral("unix\nbreak");
    Race.Notes.Page3 = QStringLiteral("old mac\rbreak");
    Race.Notes.Page4 = QStringLiteral("typed | bar");
    Race.Notes.Page5 = QStringLiteral("five");
    AddToLog(QStringLiteral("Start 10:00:00.000 bib 7    run 1"), false);
    AddToLog(QStringLiteral("Finish 10:01:05.432 bib 7    run 1"), false);
  }
};

// Round trip of a full race: snapshot, save, wipe the globals, open, snapshot again. Equal
// snapshots show that nothing written was lost; the single checks after them guard against a value
// that is wrong in the same way both times.
TEST_F(RaceFileTest, EveryStoredFieldSurvivesSaveAndOpen) {
  FillEverything();
  // Taken before the save, so the comparison with the file would also show a save that altered the
  // race it was writing.
  const QStringList before = Written();
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("cup.xml"))));
  EXPECT_EQ(Path(QStringLiteral("cup.xml")), RaceOptions.FileNameLabel);
  // The save builds the bytes itself: they are the lines' bytes exactly.
  EXPECT_EQ(ToCp1252(before.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")),
            ReadFileBytes(Path(QStringLiteral("cup.xml"))));
  // No temporary file may stay in the folder once a save has succeeded.
  EXPECT_FALSE(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files).size());

  // The globals are emptied first; otherwise a field the reader skips would keep its old value and
  // the comparison would pass without it having been read.
  ClearRace(Race);
  RaceOptions = RaceOptionsType{};
  TeamPointsGridTexts = {};
  // Mode 1 replaces the race in memory with the one in the file. Mode 0, used in the copying test,
  // adds the file's competitors to the race that is open.
  ASSERT_TRUE(OpenRace(Path(QStringLiteral("cup.xml")), 1));
  const QStringList after = Written();
  EXPECT_EQ(before.join(QLatin1Char('\n')).toStdString(), after.join(QLatin1Char('\n')).toStdString());

  // Spot checks that the values are really there, not only written alike.
  ASSERT_EQ(2, Race.NumComps);
  ASSERT_EQ(1, Race.NumHiddenComps);
  const CompType& c = Race.Comps[1];
  EXPECT_EQ("O'Neil <Jr>", S(c.LastName));
  EXPECT_EQ("\u00c5sa", S(c.FirstName));
  EXPECT_EQ(QLatin1Char('Q'), c.Initial);
  ASSERT_EQ(2u, c.Results.size());  // the empty run is not stored
  // Milliseconds of the day: the run of 65,432 ms ends at 36,065,432, so it began at 36,000,000,
  // which is ten o'clock.
  EXPECT_EQ(36'065'432, c.Results[0].Finish);
  EXPECT_EQ(-1, c.Results[0].Int2);
  EXPECT_EQ(36'030'500'123LL, c.Results[0].MicroEndOfSpeed1);  // the micro element wins over the ms one
  EXPECT_EQ(3'000'000'000'123LL, c.Results[0].MicroStartOfSpeed2);
  EXPECT_EQ(-500, c.Results[0].Penalty);
  EXPECT_EQ(1, c.Results[1].Course);
  EXPECT_EQ("Hidden", S(Race.HiddenComps[1].LastName));
  EXPECT_EQ("line one\r\nline two", S(Race.Notes.Page1));
  EXPECT_EQ("unix\r\nbreak", S(Race.Notes.Page2));
  EXPECT_EQ("old mac\r\nbreak", S(Race.Notes.Page3));
  // A bar the user typed can't be told from a stored line break, so it turns into one on opening.
  // The spaces around it stay.
  EXPECT_EQ("typed \r\n bar", S(Race.Notes.Page4));
  EXPECT_EQ(3, Race.Notes.CurrentPage);
  // Checks the last place of the grid, where 201 - 200 leaves 1.
  EXPECT_EQ("1", S(TeamPointsGridTexts[200]));
  EXPECT_EQ(1250, Race.Intermediates.STLength1);
  EXPECT_EQ(4242, Race.RTRaceID);
  // Spaces at both ends of a header line are part of the value and must not be trimmed, unlike
  // those around a Bib.
  EXPECT_EQ("  Leading & trailing  ", S(RaceOptions.HeaderLine2));
  EXPECT_EQ(QTime(9, 30, 15), RaceOptions.StartTimePicker.time());
  EXPECT_EQ(QDate(2026, 12, 20), RaceOptions.RaceDatePicker);
  // The two lines logged by FillEverything, neither lost nor doubled by the open.
  EXPECT_EQ(2, TimingLogCount);
  EXPECT_FALSE(SaveHold);
}

// Pins the layout itself, which the round trip can't do: a writer and a reader changed together
// would still agree with each other but no longer with files saved earlier.
TEST_F(RaceFileTest, TheWriterGivesTheFileItsFixedShape) {
  FillEverything();
  const QStringList lines = Written();
  EXPECT_EQ("<?xml version='1.0' ?>", S(lines[0]));
  EXPECT_EQ("<NorrvikRace>", S(lines[1]));
  EXPECT_EQ("<Header>", S(lines[2]));
  EXPECT_EQ("  <SoftwareVersion>27.01</SoftwareVersion>", S(lines[3]));
  // Dates are stored as a day count in which 0 is 30 December 1899; 20 December 2026 is day
  // 46,376.
  EXPECT_EQ("  <DateI>46376</DateI>", S(lines[4]));
  EXPECT_TRUE(lines.contains(QStringLiteral("  <RTTime>34215</RTTime>")));
  EXPECT_TRUE(lines.contains(QStringLiteral("    <P1>200</P1>")));
  // The result is the run time with its penalty, 65.432 - 0.500 = 64.932 seconds, shown with two
  // decimals.
  EXPECT_TRUE(lines.contains(QStringLiteral("    <Result>64.93</Result>")));
  EXPECT_TRUE(lines.contains(QStringLiteral("  <LastName>O'Neil <Jr></LastName>")));
  EXPECT_TRUE(lines.contains(QStringLiteral("  <Page4>typed | bar</Page4>")));
  // The lone LF of page 2 is a bar in the file, the same sign as the typed bar of page 4.
  EXPECT_TRUE(lines.contains(QStringLiteral("  <Page2>unix|break</Page2>")));
  EXPECT_TRUE(lines.contains(QStringLiteral("  <Hidden>Y</Hidden>")));
  EXPECT_TRUE(lines.contains(QStringLiteral("  <L>Finish 10:01:05.432 bib 7    run 1</L>")));
  EXPECT_EQ("</NorrvikRace>", S(lines.last()));
  // A break inside a line would split an element over two lines of the file, which the line-based
  // validator would refuse.
  for (const QString& l : lines) EXPECT_FALSE(l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r'))) << S(l);
  // The file on disk: code page 1252, CR LF after every line, no signature.
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("shape.xml"))));
  QFile f(Path(QStringLiteral("shape.xml")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("<?xml version='1.0' ?>\r\n<NorrvikRace>\r\n"));
  EXPECT_TRUE(bytes.endsWith("</NorrvikRace>\r\n"));
  // The hex escape ends before the s, since s is no hex digit, so this is the one byte C5 followed
  // by "sa". In UTF-8 the letter would take two bytes.
  EXPECT_TRUE(bytes.contains("<FirstName>\xC5sa</FirstName>"));
}

TEST_F(RaceFileTest, AHandWrittenFileIsAccepted) {
  // The fixture is found through the source folder given at build time, so the test doesn't depend
  // on the folder it is started from.
  ASSERT_TRUE(OpenRace(QStringLiteral(NORRVIK_SOURCE_DIR "/tests/core/fixtures/hand-written-race.xml"), 1));
  EXPECT_EQ("Hand Written Slalom", S(RaceOptions.HeaderLine1));
  EXPECT_EQ(kRaceTypeSingle, RaceOptions.RaceTypeRadio);
  ASSERT_EQ(3, Race.NumComps);
  EXPECT_EQ("101", S(Race.Comps[1].Bib));  // trimmed
  EXPECT_EQ("Lindqvist", S(Race.Comps[1].LastName));
  ASSERT_EQ(2u, Race.Comps[1].Results.size());
  // 45.12 seconds, worked out by RunTime from the stamps that were read.
  EXPECT_EQ(45'120, RunTime(Race.Comps[1].Results[0]));
  EXPECT_EQ(StatusDNF, Race.Comps[2].Results[0].Status);
  // A competitor without a run is accepted and has an empty list, not a run of zeros.
  EXPECT_EQ(0, Race.Comps[3].Results.size());
  EXPECT_EQ(1, TimingLogCount);
  EXPECT_EQ("Bring the spare timer cable\r\nand the blue tape", S(Race.Notes.Page1));
  // The competitor id of a foreign form is made anew, the closing tag of a
  // value is not compared by the reader.
  EXPECT_TRUE(Race.Comps[2].SKID.size() == 5 && Race.Comps[2].SKID != QStringLiteral("{x}"));
  EXPECT_EQ("Vermont", S(Race.Comps[3].Address.State));
}

// Damages one valid file in one way per case and checks that the validator names the line at
// fault. The test works out that line by comparing the damaged list with the good one, so the
// cases need no line numbers of their own and stay right when the writer adds lines.
TEST_F(RaceFileTest, TheValidatorRefusesDamageWithItsLineNumber) {
  Add(QStringLiteral("1"));
  // One competitor without runs, a small race whose sections each case can damage.
  const QStringList good = Written();
  struct Damage {
    const char* what;
    std::function<void(QStringList&)> apply;
    const char* message;
  };
  // Makes an edit that swaps one exact line for another. The inner function returns void so that
  // ASSERT_GE may be used in it; it fails when the writer no longer makes the line looked for,
  // since a case that changed nothing would test nothing. Keeping the bare pointers is fine
  // because they point to string literals.
  const auto replaceLine = [](const char* from, const char* to) {
    return [from, to](QStringList& l) {
      const auto i = l.indexOf(QString::fromLatin1(from));
      ASSERT_GE(i, 0) << from;
      l[i] = QString::fromLatin1(to);
    };
  };
  // A case with nullptr for its message must be refused as well, but with a text of the
  // validator's choice. That fits the missing closing tags, where the damage shows at a later line
  // than the one removed.
  const Damage cases[] = {
      {"a second header", [](QStringList& l) { l.insert(l.indexOf(QStringLiteral("<Comp>")), QStringLiteral("<Header>")); },
       "Incomplete or invalid Norrvik race at line %1."},
      {"text after the root", [](QStringList& l) { l << QStringLiteral("junk"); },
       "Incomplete or invalid Norrvik race at line %1."},
      {"a mismatched closing tag", replaceLine("  <Bib>1</Bib>", "  <Bib>1</Name>"),
       "Incomplete or invalid Norrvik race at line %1."},
      {"a run outside a competitor",
       [](QStringList& l) { l.insert(l.indexOf(QStringLiteral("<TimingLog>")), QStringLiteral("<Time>")); },
       "Incomplete or invalid Norrvik race at line %1."},
      {"DateI 0", [](QStringList& l) { l[4] = QStringLiteral("  <DateI>0</DateI>"); },
       "Incomplete or invalid Norrvik race at line %1."},
      {"RTTime 86400", replaceLine("  <RTTime>0</RTTime>", "  <RTTime>86400</RTTime>"),
       "Incomplete or invalid Norrvik race at line %1."},
      {"CurrentPage 6", replaceLine("  <CurrentPage>0</CurrentPage>", "  <CurrentPage>6</CurrentPage>"),
       "Incomplete or invalid Norrvik race at line %1."},
      {"a number that is no number", replaceLine("  <RaceType>1</RaceType>", "  <RaceType>one</RaceType>"),
       "Incomplete or invalid Norrvik race at line %1."},
      {"a missing closing section", [](QStringList& l) { l.removeAll(QStringLiteral("</Comp>")); },
       nullptr},
  };
  for (const auto& c : cases) {
    QStringList lines = good;
    c.apply(lines);
    int changed = 0;
    while (changed < lines.size() && changed < good.size() && lines[changed] == good[changed]) ++changed;
    try {
      // The two zeros say that no competitors or hidden competitors are in the race already, so
      // the file may use the full capacity.
      ValidateRaceXml(lines, 0, 0, kMaxCompetitors, kMaxHiddenCompetitors);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const EReadError& e) {
      if (c.message)
        EXPECT_EQ(QString::fromLatin1(c.message).arg(changed + 1).toStdString(), S(e.Message())) << c.what;
      else
        EXPECT_FALSE(e.Message().isEmpty()) << c.what;
    }
  }
  // A 64-bit micro stamp passes where a millisecond field may not.
  QStringList micro = good;
  // Each insert goes directly before the closing competitor tag, so the three lines end up in the
  // order they are added here and form one run inside the competitor.
  micro.insert(micro.indexOf(QStringLiteral("</Comp>")), QStringLiteral("  <Time>"));
  micro.insert(micro.indexOf(QStringLiteral("</Comp>")), QStringLiteral("    <MicroStartOfSpeed1>3000000000000</MicroStartOfSpeed1>"));
  micro.insert(micro.indexOf(QStringLiteral("</Comp>")), QStringLiteral("  </Time>"));
  EXPECT_NO_THROW(ValidateRaceXml(micro, 0, 0, kMaxCompetitors, kMaxHiddenCompetitors));
  QStringList start = micro;
  // 2147483648 is 2 to the power 31, one more than a signed 32-bit field can hold, so the same run
  // that passed with a micro stamp is refused here.
  start[start.indexOf(QStringLiteral("    <MicroStartOfSpeed1>3000000000000</MicroStartOfSpeed1>"))] =
      QStringLiteral("    <Start>2147483648</Start>");
  EXPECT_THROW(ValidateRaceXml(start, 0, 0, kMaxCompetitors, kMaxHiddenCompetitors), EReadError);
}

// Fails to open twice, once before anything can be read and once after the validator has accepted
// the file, and checks that race, file name and log are as they were.
TEST_F(RaceFileTest, AFailedOpenKeepsTheCurrentRaceAndSaysSo) {
  FillEverything();
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("current.xml"))));
  const QStringList before = Written();

  // The reason stands in the middle of the message, between a fixed opening and the assurance that
  // the race was kept.
  DialogScript::ExpectMessage(QStringLiteral("Unable to open race.\r\r") +
                              QStringLiteral("No such file or directory") +
                              QStringLiteral("\r\rThe current race has been kept."));
  EXPECT_FALSE(OpenRace(Path(QStringLiteral("missing.xml")), 1));

  // A damaged file that passes the validator but overflows a field.
  QStringList damaged = before;
  // 99 is a proper number, so the error comes up while the value is being put into its field, at a
  // point where part of the file may have been read already.
  damaged[damaged.indexOf(QStringLiteral("  <SingleOption>2</SingleOption>"))] =
      QStringLiteral("  <SingleOption>99</SingleOption>");
  WriteFile(Path(QStringLiteral("damaged.xml")), damaged);
  DialogScript::ExpectMessage(QStringLiteral("Unable to open race.\r\rRange check error\r\rThe current race has been kept."));
  EXPECT_FALSE(OpenRace(Path(QStringLiteral("damaged.xml")), 1));

  // One comparison for both failures: neither may leave a trace in the race.
  EXPECT_EQ(before.join(QLatin1Char('\n')).toStdString(), Written().join(QLatin1Char('\n')).toStdString());
  EXPECT_EQ(Path(QStringLiteral("current.xml")), RaceOptions.FileNameLabel);
  EXPECT_EQ(2, TimingLogCount);
}

// A well-formed file padded past the limit by one long notes line: refused
// from its size alone, before a byte of it is decoded.
TEST_F(RaceFileTest, AFileAboveTheSizeLimitIsRefusedAndTheRaceKept) {
  FillEverything();
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("current.xml"))));
  const QStringList before = Written();

  const QString big = Path(QStringLiteral("big.xml"));
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four lines, the last one left open. Growing the file afterwards makes that fourth line the
    // long one without the test having to build 65 MB of text.
    f.write("<?xml version='1.0' ?>\r\n<NorrvikRace>\r\n<Notes>\r\n<Page1>");
    // 65 x 1024 x 1024 bytes is one MB past the limit of 67,108,864.
    ASSERT_TRUE(f.resize(65 * 1024 * 1024));
  }
  const qint64 size = QFileInfo(big).size();
  DialogScript::ExpectMessage(QStringLiteral("Unable to open race.\r\r") +
                              QStringLiteral("The file is 65.0 MB (%1 bytes), larger than the limit of 64 MB "
                                             "(67108864 bytes).")
                                  .arg(size) +
                              QStringLiteral("\r\rThe current race has been kept."));
  EXPECT_FALSE(OpenRace(big, 1));
  // The other open mode has to refuse the file in the same way.
  DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to open race.\r\rThe file is 65.0 MB"));
  EXPECT_FALSE(OpenRace(big, 2));

  EXPECT_EQ(before.join(QLatin1Char('\n')).toStdString(), Written().join(QLatin1Char('\n')).toStdString());
  EXPECT_EQ(Path(QStringLiteral("current.xml")), RaceOptions.FileNameLabel);

  // The limit itself is still read.
  QStringList lines;
  // Exactly 64 MB: the limit is the largest size accepted, not the first one refused. Only the
  // line loader is asked here, because the content is no complete race.
  ASSERT_TRUE(QFile::resize(big, kMaxLineFileBytes));
  EXPECT_TRUE(LoadFileLines(big, lines));
  EXPECT_EQ(4, lines.size());
}

// The size limit has to hold for saving too. Otherwise a save would replace a readable file by one
// that OpenRace then refuses.
TEST_F(RaceFileTest, ARaceTooLargeToOpenAgainIsNotSavedOverTheLastGoodFile) {
  Add(QStringLiteral("1"));
  const QString path = Path(QStringLiteral("grown.xml"));
  ASSERT_TRUE(SaveRace(QString(), path));
  const QByteArray good = ReadFileBytes(path);
  // The page alone fills the limit at one byte per letter, so the tags and the rest of the race
  // push the file over it.
  Race.Notes.Page1 = QString(int(kMaxLineFileBytes), QLatin1Char('x'));
  DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to save race.\r\rThe race would be 64.0 MB"));
  // With both names empty the race is saved to the file it already belongs to.
  EXPECT_FALSE(SaveRace(QString(), QString()));
  // A failed save of the race's own file puts it on hold; the successful save further down
  // releases it.
  EXPECT_TRUE(SaveHold);
  EXPECT_EQ(good, ReadFileBytes(path));
  // Just under the limit it is saved, and opens again.
  Race.Notes.Page1.truncate(int(kMaxLineFileBytes) - 64 * 1024);
  ASSERT_TRUE(SaveRace(QString(), QString()));
  EXPECT_FALSE(SaveHold);
  ClearRace(Race);
  ASSERT_TRUE(OpenRace(path, 1));
  EXPECT_EQ(1, Race.NumComps);
  EXPECT_EQ(qsizetype(kMaxLineFileBytes) - 64 * 1024, Race.Notes.Page1.size());
}

// Takes the write right from the folder so the save can't put a new file there, then gives it back
// and saves again. In between, the file on disk must be the old one byte for byte.
TEST_F(RaceFileTest, AFailedSaveKeepsTheOldFileAndHoldsAutosave) {
  Add(QStringLiteral("1"));
  const QString path = Path(QStringLiteral("held.xml"));
  ASSERT_TRUE(SaveRace(QString(), path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray old = f.readAll();
  // Closed so that the later open looks the file up by name again. A handle kept open could go on
  // showing the old content after the name had been given to a new file.
  f.close();
  // Makes the race differ from its file; otherwise an unchanged file would not prove that the save
  // left it alone.
  Add(QStringLiteral("2"));
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  {
    // Permission bits don't hold back root, so under root the save would succeed without this. The
    // block ends the change of user before the rights are given back.
    AsOrdinaryUser user;
    DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to save race.\r\r"));
    EXPECT_FALSE(SaveRace(QString(), QString()));
  }
  // Needed for the retry at the end and so that the temporary folder can be emptied.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  ASSERT_EQ(1, DialogScript::ShownMessages().size());
  const QString shown = DialogScript::ShownMessages()[0].text;
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Unable to save race.\r\r"))) << S(shown);
  EXPECT_TRUE(shown.endsWith(QStringLiteral("\r\rYour race remains open. Retry Save or use Save As in another folder.")));
  EXPECT_TRUE(SaveHold);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(old, f.readAll());
  f.close();
  EXPECT_TRUE(SaveRace(QString(), QString()));  // the folder is writable again
  EXPECT_FALSE(SaveHold);
}

// An empty race without a name counts as saved, while one with a competitor is an error: the user
// is told to use Save As and the race goes on hold.
TEST_F(RaceFileTest, SavingARaceWithoutAFileName) {
  EXPECT_TRUE(SaveRace(QString(), QString()));  // empty: nothing to save
  Add(QStringLiteral("1"));
  DialogScript::ExpectMessage(QStringLiteral(
      "Unable to save race.\r\rUse Save As to give this race a filename.\r\rYour race remains open. Retry Save or use "
      "Save As in another folder."));
  EXPECT_FALSE(SaveRace(QString(), QString()));
  EXPECT_TRUE(SaveHold);
}

// Mode 0 copies the people of another race into the open one, without what belongs to that other
// race: their runs, their sent mark and their SKID.
TEST_F(RaceFileTest, CopyingCompetitorsFromAnotherRace) {
  const int32_t a = Add(QStringLiteral("5"));
  Race.Comps[a].SKSent = QStringLiteral("sent");
  Race.Comps[a].SKID = QStringLiteral("AbCdE");
  SetRuns(a, {Run(50'000)});
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("other.xml"))));
  ClearRace(Race);
  // Emptied so that the check below can tell whether the copying took over the name of the file it
  // read.
  RaceOptions.FileNameLabel.clear();
  Add(QStringLiteral("1"));
  ASSERT_TRUE(OpenRace(Path(QStringLiteral("other.xml")), 0));
  ASSERT_EQ(2, Race.NumComps);
  // The copied competitor goes after the one already there, into slot 2.
  const CompType& copied = Race.Comps[2];
  EXPECT_EQ("5", S(copied.Bib));
  EXPECT_TRUE(copied.Results.empty());  // no runs
  EXPECT_TRUE(copied.SKSent.isEmpty());  // this race's service has not seen it
  EXPECT_EQ(5, copied.SKID.size());
  // The new SKID has the usual five characters but differs from the one in the file, so the two
  // races don't share it.
  EXPECT_NE("AbCdE", S(copied.SKID));
  EXPECT_TRUE(RaceOptions.FileNameLabel.isEmpty());  // still the race it was

  // Over capacity: refused before anything changes.
  for (int i = Race.NumComps + 1; i <= 4999; ++i) Race.Comps[i].Bib = QString::number(10'000 + i);
  // 4999 competitors and the two in the file make 5001, more than a race may hold, although the
  // file by itself is tiny.
  Race.NumComps = 4999;
  QStringList two;
  // Written for its header alone: the lines up to the closing header tag are reused, so the
  // hand-made file has a valid header and is refused for its number of competitors.
  WriteRaceXml(two);  // 4999 competitors
  QStringList lines = {QStringLiteral("<?xml version='1.0' ?>"), QStringLiteral("<NorrvikRace>")};
  const int headerEnd = int(two.indexOf(QStringLiteral("</Header>")));
  for (int i = 2; i <= headerEnd; ++i) lines << two[i];
  lines << QStringLiteral("<Comp>") << QStringLiteral("  <Bib>A</Bib>") << QStringLiteral("</Comp>");
  lines << QStringLiteral("<Comp>") << QStringLiteral("  <Bib>B</Bib>") << QStringLiteral("</Comp>");
  lines << QStringLiteral("</NorrvikRace>");
  WriteFile(Path(QStringLiteral("two.xml")), lines);
  DialogScript::ExpectMessage(
      QStringLiteral("Unable to open race.\r\rRace exceeds available competitor capacity.\r\rThe current race has been kept."));
  EXPECT_FALSE(OpenRace(Path(QStringLiteral("two.xml")), 0));
  // Not even the first of the two was added, though there was no room for just one of them to
  // spare beyond the limit.
  EXPECT_EQ(4999, Race.NumComps);
}

// Covers both kinds of Save As: a copy on the side, after which the race still belongs to its old
// file, and a real move to the new name. The second argument says whether the registration goes
// along, the third whether it is just a copy.
TEST_F(RaceFileTest, SaveAsCopyLeavesTheRaceWhereItIs) {
  FillEverything();
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("main.xml"))));
  QDir().mkpath(Path(QStringLiteral("stick")));
  const QString copy = Path(QStringLiteral("stick/copy.xml"));
  ASSERT_TRUE(SaveRaceAs(copy, false, true));
  EXPECT_EQ(Path(QStringLiteral("main.xml")), RaceOptions.FileNameLabel);
  EXPECT_EQ(4242, Race.RTRaceID);  // the race in memory keeps its registration
  EXPECT_EQ(Path(QStringLiteral("main.xml")), Defaults.RecentRace[1]);
  EXPECT_EQ(dir.path() + QLatin1Char('/'), CurrentDataFolder);
  QStringList lines;
  ASSERT_TRUE(LoadFileLines(copy, lines));
  // The registration number is left out of the file alone; the race in memory still has 4242, as
  // checked above.
  EXPECT_TRUE(lines.contains(QStringLiteral("  <RTRaceID>0</RTRaceID>")));  // the copy is not registered

  // As a move, the same call also shifts the current data folder to the new file's folder and
  // writes the settings file there.
  ASSERT_TRUE(SaveRaceAs(copy, true, false));
  EXPECT_EQ(copy, RaceOptions.FileNameLabel);
  EXPECT_EQ(Path(QStringLiteral("stick/")), CurrentDataFolder);
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("stick/Defaults.xml"))));
}

// A new race is saved at once, so a name that can't be written must bring the old race back whole.
// The second part shows what a successful new race starts with: no competitors, an empty log and
// today's date.
TEST_F(RaceFileTest, NewRaceThatCannotBeSavedPutsTheOldRaceBack) {
  FillEverything();
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("old.xml"))));
  const QStringList before = Written();
  // The message is shown once the old race is back.
  int32_t compsWhileShown = -1;
  // The function given runs while the message is up and notes how many competitors the race has at
  // that moment.
  DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to save race.\r\r"), mrOk,
                                    [&] { compsWhileShown = Race.NumComps; });
  // The folders in this path don't exist, so the save fails whichever user runs the test.
  EXPECT_FALSE(NewRace(Path(QStringLiteral("no/such/folder/new.xml"))));
  EXPECT_EQ(Race.NumComps, compsWhileShown);
  EXPECT_NE(0, compsWhileShown);
  EXPECT_EQ(before.join(QLatin1Char('\n')).toStdString(), Written().join(QLatin1Char('\n')).toStdString());
  ASSERT_TRUE(NewRace(Path(QStringLiteral("new.xml"))));
  EXPECT_EQ(0, Race.NumComps);
  EXPECT_EQ(0, TimingLogCount);
  EXPECT_EQ(ClockToday(), RaceOptions.RaceDatePicker);
  EXPECT_EQ(Path(QStringLiteral("new.xml")), RaceOptions.FileNameLabel);
}

// FileBusy guards against a second file operation starting while one is under way. Each of the
// four returns false without a message, and no file appears.
TEST_F(RaceFileTest, FileOperationsRefuseWhileAnotherRuns) {
  FileBusy = true;
  EXPECT_FALSE(SaveRace(QString(), Path(QStringLiteral("x.xml"))));
  EXPECT_FALSE(OpenRace(Path(QStringLiteral("x.xml")), 1));
  EXPECT_FALSE(NewRace(Path(QStringLiteral("x.xml"))));
  EXPECT_FALSE(SaveRaceAs(Path(QStringLiteral("x.xml")), true, false));
  FileBusy = false;
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.xml"))));
}

// First the list of recent races, with entries from 1 and the newest first, then the backup, which
// is made when a competitor has been stamped since the last one and the race isn't on hold.
TEST_F(RaceFileTest, RecentRacesAndTheBackupTakenOncePerChange) {
  std::array<QString, kRecentRaceCount + 1> list;
  for (const char* p : {"a", "b", "c", "d", "e", "f"}) AddRecentRace(list, QString::fromLatin1(p));
  EXPECT_EQ("f", S(list[1]));
  EXPECT_EQ("a", S(list[6]));
  AddRecentRace(list, QStringLiteral("f"));  // already first: unchanged
  AddRecentRace(list, QStringLiteral("c"));  // entry 4 moves to the front
  EXPECT_EQ("c f e d b a", S(QStringList(list.begin() + 1, list.end()).join(QLatin1Char(' '))));
  AddRecentRace(list, QStringLiteral("g"));  // a seventh drops the oldest
  EXPECT_EQ("g c f e d b", S(QStringList(list.begin() + 1, list.end()).join(QLatin1Char(' '))));
  // The menu leaves out entry 1, here g, and numbers the remaining five from 1, with the ampersand
  // marking the digit as shortcut key.
  EXPECT_EQ("&1  c|&2  f|&3  e|&4  d|&5  b", S(RecentRaceMenuCaptions(list).join(QLatin1Char('|'))));
  // An empty name (a hand-edited settings file) is no race; taking it out of
  // the list's empty places once never ended.
  std::array<QString, kRecentRaceCount + 1> few{QString(), QStringLiteral("a")};
  AddRecentRace(few, QString());
  EXPECT_EQ("a", S(QStringList(few.begin() + 1, few.end()).join(QString())));

  StampCompetitor(Race.Comps[Add(QStringLiteral("1"))]);
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("race.xml"))));
  // Set back to 0 so that the stamp just given counts as a change whatever an earlier test left in
  // this global; the first call then has to make a backup.
  LastBackupStamp = 0;
  BackupRaceIfChanged();
  BackupRaceIfChanged();  // nothing changed in between
  const QStringList backups = QDir(Path(QStringLiteral("Backups"))).entryList(QDir::Files);
  EXPECT_EQ(1, backups.size()) << S(backups.join(QLatin1Char(',')));
  StampCompetitor(Race.Comps[1]);
  BackupRaceIfChanged();
  EXPECT_EQ(2, QDir(Path(QStringLiteral("Backups"))).entryList(QDir::Files).size());
  // A race on hold gets no backup even though the new stamp would call for one.
  SaveHold = true;
  StampCompetitor(Race.Comps[1]);
  BackupRaceIfChanged();  // held
  EXPECT_EQ(2, QDir(Path(QStringLiteral("Backups"))).entryList(QDir::Files).size());
}

// The race file holds the race's live-results key and the settings file the
// password: under an ordinary umask neither they nor the backups may be
// readable to other accounts, and no later save makes them so again.
TEST_F(RaceFileTest, TheRaceItsBackupsAndTheSettingsAreTheOwnersAloneUnderAnOrdinaryUmask) {
  // With this mask ordinary new files come out as 0644 and folders as 0755, so the 0600 and 0700
  // below must come from the program's own doing.
  WithUmask mask(022);
  Race.SKRaceKey = QStringLiteral("0123456789abcdef0123456789abcdef");
  StampCompetitor(Race.Comps[Add(QStringLiteral("1"))]);
  const QString race = Path(QStringLiteral("race.xml"));
  const QString settings = Path(QStringLiteral("Defaults.xml"));
  ASSERT_TRUE(SaveRace(QString(), race));
  EXPECT_EQ(0600, FileMode(race));
  EXPECT_EQ(0600, FileMode(settings));

  // What the earlier program left behind: readable to all.
  for (const QString& f : {race, settings}) ASSERT_EQ(0, ::chmod(QFile::encodeName(f).constData(), 0644));
  // Saving over a file must not carry its wider rights along to the new content.
  ASSERT_TRUE(SaveRace(QString(), QString()));
  EXPECT_EQ(0600, FileMode(race));
  EXPECT_EQ(0600, FileMode(settings));

  LastBackupStamp = 0;
  BackupRaceIfChanged();
  const QString backups = Path(QStringLiteral("Backups"));
  EXPECT_EQ(0700, FileMode(backups));
  const QStringList made = QDir(backups).entryList(QDir::Files);
  // The backup is named after the race file with a five-digit number added, counting from 1.
  ASSERT_EQ(QStringList{QStringLiteral("race00001.xml")}, made);
  EXPECT_EQ(0600, FileMode(backups + QStringLiteral("/race00001.xml")));

  const QString copy = Path(QStringLiteral("copy.xml"));
  // The registration is kept in this copy, so the file holds the key, as the last check confirms,
  // and needs the same narrow rights as the race itself.
  ASSERT_TRUE(SaveRaceAs(copy, true, true));
  EXPECT_EQ(0600, FileMode(copy));
  EXPECT_TRUE(ReadFileBytes(copy).contains("0123456789abcdef0123456789abcdef"));
}

// A year typed wrong in the date box (1826 for 2026) is a date the box
// accepts; the file written with it must still open, or the next autosave
// replaces the last readable race with one nobody can open.
TEST_F(RaceFileTest, ARaceDateLongAgoStillGivesAFileThatOpens) {
  Add(QStringLiteral("1"));
  // Day counts below the smallest one allowed: 30 December 1899 is day 0, which the validator
  // refuses, and the two others would come out negative.
  for (const QDate& date : {QDate(1826, 1, 10), QDate(1899, 12, 30), QDate(100, 1, 1)}) {
    RaceOptions.RaceDatePicker = date;
    EXPECT_NO_THROW(ValidateRaceXml(Written(), 0, 0, kMaxCompetitors, kMaxHiddenCompetitors)) << S(date.toString());
  }
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("typo.xml"))));
  ASSERT_TRUE(OpenRace(Path(QStringLiteral("typo.xml")), 1));
  EXPECT_EQ(1, Race.NumComps);
  // The race was saved with the last date of the loop, the year 100. Such dates are written as day
  // 1, the smallest the validator accepts, which reads back as 31 December 1899.
  EXPECT_EQ(QDate(1899, 12, 31), RaceOptions.RaceDatePicker);
}

// Text pasted into a one-line box keeps its line breaks; written as they
// are, they would split the element and the whole race would be refused.
TEST_F(RaceFileTest, ALineBreakInATextStillGivesAFileThatOpens) {
  // The three values hold CR LF, a lone LF and a lone CR. Each break becomes one space, the CR LF
  // pair too, so "Cup\r\nGiant" is read back as "Cup Giant".
  RaceOptions.HeaderLine1 = QStringLiteral("Kestrel Cup\r\nGiant Slalom");
  RaceOptions.Course1Edit = QStringLiteral("Green\n");
  const int32_t a = Add(QStringLiteral("1"));
  Race.Comps[a].LastName = QStringLiteral("Berg\rLund");
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("pasted.xml"))));
  ClearRace(Race);
  RaceOptions = RaceOptionsType{};
  ASSERT_TRUE(OpenRace(Path(QStringLiteral("pasted.xml")), 1));
  EXPECT_EQ("Kestrel Cup Giant Slalom", S(RaceOptions.HeaderLine1));
  // The break at the end leaves a space, which the reader keeps.
  EXPECT_EQ("Green ", S(RaceOptions.Course1Edit));
  ASSERT_EQ(1, Race.NumComps);
  EXPECT_EQ("Berg Lund", S(Race.Comps[1].LastName));
}

// The bytes the save builds itself are those of the lines it gives, for the
// bytes where code page 1252 is not Latin-1, for characters it lacks (one
// "?" each, a surrogate pair too) and for line breaks inside values.
TEST_F(RaceFileTest, EveryCodePageEdgeIsSavedAsTheLinesAreAndReadBack) {
  // The first characters have codes above 255 in Unicode but single bytes in code page 1252, such
  // as the euro sign at 80. The two controls 81 and 8D have no character there and must pass
  // through under their own value.
  const QString edges = QStringLiteral("\u20AC\u201A\u0192\u0081\u008D\u0178\u0161 \u00A0\u00FF");
  const int32_t a = Add(QStringLiteral("1"));
  Race.Comps[a].LastName = edges;
  // Two characters the code page lacks and a CR LF. The ski takes two UTF-16 units but must give
  // one question mark, so the value is stored as "Li? ? x y".
  Race.Comps[a].FirstName = QStringLiteral("Li\u0100 \U0001F3BF x\r\ny");
  RaceOptions.HeaderLine1 = QStringLiteral("\u2013Cup\u2014\n");
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("edges.xml"))));
  const QByteArray bytes = ReadFileBytes(Path(QStringLiteral("edges.xml")));
  EXPECT_EQ(ToCp1252(Written().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")), bytes);
  EXPECT_TRUE(bytes.contains("<LastName>\x80\x82\x83\x81\x8D\x9F\x9A \xA0\xFF</LastName>"));
  EXPECT_TRUE(bytes.contains("<FirstName>Li? ? x y</FirstName>"));
  ClearRace(Race);
  RaceOptions = RaceOptionsType{};
  ASSERT_TRUE(OpenRace(Path(QStringLiteral("edges.xml")), 1));
  ASSERT_EQ(1, Race.NumComps);
  EXPECT_EQ(edges, Race.Comps[1].LastName);
  // The replaced characters are lost for good: the question marks come back as question marks.
  EXPECT_EQ("Li? ? x y", S(Race.Comps[1].FirstName));
  EXPECT_EQ(QStringLiteral("\u2013Cup\u2014 "), RaceOptions.HeaderLine1);
}

// A copy or a Save As that fails (a stick pulled, a full stick) did not
// touch the race's own file: autosave of that file must go on.
TEST_F(RaceFileTest, AFailedSaveAsLeavesAutosaveOfTheRaceOn) {
  Add(QStringLiteral("1"));
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("main.xml"))));
  // Both kinds of Save As fail here because the folder doesn't exist. Neither may change the file
  // name or put the race on hold.
  for (const bool copyOnly : {true, false}) {
    DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to save race.\r\r"));
    EXPECT_FALSE(SaveRaceAs(Path(QStringLiteral("gone/copy.xml")), true, copyOnly));
    EXPECT_EQ(Path(QStringLiteral("main.xml")), RaceOptions.FileNameLabel);
    EXPECT_FALSE(SaveHold) << copyOnly;
  }
  // Without the registration, the failed call puts back the registration
  // and nothing else; the message names no recovery file that was never made.
  Race.RTRaceID = 4242;
  Race.Comps[1].SKSent = QStringLiteral("sent");
  Race.Comps[1].LastName = QStringLiteral("Before");
  // Changes a name while the message is up, as a time or an edit coming in might. The name must
  // still be changed after the call, which a restore of the whole race from a copy would undo.
  DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to save race.\r\r"), mrOk,
                                    [] { Race.Comps[1].LastName = QStringLiteral("Changed meanwhile"); });
  EXPECT_FALSE(SaveRaceAs(Path(QStringLiteral("gone/copy.xml")), false, false));
  EXPECT_EQ(4242, Race.RTRaceID);
  EXPECT_EQ("sent", S(Race.Comps[1].SKSent));
  EXPECT_EQ("Changed meanwhile", S(Race.Comps[1].LastName));
  EXPECT_FALSE(DialogScript::ShownMessages().last().text.contains(QStringLiteral("Recovery file")));
  EXPECT_TRUE(DialogScript::ShownMessages().last().text.contains(QStringLiteral("The previous file was not deleted.")));
  // A race already held stays held.
  SaveHold = true;
  DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to save race.\r\r"));
  EXPECT_FALSE(SaveRaceAs(Path(QStringLiteral("gone/copy.xml")), true, true));
  EXPECT_TRUE(SaveHold);
}

// A notes page is one line in the file however long it grows; a long one
// must come back whole, or the next autosave stores it empty.
TEST_F(RaceFileTest, ALongNotesPageComesBackWhole) {
  Add(QStringLiteral("1"));
  QString page;
  // The number is padded to four places, so each line has 28 characters and the page 112,000. In
  // the file it is one line of about 108,000, since each CR LF becomes a single bar.
  for (int i = 0; i < 4000; ++i) page += QStringLiteral("Gate %1 judge: all clear\r\n").arg(i, 4);
  ASSERT_GT(page.size(), 100'000);
  Race.Notes.Page1 = page;
  ASSERT_TRUE(SaveRace(QString(), Path(QStringLiteral("notes.xml"))));
  ClearRace(Race);
  ASSERT_TRUE(OpenRace(Path(QStringLiteral("notes.xml")), 1));
  EXPECT_EQ(page.size(), Race.Notes.Page1.size());
  // Compared inside EXPECT_TRUE so that a failure doesn't print both pages in full.
  EXPECT_TRUE(Race.Notes.Page1 == page);
}
}  // namespace

// A large race is built in pieces side by side: whatever the number of
// competitors, hidden competitors and log lines, the file holds every one
// of them once, in slot order, byte for byte as the lines are written one
// after the other.
TEST_F(RaceFileTest, ADamagedLargeRaceIsRefusedWithTheMessageAndLineOfTheOnePassCheck) {
  // The validator can check a file in several parts at once. This test damages a race of 3000
  // competitors, mostly where a part would begin, and asks for the same message and line number
  // with any of six part counts, one part included.
  ClearRace(Race);
  for (int32_t i = 1; i <= 3000; ++i) {
    Race.Comps[i].Bib = QString::number(i);
    Race.Comps[i].LastName = QStringLiteral("Last%1").arg(i);
    Race.Comps[i].Results = {T(60'000 + i)};
  }
  Race.NumComps = 3000;
  for (int32_t i = 1; i <= 40; ++i) Race.HiddenComps[i].Bib = QStringLiteral("H%1").arg(i);
  Race.NumHiddenComps = 40;
  for (int i = 0; i < 500; ++i) AddToLog(QStringLiteral("Finish 10:01:05.432 bib %1    run 1").arg(i), false);
  const QStringList good = Written();
  // The first competitor line at or after where part k of four would begin.
  const auto boundary = [&good](int k) {
    qsizetype i = good.size() * k / 4;
    while (good[i] != QLatin1String("<Comp>")) ++i;
    return i;
  };
  // Gives a position counted from 0, while the messages count from 1, hence the + 1 in the cases.
  // It uses EXPECT_GE because ASSERT_GE can't be used in a function that returns a value.
  const auto lineOf = [&good](const QString& text) {
    const qsizetype i = good.indexOf(text);
    EXPECT_GE(i, 0) << S(text);
    return i;
  };
  const QString invalid = QStringLiteral("Incomplete or invalid Norrvik race at line %1.");
  const QString incomplete = QStringLiteral("Incomplete Norrvik race: missing header or closing sections.");
  const QString capacity = QStringLiteral("Race exceeds available competitor capacity.");
  // Describes one edit, the message it must lead to and the competitors assumed to be in the race
  // already, which the capacity cases use.
  struct Damage {
    const char* what;
    std::function<qsizetype(QStringList&)> apply;  // the line number refused, 0 for none
    QString message;
    int32_t existingComps = 0, existingHidden = 0;
  };
  const Damage cases[] = {
      {"a wrong closing tag inside a part",
       [&](QStringList& l) {
         const qsizetype i = lineOf(QStringLiteral("  <Bib>1500</Bib>"));
         l[i] = QStringLiteral("  <Bib>1500</Name>");
         return i + 1;
       },
       invalid},
      {"a Start that is no number",
       [&](QStringList& l) {
         const qsizetype i = lineOf(QStringLiteral("  <Bib>2200</Bib>"));
         qsizetype j = i;
         while (!l[j].trimmed().startsWith(QLatin1String("<Start>"))) ++j;
         l[j] = QStringLiteral("    <Start>ten</Start>");
         return j + 1;
       },
       invalid},
      {"a stray closing competitor before a part's first line",
       [&](QStringList& l) {
         l.insert(boundary(2), QStringLiteral("</Comp>"));
         // The inserted tag is itself at fault, as the competitor before it has been closed. A
         // part looking at its own lines alone can't know that.
         return boundary(2) + 1;
       },
       invalid},
      {"a competitor left open before a part's first line",
       [&](QStringList& l) {
         EXPECT_EQ(QStringLiteral("</Comp>"), l[boundary(2) - 1]);
         l.removeAt(boundary(2) - 1);
         // With the closing tag gone the next opening tag moves up by one, from position b to b -
         // 1, which is line b counted from 1. That opening tag is refused, not the missing line.
         return boundary(2);
       },
       invalid},
      {"a part's first line turned into a run",
       [&](QStringList& l) {
         l[boundary(1)] = QStringLiteral("<Time>");
         return boundary(1) + 1;
       },
       invalid},
      {"a competitor opened inside a run where a part begins",
       [&](QStringList& l) {
         // Starts at three quarters of the file and goes on to the next run, so the wrong tag lies
         // in or near the start of the last of four parts.
         qsizetype i = good.size() * 3 / 4;
         while (l[i].trimmed() != QLatin1String("<Time>")) ++i;
         l.insert(i + 1, QStringLiteral("<Comp>"));
         return i + 2;
       },
       invalid},
      {"the root closed before a part's first line",
       [&](QStringList& l) {
         l.insert(boundary(3), QStringLiteral("</NorrvikRace>"));
         // Closing the root is allowed by itself; the competitor after it is what gets refused,
         // one line further on.
         return boundary(3) + 2;
       },
       invalid},
      {"a second header in the last part",
       [&](QStringList& l) {
         const qsizetype i = lineOf(QStringLiteral("<TimingLog>"));
         l.insert(i, QStringLiteral("<Header>"));
         return i + 1;
       },
       invalid},
      {"no header at all",
       [&](QStringList& l) {
         const qsizetype from = lineOf(QStringLiteral("<Header>")), to = lineOf(QStringLiteral("</Header>"));
         l.remove(from, to - from + 1);
         // Nothing on a single line is wrong, so 0 stands for a message without a line number.
         return qsizetype(0);
       },
       incomplete},
      {"the root never closed", [](QStringList& l) { l.removeLast(); return qsizetype(0); }, incomplete},
      {"one competitor past the limit", [](QStringList&) { return qsizetype(0); }, capacity,
       kMaxCompetitors - 3000 + 1, 0},
      {"one hidden competitor past the limit", [](QStringList&) { return qsizetype(0); }, capacity, 0,
       kMaxHiddenCompetitors - 40 + 1},
      {"an extra competitor in an early part past the limit",
       [&](QStringList& l) {
         const qsizetype i = boundary(1);
         // Both lines go in at the same position, the closing tag first, so the opening tag ends
         // up before it. The race then has 3001 competitors where there is room for 3000, an
         // excess that shows only when the counts of the parts are added up.
         l.insert(i, QStringLiteral("</Comp>"));
         l.insert(i, QStringLiteral("<Comp>"));
         return qsizetype(0);
       },
       capacity, kMaxCompetitors - 3000, 0},
  };
  for (const Damage& c : cases) {
    QStringList lines = good;
    const qsizetype line = c.apply(lines);
    // The views point into the strings of lines and hold no text of their own, so lines has to
    // stay alive and unchanged until the checks are done.
    const QList<QStringView> views(lines.cbegin(), lines.cend());
    const QString expected = line > 0 ? c.message.arg(line) : c.message;
    // One part is the plain pass from top to bottom. The other counts move the borders between
    // parts, so the same damage falls on a border in some and in the middle of a part in others.
    for (const int parts : {1, 2, 3, 4, 5, 8}) {
      try {
        ValidateRaceXmlInParts(views, c.existingComps, c.existingHidden, kMaxCompetitors, kMaxHiddenCompetitors, parts);
        ADD_FAILURE() << c.what << " was accepted in " << parts << " parts";
      } catch (const EReadError& e) {
        EXPECT_EQ(S(expected), S(e.Message())) << c.what << " in " << parts << " parts";
      }
    }
  }
  // Right at the limit, and whole, the same file passes in any number of
  // parts and opens.
  const QList<QStringView> views(good.cbegin(), good.cend());
  // 3000 competitors and 40 hidden ones fill the remaining room exactly. That must pass, while one
  // more was refused above.
  for (const int parts : {1, 2, 3, 4, 5, 8})
    EXPECT_NO_THROW(ValidateRaceXmlInParts(views, kMaxCompetitors - 3000, kMaxHiddenCompetitors - 40, kMaxCompetitors,
                                           kMaxHiddenCompetitors, parts))
        << parts;
  const QString path = Path(QStringLiteral("large.xml"));
  ASSERT_TRUE(SaveRace(QString(), path));
  ClearRace(Race);
  ASSERT_TRUE(OpenRace(path, 1));
  EXPECT_EQ(3000, Race.NumComps);
  EXPECT_EQ(40, Race.NumHiddenComps);
  EXPECT_EQ(QStringLiteral("3000"), Race.Comps[3000].Bib);
}

// Saves races of very different sizes and compares the bytes on disk with the lines written one
// after the other, then opens the file and checks that each competitor is back in the same slot.
TEST_F(RaceFileTest, ALargeRaceIsSavedInOrderAndWhole) {
  struct Case {
    int32_t comps, hidden, logLines;
  };
  // From a single competitor up to full capacity, with 399 and 401 on either side of 400, and with
  // competitors, hidden ones and log lines growing separately, so that empty lists occur too.
  const Case cases[] = {{1, 0, 0}, {399, 0, 1}, {401, 2, 3}, {1603, 450, 700}, {kMaxCompetitors, 1201, 10'000}};
  for (const Case& c : cases) {
    // Adds the number of competitors to a failure message, which shows the size that went wrong.
    SCOPED_TRACE(c.comps);
    ClearRace(Race);
    ClearLog();
    for (int32_t i = 1; i <= c.comps; ++i) {
      CompType& comp = Race.Comps[i];
      comp.Bib = QString::number(i);
      comp.LastName = i % 97 == 0 ? QStringLiteral("\u00C5str\u00F6m\u20AC%1").arg(i) : QStringLiteral("Last%1").arg(i);
      // Such a name shrinks when saved: its 13 UTF-16 units become the 11 bytes of "Line Break?".
      // Together with the odd last names this catches a save that works out positions from text
      // lengths instead of bytes.
      comp.FirstName = i % 89 == 0 ? QStringLiteral("Line\r\nBreak\U0001F3BF") : QStringLiteral("First%1").arg(i);
      comp.Team = QStringLiteral("Team %1").arg(i % 40);
      // Every third competitor has no runs, so the blocks differ in length and a piece put in the
      // wrong place can't fit by chance.
      if (i % 3 != 0) comp.Results = {T(60'000 + i), T(61'000 + i, 1)};
    }
    Race.NumComps = c.comps;
    for (int32_t i = 1; i <= c.hidden; ++i) {
      Race.HiddenComps[i].Bib = QStringLiteral("H%1").arg(i);
      Race.HiddenComps[i].LastName = QStringLiteral("Hidden%1").arg(i);
    }
    Race.NumHiddenComps = c.hidden;
    for (int i = 0; i < c.logLines; ++i) AddToLog(QStringLiteral("Finish 10:01:05.432 bib %1    run 1").arg(i), false);
    const QString path = Path(QStringLiteral("large.xml"));
    ASSERT_TRUE(SaveRace(QString(), path));
    const QByteArray bytes = ReadFileBytes(path);
    ASSERT_EQ(ToCp1252(Written().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")), bytes);
    ClearRace(Race);
    ClearLog();
    ASSERT_TRUE(OpenRace(path, 1));
    ASSERT_EQ(c.comps, Race.NumComps);
    ASSERT_EQ(c.hidden, Race.NumHiddenComps);
    // Slot i must hold bib i again, which rules out competitors that are swapped, missing or
    // written twice.
    for (int32_t i = 1; i <= c.comps; ++i) ASSERT_EQ(QString::number(i), Race.Comps[i].Bib);
    for (int32_t i = 1; i <= c.hidden; ++i) ASSERT_EQ(QStringLiteral("H%1").arg(i), Race.HiddenComps[i].Bib);
    EXPECT_EQ(c.logLines, TimingLogCount);
  }
}
