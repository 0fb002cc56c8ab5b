// Daktronics frames as the display receives them, and the series pager.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "devices/DakDriver.h"
#include "platform/Clock.h"

namespace {

class DakDriverTest : public ::testing::Test {
 public:
  void SetUp() override {
    DakDriver = TDakDriver{};
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(14, 5, 9)));
  }
  void TearDown() override {
    ClearTestClock();
    DakDriver = TDakDriver{};
  }
  // Serial port i open with the given free buffer; frames land in serial[i].
  void OpenSerial(int i, int64_t free = 4096) {
    DakDriver.Serial[i].IsOpen = [] { return true; };
    DakDriver.Serial[i].FreeWriteBuffer = [free] { return free; };
    DakDriver.Serial[i].Write = [this, i](const QByteArray& b) { serial[i] << b; };
  }
  void CheckUdp(int i) {
    DakDriver.UDPChecked[i] = true;
    DakDriver.UDPSend[i] = [this, i](const QByteArray& b) { udp[i] << b; };
  }
  std::array<QList<QByteArray>, 4> serial, udp;
};

TEST_F(DakDriverTest, FrameOutsideOneToNineGoesOutAsFrameOneWithTheTimePrefix) {
  OpenSerial(1);
  DakDriver.DisplayType = dtTime;
  DakDriver.SendToDak(12, QStringLiteral("X"));
  ASSERT_EQ(serial[1].size(), 1);
  const QByteArray f = serial[1][0];
  EXPECT_EQ(f.size(), 229);
  EXPECT_EQ(f.left(8), QByteArray("\r001    "));
  EXPECT_EQ(f.mid(8, 11), QByteArray("14:05:09  X"));
  EXPECT_EQ(f.mid(19, 209), QByteArray(209, ' '));
  EXPECT_EQ(f.back(), '\r');
  EXPECT_EQ(DakDriver.MemoLine4, QStringLiteral(">>14:05:09  X"));
  EXPECT_EQ(DakDriver.MemoLine5, QStringLiteral("  Sent to RTD frame: 1"));
  // "Blank (1)" sends the text as it is.
  DakDriver.DisplayType = dtBlank;
  DakDriver.DakTimerTimer();
  EXPECT_EQ(serial[1].back(), QByteArray("\r001") + QByteArray(224, ' ') + "\r");
}

TEST_F(DakDriverTest, NoOutputShowsTheNoteAndSendsNothing) {
  DakDriver.SendToDak(3, QStringLiteral("X"));
  EXPECT_EQ(DakDriver.MemoLine4, QStringLiteral(">>"));
  EXPECT_EQ(DakDriver.MemoLine5, QStringLiteral("Serial Port to Dak not Active"));
  // Only the second port open: it gets the frame; a full first port is skipped.
  OpenSerial(2);
  DakDriver.SendToDak(3, QStringLiteral("X"));
  EXPECT_EQ(serial[2].size(), 1);
  OpenSerial(1, 250);
  DakDriver.SendToDak(3, QStringLiteral("X"));
  EXPECT_TRUE(serial[1].isEmpty());
  EXPECT_EQ(serial[2].size(), 2);
}

