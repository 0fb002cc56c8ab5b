#include "core/XmlLines.h"

#include <limits>

int64_t CheckedRange(int64_t v, int64_t lo, int64_t hi) {
  if (v < lo || v > hi) throw ERangeError();
  return v;
}

int32_t Int32Of(int64_t v) {
  return int32_t(CheckedRange(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t ScaledInt32Of(int64_t v, int32_t factor) {
  const int64_t lo = std::numeric_limits<int32_t>::min() / factor;
  const int64_t hi = std::numeric_limits<int32_t>::max() / factor;
  return int32_t(CheckedRange(v, lo, hi) * factor);
}

bool StemNumber(const QString& tag, const char* stem, int lo, int hi, int& n) {
  n = 0;
  if (!tag.startsWith(QLatin1String(stem))) return false;
  const QString rest = tag.mid(qsizetype(qstrlen(stem)));
  if (rest.isEmpty() || !IsAllDigits(rest)) return false;
  n = StrToIntSafe(rest);
  return n >= lo && n <= hi;
}

void AppendOnOneLine(QString& line, const QString& value) {
  if (!value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'))) {
    line.append(value);
    return;
  }
  QString t = value;
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  line.append(t);
}
