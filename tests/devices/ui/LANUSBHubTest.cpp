/*
 * Runs the timing hub against timers on a LAN connection and on USB. A local TCP server plays the
 * LAN timer and a simulator plays the Timy; what they send must come out of the hub as impulses,
 * status texts or log entries. The hub's polling timer is stopped after the start, so received LAN
 * lines reach the queue only when a test calls LANUSBTimerTimer itself. Connections run through
 * the event loop, so their results are awaited with WaitFor, while the simulated Timy's effects
 * are checked directly after the call.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/LANTimerClient.h"
#include "devices/LocalTcp.h"
#include "devices/SocatPair.h"
#include "devices/TimerLines.h"
#include "devices/ui/HubStart.h"
#include "devices/ui/TimingTest.h"
#include "devices/ui/USBTimy.h"
#include "platform/Clock.h"
#include "platform/SerialPortDirectory.h"
#include "platform/USBTimyDevice.h"
#include "support/DialogScript.h"
#include "core/TimingScreens.h"

namespace {
// Holds the hub form, the USB form and the simulated Timy for one test and resets the global state
// they share.
class LANUSBHubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
    SetTestClock(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    // The log is global and one test counts the entries in it, so it has to start empty.
    ErrorLogText.clear();
    InitDefaults(Defaults);
    SettingsControls = SettingsControlsType{};
    ResetTestHub();
    CurrentDataFolder = folder.path() + QLatin1Char('/');
  }
  void TearDown() override {
    // The USB form goes before the hub form, and both go before the device pointer is cleared, so
    // neither form outlives the device it uses.
    usbForm.reset();
    form.reset();
    SetUSBTimyDevice(nullptr);
    CurrentDataFolder.clear();
    SetTimingScreenShowing(TimingScreen::SingleCourse, false);
    qunsetenv(kSerialPortFolderEnv);
    ClearTestClock();
  }
  // The hub as the main window starts it with a LAN timer of the given type
  // at 127.0.0.1 and the port.
  void StartLANHub(int type, quint16 port) {
    // All LAN settings are put into Defaults before start(), which copies them into the hub; the
    // maps are filled after the timer type is stored.
    Defaults.TimingData.SerialLAN = kConnectLAN;
    Defaults.TimingData.LANTimerIndex = type;
    Defaults.TimingData.LANTimerIP = QStringLiteral("127.0.0.1");
    Defaults.TimingData.LANTimerPort = port;
    SetDefaultInputMaps(Defaults.TimingData);
    start();
  }
  void start() {
    form = StartTestHub();
    form->LANUSBTimer->stop();  // tests call the handler themselves
  }
  QTemporaryDir folder;
  // The Timy outlives the form that is attached to it.
  USBTimySimulator timy;
  // Members are destroyed in reverse order, so these two forms, declared after the Timy, are gone
  // before it.
  std::unique_ptr<TTimingTestForm> form;
  std::unique_ptr<TUSBTimyForm> usbForm;
};

TEST_F(LANUSBHubTest, ALANTimerLineGivesItsImpulse) {
  QTcpServer timer;
  // Port 0 lets the system pick a free port; serverPort() then tells the hub which one it was.
  ASSERT_TRUE(timer.listen(QHostAddress::LocalHost, 0));
  StartLANHub(1, timer.serverPort());
  EXPECT_TRUE(form->TimerLANRadio->isChecked());
  EXPECT_EQ(QStringLiteral("127.0.0.1"), form->LANTimerIPLabel->text());
  form->LANConnectButton->click();
  EXPECT_EQ(QStringLiteral("Connecting..."), form->LANTimerStatusLabel->text());
  // The two ends learn of the connection separately, so the server's side and the hub's label are
  // each awaited.
  ASSERT_TRUE(WaitFor([&] { return timer.hasPendingConnections(); }));
  ASSERT_TRUE(WaitFor([&] { return form->LANTimerStatusLabel->text() == QStringLiteral("Connected"); }));
  QTcpSocket* peer = timer.nextPendingConnection();

  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  // Put counts columns from 1. The bib stands at 4, the channel at 14 and the twelve characters of
  // the time at 17 to 28.
  const QString line = TimerLine(31, false).Put(1, "TN").Put(4, "  42").Put(14, " 2").Put(17, "10:00:05.123").Text();
  peer->write(line.toLatin1() + "\r\n");
  peer->flush();
  ASSERT_TRUE(WaitFor([&] {
    // Each round of the wait polls once, because the hub's own timer is stopped and nothing else
    // would take the line.
    form->LANUSBTimerTimer();
    return TimingHub.TimeQueueCount() == 1;
  }));
  int32_t seq = 0, channel = 0, ttime = 0, stime = 0;
  QString bib;
  int64_t micro = 0;
  ASSERT_TRUE(form->TimeAvailable(1, seq, channel, ttime, stime, bib, micro));
  EXPECT_EQ(2, channel);
  // Milliseconds since midnight: 10 hours are 36,000,000 and 5.123 seconds add 5,123. The bib
  // arrives without its leading blanks.
  EXPECT_EQ(36'005'123, ttime);
  EXPECT_EQ(QStringLiteral("42"), bib);

  // The CP 540's printer is reached over the same connection.
  SettingsControls.TimerPrinterChecked = true;
  form->SendToPrinter(QStringLiteral("Bib 42"));
  ASSERT_TRUE(WaitFor([&] { return peer->bytesAvailable() > 0; }));
  // The text is sent with "#PL " in front and a tab as its end.
  EXPECT_EQ(QByteArray("#PL Bib 42\t"), peer->readAll());

  // Choosing the serial connection drops the LAN connection.
  form->TimerSerialRadio->click();
  EXPECT_EQ(QStringLiteral("Not Connected"), form->LANTimerStatusLabel->text());
  // The label changes at once, but the other end hears of the closing only through the event loop.
  ASSERT_TRUE(WaitFor([&] { return peer->state() != QAbstractSocket::ConnectedState; }));
}

// The timer's link drops in the middle of a line and the operator connects
// again: the complete lines before the drop are timed, the half line is
// logged and dropped, and the next connection's first line is read whole.
TEST_F(LANUSBHubTest, AHalfLineOfADroppedConnectionNeverJoinsTheNextConnectionsFirstLine) {
  QTcpServer timer;
  ASSERT_TRUE(timer.listen(QHostAddress::LocalHost, 0));
  StartLANHub(1, timer.serverPort());
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  // Builds a line that always has channel 2, so only the bib and the time differ between the
  // lines.
  const auto line = [](const char* bib, const char* time) {
    return TimerLine(31, false).Put(1, "TN").Put(4, bib).Put(14, " 2").Put(17, time).Text().toLatin1();
  };
  struct Case {
    const char* what;
    bool pollBeforeTheDrop;  // the half line already waits in the hub
  } cases[] = {{"half line still in the connection", false}, {"half line already taken by a poll", true}};
  // Kept outside the loop so that no time occurs twice: the first case uses minutes 01 to 03, the
  // second 04 to 06.
  int minute = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimingHub.TimeQueueClear();
    ErrorLogText.clear();
    const auto at = [&] { return QStringLiteral("10:%1:05.123").arg(++minute, 2, 10, QLatin1Char('0')).toLatin1(); };
    const QByteArray before = line("  41", at().constData());
    // 25 characters are the 16 columns before the time and 9 of its 12 characters, for example
    // "10:02:05.", with no line end.
    const QByteArray cut = line("  43", at().constData()).left(25);  // "...10:0m:05."
    const QByteArray after = line("  44", at().constData());

    form->LANConnectButton->click();
    ASSERT_TRUE(WaitFor([&] { return timer.hasPendingConnections(); }));
    ASSERT_TRUE(WaitFor([&] { return form->LANTimerStatusLabel->text() == QStringLiteral("Connected"); }));
    QTcpSocket* first = timer.nextPendingConnection();
    first->write(before + "\r\n" + cut);
    first->flush();
    if (c.pollBeforeTheDrop) {
      ASSERT_TRUE(WaitFor([&] {
        form->LANUSBTimerTimer();
        return TimingHub.TimeQueueCount() == 1;
      }));
    }
    // Qt sends what is still waiting to be written before it closes, so the half line does reach
    // the hub.
    first->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return form->LANTimerStatusLabel->text() == QStringLiteral("Not Connected"); }));

    // Connected again before the next poll.
    form->LANConnectButton->click();
    // No poll runs between the drop and this connection, so the next poll has to deal with the old
    // half line and the new data together.
    ASSERT_TRUE(WaitFor([&] { return timer.hasPendingConnections(); }));
    ASSERT_TRUE(WaitFor([&] { return form->LANTimerStatusLabel->text() == QStringLiteral("Connected"); }));
    QTcpSocket* second = timer.nextPendingConnection();
    second->write(after + "\r\n");
    second->flush();
    ASSERT_TRUE(WaitFor([&] {
      form->LANUSBTimerTimer();
      // At least two, not exactly two: a surplus impulse ends the wait as well and then shows up
      // in the list of bibs.
      return TimingHub.TimeQueueCount() >= 2;
    }));
    // Further polls give a late impulse or a second log entry the chance to appear before the
    // counts are checked.
    for (int i = 0; i < 5; ++i) form->LANUSBTimerTimer();

    QStringList bibs;
    int32_t seq = 0, channel = 0, ttime = 0, stime = 0;
    QString bib;
    int64_t micro = 0;
    while (form->TimeAvailable(1, seq, channel, ttime, stime, bib, micro)) bibs << bib;
    // Bib 43 belongs to the half line and must be missing. The 44 shows that the line after the
    // drop was read from its beginning.
    EXPECT_EQ((QStringList{QStringLiteral("41"), QStringLiteral("44")}), bibs);
    EXPECT_EQ(1, ErrorLogText.count(QStringLiteral("LAN timer"))) << ErrorLogText.toStdString();
    EXPECT_TRUE(ErrorLogText.contains(QString::fromLatin1(cut))) << ErrorLogText.toStdString();
    second->close();
    // The next case clicks Connect again, so it has to start from a hub that is no longer
    // connected.
    ASSERT_TRUE(WaitFor([&] { return form->LANTimerStatusLabel->text() == QStringLiteral("Not Connected"); }));
    form->LANUSBTimerTimer();
  }
}

TEST_F(LANUSBHubTest, ARefusedPortShowsNotConnectedAfterFiveTries) {
  const quint16 port = RefusingLocalPort();
  // The helper reports failure as 0, and the test would prove nothing with that port.
  ASSERT_NE(0, port);
  StartLANHub(1, port);
  form->LANTimerClient->ConnectTimeoutMs = 2000;
  form->LANConnectButtonClick();
  EXPECT_EQ(QStringLiteral("Connecting..."), form->LANTimerStatusLabel->text());
  ASSERT_TRUE(WaitFor([&] { return form->LANTimerStatusLabel->text() == QStringLiteral("Not Connected"); }));
  // The wait above ends at the first "Not Connected", so five tries at this point show that the
  // label was not given up after an earlier failure.
  EXPECT_EQ(5, form->LANTimerClient->Tries());
}

TEST_F(LANUSBHubTest, TheIPAddressIsCheckedBeforeItIsTaken) {
  // Nothing has to listen on this port, since the test never connects.
  StartLANHub(1, 7000);
  form->show();
  struct Case {
    const char* typed;
    const char* message;  // nullptr: taken
  } cases[] = {
      {"10.0.0.x", "10.0.0.x\r\rInvalid characters in IP!\r\rMay only contain digits and periods"},
      {"10.0.1", "10.0.1\r\rInvalid format for IP!\r\rmust be nnn.nnn.nnn.nnn"},
      {"10.0.0.1.5", "10.0.0.1.5\r\rInvalid format for IP!\r\rmust be nnn.nnn.nnn.nnn"},
      {" 127.0.0.1 ", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Taken anew for each case: a refused entry must leave the address that was there just before
    // it.
    const QString before = TimingHub.TimingData.LANTimerIP;
    // The input and the message are scripted in the order they appear, before the handler that
    // opens them is called.
    DialogScript::ExpectInput(QStringLiteral("Enter IP Address of Timer"), QString::fromLatin1(c.typed));
    if (c.message) DialogScript::ExpectMessage(QString::fromLatin1(c.message));
    form->ChangeIPButtonClick();
    // The last entry is typed with a blank on either side and must be stored without them.
    EXPECT_EQ(c.message ? before : QStringLiteral("127.0.0.1"), TimingHub.TimingData.LANTimerIP);
    EXPECT_EQ(TimingHub.TimingData.LANTimerIP, form->LANTimerIPLabel->text());
  }
  // Cancel changes nothing.
  DialogScript::ExpectInput(QStringLiteral("Enter IP Address of Timer"), std::nullopt);
  form->ChangeIPButtonClick();
  EXPECT_EQ(QStringLiteral("127.0.0.1"), TimingHub.TimingData.LANTimerIP);
}

TEST_F(LANUSBHubTest, ChangingTheLANTypeWhileConnectingDropsItAndTakesTheRowsDefaults) {
  QTcpServer timer;
  ASSERT_TRUE(timer.listen(QHostAddress::LocalHost, 0));
  StartLANHub(1, timer.serverPort());
  // isVisible() is true only inside a shown window, so without this the later check that the info
  // button appears could not pass.
  form->show();
  form->LANConnectButtonClick();
  ASSERT_EQ(QStringLiteral("Connecting..."), form->LANTimerStatusLabel->text());
  // A value put in by hand, so that the return to the type's own map can be seen.
  TimingHub.TimingData.Mapping.Map[1][1] = 7;
  form->LANTimerType->setCurrentIndex(3);
  form->LANTimerTypeChange();
  EXPECT_EQ(QStringLiteral("Not Connected"), form->LANTimerStatusLabel->text());
  EXPECT_EQ(3, TimingHub.TimingData.LANTimerIndex);
  EXPECT_EQ(LANTimerTypes[3].IP, TimingHub.TimingData.LANTimerIP);
  EXPECT_EQ(LANTimerTypes[3].Port, TimingHub.TimingData.LANTimerPort);
  EXPECT_EQ(LANTimerTypes[3].SingleMap[1], TimingHub.TimingData.Mapping.Map[1][1]);
  EXPECT_FALSE(form->LANInfoButton->isVisible());
  form->LANTimerType->setCurrentIndex(1);
  form->LANTimerTypeChange();
  EXPECT_TRUE(form->LANInfoButton->isVisible());
  // Only the beginning of the help text is compared.
  DialogScript::ExpectMessagePrefix(QStringLiteral("TAG Heuer CP 540/545 on a LAN:"));
  form->LANInfoButton->click();
  // Nothing reconnects by itself.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  // The loop above lets queued events run, so a connection attempt left over from before the
  // change would show here.
  EXPECT_EQ(QStringLiteral("Not Connected"), form->LANTimerStatusLabel->text());
}

TEST_F(LANUSBHubTest, TheUSBTimyReconnectsByItselfAndItsTimyLinesGiveNoImpulse) {
  // The simulator is registered before the hub and the USB form are made, because the form already
  // reports "Init done" when it has been built.
  SetUSBTimyDevice(&timy);
  Defaults.TimingData.SerialLAN = kConnectUSB;
  Defaults.TimingData.USBTimerIndex = 1;
  SetDefaultInputMaps(Defaults.TimingData);
  start();
  usbForm = std::make_unique<TUSBTimyForm>();
  // The global pointer is set by hand, as the test creates the form itself.
  USBTimyForm = usbForm.get();
  EXPECT_TRUE(usbForm->Messages->toPlainText().contains(QStringLiteral("Init done")));
  EXPECT_FALSE(usbForm->Open->isEnabled());
  EXPECT_TRUE(form->USBTimyControlButton->isVisibleTo(form.get()));
  EXPECT_TRUE(form->TIMY3GuideButton->isVisibleTo(form.get()));
  form->LANUSBTimerTimer();
  EXPECT_EQ(QStringLiteral("ALGE Timy Status : not connected"), form->USBTimyStatusLabel->text());

  timy.PlugIn();
  EXPECT_EQ(QStringLiteral("Timy1"), usbForm->ComboBox1->currentText());
  EXPECT_TRUE(usbForm->Open->isEnabled());
  // Plugging in only lists the Timy and enables Open; it is this tick of the hub that opens the
  // connection.
  form->LANUSBTimerTimer();
  EXPECT_TRUE(timy.Connected);
  EXPECT_EQ(QStringLiteral("ALGE Timy Status : connected"), form->USBTimyStatusLabel->text());
  EXPECT_TRUE(usbForm->Close->isEnabled());
  EXPECT_FALSE(usbForm->Open->isEnabled());

  timy.Input(QStringLiteral("TIMY: 3 V1.2 something long"));
  EXPECT_TRUE(usbForm->USBInput->toPlainText().contains(QStringLiteral("TIMY: 3")));
  // The line is shown in the memo, but the sequence number stays at 0 because no impulse was made
  // of it.
  EXPECT_EQ(0, TimingHub.TimeSequence);
  timy.Input(TimerLine(24, false).Put(3, "0012").Put(8, "c0").Put(12, "10:00:05.12").Text() + QStringLiteral("ABCD"));
  EXPECT_EQ(1, TimingHub.TimeSequence);
  // The line carries two decimals and the grid shows three, so .12 becomes .120.
  EXPECT_EQ(QStringLiteral("10:00:05.120"), TimingHub.TimesGrid.Cell(tgFromTimer, 1));

  // The USB memo keeps the newest 30 lines.
  for (int i = 0; i < 40; ++i) timy.Input(QStringLiteral("TIMY line %1").arg(i));
  EXPECT_EQ(30, usbForm->USBInput->document()->blockCount());
  EXPECT_TRUE(usbForm->USBInput->toPlainText().endsWith(QStringLiteral("TIMY line 39")));

  usbForm->CommandEdit->setText(QStringLiteral("NSF?"));
  usbForm->WithCR->setChecked(true);
  usbForm->SendCommandClick();
  ASSERT_EQ(1, timy.Sent.size());
  // The doubled backslash matters: the device gets a backslash and the letter r, six bytes in all,
  // not a carriage return.
  EXPECT_EQ(QByteArray("NSF?\\r"), timy.Sent.first());

  // Pulled out: not connected; plugged in again: back within a tick.
  timy.Pull();
  // The label changes on the unplugging itself, without a tick, whereas the reconnection below
  // needs one.
  EXPECT_EQ(QStringLiteral("ALGE Timy Status : not connected"), form->USBTimyStatusLabel->text());
  timy.PlugIn();
  form->LANUSBTimerTimer();
  EXPECT_TRUE(timy.Connected);
  // Close stops the hub's reopening.
  form->LANUSBTimer->start();
  usbForm->CloseClick();
  // The timer was started just above, since the fixture had stopped it and the check would
  // otherwise pass without CloseClick doing anything.
  EXPECT_FALSE(form->LANUSBTimer->isActive());
  EXPECT_FALSE(timy.Connected);
}
}  // namespace
