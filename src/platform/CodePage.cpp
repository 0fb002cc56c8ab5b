#include "platform/CodePage.h"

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

QByteArray ToCp1252(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    // A surrogate pair is one character outside the code page: one "?".
    if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    out.append(ToCp1252Char(ch));
  }
  return out;
}

QString FromCp1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char b : bytes) out.append(FromCp1252Char(b));
  return out;
}

QString ToCp1252Text(const QString& text) { return FromCp1252(ToCp1252(text)); }