TEST_F(DakDriverTest, UdpTargetsCountTheirOwnSequenceDigits) {
  CheckUdp(1);
  CheckUdp(3);
  DakDriver.DisplayType = dtBlank;
  for (int n = 0; n < 11; ++n) DakDriver.SendToDak(4, QString(300, QLatin1Char('a')) + QChar(0x00E9));
  ASSERT_EQ(udp[1].size(), 11);
  EXPECT_EQ(udp[1][0].size(), 289);
  EXPECT_EQ(udp[3][0].size(), 290);
  EXPECT_EQ(udp[1][0].left(8), QByteArray("\r004    "));
  EXPECT_EQ(udp[3][0].left(9), QByteArray("\r0004    "));
  EXPECT_EQ(udp[1][9].mid(1, 1), QByteArray("9"));
  EXPECT_EQ(udp[1][10].mid(1, 1), QByteArray("0"));
  EXPECT_EQ(udp[1][0].mid(8, 280), QByteArray(280, 'a'));
  EXPECT_EQ(DakDriver.UDPChangeFlag[2], 0);
  // Text beyond the 7-bit range becomes "?".
  EXPECT_EQ(DakUdpFrame(0, 1, QStringLiteral("\u00e9"), false).mid(8, 1), QByteArray("?"));
  // A serial port gets 220 characters.
  EXPECT_EQ(DakSerialFrame(1, QString(300, QLatin1Char('b'))).mid(8, 221), QByteArray(220, 'b') + "\r");
  // A character outside the code page (an emoji, two UTF-16 units) is one
  // "?" and the frames keep their lengths.
  const QString name = QStringLiteral("Ann \U0001F600 Berg");
  const QByteArray serial = DakSerialFrame(1, name);
  EXPECT_EQ(serial.size(), 229);
  EXPECT_EQ(serial.mid(8, 11), QByteArray("Ann ? Berg "));
  EXPECT_EQ(DakSerialFrame(1, QStringLiteral("Ann Berg")).size(), 229);
  const QByteArray udp = DakUdpFrame(0, 1, name, false);
  EXPECT_EQ(udp.size(), 289);
  EXPECT_EQ(udp.mid(8, 11), QByteArray("Ann ? Berg "));
  EXPECT_EQ(DakUdpFrame(0, 1, name, true).size(), 290);
}

TEST_F(DakDriverTest, SeriesOfThreePagesAtTenSeconds) {
  OpenSerial(1);
  DakDriver.StartSeries(5);  // no pages: nothing
  EXPECT_EQ(DakDriver.DisplayType, dtTime);
  DakDriver.ClearSeries();
  for (const char* p : {"one", "two", "three"}) DakDriver.AddToSeries(QString::fromLatin1(p));
  EXPECT_EQ(DakDriver.SeriesRowCount(), 4);
  DakDriver.StartSeries(5);
  EXPECT_EQ(DakDriver.DisplayType, dtSeries);
  EXPECT_EQ(DakDriver.SeriesLabel, QStringLiteral("Page 1 of 3 to frame 5"));
  QStringList shown;
  for (int s = 0; s < 40; ++s) {
    AdvanceTestClock(1000);
    DakDriver.DakTimerTimer();
  }
  for (const QByteArray& f : serial[1]) shown << QString::fromLatin1(f.mid(18, 5)).trimmed();
  ASSERT_EQ(shown.size(), 41);
  // Each page every second until ten seconds have passed since it first
  // showed; after page 3 page 1 again.
  EXPECT_EQ(shown.mid(0, 11), QStringList(11, QStringLiteral("one")));
  EXPECT_EQ(shown.mid(11, 11), QStringList(11, QStringLiteral("two")));
  EXPECT_EQ(shown.mid(22, 11), QStringList(11, QStringLiteral("three")));
  EXPECT_EQ(shown[33], QStringLiteral("one"));
  // A click shows that page at once and goes on from there.
  DakDriver.SeriesGridClick(3);
  EXPECT_EQ(DakDriver.CurrentSeriesPage, 3);
  EXPECT_EQ(QString::fromLatin1(serial[1].back().mid(18, 5)), QStringLiteral("three"));
}

TEST_F(DakDriverTest, DisplayTypeAndCustomFrame) {
  EXPECT_EQ(DakDriver.DisplayTypeRadioClick(dtSeries, true), dtTime);
  EXPECT_EQ(DakDriver.DisplayTypeRadioClick(dtTest, true), dtTest);
  EXPECT_EQ(DakDriver.DisplayTypeRadioClick(dtSinglePage, false), dtSinglePage);
  DakDriver.SetCustomFrame(QStringLiteral("12"));
  EXPECT_EQ(DakDriver.CustomFrame, 1);
  DakDriver.SetCustomFrame(QStringLiteral("7"));
  DakDriver.SetCustomText(QStringLiteral("Hello"));
  EXPECT_EQ(DakDriver.MemoLine6, QStringLiteral("  Custom(7)>Hello"));
  CheckUdp(2);
  DakDriver.DisplayType = dtCustom;
  DakDriver.DakTimerTimer();
  EXPECT_EQ(udp[2].value(0).left(4), QByteArray("\r007"));
  DakDriver.DisplayType = dtTest;
  DakDriver.DakTimerTimer();
  EXPECT_EQ(udp[2].value(1).mid(8, 22), QByteArray("14:05:09  Test Message"));
}

}  // namespace
