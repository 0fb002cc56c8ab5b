/*
 * Builds a start list and a results list as plain lines for 24-character paper. Both take the same
 * four-line head, add a line for each slot from Start to Fini and end with two blank lines. An
 * exception is logged and stops the loop, but the lines built so far are still returned.
 */
#include "reports/PTBReport.h"

#include <QFileInfo>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/Results.h"

namespace {
const char* const kUnit = "PTBReport";

QStringList head(const QString& raceFileName, const QString& columns) {
  return {QString(), PTBReportTitle(raceFileName), QString(), PadRight(columns, kPTBReportWidth)};
}
}  // namespace

QString PTBReportTitle(const QString& raceFileName) {
  // The label may hold a Windows path from an older race as well as ours.
  QString name = raceFileName;
  // A separator that is not found gives -1, so a bare file name is taken from position 0 and stays
  // whole.
  name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
  return PadCentre(name, kPTBReportWidth);
}

QStringList PTBStartListLines(int32_t Start, int32_t Fini, const QString& raceFileName) {
  QStringList lines = head(raceFileName, QStringLiteral("Bib Class   Name"));
  try {
    for (int32_t i = Start; i <= Fini; ++i) {
      const CompType& c = Race.Comps[i];
      // The widths 4 + 4 + 1 + 15 fill the 24 characters.
      lines << PadRight(c.Bib, 4) + PadRight(c.Class, 4) + QLatin1Char(' ') + PadRight(FormatCompName(c), 15);
    }
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
  lines << QString() << QString();
  return lines;
}

QStringList PTBResultsLines(int32_t Start, int32_t Fini, const QString& raceFileName) {
  QStringList lines = head(raceFileName, QStringLiteral("Pl Bib  Name  Fin Result"));
  try {
    for (int32_t i = Start; i <= Fini; ++i) {
      const CompType& c = Race.Comps[i];
      const QString r = TrimText(FormatResult(c, kFinalRun));
      const int32_t rank = CalcRank(c, i, kFinalRun);
      // The name gives up room to the result: 3 + 3 + 9 + 1 + 8 makes 24 for a result of 8
      // characters. A rank of 0 prints as blanks.
      lines << PadRight(rank == 0 ? QString() : QString::number(rank), 3) + PadRight(c.Bib, 3) +
                   PadRight(FormatCompName(c), 17 - int(r.size())) + QLatin1Char(' ') + r;
    }
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
  lines << QString() << QString();
  return lines;
}
