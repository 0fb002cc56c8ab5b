/*
 * Drives a TTimingTestForm and the global TimingHub through socat serial lines, linked port names
 * and a simulated PTB library, then checks the time queue, the widgets and the stored settings.
 * The fixture gives each test its own port and data folder and a clock standing at 10:00:00. A
 * test usually creates its port first, then calls StartHub, then sends bytes or calls a timer slot
 * by hand. Because hub, settings and race are globals, SetUp and TearDown put them back between
 * tests. An expected dialog has to be announced before the step that raises it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDateTime>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QValidator>
#include <memory>

#include "core/Defaults.h"
#include "core/RaceFile.h"
#include "core/SetDataPath.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "devices/SocatPair.h"
#include "devices/TimerLines.h"
#include "devices/ui/HubStart.h"
#include "devices/ui/TimingTest.h"
#include "platform/Clock.h"
#include "platform/PTBDevice.h"
#include "platform/SerialPortDirectory.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"
#include "core/TimingScreens.h"

namespace {
// Counted in milliseconds since midnight: 10 × 3'600'000 + 5 × 1000 + 123.
constexpr int32_t k100005123 = 36'005'123;  // 10:00:05.123

// The test framework builds a new fixture object for each test, but the globals live on between
// tests, so a test that changes another global must have it reset in SetUp or TearDown.
class TimingTestFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // Ports are looked for in this folder, so an entry named COM8 in it turns up as port 8 in the
    // lists. It must be set before the form is created.
    qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
    // The hub stamps arriving times with this clock, which is why the wire test can expect a
    // system time of exactly 36'000'000 ms.
    SetTestClock(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    InitDefaults(Defaults);
    SettingsControls = SettingsControlsType{};
    ResetTestHub();
    ASSERT_TRUE(dataFolder.isValid());
    // The slash at the end is needed, since SettingsFile appends the file name directly.
    CurrentDataFolder = dataFolder.path() + QLatin1Char('/');
    FileBusy = DefaultsReadFailed = false;
  }
  // Defaults.xml as the program wrote it.
  QString SettingsFile() const {
    QFile file(CurrentDataFolder + QStringLiteral("Defaults.xml"));
    // A settings file that was not written gives an empty text, so the contains() checks of the
    // caller fail and no separate error path is needed.
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(file.readAll());
  }
  void TearDown() override {
    // The form goes first, while the race, the options and the port folder it worked with are
    // still in place.
    form.reset();
    RaceOptions = RaceOptionsType{};
    Race.Intermediates.NumST = 0;
    CurrentDataFolder.clear();
    for (auto s : {TimingScreen::SingleCourse, TimingScreen::DualCourse, TimingScreen::DualDragCourse,
                   TimingScreen::XCTiming, TimingScreen::DifferentialShort})
      SetTimingScreenShowing(s, false);
    qunsetenv(kSerialPortFolderEnv);
    ClearTestClock();
  }
  // The hub as the main window starts it: settings copied in, then Initialize.
  void StartHub(int port, int type) {
    // StartHub writes to Defaults, not to TimingHub, because the start copies the settings into
    // the hub. Values set in the hub beforehand would not test that path. Both fields are int8_t,
    // hence the casts.
    Defaults.TimingData.Port = int8_t(port);
    Defaults.TimingData.Index = int8_t(type);
    SetDefaultInputMaps(Defaults.TimingData);
    form = StartTestHub();
  }
  // The position in the type list is the type number, the same value StartHub stores in
  // TimingData.Index. SetUpPorts then applies it to the ports, so this also serves to set the port
  // up again with the same type.
  void ChooseType(int type) {
    form->TimerType->setCurrentIndex(type);
    form->SetUpPorts();
  }
  // Creates the serial line for port <number>. Call it before StartHub, or the port is not found
  // at the start. The caller owns the pair and has to keep it as long as the line is needed.
  std::unique_ptr<SocatPair> Line(int number) {
    auto pair = std::make_unique<SocatPair>(folder.path(), number);
    // EXPECT, because ASSERT returns without a value and does not compile in a function that
    // returns one.
    EXPECT_TRUE(pair->Start());
    return pair;
  }
  // Makes a port name appear without a serial line behind it. A failing ASSERT here leaves only
  // this helper, not the calling test.
  void Link(const QString& name, const QString& target) {
    ASSERT_TRUE(QFile::link(target, folder.path() + QLatin1Char('/') + name));
  }

  // Members are destroyed in reverse order, so the form would go before the folders even without
  // the reset in TearDown.
  QTemporaryDir folder;
  QTemporaryDir dataFolder;
  std::unique_ptr<TTimingTestForm> form;
};

// One line as a timer sends it and the values TimeAvailable must give for it.
struct WireCase {
  const char* name;
  int type;
  QByteArray bytes;
  // Net times carry 1000 + bib, so bib 42 gives 1042. The test tells the two kinds apart by
  // channel > 1000.
  int32_t channel;  // single-course channel, or the net-time code
  int32_t timeMs;
  QString bib;
  // Microseconds since midnight, or 0 for the types whose line is not expected to give more than
  // milliseconds.
  int64_t micro;
};

std::vector<WireCase> wireCases() {
  // Shared by types 1, 2 and 14, so an edit here changes three cases. The time starts in column 16
  // and takes 15 characters, which ends it in column 30 of 31.
  const QByteArray tag = TimerLine(31).Put(1, "T ").Put(13, " 2").Put(16, "10:00:05.123456").Bytes();
  const QByteArray tdc8000 = TimerLine(28).Put(8, "C1").Put(12, "10:00:05.123").Bytes();
  const QByteArray raceTime2 = TimerLine(26).Put(2, "042").Put(13, "5").Put(17, "100005123").Bytes();
  const QByteArray timy = "*0042 c1  10:00:05.123";
  // The second value is the type number. Type 16 has no row, as it is read through the PTB library
  // and opens no serial port. Marks such as "C1", "K01" and "x4x" all have to come out as channel
  // 2. The net time "01:23 45" is 60'000 + 23'000 + 450 = 83'450 ms, and the REI2 line adds a
  // separate digit 4 for tenths of a millisecond, giving 36'005'123'400 µs.
  return {
      {"CP 520/705", 1, tag, 2, k100005123, {}, 36'005'123'456LL},
      {"PTB 605 (1 of 2)", 2, tag, 2, k100005123, {}, 36'005'123'456LL},
      {"TAG 503", 3, TimerLine(14).Put(3, "2").Put(5, "100005123").Bytes(), 2, k100005123, {}, 0},
      {"TAG 505", 4, TimerLine(15).Put(4, "2").Put(5, "100005123").Put(14, QString(QChar(0))).Bytes(), 2,
       k100005123, {}, 0},
      {"TdC8000 Plus 9600", 5, tdc8000, 2, k100005123, {}, 0},
      {"S4 4800", 6, "0012 K01 10:00:05.123\r", 2, k100005123, {}, 0},
      {"S4 2400", 7, "0012 K01 10:00:05.123\r", 2, k100005123, {}, 0},
      {"Comet", 8, "x4x10:00:05.123\r", 2, k100005123, {}, 0},
      {"S3", 9, "ZZ  10:00:05.123\r", 2, k100005123, {}, 0},
      {"RaceTime2 1200", 10, raceTime2, 2, k100005123, {}, 0},
      {"RaceTime2 2400", 11, raceTime2, 2, k100005123, {}, 0},
      {"TdC4000", 12, TimerLine(26).Put(4, "042").Put(7, "C").Put(15, "01:23 45").Bytes(), 1042, 83'450, {}, 0},
      {"TAG 502", 13, TimerLine(14).Put(4, "2").Put(5, "100005123").Bytes(), 2, k100005123, {}, 0},
      {"SKI PRO 3000", 14, tag, 2, k100005123, {}, 36'005'123'456LL},
      {"TIMY", 15, timy, 2, k100005123, QStringLiteral("42"), 0},
      {"TdC8000 Plus 2400", 17, tdc8000, 2, k100005123, {}, 0},
      {"REI2", 18,
       TimerLine(41, false).Put(7, "042").Put(19, "2550").Put(23, "100005123").Put(32, "4").Put(40, "1").Bytes(), 2,
       k100005123, QStringLiteral("42"), 36'005'123'400LL},
      {"TAG 650", 20, TimerLine(29).Put(1, "T").Put(3, "R").Put(12, "2").Put(14, "10:00:05.123").Bytes(), 2,
       k100005123, {}, 0},
      {"TIMY Dual", 21, timy, 2, k100005123, QStringLiteral("42"), 0},
      {"TAG 520 Net Times", 22, TimerLine(31).Put(1, "R ").Put(7, "   42").Put(16, "00:01:23.450").Bytes(), 1042,
       83'450, {}, 0},
      {"RaceTime2 9600", 23, raceTime2, 2, k100005123, {}, 0},
      {"CP 540", 24,
       "\n" + TimerLine(31).Put(1, "TN").Put(4, "  42").Put(14, " 2").Put(17, "10:00:05.123").Bytes(), 2,
       k100005123, QStringLiteral("42"), 0},
      {"CP 540 Net Times", 25, TimerLine(31).Put(1, "RR").Put(9, "  42").Put(17, "00:01:23.450").Bytes(), 1042,
       83'450, {}, 0},
  };
}

TEST_F(TimingTestFormTest, EveryTimerTypeOverASerialLineReachesTheQueue) {
  NORRVIK_REQUIRE_TOOL("socat");
  auto line = Line(5);
  StartHub(5, 1);
  ASSERT_TRUE(form->TimerSerial->isOpen());
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  for (const WireCase& c : wireCases()) {
    SCOPED_TRACE(c.name);
    ChooseType(c.type);
    ASSERT_TRUE(form->TimerSerial->isOpen());
    ASSERT_EQ(c.type, TimingHub.TimingData.Index);
    // A time left by the previous case would end the wait below at once, and leftover characters
    // would shift the columns of the next line.
    TimingHub.TimeQueueClear();
    TimingHub.TimerInString.clear();
    const int32_t rowsBefore = TimingHub.TimeSequence;
    line->Send(c.bytes);
    const bool net = c.channel > 1000;
    // Net times do not show in the queue but as a higher TimeSequence, so the two kinds need
    // different conditions.
    ASSERT_TRUE(WaitFor([&] { return net ? TimingHub.TimeSequence > rowsBefore : TimingHub.TimeQueueNotEmpty(); }));
    // The sequence number goes in and comes out: starting from rowsBefore lets TimeAvailable find
    // the net-time row added since. For a time from the queue it comes back as -1.
    int32_t seq = rowsBefore, channel = 0, ttime = 0, stime = 0;
    QString bib;
    int64_t micro = 0;
    ASSERT_TRUE(form->TimeAvailable(1, seq, channel, ttime, stime, bib, micro));
    EXPECT_EQ(c.channel, channel);
    EXPECT_EQ(c.timeMs, ttime);
    // This is the test clock's 10:00:00, not the time in the line.
    EXPECT_EQ(36'000'000, stime);
    if (!net) {
      EXPECT_EQ(c.bib, bib);
      EXPECT_EQ(c.micro, micro);
      EXPECT_EQ(-1, seq);
    }
  }
}

TEST_F(TimingTestFormTest, RawDataShowsWhatArrivesWhileTheWindowShows) {
  NORRVIK_REQUIRE_TOOL("socat");
  auto line = Line(5);
  StartHub(5, 6);
  form->show();
  // Byte 200 lies outside ASCII and has to appear as its decimal code in brackets.
  line->Send(QByteArray("K01 ") + char(200) + "\r");
  ASSERT_TRUE(WaitFor([] { return TimingHub.RawDataText.endsWith(QStringLiteral("\r\n")); }));
  EXPECT_EQ(QStringLiteral("K01 (200)\r\n"), TimingHub.RawDataText);
  // The hub's text ends lines with CR LF, while toPlainText() gives a single line feed for each
  // block.
  EXPECT_EQ(QStringLiteral("K01 (200)\n"), form->RawData->toPlainText());
}

TEST_F(TimingTestFormTest, PullingTheCableIsSurvivedAndReported) {
  NORRVIK_REQUIRE_TOOL("socat");
  auto line = Line(5);
  StartHub(5, 6);
  ASSERT_TRUE(form->TimerSerial->isOpen());
  line->Send("K01 10:00:0");  // half a line, then the cable goes
  // The half line has to be in the buffer before the cable goes, otherwise the later check for an
  // empty buffer would prove nothing.
  ASSERT_TRUE(WaitFor([] { return !TimingHub.TimerInString.isEmpty(); }));
  line->Stop();
  // The port closes by itself, before any tick. The tick below then finds it closed, tells the
  // user and clears the settings.
  ASSERT_TRUE(WaitFor([&] { return !form->TimerSerial->isOpen(); }));
  DialogScript::ExpectMessage(QStringLiteral("Serial Port for Timer (5) could not be opened!"));
  form->TimingTestTimer1Timer();
  EXPECT_TRUE(TimingHub.TimerInString.isEmpty());
  EXPECT_EQ(QStringLiteral("none"), form->TimerPort->currentText());
  EXPECT_EQ(0, TimingHub.TimingData.Port);
  EXPECT_EQ(0, TimingHub.TimingData.Index);
  // Both the hub's copy and the stored settings go to 0, so that the next start does not look for
  // the lost port again.
  EXPECT_EQ(0, Defaults.TimingData.Port);
  // No second message is announced, so this tick must stay silent.
  form->TimingTestTimer1Timer();  // reported once
}

TEST_F(TimingTestFormTest, APortNamedInTheSettingsThatDoesNotExistIsSetToNone) {
  // The port folder is empty here, so port 7 is not even listed. The message comes up during
  // StartHub and has to be announced before it.
  DialogScript::ExpectMessage(
      QStringLiteral("Serial Port 7\r\rSerial port for Timer not found. It will be set to 'none'."));
  StartHub(7, 6);
  EXPECT_EQ(0, Defaults.TimingData.Port);
  EXPECT_EQ(0, Defaults.TimingData.Index);
  EXPECT_EQ(0, TimingHub.TimingData.Port);
  EXPECT_EQ(QStringLiteral("none"), form->TimerPort->currentText());
  EXPECT_EQ(QStringLiteral("none"), form->TimerType->currentText());
  EXPECT_FALSE(TimingHub.TimerSet());
  // Read back from disk, to show that the reset was saved and not only made in memory.
  const QString file = SettingsFile();
  EXPECT_TRUE(file.contains(QStringLiteral("<Port>0</Port>"))) << file.toStdString();
  EXPECT_TRUE(file.contains(QStringLiteral("<Index>0</Index>")));
}

TEST_F(TimingTestFormTest, AListedPortThatWillNotOpenIsReportedOnlyAtTheFirstSetUp) {
  // /dev/null can be opened as a file but has no terminal settings, so setting it up as a serial
  // port fails.
  Link(QStringLiteral("COM8"), QStringLiteral("/dev/null"));  // listed, but no serial device
  DialogScript::ExpectMessage(QStringLiteral("Serial Port 8 for Timer cannot be found\r\rIt will be set to 'none'"));
  // The count runs on through the whole program, so only the difference from here means anything.
  const int beeps = DialogScript::BeepCount();
  StartHub(8, 1);
  EXPECT_EQ(beeps + 1, DialogScript::BeepCount());
  EXPECT_EQ(QStringLiteral("none"), form->TimerPort->currentText());
  EXPECT_EQ(0, Defaults.TimingData.Port);
  // Later losses are the hub tick's to report; the set-up only beeps.
  form->TimerPort->setCurrentIndex(form->TimerPort->findText(QStringLiteral("8")));
  ChooseType(1);
  // One more beep and no announced message: this set-up may not open a dialog.
  EXPECT_EQ(beeps + 2, DialogScript::BeepCount());
}

TEST_F(TimingTestFormTest, APortOfTheTimingLogEchoIsRefused) {
  NORRVIK_REQUIRE_TOOL("socat");
  auto line = Line(5);
  StartHub(0, 0);
  form->show();
  // Set after the start, when the hub runs without a timer, so that the clash arises only when
  // port 5 is chosen.
  Defaults.SerialPortForLog = 5;
  form->TimerPort->setCurrentIndex(form->TimerPort->findText(QStringLiteral("5")));
  DialogScript::ExpectMessage(
      QStringLiteral("Sorry, that serial port is already\rassigned to the Timing Log output"));
  // The argument tells the handler which list was changed. It is called by hand with the port
  // list, after the new entry has been selected.
  form->TimerPortChange(form->TimerPort);
  EXPECT_EQ(QStringLiteral("none"), form->TimerPort->currentText());
  EXPECT_FALSE(form->TimerSerial->isOpen());
}

TEST_F(TimingTestFormTest, PortsThatComeAndGoWhileTheWindowShows) {
  Link(QStringLiteral("COM6"), QStringLiteral("/dev/null"));
  StartHub(0, 0);
  form->show();
  // With the folder unchanged no message is announced, so a report at this point would be wrong.
  form->PortManagerTimerTimer();  // nothing changed
  // findText() gives -1 for a missing text, so at least 1 means the port is listed and is not the
  // first entry.
  EXPECT_GE(form->TimerPort->findText(QStringLiteral("6")), 1);

  Link(QStringLiteral("COM9"), QStringLiteral("/dev/zero"));
  DialogScript::ExpectMessage(QStringLiteral("Serial port 9 has been added!"));
  form->PortManagerTimerTimer();
  for (QComboBox* list : {form->TimerPort, form->SBPort, form->CustomSBPortCombo})
    EXPECT_GE(list->findText(QStringLiteral("9")), 1);

  // Port 6 is made the scoreboard's choice before it disappears, to show that a selection is moved
  // to "none" and does not slide to a neighbouring entry.
  form->SBPort->setCurrentIndex(form->SBPort->findText(QStringLiteral("6")));
  ASSERT_TRUE(QFile::remove(folder.path() + QStringLiteral("/COM6")));
  DialogScript::ExpectMessage(QStringLiteral("Serial port 6 has been removed!"));
  form->PortManagerTimerTimer();
  EXPECT_EQ(-1, form->TimerPort->findText(QStringLiteral("6")));
  EXPECT_EQ(QStringLiteral("none"), form->SBPort->currentText());
  // The watch must go on after a message, or later changes would be missed.
  EXPECT_TRUE(form->PortManagerTimer->isActive());
}

TEST_F(TimingTestFormTest, OpeningTheWindowSendsOneXONToATAGTimer) {
  NORRVIK_REQUIRE_TOOL("socat");
  auto line = Line(5);
  StartHub(5, 1);
  form->show();
  // 17 is XON (DC1) in ASCII.
  EXPECT_EQ(QByteArray(1, char(17)), line->Receive(1));
  form->hide();
  ChooseType(6);  // an ALGE S4 gets none
  form->show();
  // The byte from the first opening has already been read, so anything arriving now would come
  // from this one.
  EXPECT_EQ(QByteArray(), line->Receive(1, 300));
}

TEST_F(TimingTestFormTest, PrinterLinesGoOutOnTheTimersPort) {
  NORRVIK_REQUIRE_TOOL("socat");
  auto line = Line(5);
  StartHub(5, 24);
  // The form is not shown in this test, so isVisible() would be false. isVisibleTo() asks whether
  // the button would show along with the form.
  EXPECT_TRUE(form->TimerPrinterButton->isVisibleTo(form.get()));
  form->SendToPrinter(QStringLiteral("AB"));
  // The four digits are the hexadecimal sum of the characters between "#" and the tab: "PL AB" is
  // 80 + 76 + 32 + 65 + 66 = 319 = 013F. With "#", tab and CR LF that makes 13 bytes.
  EXPECT_EQ(QByteArray("#PL AB\t013F\r\n"), line->Receive(13));
  // The test button asks for the text first.
  DialogScript::ExpectInput(QStringLiteral("To send :"), QStringLiteral("Hello"));
  form->TimerPrinterButtonClick();
  EXPECT_EQ(QByteArray("#PL Hello\t") + TTimingHub::CP540Checksum(QStringLiteral("PL Hello")).toLatin1() + "\r\n",
            line->Receive(16));
  form->TimerPrinterCheckBox->click();
  EXPECT_FALSE(SettingsControls.TimerPrinterChecked);
  EXPECT_FALSE(form->TimerPrinterButton->isEnabled());
  // Switching the printer off must stop direct calls too, not only disable the button.
  form->SendToPrinter(QStringLiteral("AB"));
  EXPECT_EQ(QByteArray(), line->Receive(1, 300));
}

TEST_F(TimingTestFormTest, LockoutEditsKeepTheirRange) {
  StartHub(0, 0);
  EXPECT_EQ(QStringLiteral("2.50"), form->StartDelay->text());
  int pos = 0;
  QString typed = QStringLiteral("a");
  // validate() takes both arguments by non-const reference, which is why they are variables.
  EXPECT_EQ(QValidator::Invalid, form->StartDelay->validator()->validate(typed, pos));
  form->FinishDelay->setText(QStringLiteral("3"));
  form->StartDelayExit(form->FinishDelay);
  EXPECT_EQ(QStringLiteral("3.00"), form->FinishDelay->text());
  // Delays are kept in milliseconds. The second index is 1 for the start and 2 for the finish, so
  // "3" becomes 3000 in [1][2].
  EXPECT_EQ(3000, TimingHub.TimingData.Delay[1][2]);
  form->StartDelay->setText(QStringLiteral("0.05"));
  DialogScript::ExpectMessage(QStringLiteral("0.05\r\rMust be withing the range 0.1 to 59.9 seconds"));
  form->StartDelayExit(form->StartDelay);
  // A refused value is replaced by the one still in the hub, and the hub keeps its 2500.
  EXPECT_EQ(QStringLiteral("2.50"), form->StartDelay->text());
  EXPECT_EQ(2500, TimingHub.TimingData.Delay[1][1]);
  // The upper limit itself is allowed.
  form->StartDelay->setText(QStringLiteral("59.9"));
  form->StartDelayExit(form->StartDelay);
  EXPECT_EQ(59'900, TimingHub.TimingData.Delay[1][1]);
}

TEST_F(TimingTestFormTest, ALGES3ShowsItsLineSettings) {
  NORRVIK_REQUIRE_TOOL("socat");
  auto line = Line(5);
  StartHub(5, 9);
  // Type 9 stands for 2400 baud, no parity, 7 data bits and 2 stop bits.
  EXPECT_EQ(QStringLiteral("2400"), form->TimerBaudLabel->text());
  EXPECT_EQ(QStringLiteral("N"), form->TimerParityLabel->text());
  EXPECT_EQ(QStringLiteral("7"), form->TimerBitsLabel->text());
  EXPECT_EQ(QStringLiteral("2"), form->TimerStopBitsLabel->text());
  EXPECT_TRUE(form->TimerSerial->isOpen()) << "a refused line setting does not close the port";
  EXPECT_EQ(2400, form->TimerSerial->baudRate());
}

// Half a CP 540 line is left in the buffer when the line goes down; the
// first whole line after the port is set up again must still count.
TEST_F(TimingTestFormTest, HalfALineLeftBeforeThePortIsSetUpAgainDoesNotSpoilTheNextLine) {
  NORRVIK_REQUIRE_TOOL("socat");
  auto line = Line(5);
  StartHub(5, 24);
  form->show();
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  ASSERT_TRUE(form->TimerSerial->isOpen());
  const QByteArray finish = TimerLine(31).Put(1, "TN 0011      01 10:00:05.432").Bytes();
  // A whole line on a clean buffer is taken, as it always was.
  line->Send(finish);
  ASSERT_TRUE(WaitFor([] { return TimingHub.TimeQueueCount() == 1; }));
  // The first 23 characters end inside the time, at "10:00:0".
  line->Send(TimerLine(31).Put(1, "TN 0011      01 10:00:09.432").Bytes().left(23));
  ASSERT_TRUE(WaitFor([] { return TimingHub.TimerInString.size() == 23; }));
  form->TimerPortChange(form->TimerType);  // the port is closed and opened again
  ASSERT_TRUE(form->TimerSerial->isOpen());
  // If the half line stayed, the next line would begin at character 24 and its fields would be
  // read from the wrong columns.
  EXPECT_TRUE(TimingHub.TimerInString.isEmpty());
  // (a later time, not to fall in the lockout of the first)
  line->Send(TimerLine(31).Put(1, "TN 0011      01 10:00:09.432").Bytes());
  ASSERT_TRUE(WaitFor([] { return TimingHub.TimeQueueCount() == 2; }));
  // The connection changes: the buffer goes with the old one.
  TimingHub.TimerInString = QStringLiteral("TN 0011      01 10:00:0");
  // Unlike the step above, this changes the kind of connection, and it has to empty the buffer as
  // well.
  form->TimerLANRadio->click();
  EXPECT_TRUE(TimingHub.TimerInString.isEmpty());
}

TEST_F(TimingTestFormTest, AGarbledCometLineDoesNotCostTheLinesAfterIt) {
  NORRVIK_REQUIRE_TOOL("socat");
  auto line = Line(5);
  StartHub(5, 8);
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  ASSERT_TRUE(form->TimerSerial->isOpen());
  ErrorLogEnabled = true;
  ErrorLogText.clear();
  // A line of the second format cut at its start: its fields cannot be
  // read, and it is logged. The start and the finish after it still count.
  line->Send("AL..10:00:04.000\r");
  // All 17 characters, 4 + 12 + the carriage return, are still in the buffer after the failed
  // read, so the next line has to get past them.
  ASSERT_TRUE(WaitFor([] { return TimingHub.TimerInString.size() == 17; }));
  EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("ELinePositionError"))) << ErrorLogText.toStdString();
  line->Send("x1x10:00:05.123\r");
  line->Send("x4x10:00:06.000\r");
  ASSERT_TRUE(WaitFor([] { return TimingHub.TimeQueueCount() == 2; })) << TimingHub.TimerInString.toStdString();
  int32_t seq = 0, channel = 0, ttime = 0, stime = 0;
  QString bib;
  int64_t micro = 0;
  // Times come out in the order they arrived: the start "x1x" as channel 1, then "x4x" as channel
  // 2.
  ASSERT_TRUE(form->TimeAvailable(1, seq, channel, ttime, stime, bib, micro));
  EXPECT_EQ(1, channel);
  EXPECT_EQ(k100005123, ttime);
  ASSERT_TRUE(form->TimeAvailable(1, seq, channel, ttime, stime, bib, micro));
  EXPECT_EQ(2, channel);
  EXPECT_EQ(36'006'000, ttime);
  ErrorLogText.clear();
}

TEST_F(TimingTestFormTest, ChoosingTheLANConnectionReleasesTheSerialPort) {
  NORRVIK_REQUIRE_TOOL("socat");
  auto line = Line(5);
  StartHub(5, 1);
  form->show();
  ASSERT_TRUE(form->TimerSerial->isOpen());
  form->TimerLANRadio->click();
  EXPECT_EQ(kConnectLAN, TimingHub.TimingData.SerialLAN);
  EXPECT_EQ(QStringLiteral("none"), form->TimerPort->currentText());
  EXPECT_FALSE(form->TimerSerial->isOpen());
  EXPECT_EQ(QStringLiteral("Timer: LAN, none\r"), form->TimerDataForErrorLog());
  form->TimerSerialRadio->click();
  EXPECT_EQ(QStringLiteral("Timer: Serial, TAG Heuer CP 520/705\r"), form->TimerDataForErrorLog());
  // TimerSet() needs more than a type. Port 5 was given up when LAN was chosen and going back to
  // Serial does not restore it.
  EXPECT_FALSE(form->TimerSet()) << "the type stays, the port is gone";
}

TEST_F(TimingTestFormTest, SpeedTrapDataCanBeShownWhenTheRaceHasTraps) {
  StartHub(0, 0);
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  form->show();
  EXPECT_FALSE(form->ShowSpeedTrapDataCheckbox->isVisible());
  // Whether the box shows is settled when the window opens, so the window is closed and opened
  // again around the change.
  form->hide();
  Race.Intermediates.NumST = 1;
  form->show();
  ASSERT_TRUE(form->ShowSpeedTrapDataCheckbox->isVisible());
  form->ShowSpeedTrapDataCheckbox->click();
  EXPECT_TRUE(form->SpeedGrid->isVisible());
  EXPECT_FALSE(form->TimesGrid->isVisible());
}

TEST_F(TimingTestFormTest, ClosingTheWindowWritesTheSettings) {
  StartHub(0, 0);
  form->show();
  // Written to the hub only. Closing the window has to carry it into Defaults and from there into
  // the file.
  TimingHub.TimingData.Delay[1][1] = 1200;
  form->TimerPrinterCheckBox->setChecked(false);
  form->accept();
  EXPECT_EQ(1200, Defaults.TimingData.Delay[1][1]);
  const QString file = SettingsFile();
  // The file stores the opposite of the check box: unchecked is written as "Y".
  EXPECT_TRUE(file.contains(QStringLiteral("<TimerPrintingOff>Y</TimerPrintingOff>"))) << file.toStdString();
  EXPECT_TRUE(file.contains(QStringLiteral("<D11>1200</D11>")));
  EXPECT_FALSE(SettingsControls.TimerPrinterChecked);
}
TEST_F(TimingTestFormTest, TheTimerTakesAPortItSharesWithTheScoreboard) {
  NORRVIK_REQUIRE_TOOL("socat");
  auto line = Line(5);
  StartHub(0, 0);
  // Opened directly on the line that port 5 stands for, so that the scoreboard really holds the
  // port when the timer asks for it.
  form->SBSerial->setPortName(line->Link());
  ASSERT_TRUE(form->SBSerial->open(QIODevice::ReadWrite));
  form->SBPort->setCurrentIndex(form->SBPort->findText(QStringLiteral("5")));
  form->TimerPort->setCurrentIndex(form->TimerPort->findText(QStringLiteral("5")));
  ChooseType(6);
  EXPECT_FALSE(form->SBSerial->isOpen());
  EXPECT_TRUE(form->TimerSerial->isOpen());
}

TEST_F(TimingTestFormTest, ThePTBIsReadThroughItsLibraryOnTheHubTick) {
  Link(QStringLiteral("COM4"), QStringLiteral("/dev/null"));
  PTBSimulator sim;
  sim.PresentPorts = {4};
  // The simulator is a local variable known only by pointer. The old device has to be put back
  // before the test ends, because the form is destroyed later, in TearDown.
  PTBDevice* old = SetPTBDevice(&sim);
  StartHub(4, 16);
  ASSERT_TRUE(TimingHub.PTBOpen);
  EXPECT_EQ(-1, sim.EnabledMode);
  EXPECT_FALSE(form->TimerSerial->isOpen()) << "the library owns the port";
  EXPECT_EQ(QStringLiteral("605/520/705 &Options"), form->PTBOptionsButton->text());
  EXPECT_TRUE(form->TimerPrinterButton->isVisibleTo(form.get()));
  // chopped(1) drops the last byte of the line. The time ends in column 30, so no data is lost.
  sim.Messages << TimerLine(31).Put(1, "T ").Put(13, " 1").Put(16, "10:00:05.123456").Bytes().chopped(1);
  form->TimingTestTimer1Timer();
  EXPECT_EQ(QStringLiteral("1 / 1"), TimingHub.TimesGrid.Cell(tgInput, 1));
  EXPECT_EQ(QStringLiteral("10:00:05.123"), TimingHub.TimesGrid.Cell(tgFromTimer, 1));
  form->TimingTestTimer1Timer();  // the PTB's port is not watched as a serial port
  // Another timer type closes the device.
  ChooseType(1);
  EXPECT_FALSE(TimingHub.PTBOpen);
  EXPECT_EQ(1, sim.CloseCalls);
  SetPTBDevice(old);
}

TEST_F(TimingTestFormTest, APTBThatIsNotThereSetsTheTimerToNone) {
  Link(QStringLiteral("COM4"), QStringLiteral("/dev/null"));
  DialogScript::ExpectMessage(QStringLiteral("Serial Port 4 for Timer cannot be found\r\rIt will be set to 'none'"));
  // No simulator is set and the port leads to /dev/null, so the open fails and ends like that of a
  // serial port that cannot be opened.
  StartHub(4, 16);
  EXPECT_FALSE(TimingHub.PTBOpen);
  EXPECT_EQ(QStringLiteral("none"), form->TimerPort->currentText());
}

TEST_F(TimingTestFormTest, KeysDoNotStepThePortOrTimerLists) {
  // Gives the port lists an entry besides "none", so that the Down key would have somewhere to go.
  Link(QStringLiteral("COM4"), QStringLiteral("/dev/null"));
  StartHub(0, 0);
  form->show();
  for (QComboBox* list : {form->TimerPort, form->TimerType, form->SBPort}) {
    const int before = list->currentIndex();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(list, &down);
    // A plain QComboBox jumps to an entry starting with the typed letter, and there are timer
    // types that begin with T.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, QStringLiteral("T"));
    QApplication::sendEvent(list, &letter);
    EXPECT_EQ(before, list->currentIndex());
  }
}
}  // namespace
