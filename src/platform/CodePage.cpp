#include "platform/CodePage.h"

#include <QStringDecoder>
#include <array>

namespace {
// 0x80..0x9F are the only bytes where code page 1252 differs from Latin-1.
// The five unassigned bytes map to the C1 control of the same value, as
// Windows does, so every byte survives a round trip.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

QChar FromCp1252Char(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  if (b >= 0x80 && b <= 0x9F) return QChar(kHigh[b - 0x80]);
  return QChar(char16_t(b));
}

char ToCp1252Char(QChar ch) {
  const char16_t u = ch.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == u) return static_cast<char>(0x80 + i);
  }
  return '?';
}

void AppendCp1252(QByteArray& out, QStringView text) {
  const qsizetype start = out.size();
  out.resize(start + text.size());
  char* dst = out.data() + start;
  const char16_t* src = text.utf16();
  const qsizetype n = text.size();
  qsizetype o = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = src[i];
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      dst[o++] = static_cast<char>(u);
      continue;
    }
    // A surrogate pair is one character outside the code page: one "?".
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(src[i + 1])) ++i;
    dst[o++] = ToCp1252Char(QChar(u));
  }
  out.resize(start + o);
}

QByteArray ToCp1252(const QString& text) {
  QByteArray out;
  AppendCp1252(out, text);
  return out;
}

QString FromCp1252(const char* bytes, qsizetype size) {
  // Latin-1 in bulk, then the few bytes where the code page differs.
  QString out = QString::fromLatin1(bytes, size);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  char16_t* dst = nullptr;
  for (qsizetype i = 0; i < size; ++i) {
    if ((b[i] & 0xE0) != 0x80) continue;
    if (dst == nullptr) dst = reinterpret_cast<char16_t*>(out.data());
    dst[i] = kHigh[b[i] - 0x80];
  }
  return out;
}

QString FromCp1252(const QByteArray& bytes) { return FromCp1252(bytes.constData(), bytes.size()); }

QString ToCp1252Text(const QString& text) { return FromCp1252(ToCp1252(text)); }

QString CharsOutsideCp1252(QStringView text) {
  QString out;
  const qsizetype n = text.size();
  const char16_t* u = text.utf16();
  for (qsizetype i = 0; i < n; ++i) {
    // Latin-1 letters are the common case of every name: passed at once.
    if (u[i] < 0x80 || (u[i] >= 0xA0 && u[i] <= 0xFF)) continue;
    const QChar ch = text[i];
    if (ToCp1252Char(ch) != '?') continue;
    const qsizetype len = ch.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate() ? 2 : 1;
    const QStringView one = text.mid(i, len);
    if (!out.contains(one)) out += one;
    i += len - 1;
  }
  return out;
}

bool IsMultiByteUtf8(const QByteArray& bytes) {
  bool high = false;
  for (const char b : bytes)
    if (static_cast<unsigned char>(b) >= 0x80) {
      high = true;
      break;
    }
  if (!high) return false;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Decoding is what finds a broken or cut-off sequence.
  static_cast<void>(QString(utf8.decode(bytes)));
  return !utf8.hasError();
}
