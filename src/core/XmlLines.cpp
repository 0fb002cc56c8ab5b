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

int32_t ScaledInt32Of(int64_t v, int32_t factor) {
  const int64_t lo = std::numeric_limits<int32_t>::min() / factor;
  const int64_t hi = std::numeric_limits<int32_t>::max() / factor;
  return int32_t(CheckedRange(v, lo, hi) * factor);
}

bool StemNumber(QStringView tag, const char* stem, int lo, int hi, int& n) {
  n = 0;
  const QLatin1String head(stem);
  if (!tag.startsWith(head)) return false;
  const QStringView digits = tag.mid(head.size());
  // A few plain digits, as every writer makes them, are read in place: the
  // readers ask this of most lines of a race.
  if (!digits.isEmpty() && digits.size() <= 9 &&
      std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
    for (QChar c : digits) n = n * 10 + (c.unicode() - u'0');
    return n >= lo && n <= hi;
  }
  const QString rest = digits.toString();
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

namespace {
// The decimal digits of v, written backwards so that they end at end.
char* decimalDigits(int64_t v, char* end) {
  char* p = end;
  // Unsigned, so that the lowest 64-bit value has its digits too.
  uint64_t u = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
  do {
    *--p = char('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) *--p = '-';
  return p;
}

bool isPlainAscii(QStringView text) {
  const char16_t* src = text.utf16();
  bool plain = true;
  for (qsizetype i = 0; i < text.size(); ++i) plain &= char16_t(src[i] - 0x20) < 0x5F;
  return plain;
}

// "<tag>" after the blanks, and "</tag>" CR LF: each returns where it ended.
char* putHead(char* at, int blanks, QLatin1String tag) {
  std::memset(at, ' ', size_t(blanks));
  at += blanks;
  *at++ = '<';
  std::memcpy(at, tag.data(), size_t(tag.size()));
  at += tag.size();
  *at++ = '>';
  return at;
}

char* putTail(char* at, QLatin1String tag) {
  *at++ = '<';
  *at++ = '/';
  std::memcpy(at, tag.data(), size_t(tag.size()));
  at += tag.size();
  *at++ = '>';
  *at++ = '\r';
  *at++ = '\n';
  return at;
}

// The room one element line takes around a value of valueSize bytes.
qsizetype elementSize(int blanks, QLatin1String tag, qsizetype valueSize) {
  return blanks + 2 * tag.size() + 7 + valueSize;
}
}  // namespace

void LineFileBytes::putNumber(int64_t v) {
  char digits[24];
  char* end = digits + sizeof digits;
  const char* p = decimalDigits(v, end);
  put(p, end - p);
}

void LineFileBytes::element(int blanks, QLatin1String tag, int64_t value) {
  char digits[24];
  char* end = digits + sizeof digits;
  const char* p = decimalDigits(value, end);
  char* at = putHead(room(elementSize(blanks, tag, end - p)), blanks, tag);
  std::memcpy(at, p, size_t(end - p));
  putTail(at + (end - p), tag);
}

void LineFileBytes::element(int blanks, QLatin1String tag, QStringView value) {
  if (!isPlainAscii(value)) {
    std::memset(room(blanks), ' ', size_t(blanks));
    put('<');
    put(tag);
    put('>');
    putOnOneLine(value);
    put("</", 2);
    put(tag);
    put(">\r\n", 3);
    return;
  }
  const qsizetype n = value.size();
  char* at = putHead(room(elementSize(blanks, tag, n)), blanks, tag);
  const char16_t* src = value.utf16();
  for (qsizetype i = 0; i < n; ++i) at[i] = char(src[i]);
  putTail(at + n, tag);
}

void LineFileBytes::putOnOneLine(QStringView text) {
  // Nearly every text of a race is plain ASCII without control characters:
  // those are copied as they are. Anything else takes the general way.
  if (!isPlainAscii(text)) {
    QString flat;
    AppendOnOneLine(flat, text);
    QByteArray encoded;
    AppendCp1252(encoded, flat);
    put(encoded.constData(), encoded.size());
    return;
  }
  const qsizetype n = text.size();
  const char16_t* src = text.utf16();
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
