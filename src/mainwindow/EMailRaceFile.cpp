/*
 * Turns an operator's mail fields and a race file into the single text of a form post.
 * EmailReadWholeFile supplies file text with uniform line breaks, EmailFieldErrors judges the
 * address and subject texts, and EmailRaceFileBody joins the values after encoding them. The body
 * builder does not consult the field check, so a caller has to run that first and stop on a
 * non-empty result.
 */
#include "mainwindow/EMailRaceFile.h"

#include <QFile>
#include <QStringList>
#include <array>

#include "platform/CodePage.h"

namespace {
// The table is filled on the first call and only read afterwards. "&" is left out, so one inside a
// value becomes "#26" and cannot be taken for the start of the next form field.
const std::array<bool, 128>& keptCharacters() {
  static const std::array<bool, 128> kept = [] {
    std::array<bool, 128> k{};
    for (char c : std::string_view("!$%()*+,-./=@[\\]^`~")) k[size_t(c)] = true;
    for (char c = '0'; c <= '9'; ++c) k[size_t(c)] = true;
    for (char c = 'A'; c <= 'Z'; ++c) k[size_t(c)] = true;
    for (char c = 'a'; c <= 'z'; ++c) k[size_t(c)] = true;
    return k;
  }();
  return kept;
}

// What the relay writes into the mail's header lines (addresses, names,
// subject, attachment name) keeps no control characters: a line break there
// would open a header of its own. Each becomes a blank.
QString headerValue(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
  return out;
}

bool lacksAtOrDot(const QString& s) { return !s.contains(QLatin1Char('@')) || !s.contains(QLatin1Char('.')); }
}  // namespace

QString EmailMyEncode(const QString& text) {
  static const char hex[] = "0123456789ABCDEF";
  const auto& kept = keptCharacters();
  // The widths must match what the loop below writes, because the output is sized from them and
  // filled through a bare pointer.
  const auto width = [&](char16_t u) -> qsizetype {
    if (u < 128 && kept[u]) return 1;
    return u > 0xFFF ? 5 : u > 0xFF ? 4 : 3;
  };
  // A whole race file goes through here: sized once, written in place.
  qsizetype size = 0;
  for (QChar c : text) size += width(c.unicode());
  QString out(size, Qt::Uninitialized);
  QChar* o = out.data();
  for (QChar c : text) {
    const char16_t u = c.unicode();
    const qsizetype w = width(u);
    if (w == 1) {
      *o++ = c;
      continue;
    }
    *o++ = QLatin1Char('#');
    // The euro sign, 20AC, has width 5, so shift runs 12, 8, 4, 0 and gives "#20AC". A line feed
    // has width 3 and gives "#0A".
    for (qsizetype shift = (w - 2) * 4; shift >= 0; shift -= 4) *o++ = QLatin1Char(hex[(u >> shift) & 15]);
  }
  return out;
}

bool EmailReadWholeFile(const QString& fileName, QString& text) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // readAll returns what it got even when reading broke off, so only the error state tells a
  // partial file from a whole one.
  if (file.error() != QFileDevice::NoError) return false;
  QString whole = FromCp1252(bytes);
  // Lines as a line reader sees them: CR LF, CR or LF ends one, and a break
  // at the very end opens no further line.
  whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // This must follow the CR LF replacement, or each pair would turn into two breaks.
  whole.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (whole.endsWith(QLatin1Char('\n'))) whole.chop(1);
  if (bytes.isEmpty()) return true;
  whole.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  if (!text.isEmpty()) text += QStringLiteral("\r\n");
  text += whole;
  return true;
}

QString EmailFieldErrors(const QString& to, const QString& from, const QString& subject) {
  QString errors;
  const auto add = [&](const QString& line) { errors += line + QLatin1Char('\r'); };
  if (to.trimmed().isEmpty()) {
    add(QStringLiteral("Missing 'To' Email address"));
  } else {
    const QStringList parts = to.split(QLatin1Char(';'));
    for (qsizetype k = 0; k + 1 < parts.size(); ++k) {
      const QString p = parts[k].trimmed();
      if (!p.isEmpty() && lacksAtOrDot(p)) add(QStringLiteral("Invalid 'To'  Email: ") + p);
    }
    const QString last = parts.last();
    if (!last.isEmpty() && lacksAtOrDot(last)) add(QStringLiteral("Invalid 'To' Email: ") + last);
  }
  if (from.trimmed().isEmpty())
    add(QStringLiteral("Missing 'From' Email address"));
  else if (lacksAtOrDot(from))
    add(QStringLiteral("Invalid 'From Email: ") + from);
  if (subject.trimmed().isEmpty()) add(QStringLiteral("Missing 'Subject'"));
  return errors;
}

QString EmailRaceFileBody(const QString& to, const QString& from, const QString& fromName, const QString& subject,
                          const QString& body, const QString& fileName, const QString& fileText) {
  // Control characters go before encoding; afterwards a CR would already read "#0D" and slip past
  // the test.
  const auto header = [](const QString& v) { return EmailMyEncode(headerValue(v)); };
  return QStringLiteral("&to=") + header(to) + QStringLiteral("&From=") + header(from) + QStringLiteral("&FromName=") +
         header(fromName) + QStringLiteral("&sendTo=") + header(to) + QStringLiteral("&Subject=") + header(subject) +
         QStringLiteral("&Body=") + EmailMyEncode(body) + QStringLiteral("&fileName=") + header(fileName) +
         QStringLiteral("&file=") + EmailMyEncode(fileText);
}
