/*
 * Converts times, numbers, names and short texts between typed or displayed forms and stored
 * values, and adds a file lock test, machine and user names and a reversible text scrambler. Times
 * going out are laid out in a fixed buffer by timeTextBody and then fitted to a width; typed times
 * are trimmed, checked, split at their punctuation, summed in 64 bits and rebuilt as text by the
 * same formatters. The number parsers underneath return 0 for text they can't read, so callers
 * check the characters first where the difference matters. Functions with a catch block log the
 * exception and return a fallback, so conversion errors don't reach the caller.
 */
#include "core/Lib.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cctype>
#include <limits>

#include "core/ErrorLog.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
// Logged along with a number that differs in every catch block here, so a log entry points to one
// function. A new catch block needs an unused number.
const QString kUnit = QStringLiteral("Lib");

// Limited to ASCII on purpose: parseAllDigits subtracts '0' from the code unit, which would give
// wrong values for digits of other scripts.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// An empty text passes, so callers that need at least one digit must test for that themselves.
bool onlyDigits(const QString& t) {
  for (QChar c : t)
    if (!isAsciiDigit(c)) return false;
  return true;
}

// Empty text passes here too. A minus sign doesn't, so typed times can't be negative.
bool onlyTimeChars(const QString& t) {
  for (QChar c : t)
    if (!isAsciiDigit(c) && c != QLatin1Char(':') && c != QLatin1Char('.')) return false;
  return true;
}

// Keeps the last width characters, or pads on the left to width.
QString fitRight(QStringView s, int width) {
  if (width < 0) width = 0;
  if (s.size() >= width) return s.right(width).toString();
  QString t(width, QLatin1Char(' '));
  std::copy(s.begin(), s.end(), t.end() - s.size());
  return t;
}

// Expects digits only. The limit is tested after each digit, so with the limits used here v is
// stopped long before it could overflow 64 bits, however long the text is.
int64_t parseAllDigits(const QString& d, int64_t limit) {
  int64_t v = 0;
  for (QChar c : d) {
    v = v * 10 + (c.unicode() - '0');
    if (v > limit) throw EConvertError("'" + d.toStdString() + "' is not a valid integer value");
  }
  return v;
}

// The fraction of a time text scaled to units of 10^-places.
int64_t scaledFraction(const QString& frac, int places) {
  // Extra digits are cut, not rounded, and missing ones are filled with zeros: for three places
  // "5" gives 500 and "12345" gives 123. Places must stay at nine or below, because StrToIntSafe
  // returns 0 for longer digit texts.
  QString f = frac.left(places);
  while (f.size() < places) f += QLatin1Char('0');
  return StrToIntSafe(f);
}

struct NameCode {
  const char16_t* name;
  const char16_t* code;
};

constexpr NameCode kStateAbbreviations[] = {
    {u"Alabama", u"AL"}, {u"Alaska", u"AK"}, {u"Arizona", u"AZ"}, {u"Arkansas", u"AR"},
    {u"California", u"CA"}, {u"Colorado", u"CO"}, {u"Connecticut", u"CT"}, {u"Delaware", u"DE"},
    {u"Florida", u"FL"}, {u"Georgia", u"GA"}, {u"Hawaii", u"HI"}, {u"Idaho", u"ID"},
    {u"Illinois", u"IL"}, {u"Indiana", u"IN"}, {u"Iowa", u"IA"}, {u"Kansas", u"KS"},
    {u"Kentucky", u"KY"}, {u"Louisiana", u"LA"}, {u"Maine", u"ME"}, {u"Maryland", u"MD"},
    {u"Massachusetts", u"MA"}, {u"Michigan", u"MI"}, {u"Minnesota", u"MN"}, {u"Mississippi", u"MS"},
    {u"Missouri", u"MO"}, {u"Montana", u"MT"}, {u"Nebraska", u"NE"}, {u"Nevada", u"NV"},
    {u"New Hampshire", u"NH"}, {u"New Jersey", u"NJ"}, {u"New Mexico", u"NM"}, {u"New York", u"NY"},
    {u"North Carolina", u"NC"}, {u"North Dakota", u"ND"}, {u"Ohio", u"OH"}, {u"Oklahoma", u"OK"},
    {u"Oregon", u"OR"}, {u"Pennsylvania", u"PA"}, {u"Rhode Island", u"RI"}, {u"South Carolina", u"SC"},
    {u"South Dakota", u"SD"}, {u"Tennessee", u"TN"}, {u"Texas", u"TX"}, {u"Utah", u"UT"},
    {u"Vermont", u"VT"}, {u"Virginia", u"VA"}, {u"Washington", u"WA"}, {u"West Virginia", u"WV"},
    {u"Wisconsin", u"WI"}, {u"Wyoming", u"WY"},
    {u"Alberta", u"AB"}, {u"British Columbia", u"BC"}, {u"Manitoba", u"MB"}, {u"New Brunswick", u"NB"},
    {u"Newfoundland", u"NL"}, {u"Nova Scotia", u"NS"}, {u"Ontario", u"ON"}, {u"Prince Edward Island", u"PE"},
    {u"Quebec", u"QC"}, {u"Saskatchewan", u"SK"},
};
// Fifty states and ten provinces; the count stops the build if a row is lost or added by accident.
static_assert(std::size(kStateAbbreviations) == 60);

