/*
 * Checks how lines from race timers become times: first the parser alone, then a hub fed by hand,
 * then a TCP client talking to a local server. A fixture test picks the connection and timer type,
 * loads the default input maps, and pushes in bytes, USB lines or simulated Summit records. It
 * reads the outcome from the time queue, the grid or the raw text. Race options, showing screens,
 * the Summit device and the clock are global, so TearDown puts them back. The client works through
 * the Qt event loop, so its tests wait for a condition rather than for a call to return.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "devices/LANTimerClient.h"
#include "devices/LocalTcp.h"
#include "devices/SocatPair.h"
#include "devices/TimerLineParsers.h"
#include "devices/TimerLines.h"
#include "devices/TimingHub.h"
#include "platform/Clock.h"
#include "platform/SummitDevice.h"
#include "core/TimingScreens.h"

namespace {
// 12:00:00 in milliseconds since midnight: 12 * 3600 * 1000.
constexpr int32_t k12h = 43'200'000;

// The LAN timers' lines, as they arrive without their line feed.
QString CP540Line() { return TimerLine(31, false).Put(1, "TN").Put(4, "  42").Put(14, " 2").Put(17, "12:00:00.500").Text(); }
// The code at position 9 comes back as input 1000 plus the code, so 17 gives 1017. With the code
// left blank the sum would be a bare 1000, and the parser refuses the line.
QString CP540NetLine() { return TimerLine(31, false).Put(1, "RR").Put(9, "  17").Put(17, "00:00:59.990").Text(); }
// The nine digits at 22 are hours, minutes, seconds and thousandths: 123456789 is 12:34:56.789.
// The digit at 31 is one more decimal, so its 5 adds 500 microseconds, which only MicroTime can
// hold.
QString REILine(const char* code, const char* bib = "042") {
  return TimerLine(41, false).Put(6, bib).Put(18, code).Put(22, "123456789").Put(31, "5").Text();
}

// The type decides which layout is tried, so with type 0 even a good CP540 line is refused. For
// type 3 the input code may stand at 18 or at 15: 2550 at 18 gives input 2, 1547 at 15 gives input
// 4. A bib of 0 is read as no bib.
TEST(ParseLANTimerLine, ReadsEachLANTypeFromItsPositions) {
  const int32_t t12345678 = ((12 * 60 + 34) * 60 + 56) * 1000 + 789;
  struct Case {
    const char* name;
    int type;
    QString line;
    bool impulse;
    bool net;
    int32_t input;
    int32_t timeMs;
    QString bib;
    // Stays 0 for the CP540 lines, which end at the millisecond. For REI it is timeMs * 1000 plus
    // the extra digit's share, if the line has one.
    int64_t micro;
  } cases[] = {
      {"CP540 start", 1, CP540Line(), true, false, 2, k12h + 500, QStringLiteral("42"), 0},
      {"CP540 leading LF", 1, QStringLiteral("\n") + CP540Line(), true, false, 2, k12h + 500, QStringLiteral("42"), 0},
      {"CP540 input 12", 1, TimerLine(31, false).Put(1, "TN").Put(14, "12").Put(17, "12:00:00.500").Text(), true, false,
       12, k12h + 500, QString(), 0},
      {"CP540 input 0", 1, TimerLine(31, false).Put(1, "TN").Put(14, " 0").Put(17, "12:00:00.500").Text(), false, false, 0, 0, QString(), 0},
      {"CP540 not TN", 1, TimerLine(31, false).Put(1, "TX").Put(14, " 2").Put(17, "12:00:00.500").Text(), false, false, 0, 0, QString(), 0},
      {"CP540 net time", 2, CP540NetLine(), true, true, 1017, 59'990, QString(), 0},
      {"CP540 net code 1000", 2, TimerLine(31, false).Put(1, "RR").Put(17, "00:00:59.990").Text(), false, false, 0, 0, QString(), 0},
      {"REI by L-23", 3, REILine("2550"), true, false, 2, t12345678, QStringLiteral("42"), int64_t(t12345678) * 1000 + 500},
      {"REI no bib", 3, REILine("0000", "  0"), true, false, 1, t12345678, QString(), int64_t(t12345678) * 1000 + 500},
      {"REI by L-26", 3, TimerLine(41, false).Put(15, "1547").Put(22, "123456789").Text(), true, false, 4, t12345678,
       QString(), int64_t(t12345678) * 1000},
      {"REI unknown code", 3, REILine("9999"), false, false, 0, 0, QString(), 0},
      {"too short", 1, QStringLiteral("TN 1"), false, false, 0, 0, QString(), 0},
      {"no LAN timer", 0, CP540Line(), false, false, 0, 0, QString(), 0},
  };
  ErrorLogEnabled = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParsedImpulse p;
    ASSERT_EQ(c.impulse, ParseLANTimerLine(c.line, c.type, TimerParseOptions{}, p));
    // For a refused line the remaining columns of the table are fillers, so nothing in p is
    // compared.
    if (!c.impulse) continue;
    EXPECT_EQ(c.net, p.NetTime);
    EXPECT_EQ(c.input, p.Input);
    EXPECT_EQ(c.timeMs, p.TimeMs);
    EXPECT_EQ(c.bib, p.Bib);
    EXPECT_EQ(c.micro, p.MicroTime);
  }
}

class LANUSBTimersTest : public ::testing::Test {
 protected:
  // The hub is built after the globals are reset, and its timing data then gets the defaults.
  // Tests change single fields from there.
  void SetUp() override {
    SetTestClock(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    SettingsControls = SettingsControlsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeSingle;
    hub = std::make_unique<TTimingHub>();
    InitTimingData(hub->TimingData);
  }
  // The Summit simulator is a local of the test that uses it, so the global device pointer has to
  // be dropped here before another test runs.
  void TearDown() override {
    RaceOptions = RaceOptionsType{};
    SetTimingScreenShowing(TimingScreen::SingleCourse, false);
    SetTimingScreenShowing(TimingScreen::DualCourse, false);
    SetSummitDevice(nullptr);
    ClearTestClock();
  }
  // The connection and type go in first because the default input maps are worked out from the
  // same timing data.
  void UseLAN(int type) {
    hub->TimingData.SerialLAN = kConnectLAN;
    hub->TimingData.LANTimerIndex = type;
    SetDefaultInputMaps(hub->TimingData);
  }
  std::unique_ptr<TTimingHub> hub;
};

TEST_F(LANUSBTimersTest, LANBytesGiveTheImpulseOnceTheLineFeedCame) {
  UseLAN(1);
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  // A cut after ten bytes lies inside the line, so the first call must keep its part and queue
  // nothing. The second call brings the rest with the line feed and completes one time.
  const QByteArray bytes = CP540Line().toLatin1() + "\r\n";
  hub->ReceiveLANTimerData(bytes.left(10));
  EXPECT_EQ(0, hub->TimeQueueCount());
  hub->ReceiveLANTimerData(bytes.mid(10));
  ASSERT_EQ(1, hub->TimeQueueCount());
  int32_t channel = 0, ttime = 0, stime = 0, seq = 0;
  QString bib;
  int64_t micro = 0;
  ASSERT_TRUE(hub->TimeAvailable(1, seq, channel, ttime, stime, bib, micro));
  // With the single-course screen showing and input 2 on the line, the channel comes from row 1 of
  // the map.
  EXPECT_EQ(hub->TimingData.Mapping.Map[1][2], channel);
  EXPECT_EQ(k12h + 500, ttime);
  EXPECT_EQ(QStringLiteral("42"), bib);
  // The raw text keeps the carriage return and line feed, and the cut between the two calls leaves
  // no trace in it.
  EXPECT_EQ(CP540Line() + QStringLiteral("\r\n"), hub->RawDataText);
}

TEST_F(LANUSBTimersTest, LANNetTimesGoToTheGridWithTheirCode) {
  UseLAN(2);
  hub->ReceiveLANTimerData(CP540NetLine().toLatin1() + "\n");
  // A net time has no real input, so the input cell shows E and the code without its 1000, while
  // the bib cell keeps the full 1017. The zero hours and minutes are dropped from the time.
  EXPECT_EQ(QStringLiteral("E17"), hub->TimesGrid.Cell(tgInput, 1));
  EXPECT_EQ(QStringLiteral("59.990"), hub->TimesGrid.Cell(tgFromTimer, 1));
  EXPECT_EQ(QStringLiteral("1017"), hub->TimesGrid.Cell(tgBib, 1));
}

TEST_F(LANUSBTimersTest, USBTimyLinesByTheirPositions) {
  hub->TimingData.SerialLAN = kConnectUSB;
  hub->TimingData.USBTimerIndex = 1;
  SetDefaultInputMaps(hub->TimingData);
  // The Timy's line, then the four characters the USB line ends with.
  const auto usb = [](const char* channel, const char* time) {
    return TimerLine(24, false).Put(3, "0012").Put(8, channel).Put(12, time).Text() + QStringLiteral("ABCD");
  };
  // Channel numbers start at 0 and inputs at 1, so c1 is input 2. The hundredths on the line are
  // shown with a third decimal.
  hub->USBTimyTimeReceived(usb("c1", "12:00:00.50"));
  EXPECT_EQ(QStringLiteral("12:00:00.500"), hub->TimesGrid.Cell(tgFromTimer, 1));
  EXPECT_EQ(QStringLiteral("2 / ") + QString::number(hub->TimingData.Mapping.Map[2][2]),
            hub->TimesGrid.Cell(tgInput, 1));
  // Input 8 (c7) feeds no channel of the USB Timy's default dual map.
  EXPECT_EQ(0, hub->TimingData.Mapping.Map[2][8]);
  // The dual screen has to be showing here: the queue must stay empty because input 8 maps to
  // channel 0, not because no screen takes times.
  SetTimingScreenShowing(TimingScreen::DualCourse, true);
  hub->USBTimyTimeReceived(usb("c7", "12:00:01.50"));
  EXPECT_EQ(0, hub->TimeQueueCount());
  SetTimingScreenShowing(TimingScreen::DualCourse, false);
  // Lines that are not times: too short, no point, a "T" line, input above 8.
  for (const QString& s : {QStringLiteral("0012 c1 1ABCD"), usb("c1", "12:00:00 50"), usb("cT", "12:00:00.50"),
                           usb("c8", "12:00:00.50")}) {
    SCOPED_TRACE(s.toStdString());
    // TimeSequence moves on with an accepted time, so an unchanged value shows that the line was
    // refused. c8 would be input 9, one above the limit.
    const int before = hub->TimeSequence;
    hub->USBTimyTimeReceived(s);
    EXPECT_EQ(before, hub->TimeSequence);
  }
}

TEST_F(LANUSBTimersTest, SummitRecordsByDeviceAndInput) {
  SummitSimulator sim;
  SetSummitDevice(&sim);
  hub->TimingData.Index = 19;
  SetDefaultInputMaps(hub->TimingData);
  // Each poll, and each CheckKeyPads call, takes one record from the front, so the order of these
  // four fixes what the calls below see. The x after the time stands outside the field and does
  // not show up in the grid or raw text.
  sim.Records << SummitSimulator::Record(1, 2, QStringLiteral("12:00:00.500x"))
              << SummitSimulator::Record(2, 5, QStringLiteral("12:00:01.000x"))
              << SummitSimulator::Record(3, 1, QStringLiteral("12:00:02.000x"))
              << SummitSimulator::Record(1, 1, QStringLiteral("garbagex"));
  hub->PollSummitTimers();
  EXPECT_EQ(QStringLiteral("12:00:00.500"), hub->TimesGrid.Cell(tgFromTimer, 1));
  EXPECT_EQ(QStringLiteral("Device 1 Input 2 at 12:00:00.500\r\n"), hub->RawDataText);
  // Device 2 has four inputs: no impulse, but the raw line shows.
  const int seq = hub->TimeSequence;
  hub->PollSummitTimers();
  EXPECT_EQ(seq, hub->TimeSequence);
  EXPECT_TRUE(hub->RawDataText.endsWith(QStringLiteral("Device 2 Input 5 at 12:00:01.000\r\n")));
  // Device 3's input 1 is input 13.
  int32_t device = 0, input = 0, t = 0;
  // CheckKeyPads reports device and input as the record holds them, 3 and 1, without turning them
  // into an overall input number.
  ASSERT_TRUE(hub->CheckKeyPads(device, input, t));
  EXPECT_EQ(3, device);
  EXPECT_EQ(1, input);
  EXPECT_EQ(k12h + 2000, t);
  // A time that does not read leaves the device at 0: nothing shows.
  const QString raw = hub->RawDataText;
  hub->PollSummitTimers();
  EXPECT_EQ(raw, hub->RawDataText);
  // The poll above used up the unreadable record, so none is left to take.
  EXPECT_FALSE(hub->CheckKeyPads(device, input, t));
}

// ------------------------------------------------------- the TCP connection

TEST(LANTimerClient, ConnectsToATimerOnTheLANAndReadsItsLines) {
  QTcpServer timer;
  // Port 0 lets the system choose a free port, which is then read back with serverPort().
  ASSERT_TRUE(timer.listen(QHostAddress::LocalHost, 0));
  TLANTimerClient client;
  QStringList statuses;
  client.StatusChanged = [&](const QString& s) { statuses << s; };
  client.Host = QStringLiteral("127.0.0.1");
  client.Port = timer.serverPort();
  client.Connect();
  // Connect only starts the attempt; the connection is made later, while WaitFor runs the event
  // loop.
  EXPECT_EQ(TLANTimerClient::kConnecting, client.Status());
  ASSERT_TRUE(WaitFor([&] { return client.Connected() && timer.hasPendingConnections(); }));
  EXPECT_EQ((QStringList{TLANTimerClient::kConnecting, TLANTimerClient::kConnected}), statuses);
  EXPECT_EQ(1, client.Tries());
  // The socket belongs to the server object and goes away with it, so it is not deleted here.
  QTcpSocket* peer = timer.nextPendingConnection();
  peer->write(CP540Line().toLatin1() + "\r\n");
  peer->flush();
  QByteArray got;
  // TCP keeps no line limits and TakeReceived empties the buffer, so the pieces are added up until
  // the line feed is there.
  ASSERT_TRUE(WaitFor([&] {
    got += client.TakeReceived();
    return got.endsWith('\n');
  }));
  EXPECT_EQ(CP540Line().toLatin1() + "\r\n", got);
  // What the program prints goes to the timer.
  client.Write("#PL x\t");
  ASSERT_TRUE(WaitFor([&] { return peer->bytesAvailable() >= 6; }));
  EXPECT_EQ(QByteArray("#PL x\t"), peer->readAll());
  // The timer goes away: "Not Connected", and nothing reconnects.
  peer->close();
  ASSERT_TRUE(WaitFor([&] { return client.Status() == TLANTimerClient::kNotConnected; }));
  EXPECT_FALSE(client.Connected());
}

// A time the timer sent just before the line went down is still taken.
TEST(LANTimerClient, ALineSentJustBeforeTheTimerWentAwayIsStillTaken) {
  QTcpServer timer;
  ASSERT_TRUE(timer.listen(QHostAddress::LocalHost, 0));
  TLANTimerClient client;
  client.Host = QStringLiteral("127.0.0.1");
  client.Port = timer.serverPort();
  client.Connect();
  ASSERT_TRUE(WaitFor([&] { return client.Connected() && timer.hasPendingConnections(); }));
  QTcpSocket* peer = timer.nextPendingConnection();
  peer->write(CP540Line().toLatin1() + "\r\n");
  peer->flush();
  // disconnectFromHost sends what is still waiting to be written before it closes, so the line
  // does go out ahead of the end.
  peer->disconnectFromHost();
  ASSERT_TRUE(WaitFor([&] { return client.Status() == TLANTimerClient::kNotConnected; }));
  // Losing the connection must not empty the buffer. The second call shows that bytes are handed
  // over once.
  EXPECT_EQ(CP540Line().toLatin1() + "\r\n", client.TakeReceived());
  EXPECT_TRUE(client.TakeReceived().isEmpty());
}

// Each connection's last bytes come on their own, marked as its end, so a
// cut line cannot run on into the next connection; a connection that ended
// with everything taken is still marked.
TEST(LANTimerClient, EachEndedConnectionIsHandedOverOnItsOwn) {
  QTcpServer timer;
  ASSERT_TRUE(timer.listen(QHostAddress::LocalHost, 0));
  TLANTimerClient client;
  client.Host = QStringLiteral("127.0.0.1");
  client.Port = timer.serverPort();
  // A gtest ASSERT can't be used in a lambda that returns a value, so a failed wait gives nullptr
  // and the caller asserts.
  const auto connectPeer = [&]() -> QTcpSocket* {
    client.Connect();
    if (!WaitFor([&] { return client.Connected() && timer.hasPendingConnections(); })) return nullptr;
    return timer.nextPendingConnection();
  };
  QTcpSocket* first = connectPeer();
  ASSERT_NE(nullptr, first);
  first->write("TN one\r\nTN ha");
  first->flush();
  // An empty write buffer only means the system has taken the bytes, not that the client has read
  // them. That is why the check on got accepts any beginning of the text, even an empty one.
  ASSERT_TRUE(WaitFor([&] { return first->bytesToWrite() == 0; }));
  QCoreApplication::processEvents();
  // Connecting again drops the first connection; the second one's bytes
  // wait behind the first one's.
  QTcpSocket* second = connectPeer();
  ASSERT_NE(nullptr, second);
  second->write("TN two\r\n");
  second->flush();
  ASSERT_TRUE(WaitFor([&] { return client.Connected() && second->bytesToWrite() == 0; }));

  bool ended = false;
  QByteArray got = client.TakeReceived(&ended);
  EXPECT_TRUE(ended);
  // What the event loop had read of the first connection before it was dropped.
  EXPECT_TRUE(QByteArray("TN one\r\nTN ha").startsWith(got)) << got.toStdString();
  got.clear();
  // The loop also stops on ended, so a wrongly reported end fails the check below instead of
  // waiting for a line feed.
  ASSERT_TRUE(WaitFor([&] {
    got += client.TakeReceived(&ended);
    return ended || got.endsWith('\n');
  }));
  EXPECT_FALSE(ended);
  EXPECT_EQ(QByteArray("TN two\r\n"), got);

  // Gone with everything taken: the end is still reported, once.
  second->disconnectFromHost();
  ASSERT_TRUE(WaitFor([&] { return client.Status() == TLANTimerClient::kNotConnected; }));
  EXPECT_TRUE(client.TakeReceived(&ended).isEmpty());
  EXPECT_TRUE(ended);
  EXPECT_TRUE(client.TakeReceived(&ended).isEmpty());
  EXPECT_FALSE(ended);
}

TEST(LANTimerClient, ARefusedPortIsNotConnectedAfterFiveTries) {
  // RefusingLocalPort gives 0 when it could not open its probe, and the test cannot run without a
  // port.
  const quint16 port = RefusingLocalPort();
  ASSERT_NE(0, port);
  TLANTimerClient client;
  client.Host = QStringLiteral("127.0.0.1");
  client.Port = port;
  client.ConnectTimeoutMs = 2000;
  client.Connect();
  ASSERT_TRUE(WaitFor([&] { return client.Status() == TLANTimerClient::kNotConnected; }));
  EXPECT_EQ(5, client.Tries());
  EXPECT_FALSE(client.Connected());
}

TEST(LANTimerClient, DisconnectDuringTheTriesStopsThem) {
  const quint16 port = RefusingLocalPort();
  ASSERT_NE(0, port);
  TLANTimerClient client;
  client.Host = QStringLiteral("127.0.0.1");
  client.Port = port;
  client.Connect();
  client.Disconnect();
  EXPECT_EQ(TLANTimerClient::kNotConnected, client.Status());
  // Passes through the event loop give a retry that was still pending the chance to run; it must
  // neither raise the count much nor change the status.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_LE(client.Tries(), 2);
  EXPECT_EQ(TLANTimerClient::kNotConnected, client.Status());
  // Connecting again, twice in a row: one round of five tries, none left over.
  client.Connect();
  client.Connect();
  ASSERT_TRUE(WaitFor([&] { return client.Status() == TLANTimerClient::kNotConnected; }));
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  // The count starts again with a new round and the second Connect replaces the first, so it ends
  // at 5 and not at 10.
  EXPECT_EQ(5, client.Tries());
}
}  // namespace
