/*
 * Joins the lines of a finished report into one string and passes it, with the report's name, to
 * the task queue. An exception on the way is logged and comes back as false.
 */
#include "reports/ReportAttachment.h"

#include "core/ErrorLog.h"
#include "online/SKMessages.h"
#include "reports/PrintReport.h"

namespace {
const char* const kUnit = "ReportAttachment";
const QString kLineEnd = QStringLiteral("^^^");
}  // namespace

QString FilterReportName(const QString& text, int maxLength) {
  QString out;
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u' ' ||
                    c == u'(' || c == u')' || c == u'-' || c == u'_';
    if (ok) out += ch;
  }
  return out.left(std::max(0, maxLength));
}

QString ReportAttachmentText(const QStringList& lines) {
  QString text;
  qsizetype size = 0;
  // A page marker is counted here at its full length although the shorter "*PB*" replaces it, so
  // the reserved size is an upper bound and the appends need no reallocation.
  for (const QString& l : lines) size += l.size() + kLineEnd.size();
  text.reserve(size);
  for (const QString& l : lines) {
    text += l == PageMarker() ? QStringLiteral("*PB*") : l;
    text += kLineEnd;
  }
  return text;
}

bool QueueReportAttachment(const QString& name, const QStringList& lines) {
  try {
    const QString text = ReportAttachmentText(lines);
    return QueueSKTask(QLatin1Char('R'), 9, QString(), name, text);
  } catch (...) {
    LogCurrentException(kUnit, 1);
    return false;
  }
}
