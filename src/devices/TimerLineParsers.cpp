#include "devices/TimerLineParsers.h"

#include <QRandomGenerator>

#include "core/ErrorLog.h"
#include "core/Lib.h"

namespace {
const QString kUnit = QStringLiteral("TimingTest");
constexpr QChar kCR = QChar(13);
constexpr QChar kLF = QChar(10);

enum class Outcome { Keep, Clear, Impulse };

// The one way into a received line: positions count from 1 and a position
// outside the text raises instead of reading memory that is not the line.
class Line {
 public:
  explicit Line(const QString& text) : s_(text) {}
  int L() const { return int(s_.size()); }
  QChar At(int pos) const {
    check(pos, 1);
    return s_.at(pos - 1);
  }
  QString Sub(int pos, int count) const {
    check(pos, count);
    return s_.mid(pos - 1, count);
  }
  int32_t Num(int pos, int count) const { return StrToIntSafe(Sub(pos, count)); }
  // ((hh * 60 + mm) * 60 + ss) * 1000 + fff, two digits each and three for fff.
  int32_t TimeOfDay(int hh, int mm, int ss, int fff) const {
    return ((Num(hh, 2) * 60 + Num(mm, 2)) * 60 + Num(ss, 2)) * 1000 + Num(fff, 3);
  }
  bool EndsWithCR() const { return !s_.isEmpty() && s_.back() == kCR; }
  const QString& Text() const { return s_; }

