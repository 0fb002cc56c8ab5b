/*
 * Takes the program's settings through their whole path: globals are turned into XML lines,
 * written to Defaults.xml in a temporary data folder, read back into the globals, and the race
 * named there is opened. The tests share Defaults, SettingsControls, ImportSettings,
 * ExportSettings and RaceOptions, which the fixture or the test resets before a load so that old
 * values cannot pass for read ones. A failed read sets DefaultsReadFailed, and a later save then
 * leaves the existing file alone. Dialogs are scripted, so an expected message is registered
 * before the call that shows it.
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
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/Lib.h"
#include "core/RaceFile.h"
#include "core/SetDataPath.h"
#include "core/XMLFiles.h"
#include "platform/CodePage.h"
#include "support/DialogScript.h"

namespace {
// Gives each test its own data folder and settings at their starting values, because the code
// under test works on globals that outlive a test.
class DefaultsFileTest : public RaceFixture {
 protected:
  QTemporaryDir dir;
  void SetUp() override {
    RaceFixture::SetUp();
    DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
    // These flags carry over between tests: a DefaultsReadFailed left true would make the next
    // SaveDefaultsFile write nothing.
    FileBusy = SaveHold = DefaultsReadFailed = false;
    InitDefaults(Defaults);
    SettingsControls = SettingsControlsType{};
    ImportSettings = ImportType{};
    ExportSettings = ExportType{};
    DefaultsHooks = DefaultsFileHooks{};
  }
  QString DefaultsPath() const { return dir.filePath(QStringLiteral("Defaults.xml")); }

  // Writes the given lines as the settings file, in code page 1252 with CRLF after each line, the
  // last included. A failed assertion here leaves only this helper, not the calling test.
  void WriteDefaults(const QStringList& lines) {
    QFile f(DefaultsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ToCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  }

  // A race file that LoadDefaultsFile can open, so no open message comes.
  QString MakeRace(const QString& name) {
    const QString path = dir.filePath(name);
    SaveRace(QString(), path);
    return path;
  }
};

// Pins the complete text for untouched settings, so a moved, added or renamed element fails.
// Settings such as the recent races and the password have no line while unset, whereas an empty
// scoreboard parity or graphic path is still written as an empty element.
TEST_F(DefaultsFileTest, TheDefaultsAreWrittenInTheFixedOrder) {
  RaceOptions.FileNameLabel = QStringLiteral("/races/cup.xml");
  const QStringList lines = BuildDefaultsLines();
  QStringList expected = {
      "<?xml version='1.0' ?>",
      "<NorrvikDefaults>",
      "  <CurrentRace>/races/cup.xml</CurrentRace>",
      "  <AutoAssignTimingBib>N</AutoAssignTimingBib>",
      "  <AutoPrintLog>N</AutoPrintLog>",
      "  <SecondsPerSave>60</SecondsPerSave>",
      "  <MinutesPerBackup>5</MinutesPerBackup>",
      "  <BackupsToKeep>10</BackupsToKeep>",
      "  <TimingData>",
      "    <Port>0</Port>",
      "    <Index>0</Index>",
      "    <Mapping>"};
  // The first digit of a name is the first index and the rest is the second, so the names run from
  // M11 to M116 and then from M21 to M216.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 16; ++j) expected << QStringLiteral("      <M%1%2>0</M%1%2>").arg(i).arg(j);
  expected << "    </Mapping>"
           << "    <SBPort>0</SBPort>"
           << "    <SBIndex>0</SBIndex>"
           << "    <SBWC>F</SBWC>"
           << "    <Delay>"
           << "      <D11>2500</D11>"
           << "      <D12>2500</D12>"
           << "      <D13>0</D13>"
           << "      <D14>0</D14>"
           << "      <D21>2500</D21>"
           << "      <D22>2500</D22>"
           << "      <D23>2500</D23>"
           << "      <D24>2500</D24>"
           << "    </Delay>"
           << "    <SBBaud>0</SBBaud>"
           << "    <SBDT>10</SBDT>"
           << "    <SBOnly2nd>N</SBOnly2nd>"
           << "    <SBAlgeFormat>0</SBAlgeFormat>"
           << "    <CustomSBPort>0</CustomSBPort>"
           << "    <CustomSBBaud>0</CustomSBBaud>"
           << "    <CustomSBBits>0</CustomSBBits>"
           << "    <CustomSBStopBits>0</CustomSBStopBits>"
           << "    <CustomSBParity></CustomSBParity>"
           << "    <CustomSBDisplayTime>0</CustomSBDisplayTime>"
           << "    <CustomSBWorldCupFormat>F</CustomSBWorldCupFormat>"
           << "    <CustomSBTime></CustomSBTime>"
           << "    <CustomSBClear></CustomSBClear>"
           << "    <CustomSBLNum>0</CustomSBLNum>"
           << "    <CustomSBLFreeze>0</CustomSBLFreeze>"
           << "    <CustomSBUDPChecked>N</CustomSBUDPChecked>"
           << "    <MicrotabHundreds>1</MicrotabHundreds>"
           << "    <MicrotabWidth>1</MicrotabWidth>"
           << "  </TimingData>"
           << "  <ImportOptions>"
           << "    <Delimiter>0</Delimiter>"
           << "    <LinesToIgnore>0</LinesToIgnore>"
           << "    <Overwrite>0</Overwrite>"
           << "  </ImportOptions>"
           << "  <ExportOptions>"
           << "    <Delimiter>0</Delimiter>"
           << "    <Quoted>F</Quoted>"
           << "    <Header>F</Header>"
           << "  </ExportOptions>"
           << "  <DSReplacementGraphic></DSReplacementGraphic>"
           << "  <DualDSReplacementGraphic></DualDSReplacementGraphic>"
           << "  <DSLogoDelay>5</DSLogoDelay>"
           << "</NorrvikDefaults>";
  // Both lists are joined into one string so that a failure prints as a line by line difference.
  EXPECT_EQ(expected.join(QLatin1Char('\n')).toStdString(), lines.join(QLatin1Char('\n')).toStdString());
}

// Fills the settings with values unlike their defaults, saves, resets everything, loads, and
// compares the lines built before and after. A new element needs a value here, otherwise its loss
// in reading would go unnoticed.
TEST_F(DefaultsFileTest, EveryElementSurvivesSaveAndLoad) {
  const QString race = MakeRace(QStringLiteral("current.xml"));
  RaceOptions.FileNameLabel = race;
  // Slot 0 stays empty and the list starts at slot 1. The current race already stands first, so
  // opening it during the load leaves the order alone, and "/r/1.xml" is still in slot 6
  // afterwards.
  Defaults.RecentRace = {QString(), race, "/r/5.xml", "/r/4.xml", "/r/3.xml", "/r/2.xml", "/r/1.xml"};
  Defaults.DakPortNum = 3;
  Defaults.DakPort2Num = 4;
  Defaults.SerialPortForLog = 5;
  Defaults.SecondsPerSave = 30;
  Defaults.MinutesPerBackup = 15;
  Defaults.BackupsToKeep = 999;
  Defaults.USCSAName = QStringLiteral("Pat");
  Defaults.USCSAEmail = QStringLiteral("pat@x.y");
  Defaults.USCSAPhone = QStringLiteral("555");
  Defaults.RTNM[1] = QStringLiteral("Race 1");
  Defaults.RTNM[2] = QStringLiteral("Race 2");
  Defaults.RTNM[3] = QStringLiteral("Custom Text");
  Defaults.RTNM[30] = QStringLiteral("Screen 30");
  Defaults.GraphicName[2] = QStringLiteral("/img/logo.png");
  Defaults.GraphicChecked[2] = true;
  Defaults.DSTODText[3] = QStringLiteral("Local time");
  Defaults.EmailTo = QStringLiteral("to@x.y");
  Defaults.EmailFromName = QStringLiteral("From");
  Defaults.EmailFromEmail = QStringLiteral("from@x.y");
  TimingDataType& t = Defaults.TimingData;
  t.Port = 2;
  t.Index = 6;
  // Index 16 is written as M116 and tests a second index of two digits, while the -4 below tests
  // that a sign survives.
  t.Mapping.Map[1][16] = 8;
  t.Mapping.Map[2][5] = -4;
  t.STStart[3] = 7;
  t.DSTRFini[2] = 9;
  t.SBPort = 1;
  t.SBIndex = 12;
  t.SBWC = true;
  t.Delay[1][3] = 1234;
  t.Delay[2][4] = 4321;
  t.SBBaud = 19200;
  t.SBOnly2nd = true;
  // 65535 does not fit a signed 16-bit number, so it would come back changed if the value passed
  // through one.
  t.SBDT = 65535;
  t.TAG980output = 2;
  t.TAG980intensity = 3;
  t.SBAlgeFormat = 1;
  t.CustomSBPort = 6;
  t.CustomSBBaud = 9600;
  t.CustomSBBits = 7;
  t.CustomSBStopBits = 2;
  t.CustomSBParity = QStringLiteral("E");
  t.CustomSBTime = QStringLiteral("'T'+[TIME]");
  t.CustomSBClear = QStringLiteral("'C'");
  t.CustomSBDisplayTime = 8;
  t.CustomSBWorldCupFormat = true;
  t.CustomSBLStart = QStringLiteral("'S'");
  t.CustomSBLData = QStringLiteral("[BIB]");
  t.CustomSBLAlt = QStringLiteral("[NAME]");
  t.CustomSBLEnd = QStringLiteral("'E'");
  t.CustomSBLNum = 5;
  t.CustomSBLFreeze = 4;
  t.CustomSBUDPIP = QStringLiteral("127.0.0.1");
  t.CustomSBUDPPort = QStringLiteral("5000");
  t.CustomSBUDPChecked = true;
  t.SerialLAN = kConnectLAN;
  t.LANTimerIndex = 3;
  t.LANTimerIP = QStringLiteral("10.0.0.9");
  t.LANTimerPort = 21968;
  t.USBTimerIndex = 1;
  t.RaceTime2CaptureStarts = true;
  SettingsControls.AutoAssignTimingBib = true;
  SettingsControls.AutoPrintLog = true;
  SettingsControls.TimerPrinterChecked = false;
  SettingsControls.MicrotabNumeric = true;
  SettingsControls.MicrotabHundreds = QStringLiteral("15");
  SettingsControls.MicrotabWidth = QStringLiteral("3");
  SettingsControls.CaptureDiagnostics = true;
  SettingsControls.DSReplacementGraphic = QStringLiteral("/img/ds.png");
  SettingsControls.DualDSReplacementGraphic = QStringLiteral("/img/dual.png");
  // The characters & < > have a meaning in XML, so the password also shows that such text comes
  // back unharmed.
  SettingsControls.SKPassword = QStringLiteral("s3cret&<pass>");
  // The file holds whole seconds, so this is stored as 7 and multiplied by 1000 on reading. A
  // delay that is not a multiple of 1000 could not survive the round trip.
  SettingsControls.DSLogoDelayMs = 7000;
  ImportSettings = {1, 2, 2, {QStringLiteral("Bib"), QStringLiteral("--"), QStringLiteral("First Last")}};
  ExportSettings = {1, 1, true, true, {QStringLiteral("Bib"), QStringLiteral("Total")}};

  // The lines must be built before the reset below, since they are what the reloaded settings are
  // compared with.
  const QStringList written = BuildDefaultsLines();
  SaveDefaultsFile();
  ASSERT_TRUE(QFile::exists(DefaultsPath()));
  // Only the owner may read it: it holds the live-results password.
  EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser,
            QFile::permissions(DefaultsPath()));
  QStringList onDisk;
  ASSERT_TRUE(LoadFileLines(DefaultsPath(), onDisk));
  // The password must not stand in the file as plain text, though the load further down has to
  // recover it exactly.
  EXPECT_FALSE(onDisk.join(QString()).contains(QStringLiteral("s3cret")));

  // With everything back at its starting values, and the race name cleared, what the checks find
  // after the load can only have come from the file.
  InitDefaults(Defaults);
  SettingsControls = SettingsControlsType{};
  ImportSettings = ImportType{};
  ExportSettings = ExportType{};
  RaceOptions.FileNameLabel.clear();
  int hubCopies = 0;
  // The hook must run once, and only after the timing data was read, which the Index of 6 proves.
  // It captures a local by reference, so it must not be called after this test; SetUp clears the
  // hooks for the next one.
  DefaultsHooks.CopyTimingToHub = [&](const TimingDataType& d) {
    ++hubCopies;
    EXPECT_EQ(6, d.Index);
  };
  LoadDefaultsFile();
  EXPECT_FALSE(DefaultsReadFailed);
  EXPECT_EQ(1, hubCopies);
  EXPECT_EQ(race, RaceOptions.FileNameLabel);  // the current race was opened
  // Equal lines show that what was written was read back, but an element the writer leaves out
  // would be absent from both sides. The checks below therefore look at some fields directly.
  EXPECT_EQ(written.join(QLatin1Char('\n')).toStdString(), BuildDefaultsLines().join(QLatin1Char('\n')).toStdString());
  EXPECT_EQ("s3cret&<pass>", S(SettingsControls.SKPassword));
  EXPECT_EQ("/r/1.xml", S(Defaults.RecentRace[6]));
  EXPECT_EQ(race, Defaults.RecentRace[1]);
  EXPECT_EQ(-4, Defaults.TimingData.Mapping.Map[2][5]);
  EXPECT_EQ(65535, Defaults.TimingData.SBDT);
  EXPECT_EQ("Race 1", S(Defaults.RTNM[1]));  // reader's defaults for the first three screens
  EXPECT_EQ("Custom Text", S(Defaults.RTNM[3]));
}

TEST_F(DefaultsFileTest, WithoutAFileTheDefaultsAreMadeAndWritten) {
  // The message comes during the load: the new settings name a race in the data folder that is not
  // there. It has to be expected beforehand.
  DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to open race.\r\r"));
  LoadDefaultsFile();
  EXPECT_TRUE(QFile::exists(DefaultsPath()));
  EXPECT_EQ(60, Defaults.SecondsPerSave);
  EXPECT_EQ(2500, Defaults.TimingData.Delay[1][1]);
  EXPECT_TRUE(SaveHold);  // "Norrvik Test.xml" does not exist
  QStringList lines;
  // The file names the default race with its full path, even though that race could not be opened.
  ASSERT_TRUE(LoadFileLines(DefaultsPath(), lines));
  EXPECT_TRUE(lines.contains(QStringLiteral("  <CurrentRace>") + dir.filePath(QStringLiteral("Norrvik Test.xml")) +
                             QStringLiteral("</CurrentRace>")));
}

TEST_F(DefaultsFileTest, AFileThatCannotBeReadIsNeverReplaced) {
  QDir().mkpath(DefaultsPath());  // a folder in its place cannot be read as a file
  DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to read defaults.\r\r"));
  LoadDefaultsFile();
  EXPECT_TRUE(DefaultsReadFailed);
  // ASSERT is needed because the next check takes element 0 of the list.
  ASSERT_EQ(1, DialogScript::ShownMessages().size());
  // Only the start and the end of the message are compared, as the middle holds the reason for the
  // failure.
  EXPECT_TRUE(DialogScript::ShownMessages()[0].text.endsWith(QStringLiteral(
      "\r\rThe existing file has been preserved. Check access to the file and restart Norrvik.")));
  EXPECT_EQ(60, Defaults.SecondsPerSave);  // working defaults, not zeros
  EXPECT_EQ(5, Defaults.MinutesPerBackup);
  EXPECT_EQ(2500, Defaults.TimingData.Delay[1][2]);
  SaveDefaultsFile();  // writes nothing
  EXPECT_TRUE(QFileInfo(DefaultsPath()).isDir());
}

// Saves cut off by a kill leave their temporary files beside the two files
// that are saved all the time; the next start removes them, and only them.
TEST_F(DefaultsFileTest, StartUpRemovesLeftoverTemporaryFilesBesideTheSettingsAndTheRace) {
  // The folder must exist before MakeRace saves into it.
  QDir().mkpath(dir.filePath(QStringLiteral("races")));
  const QString race = MakeRace(QStringLiteral("races/Slalom.xml"));
  WriteDefaults({"<?xml version='1.0' ?>", "<NorrvikDefaults>", "  <CurrentRace>" + race + "</CurrentRace>",
                 "</NorrvikDefaults>"});
  // TempFileSuffix gives a different name on each call, so the race gets two leftovers and the
  // settings file one. The three log lines expected at the end depend on this.
  const QStringList leftovers = {DefaultsPath() + TempFileSuffix(), race + TempFileSuffix(), race + TempFileSuffix()};
  // Neither file may be touched: one has a plain .tmp ending instead of the suffix, the other has
  // the suffix but belongs to a race that is not the current one.
  const QStringList unrelated = {dir.filePath(QStringLiteral("races/Slalom.tmp")),
                                 dir.filePath(QStringLiteral("races/GS.xml")) + TempFileSuffix()};
  for (const QString& f : leftovers + unrelated) ASSERT_TRUE(WriteFileBytes(f, "<NorrvikRace>\r\n<Hea"));
  // WriteErrorLog does nothing while the log is off, so it must be on before the load for the
  // removals to be counted.
  ErrorLogEnabled = true;
  ErrorLogText.clear();

  LoadDefaultsFile();
  // The fixture does not reset this global, so it is switched off here before later tests run.
  ErrorLogEnabled = false;
  EXPECT_FALSE(DefaultsReadFailed);
  EXPECT_EQ(race, RaceOptions.FileNameLabel);
  for (const QString& f : leftovers) EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
  for (const QString& f : unrelated) EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
  EXPECT_EQ(3, ErrorLogText.count(QStringLiteral("Leftover temporary file removed: "))) << ErrorLogText.toStdString();
}

TEST_F(DefaultsFileTest, ASettingsFileAboveTheSizeLimitIsNotReadNorReplaced) {
  // The 7 is a valid value at the top of the file, so finding 60 after the load proves that not
  // even the first lines were used.
  WriteDefaults({"<?xml version='1.0' ?>", "<NorrvikDefaults>", "  <SecondsPerSave>7</SecondsPerSave>"});
  // One byte over the limit is the smallest size refused: 64 * 1024 * 1024 is 67108864, and the
  // file has 67108865 bytes. The message rounds this to 64.0 MB, so the exact counts tell the two
  // apart.
  ASSERT_TRUE(QFile::resize(DefaultsPath(), kMaxLineFileBytes + 1));
  DialogScript::ExpectMessage(QStringLiteral("Unable to read defaults.\r\r") +
                              QStringLiteral("The file is 64.0 MB (67108865 bytes), larger than the limit of 64 MB "
                                             "(67108864 bytes).") +
                              QStringLiteral("\r\rThe existing file has been preserved. Check access to the file and "
                                             "restart Norrvik."));
  LoadDefaultsFile();
  EXPECT_TRUE(DefaultsReadFailed);
  EXPECT_EQ(60, Defaults.SecondsPerSave);
  SaveDefaultsFile();  // writes nothing
  // The unchanged size shows that the save did not put a short new file in its place.
  EXPECT_EQ(kMaxLineFileBytes + 1, QFileInfo(DefaultsPath()).size());
}

TEST_F(DefaultsFileTest, ReadingRules) {
  const QString race = MakeRace(QStringLiteral("here.xml"));
  // Each odd line tries one rule without failing the file: zero intervals fall back to 60 and 5,
  // M1 and D1 are too short to hold two indexes, M25 is closed by another tag, RTNM31 lies past
  // the last screen used here, and Unknown is no known element.
  WriteDefaults({"<?xml version='1.0' ?>", "<NorrvikDefaults>", "  <CurrentRace>here.xml</CurrentRace>",
                 "  <SecondsPerSave>0</SecondsPerSave>", "  <MinutesPerBackup>0</MinutesPerBackup>",
                 "  <TimingData>", "    <Mapping>", "      <M1>5</M1>", "      <M25>3</M7>", "    </Mapping>",
                 "    <Delay>", "      <D15>777</D15>", "      <D1>5</D1>", "    </Delay>",
                 "    <TimerPrintingOff>whatever</TimerPrintingOff>", "  </TimingData>",
                 "  <RTNM7>Seven</RTNM7>", "  <RTNM31>no</RTNM31>", "  <DSLogoDelay>5</DSLogoDelay>",
                 "  <Unknown>x</Unknown>", "</NorrvikDefaults>"});
  LoadDefaultsFile();
  EXPECT_FALSE(DefaultsReadFailed);
  EXPECT_EQ(race, RaceOptions.FileNameLabel);  // a bare name is in the data folder
  EXPECT_EQ(60, Defaults.SecondsPerSave);
  EXPECT_EQ(5, Defaults.MinutesPerBackup);
  EXPECT_EQ(3, Defaults.TimingData.Mapping.Map[2][5]);  // closing tags are not compared
  // D15 is split like the mapping names, into row 1 and column 5.
  EXPECT_EQ(777, Defaults.TimingData.Delay[1][5]);
  // The element's text does not matter here: "whatever" is enough to clear the check mark.
  EXPECT_FALSE(SettingsControls.TimerPrinterChecked);
  EXPECT_EQ("Seven", S(Defaults.RTNM[7]));
  EXPECT_EQ(5000, SettingsControls.DSLogoDelayMs);
  EXPECT_TRUE(SettingsControls.SKPassword.isEmpty());  // no element: the box keeps its text
  // An empty password writes no element at all, so a later read leaves the box alone.
  EXPECT_FALSE(BuildDefaultsLines().join(QString()).contains(QStringLiteral("SKPassword")));
}

TEST_F(DefaultsFileTest, ARangeErrorStopsReadingAndOpensNoRace) {
  const QString race = MakeRace(QStringLiteral("real.xml"));
  // Each line breaks one limit: M117 asks for column 17 of 16, D19 for a delay column that does
  // not exist, and 128 is one more than a signed byte can hold.
  for (const char* bad : {"      <M117>1</M117>", "      <D19>1</D19>", "      <M11>128</M11>"}) {
    // Both are reset in each round, so the checks below see what this load did and not the round
    // before.
    RaceOptions.FileNameLabel.clear();
    SaveHold = false;
    const bool inDelay = QString::fromLatin1(bad).contains(QLatin1String("<D"));
    // Port stands before the bad line and SBDT after it, which shows where reading stopped: Port
    // becomes 3 while SBDT keeps its default of 10 instead of 20.
    WriteDefaults({"<?xml version='1.0' ?>", "<NorrvikDefaults>", "  <CurrentRace>" + race + "</CurrentRace>",
                   "  <TimingData>", "    <Port>3</Port>", inDelay ? "    <Delay>" : "    <Mapping>", bad,
                   inDelay ? "    </Delay>" : "    </Mapping>", "    <SBDT>20</SBDT>", "  </TimingData>",
                   "</NorrvikDefaults>"});
    LoadDefaultsFile();
    EXPECT_TRUE(DefaultsReadFailed) << bad;
    EXPECT_EQ(3, Defaults.TimingData.Port) << bad;   // what was read stays
    EXPECT_EQ(10, Defaults.TimingData.SBDT) << bad;  // the rest is not read
    // No race to autosave: the real race file cannot be overwritten by an
    // empty race.
    EXPECT_TRUE(RaceOptions.FileNameLabel.isEmpty()) << bad;
    EXPECT_TRUE(SaveHold) << bad;
    // The bytes are taken before the save, and the file is closed again when the lambda returns,
    // so the save does not meet an open handle.
    const QByteArray before = [&] {
      QFile f(DefaultsPath());
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();
    SaveDefaultsFile();
    QFile f(DefaultsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(before, f.readAll()) << bad;
  }
}
// The logo delay is stored in seconds and read as milliseconds: a value
// whose milliseconds do not fit 32 bits refuses the file, as any other value
// too large for its field does, instead of wrapping to a short delay.
TEST_F(DefaultsFileTest, TheLogoDelayIsRangeCheckedBeforeItIsScaled) {
  const QString race = MakeRace(QStringLiteral("logo.xml"));
  // The first value times 1000 is 384 more than 2 to the power of 64, so it would wrap to a delay
  // of 384 ms. The second still fits 64 bits after scaling but not 32. 2147484 gives 2147484000,
  // just above the 32-bit maximum of 2147483647, while 2147483 gives 2147483000 and fits.
  const struct {
    const char* value;
    bool fits;
    int32_t ms;
  } cases[] = {
      {"18446744073709552", false, 0},
      {"9223372036854775", false, 0},
      {"2147484", false, 0},
      {"-2147484", false, 0},
      {"2147483", true, 2147483000},
      {"-2147483", true, -2147483000},
      {"384", true, 384000},
      {"0", true, 0},
  };
  for (const auto& c : cases) {
    DefaultsReadFailed = false;
    // 1234 cannot come from whole seconds, so finding it afterwards means the field was left
    // untouched.
    SettingsControls.DSLogoDelayMs = 1234;
    WriteDefaults({"<?xml version='1.0' ?>", "<NorrvikDefaults>", "  <CurrentRace>" + race + "</CurrentRace>",
                   QStringLiteral("  <DSLogoDelay>%1</DSLogoDelay>").arg(QLatin1String(c.value)),
                   "  <EmailTo>after@example.org</EmailTo>", "</NorrvikDefaults>"});
    // The address stands after the delay in the file, so it stays empty when reading stopped at
    // the delay and is filled when reading went on.
    Defaults.EmailTo.clear();
    LoadDefaultsFile();
    EXPECT_EQ(DefaultsReadFailed, !c.fits) << c.value;
    EXPECT_EQ(SettingsControls.DSLogoDelayMs, c.fits ? c.ms : 1234) << c.value;
    // A refused file is not read on.
    EXPECT_EQ(Defaults.EmailTo.isEmpty(), !c.fits) << c.value;
  }
}

// The custom scoreboard's numbers come into the page's range as they are
// read: the leader board's tick adds and loops over them every second.
TEST_F(DefaultsFileTest, CustomScoreboardNumbersAreBroughtIntoThePageRange) {
  // Values above 999 become 999, 1 and 2 are raised to 3, and zero or less becomes 0. The limits
  // are the same for all three fields.
  const struct {
    const char* value;
    int32_t lines, freeze, hold;
  } cases[] = {
      {"2147483647", 999, 999, 999},
      {"21474837", 999, 999, 999},
      {"1000", 999, 999, 999},
      {"999", 999, 999, 999},
      {"5", 5, 5, 5},
      {"2", 2, 3, 3},
      {"1", 1, 3, 3},
      {"0", 0, 0, 0},  // unset: the page shows its own default
      {"-7", 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Without this reset, a value that was not read would keep the number of the previous case.
    InitDefaults(Defaults);
    const QString v = QLatin1String(c.value);
    // The lines go straight to the parser, so no file is needed and no race is opened.
    ReadDefaultsXml({"<?xml version='1.0' ?>", "<NorrvikDefaults>", "  <TimingData>",
                     "    <CustomSBLNum>" + v + "</CustomSBLNum>", "    <CustomSBLFreeze>" + v + "</CustomSBLFreeze>",
                     "    <CustomSBDisplayTime>" + v + "</CustomSBDisplayTime>", "  </TimingData>",
                     "</NorrvikDefaults>"});
    EXPECT_EQ(Defaults.TimingData.CustomSBLNum, c.lines) << c.value;
    EXPECT_EQ(Defaults.TimingData.CustomSBLFreeze, c.freeze) << c.value;
    EXPECT_EQ(Defaults.TimingData.CustomSBDisplayTime, c.hold) << c.value;
  }
}
}  // namespace