constexpr NameCode kCountries[] = {
#include "core/Countries.inc"
};
static_assert(std::size(kCountries) == 200);

// Must be 20 characters long, because ScrambleText indexes the key by positions 1 to 20 and this
// value is the fallback when the setting is unusable.
constexpr const char* kDefaultScramblerKey = "Nv7#qL2@xR9!mT4$wK6&";
}  // namespace

// ---------------------------------------------------------------- time texts

namespace {
// The time text before it is fitted to a width. Built in place: every
// result, report line, board and race file run passes through here.
struct TimeTextBody {
  // Nothing checks the bounds when writing. The longest body is 14 characters: a sign, three hour
  // digits (an int32_t holds at most 596 hours), two colons, minutes, seconds, a point and three
  // decimals.
  char16_t text[24];
  int size = 0;
  void put(char16_t c) { text[size++] = c; }
  void blanks(int n) {
    while (n-- > 0) put(u' ');
  }
  // Zero-padded to width digits; the values here never have more.
  void zeroPadded(int64_t v, int width) {
    // Fills from the last digit backwards, taking v apart with % 10; size moves only afterwards.
    for (int i = width - 1; i >= 0; --i, v /= 10) text[size + i] = char16_t(u'0' + v % 10);
    size += width;
  }
  // Blank-padded on the left to width (at least its own digits).
  void rightAligned(int64_t v, int width) {
    // Counts the digits first so that a value wider than the field is still written whole; blanks
    // then gets a negative count and writes nothing.
    int digits = 1;
    for (int64_t r = v; r >= 10; r /= 10) ++digits;
    blanks(width - digits);
    zeroPadded(v, digits);
  }
  // Points into this object's own buffer, so the body must outlive the view.
  QStringView view() const { return QStringView(text, size); }
};

// Chooses the layout by the largest unit that isn't zero and leaves leading blanks for the callers
// to trim or fit. For 3,723,450 ms and two decimals, h is 1, m is 2, s is 3 and f is 450, which
// gives "  1:02:03.45".
TimeTextBody timeTextBody(int32_t ms, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 3) decimals = 3;
  const bool negative = ms < 0;
  // Widened before negating, since the smallest int32_t has no positive counterpart in 32 bits.
  int64_t rest = negative ? -int64_t(ms) : int64_t(ms);
  const int64_t h = rest / 3'600'000;
  rest %= 3'600'000;
  const int64_t m = rest / 60'000;
  rest %= 60'000;
  const int64_t s = rest / 1000;
  const int64_t f = rest % 1000;
  TimeTextBody t;
  if (negative) t.put(u'-');
  const int from = t.size;
  if (h > 0) {
    t.rightAligned(h, 3);
    t.put(u':');
    t.zeroPadded(m, 2);
    t.put(u':');
    t.zeroPadded(s, 2);
  } else if (m > 0) {
    t.blanks(3);
    t.rightAligned(m, 2);
    t.put(u':');
    t.zeroPadded(s, 2);
  } else if (decimals > 0) {
    t.blanks(6);
    t.rightAligned(s, 2);
  } else {
    // Without decimals a bare number of seconds would not look like a time, so the colon stays: 7
    // seconds become ":07".
    t.blanks(5);
    t.put(u':');
    t.zeroPadded(s, 2);
  }
  if (decimals > 0) {
    t.put(u'.');
    // The division drops digits without rounding: 459 ms shows as 4, 45 or 459 for one, two or
    // three decimals.
    t.zeroPadded(f / (decimals == 1 ? 100 : decimals == 2 ? 10 : 1), decimals);
  }
  // The sign goes right before the first digit.
  if (negative) {
    // Closes the gap between the sign and the first digit by moving the rest left, so -5250 ms
    // reads "-5.25". The callers add any padding again in front of the sign.
    int first = from;
    while (first < t.size && t.text[first] == u' ') ++first;
    std::copy(t.text + first, t.text + t.size, t.text + from);
    t.size -= first - from;
  }
  return t;
}
}  // namespace