 private:
  void check(int pos, int count) const {
    if (pos < 1 || pos + count - 1 > s_.size())
      throw ELinePositionError("timer line position " + std::to_string(pos) + " (" + std::to_string(count) +
                               " characters) outside a line of " + std::to_string(s_.size()));
  }
  QString s_;
};

Outcome impulse(ParsedImpulse& out, int32_t input, int32_t t, const QString& bib = QString(), int64_t micro = 0) {
  out = ParsedImpulse{};
  out.Input = input;
  out.TimeMs = t;
  out.Bib = bib;
  out.MicroTime = micro;
  return Outcome::Impulse;
}

// Net times: code 1000 + bib. A bib that is not a positive number (a
// garbled field reads as 0) gives no net time for anybody.
Outcome netTime(ParsedImpulse& out, int32_t bib, int32_t t) {
  if (bib <= 0) return Outcome::Clear;
  out = ParsedImpulse{};
  out.NetTime = true;
  out.Input = 1000 + bib;
  out.TimeMs = t;
  return Outcome::Impulse;
}

// A number read as text, "0" standing for no bib.
QString bibText(int32_t n) { return n == 0 ? QString() : QString::number(n); }

// "reads as 0": a blank, a "0" or anything that is not a digit.
int32_t digitValue(QChar c) { return StrToIntSafe(QString(c)); }

// TAG Heuer CP 520/705, PTB 605, SKI PRO 3000, PTB 605 ver 13.
Outcome parseTAG(const Line& l, int type, ParsedImpulse& out) {
  if (!l.EndsWithCR()) return Outcome::Keep;
  const int L = l.L();
  if (L <= 30) return Outcome::Clear;
  if (type != 14 && l.Sub(L - 30, 2) != QLatin1String("T ")) return Outcome::Clear;
  const int32_t input = digitValue(l.At(L - 18)) == 0 ? digitValue(l.At(L - 17)) : l.Num(L - 18, 2);
  if (input == 0) return Outcome::Clear;
  const int32_t t = l.TimeOfDay(L - 15, L - 12, L - 9, L - 6);
  return impulse(out, input, t, QString(), int64_t(t) * 1000 + l.Num(L - 3, 3));
}

Outcome parseTAGNetTimes(const Line& l, ParsedImpulse& out) {
  if (!l.EndsWithCR()) return Outcome::Keep;
  const int L = l.L();
  if (L <= 30) return Outcome::Clear;
  const QString kind = l.Sub(L - 30, 2);
  if (kind != QLatin1String("R ") && kind != QLatin1String("TA")) return Outcome::Clear;
  const int32_t bib = StrToIntSafe(l.Sub(L - 24, 5).trimmed());
  const int32_t t = kind == QLatin1String("TA") ? -1 : l.TimeOfDay(L - 15, L - 12, L - 9, L - 6);
  return netTime(out, bib, t);
}

// The CP 540's fields, from the start of the line, on its serial port and on the LAN alike.
Outcome cp540Fields(const Line& l, bool netTimes, ParsedImpulse& out) {
  if (netTimes) {
    if (l.Sub(1, 2) != QLatin1String("RR")) return Outcome::Clear;
    return netTime(out, StrToIntSafe(l.Sub(9, 4).trimmed()), l.TimeOfDay(17, 20, 23, 26));
  }
  if (l.Sub(1, 2) != QLatin1String("TN")) return Outcome::Clear;
  const int32_t input = digitValue(l.At(14)) == 0 ? digitValue(l.At(15)) : l.Num(14, 2);
  if (input == 0) return Outcome::Clear;
  // The timer pads its bib with zeros ("0011"): a number is read as the
  // other timers' bibs are, so that it names competitor 11, and all zeros
  // name nobody. Any other text goes on as it stands.
  const QString bib = l.Sub(4, 4).trimmed();
  return impulse(out, input, l.TimeOfDay(17, 20, 23, 26), IsAllDigits(bib) ? bibText(StrToIntSafe(bib)) : bib);
}

// CP 540 family on a serial line: the fields once the CR has come.
Outcome parseCP540(const QString& text, bool netTimes, ParsedImpulse& out) {
  if (text.isEmpty() || text.back() != kCR) return Outcome::Keep;
  if (text.size() < 31) return Outcome::Clear;
  return cp540Fields(Line(text.front() == kLF ? text.mid(1) : text), netTimes, out);
}

Outcome parseS4(const Line& l, ParsedImpulse& out) {
  if (!l.EndsWithCR()) return Outcome::Keep;
  const int L = l.L();
  if (L <= 14) return Outcome::Clear;
  if (l.At(L - 14) == QLatin1Char('N')) return Outcome::Clear;
  const QString code = l.Sub(L - 16, 3);
  int32_t input = 0;
  if (code == QLatin1String("SZ ")) {
    input = 1;
  } else if (code.at(0) == QLatin1Char('K') && code.at(1).isDigit() && code.at(2).isDigit()) {
    const int k = code.mid(1).toInt();
    if (k >= 1 && k <= 15) input = k + 1;
  }
  if (input == 0) return Outcome::Clear;
  return impulse(out, input, l.TimeOfDay(L - 12, L - 9, L - 6, L - 3));
}

Outcome parseComet(const Line& received, ParsedImpulse& out) {
  if (!received.EndsWithCR()) return Outcome::Keep;
  if (received.L() <= 14) return Outcome::Clear;
  // Only this line is searched: text kept in front of it by a line that
  // could not be read must not be taken for its second format, or every
  // line until that text has left the buffer would be lost with it.
  const QString& text = received.Text();
  const auto al = text.indexOf(QLatin1String("AL"), text.lastIndexOf(kCR, text.size() - 2) + 1);
  // The second format is rebuilt into the first so one set of rules reads both.
  const Line l = al < 0 ? received
                        : Line(QStringLiteral("xxxxxxx") + received.At(int(al)) + QLatin1Char('x') +
                               received.Sub(int(al) + 5, 12) + kCR);
  const int L = l.L();
  int32_t input = 0;
  switch (l.At(L - 14).unicode()) {
    case ' ':
    case '1': input = 1; break;
    case '4': input = 2; break;
    case '8': input = 3; break;
    case '2': input = 4; break;
    default: return Outcome::Clear;
  }
  return impulse(out, input, l.TimeOfDay(L - 12, L - 9, L - 6, L - 3));
}

Outcome parseS3(const Line& l, ParsedImpulse& out) {
  if (!l.EndsWithCR()) return Outcome::Keep;
  const int L = l.L();
  if (L <= 14) return Outcome::Clear;
  const QChar c = l.At(L - 15);
  int32_t input = 0;
  if (c >= QLatin1Char('1') && c <= QLatin1Char('6')) {
    input = c.unicode() - '1' + 3;
  } else if (c == QLatin1Char('Z')) {
    const QChar before = l.At(L - 16);
    if (before == QLatin1Char('S')) input = 1;
    else if (before == QLatin1Char('Z')) input = 2;
  }
  if (input == 0) return Outcome::Clear;
  return impulse(out, input, l.TimeOfDay(L - 12, L - 9, L - 6, L - 3));
}

Outcome parseTdC8000Plus(const Line& l, ParsedImpulse& out) {
  if (!l.EndsWithCR()) return Outcome::Keep;
  const int L = l.L();
  if (L <= 26) return Outcome::Clear;
  const QChar test = l.At(L - 26);
  if (test != QLatin1Char(' ') && test != QLatin1Char('?')) return Outcome::Clear;
  const QString code = l.Sub(L - 20, 2);
  if (code.at(0) != QLatin1Char('C') || !code.at(1).isDigit() || code.at(1).unicode() > '9') return Outcome::Clear;
  const int32_t t = l.TimeOfDay(L - 16, L - 13, L - 10, L - 7);
  // The timer gives a fourth decimal (1/10,000 s) where its line has room
  // for it; the run is then taken at that precision.
  const QChar fourth = l.At(L - 4);
  const int64_t micro = fourth.isDigit() && fourth.unicode() <= '9' ? int64_t(t) * 1000 + (fourth.unicode() - '0') * 100 : 0;
  return impulse(out, code.at(1).unicode() - '0' + 1, t, QString(), micro);
}

Outcome parseRaceTime2(const Line& l, bool captureBibs, ParsedImpulse& out) {
  if (!l.EndsWithCR()) return Outcome::Keep;
  const int L = l.L();
  if (L <= 20) return Outcome::Keep;
  if (l.At(L - 12) == QLatin1Char('Z')) return Outcome::Keep;
  int32_t input = 5;
  switch (l.At(L - 13).unicode()) {
    case '0': input = 1; break;
    case '5': input = 2; break;
    case '1': input = 3; break;
    case '4': input = 4; break;
    default: break;
  }
  const int32_t t = ((l.Num(L - 9, 2) * 60 + l.Num(L - 7, 2)) * 60 + l.Num(L - 5, 2)) * 1000 + l.Num(L - 3, 3);
  // A line shorter than 25 characters has no bib field: its impulse still counts.
  return impulse(out, input, t, captureBibs && L >= 25 ? bibText(l.Num(L - 24, 3)) : QString());
}

Outcome parseTdC4000(const Line& received, ParsedImpulse& out) {
  // The line is read from its own start: the first "C" and "." of text
  // that a faulty line left in front of it would give the next racer's
  // net time a wrong bib, or throw until that text has left the buffer.
  const QString& text = received.Text();
  qsizetype start = text.size() - 2;
  while (start >= 0 && text.at(start) != kCR && text.at(start) != kLF) --start;
  const Line l = start < 0 ? received : Line(text.mid(start + 1));
  const int L = l.L();
  if (L > 18 && l.EndsWithCR() && l.At(L - 19) == QLatin1Char('C')) {
    const int32_t bib = l.Num(L - 22, 3);
    return netTime(out, bib, (l.Num(L - 11, 2) * 60 + l.Num(L - 8, 2)) * 1000 + l.Num(L - 5, 2) * 10);
  }
  const int p = int(l.Text().indexOf(QLatin1Char('C'))) + 1;
  const int d = int(l.Text().indexOf(QLatin1Char('.'))) + 1;
  if (L > 18 && p >= 4 && d > 0 && L > d + 3) {
    const int32_t bib = l.Num(p - 3, 3);
    const int32_t fraction = l.At(d + 3) == QLatin1Char(' ') ? l.Num(d + 1, 2) * 10 : l.Num(d + 1, 3);
    return netTime(out, bib, (l.Num(d - 5, 2) * 60 + l.Num(d - 2, 2)) * 1000 + fraction);
  }
  const QChar last = l.Text().back();
  return last == kCR || last == kLF ? Outcome::Clear : Outcome::Keep;
}

Outcome parseTimy(const Line& received, ParsedImpulse& out) {
  const int L = received.L();
  if (L < 16 || received.At(L - 3) != QLatin1Char('.')) return Outcome::Keep;
  if (received.At(L - 14) == QLatin1Char('T')) return Outcome::Keep;
  QString text = received.Text();
  for (int pos = L - 2; pos <= L; ++pos)
    if (text.at(pos - 1) == QLatin1Char(' ')) text[pos - 1] = QLatin1Char('0');
  const Line l(text);
  const int32_t input = digitValue(l.At(L - 14)) + 1;
  if (input > 8) return Outcome::Clear;
  const int32_t t = l.TimeOfDay(L - 11, L - 8, L - 5, L - 2);
  // A line of exactly 21 characters has no room for the "*" in front of the
  // bib; reading before the line there would lose the impulse.
  const QString bib = L >= 22 && l.At(L - 21) == QLatin1Char('*') ? QString::number(l.Num(L - 20, 4)) : QString();
  return impulse(out, input, t, bib);
}

int32_t reiInput(const QString& code22, const QString& code26) {
  static const struct {
    const char* code;
    int32_t input;
  } kByL22[] = {{"0000", 1}, {"2550", 2}, {"0010", 3}, {"0020", 4},
                {"0030", 5}, {"0040", 6}, {"0050", 7}, {"0060", 8}};
  static const struct {
    const char* code;
    int32_t input;
  } kByL26[] = {{"1000", 1}, {"1100", 1}, {"1500", 1}, {"1115", 2}, {"1015", 2}, {"1515", 2},
                {"1001", 3}, {"1101", 3}, {"1516", 3}, {"1501", 3}, {"1532", 3}, {"1016", 4},
                {"1116", 4}, {"1531", 4}, {"1502", 4}, {"1547", 4}};
  for (const auto& e : kByL22)
    if (code22 == QLatin1String(e.code)) return e.input;
  for (const auto& e : kByL26)
    if (code26 == QLatin1String(e.code)) return e.input;
  return 0;
}

Outcome parseREI(const Line& l, const TimerParseOptions& options, ParsedImpulse& out) {
  if (options.Diagnostics) options.Diagnostics(QStringLiteral("TimerInString :") + EscapeControlChars(l.Text()));
  const int L = l.L();
  if (L < 41 || l.At(L) != QLatin1Char(' ') || !l.At(L - 1).isDigit() || l.At(L - 1).unicode() > '9')
    return Outcome::Keep;
  const QString code26 = l.Sub(L - 26, 4);
  const QString code22 = l.Sub(L - 22, 4);
  const int32_t input = reiInput(code22, code26);
  if (input == 0) return Outcome::Clear;
  const int32_t hh = l.Num(L - 18, 2), mm = l.Num(L - 16, 2), ss = l.Num(L - 14, 2), fff = l.Num(L - 12, 3);
  const int32_t t = ((hh * 60 + mm) * 60 + ss) * 1000 + fff;
  int64_t micro = int64_t(t) * 1000 + int64_t(digitValue(l.At(L - 9))) * 100;
  if (options.DualDragShowing)
    micro += options.Jitter ? options.Jitter() : int(QRandomGenerator::global()->bounded(99));
  if (options.Diagnostics) {
    options.Diagnostics(QStringLiteral("INSIDE!!!! TimerInString :") + l.Text());
    options.Diagnostics(QStringLiteral("ReiString :") + code26);
    options.Diagnostics(QStringLiteral("ReiString2 :") + code22);
    options.Diagnostics(QStringLiteral("Channel :") + QString::number(input));
    options.Diagnostics(QStringLiteral("Time :") + QString::number(hh) + QLatin1Char(':') + IntToStrZero(mm, 2) +
                        QLatin1Char(':') + IntToStrZero(ss, 2) + QLatin1Char('.') + IntToStrZero(fff, 3));
    options.Diagnostics(QString());
  }
  return impulse(out, input, t, bibText(StrToIntSafe(l.Sub(L - 34, 3).trimmed())), micro);
}

// RTPro and REIPro on the LAN: a whole line, read from its end.
Outcome parseLANREI(const Line& l, const TimerParseOptions& options, ParsedImpulse& out) {
  if (options.Diagnostics) options.Diagnostics(QStringLiteral("TimerInString :") + EscapeControlChars(l.Text()));
  const int L = l.L();
  const int32_t input = reiInput(l.Sub(L - 23, 4), l.Sub(L - 26, 4));
  if (input == 0) return Outcome::Clear;
  const int32_t t = l.TimeOfDay(L - 19, L - 17, L - 15, L - 13);
  int64_t micro = int64_t(t) * 1000 + int64_t(digitValue(l.At(L - 10))) * 100;
  if (options.DualDragShowing)
    micro += options.Jitter ? options.Jitter() : int(QRandomGenerator::global()->bounded(99));
  return impulse(out, input, t, bibText(StrToIntSafe(l.Sub(L - 35, 3).trimmed())), micro);
}

Outcome parseTAG650(const Line& l, ParsedImpulse& out) {
  if (!l.EndsWithCR()) return Outcome::Keep;
  const int L = l.L();
  if (L <= 27) return Outcome::Clear;
  if (l.At(L - 28) != QLatin1Char('T')) return Outcome::Clear;
  const bool one = l.At(L - 17) == QLatin1Char('1');
  int32_t input = 0;
  if (l.At(L - 26) == QLatin1Char('R')) input = one ? 1 : 2;
  else if (one) input = 3;
  else return Outcome::Clear;
  return impulse(out, input, l.TimeOfDay(L - 15, L - 12, L - 9, L - 6));
}

// TAG Heuer 503, 505, 502 and every type without a format of its own.
Outcome parsePlain(const QString& text, int type, ParsedImpulse& out) {
  if (text.isEmpty() || text.back() != kCR) return Outcome::Keep;
  QString t = text;
  if (type == 4 && t.size() >= 2 && t.at(t.size() - 2) == QChar(0)) t.remove(t.size() - 2, 1);
  const Line l(t);
  const int L = l.L();
  if (L <= 13) return Outcome::Clear;
  const int32_t input = digitValue(l.At(type == 3 ? L - 11 : L - 10));
  if (input == 0) return Outcome::Clear;
  return impulse(out, input, ((l.Num(L - 9, 2) * 60 + l.Num(L - 7, 2)) * 60 + l.Num(L - 5, 2)) * 1000 + l.Num(L - 3, 3));
}

Outcome parseLine(const QString& buffer, const TimerParseOptions& options, ParsedImpulse& out) {
  const Line l(buffer);
  switch (options.TimerType) {
    case 1:
    case 2:
    case 14:
    case 16: return parseTAG(l, options.TimerType, out);
    case 22: return parseTAGNetTimes(l, out);
    case 24: return parseCP540(buffer, false, out);
    case 25: return parseCP540(buffer, true, out);
    case 6:
    case 7: return parseS4(l, out);
    case 8: return parseComet(l, out);
    case 9: return parseS3(l, out);
    case 5:
    case 17: return parseTdC8000Plus(l, out);
    case 10:
    case 11:
    case 23: return parseRaceTime2(l, options.RaceTime2CaptureStarts, out);
    case 12: return parseTdC4000(l, out);
    case 15:
    case 21: return parseTimy(l, out);
    case 18: return parseREI(l, options, out);
    case 20: return parseTAG650(l, out);
    default: return parsePlain(buffer, options.TimerType, out);
  }
}

bool plainDisplayChar(char16_t c) {
  return c == ' ' || c == '.' || c == ':' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}
}  // namespace

