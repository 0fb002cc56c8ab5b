// The scoreboard line through the timing hub: a socat pseudo-terminal plays
// the board, the hub's 100 ms handler drives it, the page sets it up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/RaceOptions.h"
#include "core/Lib.h"
#include "core/SetDataPath.h"
#include "devices/Scoreboard.h"
#include "devices/SocatPair.h"
#include "devices/ui/MicrographText.h"
#include "devices/ui/TimingTest.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/SerialPortDirectory.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"

namespace {

// Fixture for the page tests. A temporary folder stands in for the serial ports and another for
// the data folder, and the settings structures are reset because they are globals that outlive a
// test. StartHub builds the page with its timers stopped, and Tick then drives the handler against
// the test clock, so hold times pass without waiting.
class ScoreboardPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(dataFolder.isValid());
    // SocatPair puts its lines into this same folder, so the variable must be set before StartHub
    // looks for ports.
    qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    InitDefaults(Defaults);
    SettingsControls = SettingsControlsType{};
    RaceOptions = RaceOptionsType{};
    CurrentDataFolder = dataFolder.path() + QLatin1Char('/');
  }
  void TearDown() override {
    form.reset();
    CurrentDataFolder.clear();
    qunsetenv(kSerialPortFolderEnv);
    ClearTestClock();
    ErrorLogEnabled = false;
  }
  // Port 0 stands for none, and a timer port of 0 also gets timer type 0; other timer ports get
  // type 3. Settings a test wants to see on the page must be written before this call.
  void StartHub(int timerPort, int boardPort, int boardType) {
    Defaults.TimingData.Port = int8_t(timerPort);
    Defaults.TimingData.Index = int8_t(timerPort == 0 ? 0 : 3);
    Defaults.TimingData.SBPort = int8_t(boardPort);
    Defaults.TimingData.SBIndex = int8_t(boardType);
    form = std::make_unique<TTimingTestForm>();
    TimingTestForm = form.get();
    form->PortManagerTimer->stop();
    // The hub works on its own copy of the timing settings, so the copy has to be made before
    // Initialize.
    TimingHub.TimingData = Defaults.TimingData;
    form->Initialize();
    // From here the handler runs when Tick calls it, in step with the test clock.
    form->TimingTestTimer1->stop();
  }
  // Moves the clock first, so the handler sees the new time. The step is 100 ms and a remainder
  // counts as a whole step: 250 gives three calls and 300 ms.
  void Tick(int ms) {
    for (int t = 0; t < ms; t += 100) {
      AdvanceTestClock(100);
      form->TimingTestTimer1Timer();
    }
  }
  QTemporaryDir folder;
  QTemporaryDir dataFolder;
  std::unique_ptr<TTimingTestForm> form;
};

TEST_F(ScoreboardPageTest, AnAlgeBoardGetsTheResultFromTheHubTick) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair board(folder.path(), 5);
  ASSERT_TRUE(board.Start());
  StartHub(0, 5, 2);
  ASSERT_TRUE(form->SBSerial->isOpen());
  EXPECT_EQ(form->SBType->currentIndex(), 2);
  EXPECT_EQ(form->SBBaud->currentText(), QStringLiteral("2400"));
  EXPECT_EQ(form->SBSerial->baudRate(), 2400);
  EXPECT_TRUE(form->SBType->isEnabled());
  // The clear message of a reset board is the first thing after a tick of
  // an idle board: nothing, it is cleared already.
  form->ResultToScoreboard(1, QStringLiteral("7"), 3, 62345, 0, false);
  Tick(100);
  // 62345 thousandths are 60000 + 2345, hence 1:02.345, with the 7 before it and the 3 behind it.
  // The 24 bytes include the carriage return at either end.
  EXPECT_EQ(board.Receive(24), QByteArray("\r  7       : 1:02.345 3\r"));
  // The hold ends after the settings' ten seconds with the clear message.
  Tick(10100);
  // Both ticks together move the clock 10.2 s, just past the hold. The clear message keeps the
  // colons and the point and blanks the digits.
  EXPECT_EQ(board.Receive(21), QByteArray("          :  :  .   \r"));
}