QString MsToTimeText(int32_t ms, int width, int decimals) {
  try {
    // Zero stands for no time and gives a blank field of the full width, which keeps columns
    // aligned.
    if (ms == 0) return Spaces(width);
    // A text that is too wide loses characters on the left: 3,723,450 ms with two decimals in
    // width 8 gives "02:03.45". MsToTimeTextWide is the variant that keeps the hours.
    return fitRight(timeTextBody(ms, decimals).view(), width);
  } catch (...) {
    LogCurrentException(kUnit, 101);
    return QString();
  }
}

int32_t TimeOfDayWithinDay(int32_t ms) {
  // Only values from kMsPerDay upwards wrap; smaller ones, negatives included, come back as they
  // are.
  return ms >= kMsPerDay ? ms % kMsPerDay : ms;
}

QString MsToTimeTextWide(int32_t ms, int width, int decimals) {
  try {
    if (ms == 0) return Spaces(width);
    const TimeTextBody body = timeTextBody(ms, decimals);
    const QStringView digits = TrimView(body.view());
    // Measures the text without its layout blanks, so only real digits can exceed the width; then
    // the whole time is returned, longer than asked for.
    return digits.size() > width ? digits.toString() : fitRight(body.view(), width);
  } catch (...) {
    LogCurrentException(kUnit, 117);
    return QString();
  }
}

QString MsToSecondsText(int32_t ms, int width, int decimals) {
  try {
    if (ms == 0) return Spaces(width);
    if (decimals < 0) decimals = 0;
    if (decimals > 3) decimals = 3;
    const int64_t a = ms < 0 ? -int64_t(ms) : int64_t(ms);
    // Minutes are not split off: 83,450 ms with two decimals gives "83.45", the last digits being
    // cut and not rounded.
    QString t = QString::number(a / 1000);
    if (decimals > 0) t += QLatin1Char('.') + IntToStrZero(a % 1000, 3).left(decimals);
    if (ms < 0) t = QLatin1Char('-') + TrimText(t);
    // Width 0 asks for the unpadded text; fitRight would cut it to nothing.
    if (width == 0) return t;
    return fitRight(t, width);
  } catch (...) {
    LogCurrentException(kUnit, 102);
    return QString();
  }
}