bool ParseTimerChar(QString& timerInString, QChar ch, const TimerParseOptions& options, ParsedImpulse& out) {
  try {
    if (ch.unicode() > 150) return false;
    timerInString.append(ch);
    if (timerInString.size() > kTimerInStringMax) timerInString.remove(0, 1);
    switch (parseLine(timerInString, options, out)) {
      case Outcome::Keep: return false;
      case Outcome::Clear: timerInString.clear(); return false;
      case Outcome::Impulse: timerInString.clear(); return true;
    }
    return false;
  } catch (...) {
    // The buffer keeps its text: the next line still reads from its own end.
    LogCurrentException(kUnit, 3103);
    return false;
  }
}

QString EscapeControlChars(const QString& text) {
  try {
    QString r;
    r.reserve(text.size());
    for (QChar qc : text) {
      const char16_t c = qc.unicode();
      const bool plain = c == 32 || c == 33 || (c >= 35 && c <= 37) || (c >= 40 && c <= 58) || c == 61 ||
                         (c >= 64 && c <= 94) || (c >= 96 && c <= 122) || c == 126;
      if (plain) r.append(qc);
      else r += QLatin1Char('{') + QString::number(int(c)) + QLatin1Char('}');
    }
    return r;
  } catch (...) {
    LogCurrentException(kUnit, 3104);
    return QString();
  }
}

QString RawDisplayForm(QChar ch) {
  const char16_t c = ch.unicode();
  if (plainDisplayChar(c)) return QString(ch);
  if (c == 13) return QStringLiteral("\r\n");
  if (c == 255) return QString();
  return QLatin1Char('(') + QString::number(int(c)) + QLatin1Char(')');
}

bool ParseLANTimerLine(const QString& line, int lanType, const TimerParseOptions& options, ParsedImpulse& out) {
  try {
    Outcome o = Outcome::Clear;
    switch (lanType) {
      case 1:
      case 2: o = cp540Fields(Line(line.startsWith(kLF) ? line.mid(1) : line), lanType == 2, out); break;
      case 3: o = parseLANREI(Line(line), options, out); break;
      default: break;
    }
    return o == Outcome::Impulse;
  } catch (...) {
    // A short or garbled line: logged, and only that line is lost.
    LogCurrentException(kUnit, 3104);
    return false;
  }
}
