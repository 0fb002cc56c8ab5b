/*
 * Fills a custom report record with values unlike the defaults, runs InitCustomReport on it and
 * checks that texts, switches and line counts are back at their starting state.
 */
#include <gtest/gtest.h>

#include "reports/EditCustomReport.h"

namespace {
TEST(InitCustomReportTest, ClearsEveryFieldAndSetsTheLineCountsAndPageLength) {
  CustomReportType r;
  // Each value set here differs from the one expected after the call, so a skipped field shows:
  // CompNumLines goes in as 4 and must come back as 1.
  r.ToPTopOfFirst = 1;
  r.ToPNumLines = 5;
  r.ToPLine5 = QStringLiteral("x");
  r.NClassInsertClassTeam = 2;
  r.NClassNumLines = 0;
  r.NClassLine1 = QStringLiteral("x");
  r.HeaderNumLines = 1;
  r.HeaderLine2 = QStringLiteral("x");
  r.CompNumLines = 4;
  r.CompLine3 = QStringLiteral("x");
  r.OtherLinesPerPage = 12;
  r.FinalResultOnly = r.SortWanted = true;
  r.Sort2 = r.ISelection1 = QStringLiteral("x");
  InitCustomReport(r);
  EXPECT_EQ(0, r.ToPTopOfFirst);
  EXPECT_EQ(3, r.ToPNumLines);
  EXPECT_EQ(0, r.NClassInsertClassTeam);
  EXPECT_EQ(3, r.NClassNumLines);
  EXPECT_EQ(3, r.HeaderNumLines);
  EXPECT_EQ(1, r.CompNumLines);
  EXPECT_EQ(64, r.OtherLinesPerPage);
  EXPECT_FALSE(r.FinalResultOnly);
  EXPECT_FALSE(r.SortWanted);
  for (const QString* text : {&r.ToPLine5, &r.NClassLine1, &r.HeaderLine2, &r.CompLine3, &r.Sort2, &r.ISelection1})
    EXPECT_TRUE(text->isEmpty());
}
}  // namespace