// On success text is replaced by the formatted value of ms, so the caller's field shows what was
// understood. An empty text succeeds with ms 0. On failure ms stays 0, and showMessages decides
// whether the operator sees a warning.
bool TimeTextToMs(QString& text, int32_t& ms, bool showMessages) {
  try {
    ms = 0;
    const QString untrimmed = text;
    text = TrimText(text);
    if (!onlyTimeChars(text)) {
      if (showMessages)
        MessageDlg(QStringLiteral("Invalid characters in Time") + QLatin1Char('\r') + QLatin1Char('\'') + text +
                       QLatin1Char('\''),
                   TMsgDlgType::mtWarning, mbOK);
      return false;
    }
    QString t = text;
    auto colons = t.count(QLatin1Char(':'));
    if (colons == 0 && t.contains(QLatin1Char('.'))) {
      // Seconds with a fraction get a minutes part so that the colon branch can read them: "12.5"
      // becomes "0:12.5", or 12,500 ms.
      t = QStringLiteral("0:") + t;
      colons = 1;
    }
    if (colons > 2) {
      if (showMessages)
        MessageDlg(QStringLiteral("Invalid format for time '") + text + QLatin1Char('\'') + QLatin1Char('\r') +
                       QStringLiteral("Must be either hh:mm:ss.hh or hhmmsshh or a subset"),
                   TMsgDlgType::mtWarning, mbOK);
      return false;
    }
    int64_t total = 0;
    if (colons == 0) {
      // Without punctuation the digits are read from the right as hundredths, seconds, minutes and
      // hours: "12345" gives 45, 23 and 1, which is 1:23.45 or 83,450 ms.
      const int64_t n = StrToIntSafe(t);
      const int64_t hundredths = n % 100;
      const int64_t s = (n / 100) % 100;
      const int64_t m = (n / 10'000) % 100;
      const int64_t h = n / 1'000'000;
      total = ((h * 60 + m) * 60 + s) * 1000 + hundredths * 10;
    } else {
      QString rest = t;
      if (colons == 2) {
        const auto c = rest.indexOf(QLatin1Char(':'));
        total += int64_t(StrToIntSafe(rest.left(c))) * 3'600'000;
        rest = rest.mid(c + 1);
      }
      const auto c = rest.indexOf(QLatin1Char(':'));
      // Minutes and seconds are not limited to 59; the sum carries over. "1:75" gives 60,000 +
      // 75,000 = 135,000 ms and comes back as "2:15.000". The 64-bit casts keep large fields from
      // overflowing before the range check below.
      total += int64_t(StrToIntSafe(rest.left(c))) * 60'000;
      rest = rest.mid(c + 1);
      const auto dot = rest.indexOf(QLatin1Char('.'));
      if (dot >= 0) {
        total += int64_t(StrToIntSafe(rest.left(dot))) * 1000;
        total += scaledFraction(rest.mid(dot + 1), 3);
      } else {
        total += int64_t(StrToIntSafe(rest)) * 1000;
      }
    }
    if (total < 0 || total > std::numeric_limits<int32_t>::max()) {
      // Puts back the text exactly as it was typed, so the operator can correct it.
      text = untrimmed;
      if (showMessages)
        MessageDlg(QStringLiteral("Time is too large to store. Please check the entered time."),
                   TMsgDlgType::mtWarning, mbOK);
      return false;
    }
    ms = int32_t(total);
    text = ms > 0 ? TrimText(MsToTimeText(ms, 12, 3)) : QString();
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 103);
    ms = 0;
    return false;
  }
}

// Rewrites text in place to "DSQ", "DNF" or a plain count of milliseconds. Anything unreadable
// leaves it empty, whereas a typed zero gives "0", so the two stay distinct.
void ResultTextToMsText(QString& text) {
  try {
    const QString t = TrimText(text).toUpper();
    if (t == QLatin1String("DSQ") || t == QLatin1String("DQ") || t == QLatin1String("Q")) {
      text = QStringLiteral("DSQ");
      return;
    }
    if (t == QLatin1String("DNF") || t == QLatin1String("DF") || t == QLatin1String("F")) {
      text = QStringLiteral("DNF");
      return;
    }
    // Cleared before parsing, so that each early return below leaves an empty result.
    text.clear();
    if (t.isEmpty() || !onlyTimeChars(t)) return;
    int64_t total = 0;
    if (onlyDigits(t)) {
      // Padding to eight digits fixes the positions as hhmmss and hundredths. "12345" becomes
      // "00012345": 0 hours, 1 minute and 2345 hundredths, or 83,450 ms.
      QString d = t;
      while (d.size() < 8) d.prepend(QLatin1Char('0'));
      d = d.left(8);
      total = int64_t(StrToIntSafe(d.left(2))) * 3'600'000 + int64_t(StrToIntSafe(d.mid(2, 2))) * 60'000 +
              int64_t(StrToIntSafe(d.mid(4, 4))) * 10;
    } else {
      if (t.count(QLatin1Char(':')) > 2 || t.count(QLatin1Char('.')) > 1) return;
      QString rest = t;
      if (rest.count(QLatin1Char(':')) == 2) {
        const auto c = rest.indexOf(QLatin1Char(':'));
        total += int64_t(StrToIntSafe(rest.left(c))) * 3'600'000;
        rest = rest.mid(c + 1);
      }
      const auto c = rest.indexOf(QLatin1Char(':'));
      if (c >= 0) {
        total += int64_t(StrToIntSafe(rest.left(c))) * 60'000;
        rest = rest.mid(c + 1);
      }
      const auto dot = rest.indexOf(QLatin1Char('.'));
      const QString seconds = dot >= 0 ? rest.left(dot) : rest;
      total += int64_t(StrToIntSafe(seconds)) * 1000;
      if (dot >= 0) {
        const QString frac = rest.mid(dot + 1);
        // A fraction longer than three digits is ignored and the whole seconds stand; TimeTextToMs
        // cuts it to three digits instead.
        if (frac.size() >= 1 && frac.size() <= 3) total += scaledFraction(frac, 3);
      }
    }
    text = QString::number(total);
  } catch (...) {
    LogCurrentException(kUnit, 104);
    text.clear();
  }
}

