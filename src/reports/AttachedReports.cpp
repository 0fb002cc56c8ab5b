#include "reports/AttachedReports.h"

namespace {
const QString kPiece = QStringLiteral("^^^");
}

QVector<QPair<QString, QString>> ParseAttachedReportList(const QString& reply) {
  QVector<QPair<QString, QString>> rows;
  for (const QString& line : reply.split(QLatin1Char('\n'))) {
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0) continue;
    rows.append({line.left(comma), line.mid(comma + 1).left(99)});
  }
  return rows;
}

QStringList AttachedReportLines(const QString& reply) {
  QStringList lines;
  QString rest = reply;
  while (rest.contains(QLatin1Char('\n'))) {
    qsizetype at;
    while ((at = rest.indexOf(kPiece)) >= 0) {
      lines << rest.left(at);
      rest = rest.mid(at + kPiece.size());
    }
    const qsizetype lf = rest.indexOf(QLatin1Char('\n'));
    if (lf < 0) break;
    lines << rest.left(lf);
    rest = rest.mid(lf + 1);
  }
  return lines;
}
