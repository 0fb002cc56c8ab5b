#include "core/CustomReportDefinition.h"

#include "core/ErrorLog.h"

CustomReportType CustomReport;

namespace {
// Log lines keep the unit name they always had, so old logs still match.
const QString kUnit = QStringLiteral("EditCustomReport");
}  // namespace

void InitCustomReport(CustomReportType& report) {
  try {
    // The default member values are the start values.
    report = CustomReportType();
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

const std::vector<CustomReportCountType>& CustomReportCounts() {
  static const std::vector<CustomReportCountType> counts{
      {"ToPNumLines", &CustomReportType::ToPNumLines, 0, 5},
      {"NClassNumLines", &CustomReportType::NClassNumLines, 0, 5},
      {"HeaderNumLines", &CustomReportType::HeaderNumLines, 0, 5},
      {"CompNumLines", &CustomReportType::CompNumLines, 0, 5},
      {"OtherLinesPerPage", &CustomReportType::OtherLinesPerPage, 12, 100},
  };
  return counts;
}
