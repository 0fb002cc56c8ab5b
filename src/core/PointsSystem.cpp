/*
 * Keeps the team points table as 200 texts in one global array and fills it from the default
 * curve, a falling series, zeros or a points file. A save turns the texts into tagged lines and
 * hands them to the file tools. A load reads the bytes as code page 1252, splits them into lines,
 * parses each line and stores what belongs to a place. Numbers are made from the texts only when
 * asked for, so a text that is no number can stay in the table.
 */
#include "core/PointsSystem.h"

#include <QFile>
#include <cmath>

#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/Lib.h"
#include "platform/CodePage.h"

namespace {
const char* const kUnit = "PointsSystem";
constexpr int32_t kCurvePlaces = 100;
}  // namespace

std::array<QString, kPointsPlaces + 1> TeamPointsGridTexts;

int32_t DefaultPointsOfPlace(int32_t place) {
  if (place < 1 || place > kCurvePlaces) return 0;
  // The curve is fixed in extended precision: at place 1 it lands within a
  // hair of 1000, and double arithmetic would truncate it to 999.
  const long double angle = static_cast<long double>(kCurvePlaces + 1 - place) * 0.012994L;
  // Place 100 has the angle 0.012994, whose tangent times 279 less 2 is about 1.63, truncated to
  // 1; lower places have larger angles and so more points.
  return int32_t(std::trunc(std::tan(angle) * 279.0L - 2.0L));
}

void DefaultPoints() {
  for (int p = 1; p <= kCurvePlaces; ++p) TeamPointsGridTexts[size_t(p)] = QString::number(DefaultPointsOfPlace(p));
}

void InitPointsSystem() {
  for (QString& t : TeamPointsGridTexts) t.clear();
  // Fills only places 1 to 100, so the clearing before it is what leaves 101 to 200 empty.
  DefaultPoints();
}

void ZeroPoints() {
  for (int p = 1; p <= kPointsPlaces; ++p) TeamPointsGridTexts[size_t(p)] = QStringLiteral("0");
}

void SetFromAValue(int32_t start) {
  for (int p = 1; p <= kPointsPlaces; ++p) {
    // With start 3 the places get 3, 2, 1 and then 0 for all the rest.
    const int32_t v = start - p + 1;
    TeamPointsGridTexts[size_t(p)] = QString::number(v > 0 ? v : 0);
  }
}

int32_t PointsOfPlace(int32_t place) {
  if (place < 1 || place > kPointsPlaces) return 0;
  return StrToIntSafe(TeamPointsGridTexts[size_t(place)]);
}

void NormalisePoints() {
  for (int p = 1; p <= kPointsPlaces; ++p)
    TeamPointsGridTexts[size_t(p)] = QString::number(StrToIntSafe(TeamPointsGridTexts[size_t(p)]));
}

QStringList PointsSystemLines() {
  QStringList lines;
  lines.reserve(kPointsPlaces + 3);
  lines << QStringLiteral("<?xml version='1.0' ?>") << QStringLiteral("<NorrvikPoints>");
  for (int p = 1; p <= kPointsPlaces; ++p) {
    const QString n = QString::number(p);
    lines << QStringLiteral("  <P") + n + QLatin1Char('>') + TeamPointsGridTexts[size_t(p)] + QStringLiteral("</P") + n +
                 QLatin1Char('>');
  }
  lines << QStringLiteral("</NorrvikPoints>");
  return lines;
}

void SavePointsSystem(const QString& fileName) { SaveStringsAtomic(PointsSystemLines(), fileName); }

PointsLine ParsePointsLine(const QString& raw) {
  PointsLine out;
  if (raw.contains(QLatin1Char('?')) || !raw.contains(QLatin1Char('<'))) return out;
  const QString line = raw.trimmed();
  const qsizetype close = line.indexOf(QLatin1Char('>'));
  if (close < 0) return out;
  // For "<P12>50</P12>" the tag is P12, the rest is "50</P12>" and the value ends before its "<",
  // giving 50. A line such as "<NorrvikPoints>" has no second "<" and keeps an empty value.
  out.Tag = line.mid(1, close - 1);
  const QString rest = line.mid(close + 1);
  const qsizetype end = rest.indexOf(QLatin1Char('<'));
  if (end >= 0) {
    out.Value = rest.left(end);
    out.Number = StrToIntSafe(out.Value);
  }
  return out;
}

bool LoadPointsSystemLines(const QStringList& lines) {
  bool found = false, inside = false;
  for (const QString& l : lines) {
    const PointsLine p = ParsePointsLine(l);
    if (!inside) {
      if (p.Tag == QLatin1String("NorrvikPoints")) inside = found = true;
      continue;
    }
    if (p.Tag == QLatin1String("/NorrvikPoints")) {
      inside = false;
      continue;
    }
    if (!p.Tag.startsWith(QLatin1Char('P'))) continue;
    const QString digits = p.Tag.mid(1);
    if (!IsAllDigits(digits) || digits.isEmpty()) continue;
    bool ok = false;
    const int n = digits.toInt(&ok);
    // A place the file does not name keeps its present text.
    if (ok && n >= 1 && n <= kPointsPlaces) TeamPointsGridTexts[size_t(n)] = p.Value;
  }
  return found;
}

bool LoadPointsSystemFile(const QString& fileName) {
  try {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString text = FromCp1252(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return LoadPointsSystemLines(text.split(QLatin1Char('\n')));
  } catch (...) {
    LogCurrentException(kUnit, 1);
    return false;
  }
}
