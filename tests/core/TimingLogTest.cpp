// The timing log's pages, course filter, find and page texts, headless.

#include <gtest/gtest.h>

#include "core/RaceOptions.h"
#include "core/TimingLog.h"

namespace {

// The hooks, the course filter, the options and the log are globals, so each test first puts them
// back to their starting state. TearDown clears the filter and the log again but leaves the
// options, which the next SetUp replaces.
class TimingLogTest : public ::testing::Test {
 public:
  void SetUp() override {
    TimingLogHooks = TimingLogHooksType{};
    TimingLogCourseFilter = cfAll;
    RaceOptions = RaceOptionsType{};
    ClearLog();
  }
  void TearDown() override {
    TimingLogCourseFilter = cfAll;
    ClearLog();
  }
};

TEST_F(TimingLogTest, PagesCountFilteredLines) {
  // An empty log still counts as one page.
  EXPECT_EQ(NumPagesInLog(), 1);
  for (int i = 1; i <= 55; ++i) AddToLog(QStringLiteral("line %1").arg(i), true);
  // A page holds 55 lines: the 55th fills page 1, and only the 56th opens page 2. A page past the
  // last gives an empty list.
  EXPECT_EQ(NumPagesInLog(), 1);
  AddToLog(QStringLiteral("line 56"), true);
  EXPECT_EQ(NumPagesInLog(), 2);
  EXPECT_EQ(TimingLogPageLines(2), QStringList({"line 56"}));
  EXPECT_EQ(TimingLogPageLines(1).size(), 55);
  EXPECT_TRUE(TimingLogPageLines(3).isEmpty());
}

TEST_F(TimingLogTest, CourseFilterTakesTheNameAndOneBlank) {
  RaceOptions.Course1Edit = QStringLiteral("Red");
  RaceOptions.Course2Edit = QString();
  for (const char* l : {"Red bib 1 start", "Redbib 2", "Blue bib 3", " bib 4 no course", "red bib 5"})
    AddToLog(QString::fromLatin1(l), false);
  TimingLogCourseFilter = cf1;
  // The lines were added under cfAll, so the list is rebuilt after each change of the filter. With
  // the name "Red", "Redbib 2" drops out because no blank follows the name, and "red bib 5"
  // because the case differs.
  RebuildFilteredLog();
  EXPECT_EQ(FilteredLogLines, QStringList({"Red bib 1 start"}));
  // An empty course name passes exactly the lines that begin with a blank.
  TimingLogCourseFilter = cf2;
  RebuildFilteredLog();
  EXPECT_EQ(FilteredLogLines, QStringList({" bib 4 no course"}));
}

TEST_F(TimingLogTest, FindMatchesTheBibFollowedByABlank) {
  AddToLog(QStringLiteral("  Start bib 1 at 10:00:00.000  "), true);
  AddToLog(QStringLiteral("Start bib 12 at 10:00:30.000"), true);
  AddToLog(QStringLiteral("Finish Bib 1 at 10:01:00.000"), true);
  AddToLog(QStringLiteral("DNF for bib 1"), true);
  // "bib 12" is no hit for 1, since a 2 follows where the blank must be, and "DNF for bib 1" is
  // none because nothing follows the number. "Bib" is found, so case does not count, and the hit
  // is shown without its outer blanks.
  EXPECT_EQ(FindBibInLog(QStringLiteral("1")),
            QStringLiteral("Results of Find for bib 1\r\r\rStart bib 1 at 10:00:00.000\rFinish Bib 1 at 10:01:00.000"));
  EXPECT_EQ(FindBibInLog(QStringLiteral("7")), QStringLiteral("7\rSorry, bib not found"));
}

TEST_F(TimingLogTest, PrintedPageAndExportLayout) {
  // With no lines in the log, the page is two heading lines, two empty lines and the credit line.
  const QStringList empty = TimingLogPrintedPage(1, "Version 27.01", "race.xml", "21/12/2026, 10:00:00");
  EXPECT_EQ(empty, QStringList({"Timing Log for Norrvik Version 27.01 - race.xml",
                                "Printed 21/12/2026, 10:00:00 - Page 1", "", "",
                                "Timing and Scoring Software by " + TimingLogCreditAddress()}));
  AddToLog(QStringLiteral("Start bib 1"), true);
  const QStringList exported = TimingLogExportLines("Norrvik - race.xml", "now");
  EXPECT_EQ(exported, QStringList({"Timing Log for Norrvik - race.xml", "Created now", "", "Start bib 1"}));
}

}  // namespace
