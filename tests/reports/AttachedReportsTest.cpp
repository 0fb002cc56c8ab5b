// The attached-reports replies of the live-results service taken apart.

#include <gtest/gtest.h>

#include "reports/AttachedReports.h"

TEST(AttachedReportsTest, ListReplies) {
  using Rows = QVector<QPair<QString, QString>>;
  const QString longName(120, QLatin1Char('x'));
  const struct {
    const char* name;
    QString reply;
    Rows rows;
  } cases[] = {
      {"stars only", QStringLiteral("**"), {}},
      {"two reports", QStringLiteral("**\n12,Day 1\n13,Day 2\n"), {{"12", "Day 1"}, {"13", "Day 2"}}},
      {"comma in name", QStringLiteral("**\n7,Results, final\n"), {{"7", "Results, final"}}},
      {"last line without line feed", QStringLiteral("**\n12,Day 1\n13,Day 2"), {{"12", "Day 1"}, {"13", "Day 2"}}},
      {"long name cut to 99", QStringLiteral("**\n5,") + longName + QLatin1Char('\n'), {{"5", longName.left(99)}}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rows, ParseAttachedReportList(c.reply)) << c.name;

  // A reply far longer than a thousand characters is listed whole.
  QString big = QStringLiteral("**\n");
  for (int i = 1; i <= 300; ++i) big += QString::number(i) + QStringLiteral(",Report number ") + QString::number(i) + QLatin1Char('\n');
  const Rows all = ParseAttachedReportList(big);
  ASSERT_EQ(300, all.size());
  EXPECT_EQ(QStringLiteral("Report number 300"), all.last().second);
}

TEST(AttachedReportsTest, ReportReplyBecomesPreviewLines) {
  EXPECT_EQ((QStringList{"A", "B", "*PB*", ""}), AttachedReportLines(QStringLiteral("A^^^B^^^*PB*^^^\n")));
  EXPECT_EQ((QStringList{"A", "tail"}), AttachedReportLines(QStringLiteral("A^^^tail\nlost")));
  EXPECT_TRUE(AttachedReportLines(QStringLiteral("no line feed")).isEmpty());
}