QString MicrosToTimeText(int64_t micros, int width) {
  try {
    // The upper bound keeps micros / 1000 within int32_t for the cast below.
    if (micros <= 0 || micros >= 2'147'483'647'000LL) return QString();
    // The milliseconds go through MsToTimeText and the last three digits are appended: 83,450,123
    // gives "1:23.450" and "123", so "1:23.450123".
    if (micros >= 1000)
      return MsToTimeText(int32_t(micros / 1000), width - 3 < 0 ? 0 : width - 3, 3) + IntToStrZero(micros % 1000, 3);
    // MsToTimeText would return blanks for 0 ms, so values below 1000 are spelled out here,
    // without padding: 250 gives "0.000250".
    return QStringLiteral("0.000") + IntToStrZero(micros, 3);
  } catch (...) {
    LogCurrentException(kUnit, 105);
    return QString();
  }
}

bool TimeTextToMicros(QString& text, int64_t& micros) {
  try {
    micros = 0;
    text = TrimText(text);
    if (!onlyTimeChars(text)) {
      MessageDlg(QStringLiteral("Invalid characters in Time") + QLatin1Char('\r') + QLatin1Char('\'') + text +
                     QLatin1Char('\''),
                 TMsgDlgType::mtWarning, mbOK);
      return false;
    }
    // A cleared field means no time, as it does for millisecond times; it
    // must not hold the operator in the field with a format warning.
    if (text.isEmpty()) return true;
    QString t = text;
    if (!t.contains(QLatin1Char(':'))) {
      // Adds the missing punctuation from the right, two digits per field: "12345" becomes
      // "123.45", then "1:23.45", then ":1:23.45". The empty hours part reads as 0. One or two
      // bare digits get no point, so no colon either, and end in the format warning.
      if (!t.contains(QLatin1Char('.')) && t.size() > 2) t.insert(t.size() - 2, QLatin1Char('.'));
      const auto dot = t.indexOf(QLatin1Char('.'));
      if (dot >= 0) {
        t.insert(dot - 2 < 0 ? 0 : dot - 2, QLatin1Char(':'));
        const auto c = t.indexOf(QLatin1Char(':'));
        t.insert(c - 2 < 0 ? 0 : c - 2, QLatin1Char(':'));
      }
    }
    const auto colons = t.count(QLatin1Char(':'));
    if (colons < 1 || colons > 2) {
      MessageDlg(QStringLiteral("Invalid format for time '") + text + QLatin1Char('\'') + QLatin1Char('\r') +
                     QStringLiteral("Must be hh:mm:ss.xxxxxx or a subset including punctuation"),
                 TMsgDlgType::mtWarning, mbOK);
      return false;
    }
    QString rest = t;
    int64_t total = 0;
    if (colons == 2) {
      const auto c = rest.indexOf(QLatin1Char(':'));
      total += int64_t(StrToIntSafe(rest.left(c))) * 3'600'000'000LL;
      rest = rest.mid(c + 1);
    }
    const auto c = rest.indexOf(QLatin1Char(':'));
    total += int64_t(StrToIntSafe(rest.left(c))) * 60'000'000LL;
    rest = rest.mid(c + 1);
    const auto dot = rest.indexOf(QLatin1Char('.'));
    total += int64_t(StrToIntSafe(dot >= 0 ? rest.left(dot) : rest)) * 1'000'000LL;
    if (dot >= 0) total += scaledFraction(rest.mid(dot + 1), 6);
    micros = total;
    text = micros > 0 ? TrimText(MicrosToTimeText(micros, 15)) : QString();
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 106);
    micros = 0;
    return false;
  }
}

int32_t NowMs() { return ClockTimeOfDayMs(); }

// ------------------------------------------------------- numbers and texts

