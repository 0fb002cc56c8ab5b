#include "reports/AttachedReports.h"

namespace {
const QString kPiece = QStringLiteral("^^^");
}

// Both replies are taken apart by moving one position along the reply:
// copying the rest after every line made a long report's time grow with the
// square of its length, on the window's thread.
QVector<QPair<QString, QString>> ParseAttachedReportList(const QString& reply) {
  QVector<QPair<QString, QString>> rows;
  qsizetype from = 0;
  while (from <= reply.size()) {
    qsizetype lf = reply.indexOf(QLatin1Char('\n'), from);
    if (lf < 0) lf = reply.size();
    const QStringView line = QStringView(reply).sliced(from, lf - from);
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma >= 0) rows.append({line.left(comma).toString(), line.sliced(comma + 1).left(99).toString()});
    from = lf + 1;
  }
  return rows;
}

QStringList AttachedReportLines(const QString& reply) {
  QStringList lines;
  if (!reply.contains(QLatin1Char('\n'))) return lines;
  // Every "^^^" of the reply ends a line first, wherever it stands, then
  // the line feeds of what follows the last one; text after the last line
  // feed is not a line.
  qsizetype from = 0;
  for (qsizetype at; (at = reply.indexOf(kPiece, from)) >= 0; from = at + kPiece.size())
    lines << reply.mid(from, at - from);
  for (qsizetype lf; (lf = reply.indexOf(QLatin1Char('\n'), from)) >= 0; from = lf + 1)
    lines << reply.mid(from, lf - from);
  return lines;
}
