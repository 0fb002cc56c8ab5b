#pragma once
// A text report attached to the race's page on the live-results service:
// its name as the service accepts it and its lines in one text.

#include <QString>
#include <QStringList>

inline constexpr int kReportNameMaxLength = 20;

// The text without the characters a report name may not hold, cut to
// maxLength: letters A-Z and a-z, digits, blank, "(", ")", "-", "_" stay.
QString FilterReportName(const QString& text, int maxLength);
// Every line followed by "^^^"; a page marker line is sent as "*PB*".
QString ReportAttachmentText(const QStringList& lines);
// Queues the report as an 'R' task; false when nothing was queued.
bool QueueReportAttachment(const QString& name, const QStringList& lines);
