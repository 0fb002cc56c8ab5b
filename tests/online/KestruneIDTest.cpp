/*
 * Checks how EnsureInstallationID finds or creates the number kept under "ID" in the Maker
 * settings, and how LogException builds its text. The global InstallationID holds the number while
 * the program runs; setting it to 0 stands for a new start, after which the stored value has to be
 * read again. A missing value brings a message, an unusable one is replaced without it, and one
 * too large for the type is logged as well.
 */
#include <gtest/gtest.h>

#include "online/KestruneID.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "support/DialogScript.h"

namespace {
class InstallationIDTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This removes the value but not necessarily its key, which is why the first test has to allow
    // for two different messages.
    RemoveSetting(SettingsScope::Maker, QStringLiteral("ID"));
    InstallationID = 0;
    ExceptionLogText.clear();
    ExceptionLogCount = 0;
  }
};

TEST_F(InstallationIDTest, IsCreatedOnceAndReadBackOnTheNextStart) {
  if (!SettingsKeyExists(SettingsScope::Maker)) {
    DialogScript::ExpectMessage(QStringLiteral("Error reading from registry: Key does not exist."));
  } else {
    DialogScript::ExpectMessage(QStringLiteral("Registry key exists but \"ID\" value is missing."));
  }
  EnsureInstallationID();
  const int32_t first = InstallationID;
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 99'999'999);
  EXPECT_EQ(QString::number(first), ReadSetting(SettingsScope::Maker, QStringLiteral("ID")).toString());

  InstallationID = 0;
  EnsureInstallationID();  // no message, same ID
  EXPECT_EQ(first, InstallationID);
}

TEST_F(InstallationIDTest, AValueThatIsNoPositiveIntegerIsReplacedSilently) {
  // Each text fails as a positive integer, " 12x" because of its trailing letter. The new number
  // must also be written back, or the next start would meet the bad value again.
  for (const char* stored : {"abc", "0", "-5", " 12x"}) {
    ASSERT_TRUE(WriteSetting(SettingsScope::Maker, QStringLiteral("ID"), QString::fromLatin1(stored)));
    InstallationID = 0;
    EnsureInstallationID();
    EXPECT_GT(InstallationID, 0) << stored;
    EXPECT_EQ(QString::number(InstallationID), ReadSetting(SettingsScope::Maker, QStringLiteral("ID")).toString());
  }
  EXPECT_EQ(0, ExceptionLogCount);
}

TEST_F(InstallationIDTest, AnElevenDigitValueIsLoggedAndReplaced) {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(9, 8, 7)));
  // 12345678901 is above 2147483647, the largest 32-bit value, so it overflows instead of merely
  // failing to parse, and that path writes to the exception log.
  ASSERT_TRUE(WriteSetting(SettingsScope::Maker, QStringLiteral("ID"), QStringLiteral("12345678901")));
  EnsureInstallationID();
  EXPECT_GT(InstallationID, 0);
  EXPECT_EQ(1, ExceptionLogCount);
  EXPECT_EQ("KestruneID 1 std::range_error 09:08:07\r", ExceptionLogText.toStdString());
  ClearTestClock();
}

TEST_F(InstallationIDTest, TheSecondLogIsCappedButCounts) {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(9, 8, 7)));
  LogException(QStringLiteral("ZipLookup"), 4, QStringLiteral("EInOutError"), nullptr);
  EXPECT_EQ("ZipLookup 4 EInOutError 09:08:07\r", ExceptionLogText.toStdString());
  // With 5000 characters already there the text does not grow, but the counter still goes from 1
  // to 2.
  ExceptionLogText = QString(5000, QLatin1Char('x'));
  LogException(QStringLiteral("ZipLookup"), 5, QStringLiteral("EInOutError"), nullptr);
  EXPECT_EQ(5000, ExceptionLogText.size());
  EXPECT_EQ(2, ExceptionLogCount);
  ClearTestClock();
}
}  // namespace
