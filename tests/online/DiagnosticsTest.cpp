// Diagnostics capture: lines only while capture is on, the first lines once,
// the fields as the capture page takes them.

#include <gtest/gtest.h>

#include <QUrlQuery>

#include "core/Defaults.h"
#include "online/CaptureDiagnostics.h"

// Diagnostics and the capture switch are globals, so both are reset before and after each test;
// otherwise lines or a switch left on would carry over into the next one.
class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Diagnostics.clear();
    SettingsControls.CaptureDiagnostics = false;
  }
  void TearDown() override { SetUp(); }
};

TEST_F(DiagnosticsTest, LinesOnlyWhileCaptureIsOn) {
  AddToDiagnostics(QStringLiteral("off"));
  SaveInitialDiagnostics(QStringLiteral("A"), QString(), QString());
  EXPECT_TRUE(Diagnostics.isEmpty());
  SettingsControls.CaptureDiagnostics = true;
  SaveInitialDiagnostics(QStringLiteral("Cup"), QStringLiteral("Day 1"), QString());
  const QStringList lines = Diagnostics.split(QLatin1Char('\r'));
  // Six lines, each ended by a carriage return, split into seven pieces; the last is the empty
  // text after the final return, checked below as lines[6].
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[0], QStringLiteral("Ver 27.01  Rev 1  Sub Rev 2"));
  EXPECT_EQ(lines[1], QStringLiteral("Header 1: Cup"));
  EXPECT_EQ(lines[2], QStringLiteral("Header 2: Day 1"));
  EXPECT_EQ(lines[3], QStringLiteral("Header 3: "));
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Total memory: "))) << lines[4].toStdString();
  EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Available memory: ")));
  EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" Bytes")));
  EXPECT_EQ(lines[6], QString());
  qint64 total = 0, available = 0;
  PhysicalMemory(total, available);
  EXPECT_GT(total, 0);
  // Switched on again later: nothing is written twice.
  SaveInitialDiagnostics(QStringLiteral("Other"), QString(), QString());
  EXPECT_EQ(Diagnostics.count(QStringLiteral("Header 1")), 1);
  AddToDiagnostics(QStringLiteral("timer line"));
  EXPECT_TRUE(Diagnostics.endsWith(QStringLiteral("timer line\r")));
}

TEST_F(DiagnosticsTest, FieldsAsThePageTakesThem) {
  // The comma turns into a blank and a hyphen, the apostrophes into backticks, so "slow, then"
  // comes out as "slow - then".
  EXPECT_EQ(CleanDiagnosticsField(QStringLiteral("slow, then 'stuck'")), QStringLiteral("slow - then `stuck`"));
  // The comment holds "&data=y" on purpose: sent as it stands, it would open a second data field.
  const QString body = DiagnosticsBody(QStringLiteral("Norrvik"), QStringLiteral("Al"), QStringLiteral("a@b.c"),
                                       QStringLiteral("x&data=y"), QStringLiteral("l1\rl2 100%"));
  ASSERT_TRUE(body.startsWith(QLatin1Char('&')));
  // The body begins with "&", which is cut off before parsing.
  const QUrlQuery q(body.mid(1));
  EXPECT_EQ(q.queryItemValue(QStringLiteral("software"), QUrl::FullyDecoded), QStringLiteral("Norrvik"));
  EXPECT_EQ(q.queryItemValue(QStringLiteral("comment"), QUrl::FullyDecoded), QStringLiteral("x&data=y"));
  // Asking for all values shows that exactly one data field exists, and that the carriage return
  // and the percent sign survive decoding.
  EXPECT_EQ(q.allQueryItemValues(QStringLiteral("data"), QUrl::FullyDecoded),
            QStringList{QStringLiteral("l1\rl2 100%")});
}