TEST_F(ScoreboardPageTest, TheHoldTimeEditReachesTheBoards) {
  StartHub(0, 0, 12);
  form->SBDelayEdit->setValue(4);
  // The edit has to reach the stored settings and the hub's working copy; with one of them missed,
  // the running hub and the saved value would differ.
  EXPECT_EQ(Defaults.TimingData.SBDT, 4);
  EXPECT_EQ(TimingHub.TimingData.SBDT, 4);
  EXPECT_EQ(form->SBDelayEdit->minimum(), 3);
}

TEST_F(ScoreboardPageTest, ABoardOnTheTimersPortWritesToTheTimersLine) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair line(folder.path(), 3);
  ASSERT_TRUE(line.Start());
  // Both functions get port 3. The line is opened once, as the timer's, and the board's output
  // goes through it, so SBSerial stays closed.
  StartHub(3, 3, 12);
  ASSERT_TRUE(form->TimerSerial->isOpen());
  EXPECT_FALSE(form->SBSerial->isOpen());
  // isHidden asks for the widget's own state, which can be tested even while the window around it
  // is not shown.
  EXPECT_FALSE(form->SBNotePanel->isHidden());
  form->ClearScoreboard(1);
  EXPECT_EQ(line.Receive(10), QByteArray("#        \r"));
}

TEST_F(ScoreboardPageTest, AMissingBoardPortIsSetToNone) {
  // The hub's check of the stored port.
  DialogScript::ExpectMessagePrefix(QStringLiteral("Serial Port 6\r\rSerial port for Scoreboard"));
  // Nothing was started on port 6 in the folder. The check runs inside this call, so the expected
  // message has to be queued before it.
  StartHub(0, 6, 2);
  EXPECT_EQ(form->SBPort->currentText(), QStringLiteral("none"));
  // The stored setting is cleared along with the box, not just the display.
  EXPECT_EQ(Defaults.TimingData.SBPort, 0);
}

TEST_F(ScoreboardPageTest, TypeChoiceSetsTheLineAndTheControls) {
  StartHub(0, 0, 0);
  EXPECT_FALSE(form->SBBaud->isEnabled());
  form->SBType->setCurrentIndex(12);
  form->SBTypeChange();
  EXPECT_EQ(TimingHub.TimingData.SBIndex, 12);
  // This type has a single fixed rate, so the list shrinks to one entry; parity and bits follow
  // the type as well.
  EXPECT_EQ(form->SBBaud->count(), 1);
  EXPECT_EQ(form->SBBaud->currentText(), QStringLiteral("1200"));
  EXPECT_EQ(form->SBParityLabel->text(), QStringLiteral("E"));
  EXPECT_EQ(form->SBBitsLabel->text(), QStringLiteral("7"));
  form->SBType->setCurrentIndex(2);
  form->SBTypeChange();
  EXPECT_FALSE(form->ALGEradio->isHidden());
  EXPECT_EQ(form->SBBaud->currentText(), QStringLiteral("2400"));
  form->SBType->setCurrentIndex(19);
  form->SBTypeChange();
  EXPECT_FALSE(form->DefineRTNMButton->isHidden());
  EXPECT_FALSE(form->TextOutputHelpButton->isHidden());
  // Going back to type 0 has to undo the choice: the rate is locked again and the hub's copy
  // returns to 0.
  form->SBType->setCurrentIndex(0);
  form->SBTypeChange();
  EXPECT_FALSE(form->SBBaud->isEnabled());
  EXPECT_EQ(TimingHub.TimingData.SBIndex, 0);
}

TEST_F(ScoreboardPageTest, TheTestButtonStepsOnItsTimerAndStops) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair board(folder.path(), 5);
  ASSERT_TRUE(board.Start());
  StartHub(0, 5, 12);
  form->TestSBClick();
  EXPECT_TRUE(form->TestingScoreboard);
  EXPECT_TRUE(form->SBTestTimer->isActive());
  EXPECT_EQ(form->SBTestTimer->interval(), 3000);
  // A frame here is ten bytes: the #, eight characters and a carriage return.
  EXPECT_EQ(board.Receive(10), QByteArray("#11111111\r"));
  // The next step is called by hand instead of waiting three seconds; a timer still running could
  // add a step of its own.
  form->SBTestTimer->stop();
  form->SBTestTimerTimer();
  EXPECT_EQ(board.Receive(10), QByteArray("#22222222\r"));
  form->StopTestButtonClick();
  EXPECT_FALSE(form->TestingScoreboard);
  EXPECT_FALSE(form->SBTestTimer->isActive());
  // Stopping also blanks the board, with eight spaces in the place of the digits.
  EXPECT_EQ(board.Receive(10), QByteArray("#        \r"));
}

