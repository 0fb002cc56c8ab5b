// The hub's custom scoreboard over real lines: a socat pseudo-terminal as
// its serial port and a UDP socket on 127.0.0.1 as its target; the typed
// board's events, the test buttons and the leader board's pages.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QRadioButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <memory>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/CustomScoreboard.h"
#include "devices/SocatPair.h"
#include "devices/ui/TimingTest.h"
#include "core/Lib.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/SerialPortDirectory.h"
#include "core/ReportFields.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"

namespace {

// Drives the timing form of the hub and checks the bytes its custom scoreboard sends, or the
// messages and state it leaves behind. The tests share global settings, race data, clock and
// scoreboard hooks, so SetUp puts these into a known state and TearDown takes the hooks away
// again. Settings meant for the start go into Defaults before StartHub copies them to the hub;
// templates and the UDP target are typed into the form afterwards. Time is moved by hand, by
// advancing the test clock or calling a tick handler.
class CustomScoreboardPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(dataFolder.isValid());
    // The form looks for serial ports in this folder, so the variable must be set before StartHub
    // builds it; the machine's real ports stay out of the tests.
    qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
    SetTestClock(QDateTime(QDate(2026, 12, 26), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    InitDefaults(Defaults);
    SettingsControls = SettingsControlsType{};
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    CurrentDataFolder = dataFolder.path() + QLatin1Char('/');
    // A definition error silences every later template line, so a flag left over from an earlier
    // test would make the board send nothing here.
    DefinitionError = false;
    CustomSBComp = CustomSBTime = 0;
    // Port 0 lets the system pick a free port; SendToTarget reads the number back with
    // localPort().
    ASSERT_TRUE(target.bind(QHostAddress::LocalHost, 0));
  }
  void TearDown() override {
    // The form goes first, while the globals it works with are still intact. CustomScoreboard and
    // Scoreboard outlive it, so their outputs and hooks are emptied next and cannot carry over
    // into the following test.
    form.reset();
    CustomScoreboard.Outputs = CustomScoreboardOutputs{};
    CustomScoreboard.Mode = 0;
    Scoreboard.hooks.CustomScoreboardActive = nullptr;
    Scoreboard.hooks.CustomScoreboardTime = nullptr;
    Scoreboard.hooks.CustomScoreboardClear = nullptr;
    ClearRace(Race);
    CurrentDataFolder.clear();
    qunsetenv(kSerialPortFolderEnv);
    ClearTestClock();
    ErrorLogEnabled = false;
  }
  // Builds the form from the current Defaults, with customPort as the board's serial port (0 shows
  // as "none"). Changes made to Defaults after this call do not reach TimingHub.TimingData, which
  // is a copy.
  void StartHub(int customPort) {
    Defaults.TimingData.CustomSBPort = int8_t(customPort);
    form = std::make_unique<TTimingTestForm>();
    TimingTestForm = form.get();
    // Stopped so that the port manager and, further down, the hub tick do not run between the
    // steps of a test; CheckScoreboard is called directly where a tick is wanted.
    form->PortManagerTimer->stop();
    TimingHub.TimingData = Defaults.TimingData;
    form->Initialize();
    form->TimingTestTimer1->stop();
  }
  // The page as the operator sets it up for UDP to our socket.
  void SendToTarget() {
    form->UDPIPEdit1->setText(QStringLiteral("127.0.0.1"));
    form->UDPPortEdit1->setText(QString::number(target.localPort()));
    // setChecked does not emit clicked, so the click handler is called by hand. The handler
    // unchecks the box when it refuses the address or port, which is what the assertion after it
    // looks for.
    form->UDPCheckBox1->setChecked(true);
    form->UDPCheckBox1Click();
    ASSERT_TRUE(form->UDPCheckBox1->isChecked());
  }
  QByteArray Datagram() {
    if (!WaitFor([&] { return target.hasPendingDatagrams(); })) return QByteArray("<none>");
    return target.receiveDatagram().data();
  }
  void SetTemplate(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    // setText does not emit editingFinished; without this signal the form would not take the new
    // template over into the hub's settings.
    emit edit->editingFinished();
  }
  // Adds a competitor with a single timed run of ms milliseconds and returns the slot. The start
  // of 36,000,000 ms is 10:00:00, the same time of day SetUp gives the test clock.
  static int32_t Finisher(const QString& bib, int32_t ms) {
    int32_t slot = 0;
    AddCompetitor(bib, slot);
    TimeType r;
    r.Status = StatusTime;
    r.Start = 36'000'000;
    r.Finish = r.Start + ms;
    Race.Comps[slot].Results = {r};
    return slot;
  }
  QTemporaryDir folder;
  QTemporaryDir dataFolder;
  QUdpSocket target;
  std::unique_ptr<TTimingTestForm> form;
};

// "#" starts a decimal code and "$" a hexadecimal one, both closed by a dot: "#65." and "$41." are
// the same character, A. Text that does not fit the pattern stays as written.
TEST(CustomScoreboardCodes, CharacterCodes) {
  struct Case {
    const char* in;
    QString out;
  };
  const Case cases[] = {
      {"#65.", QStringLiteral("A")},
      {"$41.", QStringLiteral("A")},
      {"#13.#10.", QStringLiteral("\r\n")},
      {"$0D.$0A.", QStringLiteral("\r\n")},
      {"x#0065.y", QStringLiteral("x#0065.y")},  // four digits: as written
      {"#.", QStringLiteral("#.")},
      {"#x.", QString(QChar(0))},  // not a number: 0
      {"a#", QStringLiteral("a#")},
      {"$7e.$7E.", QStringLiteral("~~")},
      {"50%#37.", QStringLiteral("50%%")},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandCharCodes(QString::fromLatin1(c.in)), c.out) << c.in;
  // Bad digits are treated differently by the two forms: "#x." above becomes character 0, while a
  // bad hexadecimal code throws.
  EXPECT_THROW(ExpandCharCodes(QStringLiteral("$zz.")), std::exception);
}

TEST_F(CustomScoreboardPage, TheCharacterCodeReachesTheBoardByLineAndByUdp) {
  NORRVIK_REQUIRE_TOOL("socat");
  // The pseudo-terminal has to exist before StartHub, because the form opens the configured port
  // while it initializes.
  SocatPair board(folder.path(), 4);
  ASSERT_TRUE(board.Start());
  Defaults.TimingData.CustomSBBaud = 4800;
  Defaults.TimingData.CustomSBTime = QStringLiteral("'#65.'");
  StartHub(4);
  ASSERT_TRUE(form->CustomSBSerial->isOpen());
  EXPECT_EQ(form->CustomSBSerial->baudRate(), 4800);
  EXPECT_EQ(form->CustomSBBitsCombo->currentText(), QStringLiteral("8"));  // unset: the page's own
  EXPECT_EQ(form->CustomSBSerial->stopBits(), QSerialPort::OneStop);
  EXPECT_EQ(form->CustomSBSerial->parity(), QSerialPort::NoParity);
  EXPECT_EQ(form->CustomSBTimeEdit->text(), QStringLiteral("'#65.'"));
  SendToTarget();
  // One press sends the time template to both outputs. The quotes mark literal text and the code
  // inside is expanded, so a single byte "A" arrives on each.
  form->TestCustomSBTimeButtonClick();
  EXPECT_EQ(board.Receive(1), QByteArray("A"));
  EXPECT_EQ(Datagram(), QByteArray("A"));
}

TEST_F(CustomScoreboardPage, ResultsRunningTimesAndClearFollowTheTypedBoard) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair board(folder.path(), 4);
  ASSERT_TRUE(board.Start());
  Finisher(QStringLiteral("7"), 83'450);
  StartHub(4);
  // Field names ignore case (BIB here, Bib in the clear template). The letter gives the alignment
  // and the number the width.
  SetTemplate(form->CustomSBTimeEdit, QStringLiteral("'#13.'+[BIB,L,3]+[TIME,R,16]+'   #13.'"));
  SetTemplate(form->CustomSBClearEdit, QStringLiteral("'C'+[Bib,L,2]+'$0D.'"));
  EXPECT_EQ(TimingHub.TimingData.CustomSBTime, form->CustomSBTimeEdit->text());
  // The typed board's result for board 1 (no typed board port: the custom
  // board follows it all the same).
  form->ResultToScoreboard(1, QStringLiteral("7"), 1, 83'450, 0, false);
  // 83,450 ms is 1:23.45, seven characters, so right alignment in 16 puts 9 blanks before it. With
  // the bib padded to 3, the literal blanks and both carriage returns the line is 24 bytes long.
  const QByteArray expected = "\r7  " + QByteArray(16 - 7, ' ') + "1:23.45   \r";
  EXPECT_EQ(board.Receive(expected.size()), expected);
  // No bib is passed here; the clear line still prints 7, the competitor last shown on board 1.
  form->ClearScoreboard(1);
  EXPECT_EQ(board.Receive(4), QByteArray("C7 \r"));
  // The leader board mode sends no competitor times; the clear still goes.
  form->CustomSBRadioItems[1]->click();
  EXPECT_TRUE(form->CustomSBTimer->isActive());
  form->ResultToScoreboard(1, QStringLiteral("7"), 1, 83'450, 0, false);
  form->ClearScoreboard(1);
  // Reading the clear line next also proves that the result was held back: its bytes would have
  // come first on the same serial line.
  EXPECT_EQ(board.Receive(4), QByteArray("C7 \r"));
  form->CustomSBRadioItems[0]->click();
  EXPECT_FALSE(form->CustomSBTimer->isActive());
}

TEST_F(CustomScoreboardPage, ARunningClockSendsWholeSecondsFromTheHubTick) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair board(folder.path(), 4);
  ASSERT_TRUE(board.Start());
  Finisher(QStringLiteral("7"), 83'450);
  StartHub(4);
  SetTemplate(form->CustomSBTimeEdit, QStringLiteral("Bib+[TIME,R,10]+'#13.'"));
  form->ClearScoreboard(1);
  board.Receive(1, 200);  // the (empty) clear line, if any
  // Drops whatever the clear has sent, so that the comparison at the end begins with the first
  // running time.
  board.Peer.readAll();
  const int32_t start = NowMs() - 5'300;  // on course for 5.3 s
  form->ScoreboardCountFrom(1, QStringLiteral("7"), start);
  // The board's clock starts 2 s later; then every 100 ms tick sends.
  for (int t = 0; t < 2100; t += 100) {
    AdvanceTestClock(100);
    form->CheckScoreboard();
  }
  const QByteArray line = "7" + ToCp1252(MsToTimeText(7'000, 10, 2)) + "\r";
  // More than one tick may have sent by now, so just the first line is compared.
  EXPECT_EQ(board.Receive(line.size()).left(line.size()), line);
}

TEST_F(CustomScoreboardPage, APastedLineBreakInATemplateIsStoredAsOneBlank) {
  StartHub(0);
  SetTemplate(form->CustomSBLDataEdit, QStringLiteral("[Bib,R,3]\r\n+'#13.'"));
  // The edit changed the hub's copy, so it is copied back into Defaults, from which the settings
  // lines are built.
  Defaults.TimingData = TimingHub.TimingData;
  const QStringList lines = BuildDefaultsLines();
  EXPECT_TRUE(lines.contains(QStringLiteral("    <CustomSBLData>[Bib,R,3] +'#13.'</CustomSBLData>")));
  const qsizetype at = lines.indexOf(QStringLiteral("    <CustomSBLData>[Bib,R,3] +'#13.'</CustomSBLData>"));
  ASSERT_GT(at, 0);
  // The next line is already another setting, so the value has not spilled over into a second line
  // of the file.
  EXPECT_TRUE(lines[at + 1].trimmed().startsWith(QStringLiteral("<CustomSBL")));
}

TEST_F(CustomScoreboardPage, LeaderBoardPagesThroughTheField) {
  // Twelve finishers in reverse order, five a page, ten seconds each.
  for (int i = 12; i >= 1; --i) Finisher(QString::number(i), 60'000 + i * 100);
  RaceOptions.SingleCourseOptionsRadio = 3;  // best of all runs: one run is a final result
  Defaults.TimingData.CustomSBLStart = QStringLiteral("'<'");
  Defaults.TimingData.CustomSBLData = QStringLiteral("[Bib,R,3]");
  Defaults.TimingData.CustomSBLAlt = QStringLiteral("' --'");
  Defaults.TimingData.CustomSBLEnd = QStringLiteral("'>'");
  Defaults.TimingData.CustomSBLNum = 5;
  Defaults.TimingData.CustomSBLFreeze = 10;
  StartHub(0);
  SendToTarget();
  form->CustomSBRadioItems[1]->click();
  QList<QByteArray> pages;
  for (int second = 0; second < 40; ++second) {
    // Each call stands for one second. With a freeze of 10, forty calls give four pages: three for
    // the twelve finishers at five a page, then the first again.
    form->CustomSBTimerTimer();
    while (target.hasPendingDatagrams()) pages << target.receiveDatagram().data();
  }
  ASSERT_EQ(pages.size(), 4);
  EXPECT_EQ(pages[0], QByteArray("<  1  2  3  4  5>"));
  EXPECT_EQ(pages[1], QByteArray("<  6  7  8  9 10>"));
  // Two finishers are left for the third page, and the alternate text fills its three spare
  // places, so the page keeps its length.
  EXPECT_EQ(pages[2], QByteArray("< 11 12 -- -- -->"));
  EXPECT_EQ(pages[3], QByteArray("<  1  2  3  4  5>"));
  EXPECT_EQ(Race.Comps[1].Bib, QStringLiteral("1"));  // sorted in the race
}

TEST_F(CustomScoreboardPage, LeaderBoardOfFirstRunsAndAFreezeOfZero) {
  RaceOptions.SingleCourseOptionsRadio = 1;  // combined of 2 runs: no finals yet
  Finisher(QStringLiteral("2"), 61'000);
  int32_t none = 0;
  AddCompetitor(QStringLiteral("3"), none);
  Finisher(QStringLiteral("1"), 60'000);
  Defaults.TimingData.CustomSBLData = QStringLiteral("Bib");
  Defaults.TimingData.CustomSBLAlt = QStringLiteral("'-'");
  Defaults.TimingData.CustomSBLNum = 4;
  StartHub(0);
  // A freeze of 0 that reaches the board (the page shows its own 10 for an
  // unset one) is taken as 3.
  TimingHub.TimingData.CustomSBLFreeze = 0;
  SendToTarget();
  form->CustomSBRadioItems[1]->click();
  QList<QByteArray> pages;
  for (int second = 0; second < 6; ++second) {
    form->CustomSBTimerTimer();
    while (target.hasPendingDatagrams()) pages << target.receiveDatagram().data();
  }
  // Bib 1 with 60,000 ms comes before bib 2 with 61,000, and bib 3 without a time is not listed;
  // two places of four are filled with "-". Six seconds at a freeze of 3 make two pages, both the
  // same since everyone fits on one.
  EXPECT_EQ(pages, (QList<QByteArray>{"12--", "12--"}));
}

TEST_F(CustomScoreboardPage, PortAndUdpRefusals) {
  StartHub(0);
  // A new settings file holds no numbers: the page's own, also for the board.
  EXPECT_EQ(form->CustomSBLNumEdit->value(), 5);
  EXPECT_EQ(TimingHub.TimingData.CustomSBLNum, 5);
  EXPECT_EQ(TimingHub.TimingData.CustomSBLFreeze, 10);
  EXPECT_TRUE(form->CustomSBDisplayTimeEdit->isHidden());
  form->show();
  form->UDPIPEdit1->setText(QStringLiteral("127.0.0.1"));
  // Empty, zero, above the highest port number 65535, and not a number: each is refused with the
  // same message.
  for (const char* port : {"", "0", "70000", "x"}) {
    form->UDPPortEdit1->setText(QLatin1String(port));
    form->UDPCheckBox1->setChecked(true);
    // The expected message is registered before the click, because the dialog opens inside the
    // handler.
    DialogScript::ExpectMessage(QStringLiteral("IP and Port number must be entered first!"));
    form->UDPCheckBox1Click();
    EXPECT_FALSE(form->UDPCheckBox1->isChecked()) << port;
    EXPECT_FALSE(TimingHub.TimingData.CustomSBUDPChecked);
  }
  // The address is kept although the port was refused.
  EXPECT_EQ(TimingHub.TimingData.CustomSBUDPIP, QStringLiteral("127.0.0.1"));
  // A port that cannot be opened beeps and goes back to "none".
  const int beeps = DialogScript::BeepCount();
  // Nothing in the test folder stands for port 8, so opening it fails. The entry is added because
  // the list does not offer it by itself.
  form->CustomSBPortCombo->addItem(QStringLiteral("8"));
  form->CustomSBPortCombo->setCurrentText(QStringLiteral("8"));
  form->CustomSBPortComboChange();
  EXPECT_EQ(form->CustomSBPortCombo->currentText(), QStringLiteral("none"));
  EXPECT_EQ(DialogScript::BeepCount(), beeps + 1);
  EXPECT_EQ(Defaults.TimingData.CustomSBPort, 0);
  form->hide();
}

TEST_F(CustomScoreboardPage, ThePortOfTheTimerIsRefused) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair timer(folder.path(), 3);
  // Port 3 really exists here, so the refusal comes from the timer's claim on it and not from a
  // failed open.
  ASSERT_TRUE(timer.Start());
  form.reset();
  Defaults.TimingData.Port = 3;
  Defaults.TimingData.Index = 3;
  StartHub(0);
  form->show();
  // Fills the port list from the test folder, so that "3" can be selected.
  form->SetAvailableSerialPorts();
  form->CustomSBPortCombo->setCurrentText(QStringLiteral("3"));
  DialogScript::ExpectMessage(QStringLiteral("Sorry, that serial port is already\rassigned to the Timer"));
  form->CustomSBPortComboChange();
  EXPECT_EQ(form->CustomSBPortCombo->currentText(), QStringLiteral("none"));
  EXPECT_FALSE(form->CustomSBSerial->isOpen());
  form->hide();
}

TEST_F(CustomScoreboardPage, ADefinitionErrorIsShownOnceAndSilencesTheBoard) {
  StartHub(0);
  SetTemplate(form->CustomSBTimeEdit, QStringLiteral("'T' + Nonsense"));
  SetTemplate(form->CustomSBClearEdit, QStringLiteral("'C'"));
  // Shows that the clear template is valid by itself; the same call further down returns nothing
  // once the error flag is set.
  EXPECT_EQ(CustomScoreboard.BuildLine(form->CustomSBClearEdit->text(), 1), QStringLiteral("C"));
  DialogScript::ExpectMessagePrefix(QStringLiteral("Invalid Text in Report Definition\r\rNonsense"));
  EXPECT_TRUE(CustomScoreboard.BuildLine(form->CustomSBTimeEdit->text(), 1).isEmpty());
  // No second dialog; every line is empty until a custom report runs.
  EXPECT_TRUE(CustomScoreboard.BuildLine(form->CustomSBTimeEdit->text(), 1).isEmpty());
  EXPECT_TRUE(CustomScoreboard.BuildLine(form->CustomSBClearEdit->text(), 1).isEmpty());
  EXPECT_TRUE(DefinitionError);
}
}  // namespace
