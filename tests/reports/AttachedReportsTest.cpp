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

// The pieces of a fetched report as the preview has always shown them,
// including the odd forms a service reply can take.
TEST(AttachedReportsTest, ReportRepliesOfEveryShape) {
  const struct {
    const char* name;
    QString reply;
    QStringList lines;
  } cases[] = {
      {"only a line feed", QStringLiteral("\n"), {""}},
      {"line feeds only", QStringLiteral("A\nB\nC"), {"A", "B"}},
      {"pieces, then line feeds", QStringLiteral("A^^^B\nC\nD"), {"A", "B", "C"}},
      // Every "^^^" of the reply ends a piece first, so one after a line
      // feed takes that line feed into its piece.
      {"a piece marker after a line feed", QStringLiteral("A\nB^^^C\n"), {"A\nB", "C"}},
      {"four carets", QStringLiteral("^^^^\n"), {"", "^"}},
      {"markers back to back", QStringLiteral("^^^^^^\n"), {"", "", ""}},
      {"no line feed after the last marker", QStringLiteral("A\n^^^B"), {"A\n"}},
      {"empty reply", QString(), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lines, AttachedReportLines(c.reply)) << c.name;
}

// A report of a big field (2.5 MB) comes back whole, line for line.
TEST(AttachedReportsTest, ABigReportComesBackWhole) {
  QStringList sent;
  for (int i = 1; i <= 32000; ++i) {
    sent << QStringLiteral("%1  %2  Competitor Name %3            Club Team      1:02.34  1:03.45")
                .arg(i, 5)
                .arg(i, 5)
                .arg(i);
    if (i % 55 == 0) sent << QStringLiteral("*PB*");
  }
  const QString reply = sent.join(QStringLiteral("^^^")) + QStringLiteral("^^^\n");
  ASSERT_GT(reply.size(), 2'500'000);
  EXPECT_EQ(sent + QStringList{QString()}, AttachedReportLines(reply));

  QString list = QStringLiteral("**\n");
  for (int i = 1; i <= 60000; ++i)
    list +=
        QString::number(i) + QStringLiteral(",Results of day ") + QString::number(i) + QStringLiteral(" with a name\n");
  ASSERT_GT(list.size(), 2'000'000);
  const auto rows = ParseAttachedReportList(list);
  ASSERT_EQ(60000, rows.size());
  EXPECT_EQ(QStringLiteral("60000"), rows.last().first);
  EXPECT_EQ(QStringLiteral("Results of day 60000 with a name"), rows.last().second);
}