int32_t StrToIntSafe(const QString& text) {
  try {
    const QString t = TrimText(text);
    // Empty and malformed texts give 0 without a log entry, so a caller can't tell them from a
    // real zero.
    if (t.isEmpty()) return 0;
    if (t.at(0) == QLatin1Char('-')) {
      const QString d = t.mid(1);
      if (d.isEmpty() || !onlyDigits(d)) return 0;
      // The limit is one above the largest int32_t, so that the smallest one can be read; the
      // negation happens in 64 bits. Anything beyond throws, is logged and gives 0.
      return int32_t(-parseAllDigits(d, 2'147'483'648LL));
    }
    // Nine digits always fit an int32_t. Longer texts give 0, and leading zeros count towards the
    // length.
    if (t.size() > 9 || !onlyDigits(t)) return 0;
    return int32_t(parseAllDigits(t, 999'999'999));
  } catch (...) {
    LogCurrentException(kUnit, 107);
    return 0;
  }
}

int64_t StrToInt64Safe(const QString& text) {
  try {
    const QString t = TrimText(text);
    if (t.isEmpty()) return 0;
    const bool negative = t.at(0) == QLatin1Char('-');
    const QString d = negative ? t.mid(1) : t;
    if (d.isEmpty() || !onlyDigits(d)) return 0;
    if (d.size() > 19) throw EConvertError("'" + t.toStdString() + "' is not a valid integer value");
    bool ok = false;
    // Parses with the sign still attached, so the smallest 64-bit value is accepted. Nineteen
    // digits can still be too large, which ok reports.
    const qint64 v = t.toLongLong(&ok);
    if (!ok) throw EConvertError("'" + t.toStdString() + "' is not a valid integer value");
    return v;
  } catch (...) {
    LogCurrentException(kUnit, 108);
    return 0;
  }
}

// True for an empty or blank text as well.
bool IsAllDigits(const QString& text) { return onlyDigits(TrimText(text)); }

// Checks the characters only, not their order: "1-2.3" and an empty text both pass.
bool IsNumberText(const QString& text) {
  for (QChar c : TrimText(text))
    if (!isAsciiDigit(c) && c != QLatin1Char('-') && c != QLatin1Char('.')) return false;
  return true;
}

int32_t TextToHundredths(const QString& text) {
  try {
    QString t = TrimText(text);
    // The sign is taken off first because a whole part of 0 can't carry it: "-0.5" gives 0 and 50,
    // and only then becomes -50. Digits past the second decimal are cut.
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
      negative = true;
      t = t.mid(1);
    }
    const auto dot = t.indexOf(QLatin1Char('.'));
    const int64_t whole = StrToIntSafe(dot >= 0 ? t.left(dot) : t);
    const int64_t frac = dot >= 0 ? scaledFraction(t.mid(dot + 1), 2) : 0;
    int64_t v = whole * 100 + frac;
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return 0;
    return int32_t(v);
  } catch (...) {
    LogCurrentException(kUnit, 109);
    return 0;
  }
}

// Stops at 10^18, the largest power of ten that int64_t holds; zero or negative n gives 1.
int64_t PowerOfTen(int n) {
  int64_t p = 1;
  for (int i = 0; i < n && i < 18; ++i) p *= 10;
  return p;
}

// The value counts units of 10^-decimals: 12345 with two decimals gives "123.45", and -5 gives
// "-0.05".
QString FixedPointToText(int64_t value, int width, int decimals) {
  try {
    if (decimals < 0) decimals = 0;
    // Negating as unsigned also works for the smallest int64_t, which has no positive counterpart.
    const uint64_t a = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    const uint64_t p = uint64_t(PowerOfTen(decimals));
    QString t = QString::number(a / p);
    if (decimals > 0) t += QLatin1Char('.') + IntToStrZero(int64_t(a % p), decimals);
    if (value < 0) t.prepend(QLatin1Char('-'));
    if (width <= 0) return t;
    // A number that doesn't fit becomes asterisks, so a cut number can't be mistaken for a real
    // one.
    if (t.size() > width) return QString(width, QLatin1Char('*'));
    return Spaces(width - int(t.size())) + t;
  } catch (...) {
    LogCurrentException(kUnit, 110);
    return QString();
  }
}

QString IntToStrRight(int64_t value, int width) {
  const QString t = QString::number(value);
  if (width <= 0) return t;
  return PadLeft(t, width);
}

QString IntToStrRightBlank(int64_t value, int width) {
  if (value == 0) return Spaces(width);
  return IntToStrRight(value, width);
}

// A number longer than width keeps its first digits only, so callers must pass values that fit;
// those here pass non-negative remainders.
QString IntToStrZero(int64_t value, int width) {
  QString t = QString::number(value);
  if (width < 0) width = 0;
  if (t.size() < width) return QString(width - t.size(), QLatin1Char('0')) + t;
  return t.left(width);
}

// Blanks and control characters at both ends go, as the program has always
// trimmed typed texts.
QStringView TrimView(QStringView t) {
  qsizetype b = 0, e = t.size();
  while (b < e && t.at(b).unicode() <= 32) ++b;
  while (e > b && t.at(e - 1).unicode() <= 32) --e;
  // Still refers to the caller's characters, so it is valid only as long as they are.
  return t.mid(b, e - b);
}

QString TrimText(const QString& t) {
  const QStringView v = TrimView(t);
  // An untrimmed text is shared, not copied.
  return v.size() == t.size() ? t : v.toString();
}


// Gives exactly width characters and cuts longer texts; PadRightWhole keeps them whole.
QString PadRight(const QString& text, int width) {
  if (width < 0) width = 0;
  if (text.size() < width) return text + Spaces(width - int(text.size()));
  return text.left(width);
}

QString PadRightWhole(const QString& text, int width) {
  return text.size() < width ? text + Spaces(width - int(text.size())) : text;
}

// Longer texts lose their end, while fitRight drops the beginning.
QString PadLeft(const QString& text, int width) {
  if (width < 0) width = 0;
  if (text.size() < width) return Spaces(width - int(text.size())) + text;
  return text.left(width);
}

QString PadCentre(const QString& text, int width) {
  if (width < 0) width = 0;
  if (text.size() >= width) return text.left(width);
  const int d = width - int(text.size());
  // An odd blank goes to the right: "abcd" in width 7 gets one blank before and two after.
  return Spaces(d / 2) + text + Spaces(d / 2 + d % 2);
}

// Accepts zero and negative counts, so callers may pass a width difference unchecked.
QString Spaces(int n) { return n <= 0 ? QString() : QString(n, QLatin1Char(' ')); }

QString RepeatChar(QChar ch, int n) {
  if (n < 0) n = 0;
  if (n > 200) n = 200;
  return QString(n, ch);
}

QString Pluralize(const QString& word, int64_t count) { return count == 1 ? word : word + QLatin1Char('s'); }

// Raises a to z at the start of a word, also after a hyphen or apostrophe: "o'neil-smith" becomes
// "O'Neil-Smith". Existing capitals and accented letters stay as they are.
QString CapitalizeWords(const QString& text) {
  QString t = text;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    if (c < QLatin1Char('a') || c > QLatin1Char('z')) continue;
    const QChar prev = i > 0 ? t.at(i - 1) : QLatin1Char(' ');
    if (i == 0 || prev == QLatin1Char(' ') || prev == QLatin1Char('-') || prev == QLatin1Char('\'') ||
        prev == QChar(96))
      t[i] = QChar(c.unicode() - 32);
  }
  return t;
}