TEST_F(ScoreboardPageTest, RTNMScreensAreStoredAndWritten) {
  StartHub(0, 0, 19);
  Defaults.RTNM[2] = QStringLiteral("Start list");
  // DefineRTNMButtonClick does not return until its dialog closes, so the dialog's work is queued
  // beforehand and runs in the dialog's event loop.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() != QLatin1String("RTNMDefineForm") || !w->isVisible()) continue;
      auto* grid = w->findChild<QTableWidget*>();
      // Grid rows count from 0 and the screens from 1: row 1 shows RTNM[2], and the edit in row 0
      // ends up in RTNM[1].
      EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("Start list"));
      grid->item(0, 1)->setText(QStringLiteral("Results"));
      // An empty name matches any button, so this takes the first push button that is a direct
      // child of the dialog. Another button created ahead of it would be clicked instead.
      w->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)->click();
    }
  });
  form->DefineRTNMButtonClick();
  EXPECT_EQ(Defaults.RTNM[1], QStringLiteral("Results"));
  // CurrentDataFolder ends in a slash, so the file name is simply appended.
  QFile file(CurrentDataFolder + QStringLiteral("Defaults.xml"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Results"));
}

}  // namespace

namespace {

TEST_F(ScoreboardPageTest, MicrotabOperatorMessageAndOptions) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair board(folder.path(), 5);
  ASSERT_TRUE(board.Start());
  // Set before StartHub, which fills the panel from these settings.
  SettingsControls.MicrotabWidth = QStringLiteral("3");
  SettingsControls.MicrotabHundreds = QStringLiteral("15");
  StartHub(0, 5, 17);
  EXPECT_TRUE(form->MicroTabScoreboard());
  EXPECT_FALSE(form->MicrotabPanel->isHidden());
  EXPECT_EQ(form->MicrotabSBBoardsWide->currentText(), QStringLiteral("3"));
  // An empty entry is a valid answer that clears the message, unlike a cancelled input.
  DialogScript::ExpectInput(QStringLiteral("Message to send (leave empty to clear):"), QString());
  form->MicrotabButtonClick();
  const QByteArray bytes = board.Receive(5 + 15);
  // The literal is split after \x1b because a hex escape takes in all hex digits that follow, and
  // the A would become part of it.
  EXPECT_EQ(bytes.left(5), QByteArray("\x1b" "Ar\x03Q"));
  EXPECT_EQ(bytes.mid(5, 14), QByteArray("\x1b" "AO00270" "15   \x03"));
}

}  // namespace

namespace {

TEST_F(ScoreboardPageTest, MicrographTextGoesOutLineByLine) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair board(folder.path(), 5);
  ASSERT_TRUE(board.Start());
  StartHub(0, 5, 24);
  EXPECT_TRUE(form->MicroGraphScoreboard());
  EXPECT_FALSE(form->MicrographButton->isHidden());
  // Queued first, since the click below blocks in the form until accept ends it.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* f = qobject_cast<TMicrographTextForm*>(w);
      if (!f || !f->isVisible()) continue;
      f->Edits[1]->setText(QStringLiteral("WELCOME"));
      f->accept();
    }
  });
  form->MicrographButtonClick();
  QByteArray expected;
  // Four rows start at 0, 16, 32 and 48, each padded to 20 characters. The three blank rows are
  // sent too. MicrographField also builds the expected bytes, so the test checks order, position
  // and padding, not the field's own format.
  for (int n = 1; n <= 4; ++n)
    expected += ToCp1252(MicrographField(0, (n - 1) * 16, PadRight(n == 1 ? QStringLiteral("WELCOME") : QString(), 20)));
  EXPECT_EQ(board.Receive(expected.size()), expected);
}

}  // namespace
