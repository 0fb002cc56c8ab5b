// A text report attached to the live-results service: the name filter,
// the joined text and the queued 'R' task.

#include <gtest/gtest.h>

#include "online/SKMessages.h"
#include "reports/PrintReport.h"
#include "reports/ReportAttachment.h"

// Checks that a report name is cut to twenty characters and keeps only the kinds of character
// shown in the table, and that report lines are joined into one text and wait in the shared queue
// as a single task. The queue is global, so the second test empties it before and after its
// checks.
TEST(ReportAttachmentTest, NameFilter) {
  const struct {
    const char* in;
    const char* out;
  } rows[] = {
      {"Results (U16)-Day_2", "Results (U16)-Day_2"},
      {"ABCDEFGHIJKLMNOPQRST!", "ABCDEFGHIJKLMNOPQRST"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST"},
      {"R/e.s,u;l:t*s", "Results"},
      {"!!!...", ""},
      {"Åre & Co", "re  Co"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(QString::fromUtf8(r.out), FilterReportName(QString::fromUtf8(r.in), kReportNameMaxLength)) << r.in;
}

TEST(ReportAttachmentTest, LinesAndPageMarkerAreQueuedAsOneRTask) {
  // The separator follows the last line too, so three lines give three separators, while an empty
  // list gives an empty text.
  EXPECT_EQ(QStringLiteral("A^^^B^^^*PB*^^^"), ReportAttachmentText({QStringLiteral("A"), QStringLiteral("B"), PageMarker()}));
  EXPECT_EQ(QString(), ReportAttachmentText({}));

  ResetRTQueue();
  ASSERT_TRUE(QueueReportAttachment(QStringLiteral("Day 1"), {QStringLiteral("A"), QStringLiteral("B"), PageMarker()}));
  ASSERT_EQ(1, RTQueueCount());
  const RTQueueType& t = RTQueue[RTQueueRead];
  EXPECT_EQ(QLatin1Char('R'), t.RTTask);
  EXPECT_EQ(9, t.RTWho);
  EXPECT_TRUE(t.RTToSend.isEmpty());
  EXPECT_EQ(QStringLiteral("Day 1"), t.RTReport.RTName);
  EXPECT_EQ(QStringLiteral("A^^^B^^^*PB*^^^"), t.RTReport.RTLine);
  ResetRTQueue();
}