QString BoolToTF(bool b) { return b ? QStringLiteral("T") : QStringLiteral("F"); }
QString BoolToYN(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }

QString OrdinalText(const QString& numberText) {
  const int32_t n = StrToIntSafe(TrimText(numberText));
  if (n == 0) return QString();
  const int64_t a = n < 0 ? -int64_t(n) : int64_t(n);
  const char* suffix = "th";
  // Numbers ending in 11, 12 or 13 keep "th", so 111 gives "111th" but 121 gives "121st".
  if (a % 100 < 11 || a % 100 > 13) {
    switch (a % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return QString::number(n) + QLatin1String(suffix);
}

// Ignores case and returns an unknown name unchanged, so a text that is already an abbreviation
// passes through.
QString StateToAbbreviation(const QString& name) {
  for (const auto& row : kStateAbbreviations) {
    if (name.compare(QString::fromUtf16(row.name), Qt::CaseInsensitive) == 0) return QString::fromUtf16(row.code);
  }
  return name;
}

// Unlike the state lookup, this one needs an exact match, case included; otherwise the name comes
// back unchanged.
QString CountryToCode(const QString& name) {
  for (const auto& row : kCountries) {
    if (name == QString::fromUtf16(row.name)) return QString::fromUtf16(row.code);
  }
  return name;
}

bool IsFileLocked(const QString& fileName) {
  try {
    if (!QFileInfo::exists(fileName)) return false;
#ifdef Q_OS_UNIX
    // No deny-share open here: a file we cannot open for writing, or whose
    // exclusive lock another process holds, counts as locked.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return true;
    // LOCK_NB makes the call fail at once instead of waiting for the holder. If the lock is
    // obtained, closing the descriptor releases it again.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
#else
    QFile f(fileName);
    const bool ok = f.open(QIODevice::ReadWrite);
    f.close();
    return !ok;
#endif
  } catch (...) {
    LogCurrentException(kUnit, 111);
    return false;
  }
}

QString GetComputerNameText() {
  try {
    return QSysInfo::machineHostName().left(256);
  } catch (...) {
    LogCurrentException(kUnit, 112);
    return QString();
  }
}

QString GetUserNameText() {
  try {
    QString name;
#ifdef Q_OS_UNIX
    // The entry belongs to the C library and later calls may overwrite it, so the name is copied
    // at once. The environment is asked only if this yields nothing.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) name = QString::fromLocal8Bit(pw->pw_name);
#endif
    if (name.isEmpty()) name = qEnvironmentVariable("USER");
    if (name.isEmpty()) name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty()) return QStringLiteral("Unknown");
    return name.left(255);
  } catch (...) {
    LogCurrentException(kUnit, 113);
    return QStringLiteral("Unknown");
  }
}

// ---------------------------------------------------------------- scrambler

QString ScramblerKey() {
  const QString key = ReadSetting(SettingsScope::Product, QString::fromLatin1(kScramblerKeySetting),
                                  QString::fromLatin1(kDefaultScramblerKey))
                          .toString();
  // A stored key of any other length would break the position arithmetic in ScrambleText, so the
  // default replaces it.
  if (key.size() != 20) return QString::fromLatin1(kDefaultScramblerKey);
  // Printable ASCII keeps every XOR result at 255 or below, which ScrambleToHex needs for its two
  // digits per character.
  for (QChar c : key)
    if (c.unicode() < 32 || c.unicode() > 126) return QString::fromLatin1(kDefaultScramblerKey);
  return key;
}

// XORs each character with the key, beginning at the 1-based position start and wrapping from 20
// to 1. Running it again with the same start and key restores the text; a changed key setting
// makes texts scrambled earlier unreadable.
QString ScrambleText(int start, const QString& text) {
  try {
    const QString key = ScramblerKey();
    QString out;
    out.reserve(text.size());
    while (start < 1) start += 20;
    for (QChar c : text) {
      // Characters above 255 are left out without using up a key position, so the remaining ones
      // still line up when the text is restored.
      if (c.unicode() > 255) continue;
      while (start > 20) start -= 20;
      out.append(QChar(char16_t(c.unicode() ^ key.at(start - 1).unicode())));
      ++start;
    }
    return out;
  } catch (...) {
    LogCurrentException(kUnit, 114);
    return QString();
  }
}

QString ScrambleToHex(int start, const QString& text) {
  try {
    QString out;
    // Exactly two digits per character, zero-padded, because HexToUnscrambled splits the text into
    // pairs.
    for (QChar c : ScrambleText(start, text)) out += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return out;
  } catch (...) {
    LogCurrentException(kUnit, 115);
    return QString();
  }
}

QString HexToUnscrambled(int start, const QString& hexText) {
  try {
    QString raw;
    for (qsizetype i = 0; i < hexText.size(); i += 2) {
      // With an odd length the last pair is a single digit and is read as such: "41F" gives 0x41
      // and 0x0F.
      const QString pair = hexText.mid(i, 2);
      bool ok = !pair.isEmpty();
      // Tested by hand because toUInt would also accept a sign or a leading blank. One bad pair
      // rejects the whole text, and the result is empty.
      for (QChar c : pair) ok = ok && isxdigit(c.toLatin1()) && c.unicode() < 128;
      const uint v = ok ? pair.toUInt(&ok, 16) : 0;
      if (!ok) throw EConvertError("'" + hexText.mid(i, 2).toStdString() + "' is not a valid hexadecimal value");
      raw.append(QChar(char16_t(v)));
    }
    // Two hex digits never exceed 255, so ScrambleText drops nothing here; start must be the one
    // used for scrambling.
    return ScrambleText(start, raw);
  } catch (...) {
    LogCurrentException(kUnit, 116);
    return QString();
  }
}
