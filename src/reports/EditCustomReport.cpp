#include "reports/EditCustomReport.h"

#include "core/ErrorLog.h"

CustomReportType CustomReport;

void InitCustomReport(CustomReportType& report) {
  try {
    // The default member values are the start values.
    report = CustomReportType();
  } catch (...) {
    LogCurrentException(QStringLiteral("EditCustomReport"), 1);
  }
}
