#include "core/XmlLines.h"

#include <algorithm>
#include <limits>

int64_t CheckedRange(int64_t v, int64_t lo, int64_t hi) {
  if (v < lo || v > hi) throw ERangeError();
  return v;
}

int32_t Int32Of(int64_t v) {
  return int32_t(CheckedRange(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool StemNumber(const QString& tag, const char* stem, int lo, int hi, int& n) {
  n = 0;
  if (!tag.startsWith(QLatin1String(stem))) return false;
  const QString rest = tag.mid(qsizetype(qstrlen(stem)));
  if (rest.isEmpty() || !IsAllDigits(rest)) return false;
  n = StrToIntSafe(rest);
  return n >= lo && n <= hi;
}

void AppendOnOneLine(QString& line, QStringView value) {
  if (!value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'))) {
    line.append(value);
    return;
  }
  QString t = value.toString();
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  line.append(t);
}

LineFileBytes::LineFileBytes(qsizetype expected) {
  buffer_.resize(std::max<qsizetype>(expected, 256));
  data_ = buffer_.data();
  capacity_ = buffer_.size();
}

void LineFileBytes::grow(qsizetype n) {
  buffer_.resize(std::max(capacity_ * 2, size_ + n));
  data_ = buffer_.data();
  capacity_ = buffer_.size();
}

void LineFileBytes::putNumber(int64_t v) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  // Unsigned, so that the lowest 64-bit value has its digits too.
  uint64_t u = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
  do {
    *--p = char('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) *--p = '-';
  put(p, end - p);
}

void LineFileBytes::putOnOneLine(QStringView text) {
  // Nearly every text of a race is plain ASCII without control characters:
  // those are copied as they are, in two loops the compiler vectorises.
  // Anything else takes the general way.
  const qsizetype n = text.size();
  const char16_t* src = text.utf16();
  bool plain = true;
  for (qsizetype i = 0; i < n; ++i) plain &= char16_t(src[i] - 0x20) < 0x5F;
  if (!plain) {
    QString flat;
    AppendOnOneLine(flat, text);
    QByteArray encoded;
    AppendCp1252(encoded, flat);
    put(encoded.constData(), encoded.size());
    return;
  }
  char* dst = room(n);
  for (qsizetype i = 0; i < n; ++i) dst[i] = char(src[i]);
}

QByteArray LineFileBytes::take() {
  buffer_.resize(size_);
  QByteArray file = std::move(buffer_);
  buffer_ = QByteArray();
  data_ = nullptr;
  size_ = capacity_ = 0;
  return file;
}
