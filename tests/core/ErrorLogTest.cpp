/*
 * Checks the text log kept in memory: each entry is the unit, the location, the message and the
 * time, ended by a carriage return, and is counted in ErrorCount. Log text, counter and on/off
 * switch are globals, so the fixture sets them before each test and clears them after it. A fixed
 * clock makes the times comparable.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ErrorLog.h"
#include "platform/Clock.h"
#include "platform/PlatformErrors.h"

namespace {
class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each entry in these tests therefore ends in 14:02:09.
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(14, 2, 9)));
    ErrorLogText.clear();
    ErrorCount = 0;
    ErrorLogEnabled = true;
  }
  void TearDown() override {
    // Switched off again so that other tests in the same program do not fill the log.
    ErrorLogEnabled = false;
    ErrorLogText.clear();
    ErrorCount = 0;
    ClearTestClock();
  }
};

TEST_F(ErrorLogTest, WritesUnitLocationMessageAndTime) {
  WriteErrorLog(QStringLiteral("GeneralLib"), 1578, QStringLiteral("EAccessViolation"));
  EXPECT_EQ("GeneralLib 1578 EAccessViolation 14:02:09\r", ErrorLogText.toStdString());
  EXPECT_EQ(1, ErrorCount);
}

TEST_F(ErrorLogTest, NothingHappensWhileLoggingIsOff) {
  ErrorLogEnabled = false;
  WriteErrorLog(QStringLiteral("Lib"), 1, QStringLiteral("X"));
  EXPECT_EQ(0, ErrorCount);
  EXPECT_TRUE(ErrorLogText.isEmpty());
}

TEST_F(ErrorLogTest, StopsGrowingAtTheCapButKeepsCounting) {
  // The log is still below its cap at 4990 characters, so the 55 characters of the first entry go
  // in whole and make 5045. The second entry adds no text but still counts.
  ErrorLogText = QString(4990, QLatin1Char('x'));
  WriteErrorLog(QStringLiteral("Main"), 3471, QStringLiteral(" Global Exception!!! std::bad_alloc"));
  const QString entry = QStringLiteral("Main 3471  Global Exception!!! std::bad_alloc 14:02:09\r");
  EXPECT_EQ(4990 + entry.size(), ErrorLogText.size());  // one entry may cross the cap
  EXPECT_TRUE(ErrorLogText.endsWith(entry));
  WriteErrorLog(QStringLiteral("Main"), 3471, QStringLiteral("again"));
  EXPECT_EQ(4990 + entry.size(), ErrorLogText.size());
  EXPECT_EQ(2, ErrorCount);
}

TEST_F(ErrorLogTest, KeepsTheFirstFiveLinesOfAStackTrace) {
  // The trace has eight lines. The five kept follow the entry's own carriage return, and one more
  // closes them.
  CaughtError err{QStringLiteral("EConvertError"), QString(),
                  QStringLiteral("l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8")};
  WriteErrorLog(QStringLiteral("Lib"), 7, QStringLiteral("EConvertError"), &err);
  EXPECT_EQ("Lib 7 EConvertError 14:02:09\rl1\r\nl2\r\nl3\r\nl4\r\nl5\r\n\r", ErrorLogText.toStdString());
}

TEST_F(ErrorLogTest, CaughtExceptionsCarryTheirClassName) {
  try {
    throw std::out_of_range("index");
  } catch (...) {
    LogCurrentException(QStringLiteral("Sort"), 12);
  }
  try {
    // A thrown int has no exception class to name, so the entry says just "Exception".
    throw 42;
  } catch (...) {
    LogCurrentException(QStringLiteral("Sort"), 13);
  }
  EXPECT_EQ("Sort 12 std::out_of_range 14:02:09\rSort 13 Exception 14:02:09\r", ErrorLogText.toStdString());
  EXPECT_EQ(2, ErrorCount);
}

// The serial port directory and the other platform routines cannot see the
// log; what they catch must still reach it, from the first port lookup on,
// before the program block has opened the log.
TEST_F(ErrorLogTest, ErrorsThePlatformCatchesLandInTheLogAsTheirOwn) {
  try {
    throw std::length_error("ports");
  } catch (...) {
    // The call must stand inside the catch block, because it is given no error and has to look up
    // the current one.
    ReportPlatformError(QStringLiteral("SerialPorts"), 2);
  }
  EXPECT_EQ("SerialPorts 2 std::length_error 14:02:09\r", ErrorLogText.toStdString());
  EXPECT_EQ(1, ErrorCount);
}

TEST_F(ErrorLogTest, OpeningLineCarriesTheStartTime) {
  InitErrorLog();
  EXPECT_EQ("Opening software at 14:02:09\r", OpeningLine.toStdString());
}
}  // namespace
