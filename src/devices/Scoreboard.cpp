/*
 * Builds the texts for the board types and decides, board by board, what is shown when. A result
 * enters through ResultToScoreboard, waits in its board's queue and is released by
 * CheckScoreboard, which has to be called repeatedly; a start enters through ScoreboardCountFrom
 * and becomes a running clock once no result is held. SBDisplay is the state they share: the mode
 * (cleared, running or held), the queue, the start time and the times of the last sends. The bytes
 * leave through SendToScoreboard, which turns the text into code page 1252, one byte per
 * character.
 */
#include "devices/Scoreboard.h"

#include <algorithm>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "core/TimingScreens.h"

TScoreboard Scoreboard;

namespace {
const QString kUnit = QStringLiteral("TimingTest");

// A string of one character with code 0, not an empty string, so it counts as a column and
// survives concatenation.
const QString NUL = QString(QChar(0x00));
const QString STX = QString(QChar(0x02));
const QString ETX = QString(QChar(0x03));
const QString TAB = QString(QChar(0x09));
const QString LF = QString(QChar(0x0A));
const QString VT = QString(QChar(0x0B));
const QString FF = QString(QChar(0x0C));
const QString CR = QString(QChar(0x0D));
const QString ESC = QString(QChar(0x1B));

// A byte above 127 as the character of code page 1252 that stands for it.
QString Hi(int byte) { return QString(FromCp1252Char(char(uint8_t(byte)))); }

QString Sp(int n) { return Spaces(n); }
QString I(int64_t x) { return QString::number(x); }
QString X(int64_t x, int n) { return IntToStrRight(x, n); }
QString Xb(int64_t x, int n) { return IntToStrRightBlank(x, n); }
QString Z(int64_t x, int n) { return IntToStrZero(x, n); }
// Leading zeros, but a wider number keeps all its digits.
QString ZWide(int64_t x, int n) {
  // ZWide(7, 2) gives "07" and ZWide(125, 2) gives "125".
  const QString t = QString::number(x);
  return t.size() < n ? QString(n - t.size(), QLatin1Char('0')) + t : t;
}
// Columns are counted in the board's bytes, not in the text's UTF-16 units.
QString P(const QString& t, int n) { return PadRight(ToCp1252Text(t), n); }
QString L(const QString& t, int n) { return PadLeft(ToCp1252Text(t), n); }
// The bib's number right-justified, blanks when it is no number.
QString B(const QString& bib, int n) {
  // A bib that reads as 0 is blank too. Bib 17 in width 3 gives " 17".
  const int32_t v = StrToIntSafe(bib);
  return v == 0 ? Sp(n) : X(v, n);
}
QString Repeat(const QString& t, int n) {
  QString r;
  for (int i = 0; i < n; ++i) r += t;
  return r;
}
// A three-character number as its first character, a blank and its last two.
QString Split3(const QString& t3) { return t3.left(1) + QLatin1Char(' ') + t3.mid(1, 2); }

bool Showing(TimingScreen s) { return TimingScreenShowing(s); }
// The drag screen counts as dual here, so code that means the plain dual screen asks for
// DualCourse itself, as type 7 does in BuildResultMessage.
bool DualShowing() { return Showing(TimingScreen::DualCourse) || Showing(TimingScreen::DualDragCourse); }
bool DragShowing() { return Showing(TimingScreen::DualDragCourse); }

// The result of a bib lookup. comp points into Race.Comps and stays null unless ok is set, so test
// ok before using it.
struct Found {
  bool ok = false;
  int32_t slot = 0;
  const CompType* comp = nullptr;
};
Found Lookup(const QString& bib) {
  Found f;
  // A hit on slot 0 counts as not found, since competitor slots start at 1.
  if (FindCompetitorByBib(bib, f.slot) && f.slot >= 1) {
    f.ok = true;
    f.comp = &Race.Comps[f.slot];
  }
  return f;
}

// A moment of the day to keep in a field where 0 means "none": midnight
// itself is kept as 86,400,000, which the day-modulo comparisons read as 0.
int32_t Stamp(int64_t v) {
  // 86,401,500 becomes 1,500, -500 becomes 86,399,500 and 0 becomes 86,400,000.
  v %= kMsPerDay;
  if (v < 0) v += kMsPerDay;
  return v == 0 ? kMsPerDay : int32_t(v);
}

// Zero blanking of the TAG 50x boards over positions a..b (from 1).
void BlankZeros(QString& t, int a, int b) {
  for (int p = a; p <= b && p <= t.size(); ++p) {
    if (t[p - 1] != QLatin1Char('0')) break;
    t[p - 1] = QLatin1Char('?');
  }
}

// "M:SS" parts the boards share: (M = 0 ? pad + sep + X2 (S) : Xw (M) + sep + Z2 (S)).
QString MinSec(const SBTimeParts& t, const QString& zeroPad, int mWidth, const QString& sep = QStringLiteral(":")) {
  // With a one-blank pad and width 1, five seconds give " : 5" and 1:05 gives "1:05": both four
  // characters, so what follows keeps its column.
  return t.M == 0 ? zeroPad + sep + X(t.S, 2) : X(t.M, mWidth) + sep + Z(t.S, 2);
}

QString T7(const SBTimeParts& t, bool running) {
  // All forms fill seven characters. From ten minutes up there is room for tenths only: "1:23.45",
  // but "12:34.5". A running time has blanks where the fraction would be.
  if (t.M > 9) return X(t.M, 2) + QLatin1Char(':') + Z(t.S, 2) + (running ? QStringLiteral(". ") : "." + Z(t.F / 100, 1));
  const QString frac = running ? QStringLiteral(".  ") : "." + Z(t.F / 10, 2);
  if (t.M == 0) return Sp(2) + X(t.S, 2) + frac;
  return X(t.M, 1) + QLatin1Char(':') + Z(t.S, 2) + frac;
}

QString T8(const SBTimeParts& t, bool running) {
  // Eight characters in each form: "   23.45", "12:34.56", and blanks in place of the hundredths
  // while running.
  return (t.M == 0 ? Sp(3) + X(t.S, 2) : X(t.M, 2) + QLatin1Char(':') + Z(t.S, 2)) + QLatin1Char('.') +
         (running ? Sp(2) : Z(t.F / 10, 2));
}

// Four columns: bib 123 gives "1 23", bib 7 gives "   7", no number gives four blanks.
QString Phoenix4(const QString& bib) { return StrToIntSafe(bib) == 0 ? Sp(4) : Split3(B(bib, 3)); }

// A blank time line with its separators, 21 characters with the CR. Type 2 sends it as it is;
// types 9, 10 and 14 put the board's letter in front.
const QString kClear22Tail = Sp(10) + QStringLiteral(":") + Sp(2) + QStringLiteral(":") + Sp(2) + QStringLiteral(".") +
                             Sp(3) + QStringLiteral("\r");

// The 25 blanks cover the same columns that the bib line and the result line of types 5 and 6 fill
// between the board digit and the LF.
QString SouthernCrossClear(int32_t board) { return NUL + "S" + X(board, 1) + Sp(25) + LF + NUL; }

// Blanks the point and the hundredths without changing the length: "1:05.00" becomes "1:05" and
// three blanks.
QString RunningForm(const QString& t) { return t.left(t.size() - 3) + Sp(3); }
}  // namespace

// ---------------------------------------------------------------- board types

const QStringList& SBTypeNames() {
  // The position in this list is the type number that the switches below test and that SBIndex
  // holds. Moving or removing an entry would give the stored settings another board, so type 11
  // keeps its place as well.
  static const QStringList names = {
      QStringLiteral("none"),
      QStringLiteral("TAG Heuer 502/503/505"),
      QStringLiteral("ALGE"),
      QStringLiteral("Kestrune"),
      QStringLiteral("Two x Kestrune"),
      QStringLiteral("Southern Cross"),
      QStringLiteral("2 x Southern Cross"),
      QStringLiteral("TAG Heuer CP705's Alge Output"),
      QStringLiteral("TAG HL 990 (mode 801)"),
      QStringLiteral("Dual ALGE (chan. 2/4)"),
      QStringLiteral("Phoenix A"),
      QStringLiteral("--option not used--"),
      QStringLiteral("Electronumerics"),
      QStringLiteral("TAG Heuer mode \"000\""),
      QStringLiteral("Phoenix C"),
      QStringLiteral("RaceAmerica / Chronomix"),
      QStringLiteral("TAG HL 980 (Alpha Numeric)"),
      QStringLiteral("Microgate Skarvo Display"),
      QStringLiteral("Microgate Skarvo Display2"),
      QStringLiteral("Text Output 1 (ALGE RTNM)"),
      QStringLiteral("Text Output 2 (ALGE RTNM)"),
      QStringLiteral("Infomaster (1 line of 8 characters)"),
      QStringLiteral("Infomaster (3 lines of 8 characters)"),
      QStringLiteral("Microgate Micrograph 2 High 2 Wide"),
      QStringLiteral("Microgate Micrograph 2 Boards"),
      QStringLiteral("Microgate Micrograph Single Board"),
      QStringLiteral("Dual TAG HL 980 (Alpha Numeric)"),
  };
  return names;
}

int32_t NumberOfBoardsOf(int32_t type) {
  // These types have a second board with its own state. For the others ResultToScoreboard sends
  // board 2's results to board 1, and CheckScoreboard leaves board 2 alone.
  switch (type) {
    case 4: case 6: case 9: case 10: case 14: case 18: case 23: case 24: case 25: case 26: return 2;
    default: return 1;
  }
}

QList<int32_t> SBBaudChoices(int32_t type) {
  switch (type) {
    case 0: return {};
    case 1: case 3: case 4: case 7: return {1200, 2400, 9600};
    case 2: case 9: case 10: case 19: case 20: return {2400, 9600};
    case 5: case 6: case 14: return {1200, 2400};
    case 12: return {1200};
    case 17: case 18: case 23: case 24: case 25: return {1200, 2400, 4800, 9600};
    default: return {9600};
  }
}

QChar SBParityOf(int32_t type) { return (type == 11 || type == 12) ? QLatin1Char('E') : QLatin1Char('N'); }
int32_t SBDataBitsOf(int32_t type) { return type == 12 ? 7 : 8; }

int32_t MsOfDayDiff(int32_t now, int32_t then) {
  // Measures the shorter way round the day, from -43,200,000 to 43,199,999. With now at 1,000 and
  // then at 86,399,000 the remainder is -86,398,000, and a day added makes 2,000: two seconds
  // across midnight. A stamp of 86,400,000 counts as 0.
  int64_t d = (int64_t(now) - int64_t(then)) % kMsPerDay;
  if (d < 0) d += kMsPerDay;
  if (d >= kMsPerDay / 2) d -= kMsPerDay;
  return int32_t(d);
}

int32_t MsOfDayStamp(int64_t ms) { return Stamp(ms); }

SBTimeParts SplitBoardTime(int32_t t, bool secondsMode) {
  // In seconds mode M counts hundreds of seconds and S runs to 99, so M and S written side by side
  // read as plain seconds. 125,450 ms gives M 1, S 25 there and M 2, S 5 otherwise; F is 450 in
  // both. A negative time counts as zero.
  SBTimeParts p;
  if (t < 0) t = 0;
  if (secondsMode) {
    p.H = t / 10'000'000;
    p.M = (t % 10'000'000) / 100'000;
    p.S = (t % 100'000) / 1000;
  } else {
    p.H = t / 3'600'000;
    p.M = (t % 3'600'000) / 60'000;
    p.S = (t % 60'000) / 1000;
  }
  p.F = t % 1000;
  return p;
}

// ---------------------------------------------------------------- Microgate

QString MicrotabFrame(const QString& body) {
  const QString frame = ESC + body + ETX;
  int s = 0;
  // The check character is a running sum over the frame from ESC to ETX, with 128 taken off after
  // a byte that carries it above 127. For the body "Ar": 27 + 65 = 92, + 114 = 206, less 128 = 78,
  // + 3 = 81, which is "Q".
  for (const char c : ToCp1252(frame)) {
    s += uint8_t(c);
    if (s > 127) s -= 128;
  }
  return frame + FromCp1252Char(char(uint8_t(s)));
}

QString Display2Frame(const QString& body) { return MicrotabFrame(body); }

QString MicrotabTimeText(const QString& text) { return MicrotabFrame(QStringLiteral("AS00") + P(text, 20)); }

// The letter picks the board: "B" is board 1 and "C" is board 2 in the callers below.
QString Display2TimeText(QChar letter, const QString& text) {
  return Display2Frame(QString(letter) + QStringLiteral("S00") + P(text, 20));
}

QString MicrographTextLine(int32_t n, const QString& text) {
  return MicrotabFrame(QString(QChar(64 + n)) + QStringLiteral("S00") + P(text, 25));
}

QString MicrographField(int32_t x, int32_t y, const QString& text) {
  // The coordinates travel as one raw byte each, so they must lie in 0 to 255. Hi picks the
  // character that code page 1252 turns back into that byte on the way out.
  return MicrotabFrame(QStringLiteral("@S") + Hi(x) + NUL + Hi(y) + NUL + NUL + STX + text);
}

QString MicrographTimeLine(int32_t type, int32_t board, const QString& bib, const QString& time, const QString& rank) {
  const int32_t line = (type == 24 && board == 2) ? 3 : board;
  const int32_t y = (line - 1) * 16;
  return MicrographField(0, y, P(bib, 3)) + MicrographField(40, y, P(time, 7)) + MicrographField(107, y, L(rank, 2));
}

QString MicrographNameLine(int32_t line, const QString& name) {
  return MicrographField(0, (2 * line - 1) * 16, P(name, 20));
}

QString MicrographWideLine(int32_t type, int32_t line, int32_t rank, const QString& bib, const QString& name,
                           const QString& time, bool running) {
  const int32_t y = (line - 1) * 16;
  // The rank field has two columns. Rank 0 means no rank and writes two blanks, so an earlier rank
  // does not stay on view.
  if (rank > 99) rank = 99;
  QString out = rank == 0 ? MicrographField(0, y, Sp(2)) : MicrographField(0, y, P(I(rank), 2));
  out += MicrographField(26, y, L(bib, 3));
  if (type == 23) out += MicrographField(60, y, P(name, 20));
  QString t = TrimText(time);
  // Brings the time to the seven places of "1:23.45". Byte 0xFF fills the colon's place in a
  // shorter time, so "12.34" and "5.25" keep their digits under the same columns; a running time
  // has it in place of the decimal point as well.
  if (t.contains(QLatin1Char('.'))) {
    if (t.size() == 4) t = " " + Hi(0xFF) + " " + t;
    else if (t.size() == 5) t = " " + Hi(0xFF) + t;
    if (running) t = t.left(t.size() - 3) + Hi(0xFF) + Sp(2);
  } else {
    t = Sp(2) + t + Sp(1);
  }
  out += MicrographField(type == 23 ? 199 : 71, y, t);
  return out;
}

QString ReverseSixDigits(const QString& t) {
  // The board takes the last digit first: 1:23.45 comes in as "123450" and goes out as "054321".
  // Ten minutes or more makes seven digits, which gives all zeros.
  if (t.size() != 6) return QStringLiteral("000000");
  QString r;
  for (int i = 5; i >= 0; --i) r += t[i];
  return r;
}

// ---------------------------------------------------------------- the line

TScoreboard::TScoreboard() : TimingData(&Defaults.TimingData) {}

int32_t TScoreboard::BoardType() const {
  // A type outside the list, or no settings at all, counts as type 0, so the switches and the list
  // of names can use the result without another test.
  const int32_t t = TimingData ? TimingData->SBIndex : 0;
  return (t >= 0 && t < kSBTypeCount) ? t : 0;
}

int32_t TScoreboard::NumberOfBoards() const { return NumberOfBoardsOf(BoardType()); }

// Drag races use plain seconds for results; showRunning asks for canoe slalom alone, so a drag
// race's clock still runs in minutes.
bool TScoreboard::secondsModeForResults() const { return RaceOptions.CanoeSlalomCheckBox || DragShowing(); }

QString TScoreboard::courseCode(int32_t course) const {
  // The course name has to be exactly "Red" for "r"; any other name or course number gives "b".
  const bool red = (course == 1 && RaceOptions.Course1Edit == QLatin1String("Red")) ||
                   (course == 2 && RaceOptions.Course2Edit == QLatin1String("Red"));
  return red ? QStringLiteral("r") : QStringLiteral("b");
}

QString TScoreboard::microgateWidth() const {
  // The width is nine columns per unit, and anything but "2" or "3" counts as one unit.
  const QString w = TrimText(SettingsControls.MicrotabWidth);
  if (w == QLatin1String("3")) return QStringLiteral("27");
  if (w == QLatin1String("2")) return QStringLiteral("18");
  return QStringLiteral("09");
}

QString TScoreboard::microgatePause() const { return Z(StrToIntSafe(SettingsControls.MicrotabHundreds), 2); }

void TScoreboard::setResetFlag(QChar letter, bool value) {
  // "A" and "B" share flag 1 and "C" has flag 2. Type 17 uses "A" and type 18 uses "B" and "C", so
  // the sharing does not mix two boards of one type.
  DisplayResetNeeded[(letter == QLatin1Char('A') || letter == QLatin1Char('B')) ? 1 : 2] = value;
}
bool TScoreboard::resetFlag(QChar letter) const {
  return DisplayResetNeeded[(letter == QLatin1Char('A') || letter == QLatin1Char('B')) ? 1 : 2];
}

QString TScoreboard::MicrotabMessage(const QString& text) {
  // Set while the text is built, so queueing a result already raises it. showRunning finds it and
  // sends a reset before the next clock text.
  setResetFlag(QLatin1Char('A'), true);
  // Two frames in one string: the reset and then the message. They share one queue entry and go
  // out in one write.
  return MicrotabFrame(QStringLiteral("Ar")) +
         MicrotabFrame(QStringLiteral("AO00") + microgateWidth() + "0" + microgatePause() + text + Sp(3));
}

void TScoreboard::MicrotabReset() {
  SendToScoreboard(MicrotabFrame(QStringLiteral("Ar")));
  // Lowered after the reset, so the following clock seconds go out without another one.
  setResetFlag(QLatin1Char('A'), false);
}

QString TScoreboard::Display2Message(QChar letter, const QString& text) {
  // Unlike MicrotabMessage, this puts no reset frame in front; the flag alone makes showRunning
  // send one before the clock.
  setResetFlag(letter, true);
  return Display2Frame(QString(letter) + QStringLiteral("O00") + microgateWidth() + "0" + microgatePause() + text +
                       Sp(3));
}

void TScoreboard::MicrogateReset2(QChar letter) {
  try {
    SendToScoreboard(Display2Frame(QString(letter) + QStringLiteral("R")));
    setResetFlag(letter, false);
  } catch (...) {
    LogCurrentException(kUnit, 230);
  }
}

void TScoreboard::SendMicrotabOperatorMessage(const QString& answer) {
  try {
    // The message goes out at once, past the queue and the hold time. With type 18 it appears on
    // board "B" alone, and other types ignore it.
    if (BoardType() == 17) SendToScoreboard(MicrotabMessage(answer));
    else if (BoardType() == 18) SendToScoreboard(Display2Message(QLatin1Char('B'), answer));
  } catch (...) {
    LogCurrentException(kUnit, 231);
  }
}

void TScoreboard::SendMicrographOperatorText(const std::array<QString, 5>& lines) {
  try {
    // Entries 1 to 4 are used and entry 0 is not. Padding to 20 makes an empty text blank its row.
    for (int n = 1; n <= 4; ++n) SendToScoreboard(MicrographField(0, (n - 1) * 16, P(lines[n], 20)));
  } catch (...) {
    LogCurrentException(kUnit, 232);
  }
}

// ---------------------------------------------------------------- results

QString TScoreboard::BuildResultMessage(int32_t Board, const QString& Bib, int32_t Rank, int32_t TimeMs,
                                        int32_t Course, bool Flag) {
  // Mostly a plain translation of the arguments, but types 8 and 25 can send while building and
  // types 17 and 18 raise a reset flag, so call it once per result.
  const int32_t type = BoardType();
  const SBTimeParts t = SplitBoardTime(TimeMs, secondsModeForResults());
  // No time (a negative result) is the blank field, as the split parts give
  // it to the other types; the time texts would write it out as digits.
  const int32_t shownMs = std::max(TimeMs, 0);
  // Both fractions are cut, not rounded: 459 ms gives "459" and "45".
  const QString F3 = Z(t.F, 3), F2 = Z(t.F / 10, 2);
  const bool canoe = RaceOptions.CanoeSlalomCheckBox;
  // One mark after the bib in the type 2 lines, used for canoe slalom and blank when no hook is
  // installed.
  const QChar csChar = (canoe && hooks.CanoeSlalomScoreboardChar) ? hooks.CanoeSlalomScoreboardChar() : QLatin1Char(' ');
  switch (type) {
    case 1: {
      // 0xFF, three bib digits, "0", minutes and seconds in four, hundredths in two, rank in
      // three. Bib 7, 1:23.45, rank 4 is "00700123" "45" "  4" before the blanking.
      QString m = Hi(0xFF) + (StrToIntSafe(Bib) == 0 ? QStringLiteral("000") : Z(StrToIntSafe(Bib), 3)) + "0" +
                  (t.M == 0 ? "00" + Z(t.S, 2) : Z(t.M, 2) + Z(t.S, 2)) + F2 + X(Rank, 3) + CR;
      BlankZeros(m, 2, 3);
      BlankZeros(m, 6, 8);
      return m;
    }
    case 2: {
      if (TimingData->SBAlgeFormat == 1)
        return B(Bib, 3) + (canoe ? QString(csChar) + Sp(8) : Sp(9)) + MinSec(t, Sp(1), 1) + "." + F2 + Sp(3) + CR;
      const QString prefix = CR + B(Bib, 3) + (canoe ? QString(csChar) + Sp(3) : Sp(5)) + Xb(t.H, 2) + ":";
      // Here the digits sit one place further along the separators: 12,345 ms reads " 1:23.450".
      // Below ten seconds the course code takes the place of the missing first digit.
      if (Flag)
        return prefix + Sp(1) + (t.S >= 10 ? I(t.S / 10) : courseCode(Course)) + ":" + X(t.S % 10, 1) + I(t.F / 100) +
               "." + Z(t.F % 100, 2) + "0" + Sp(2) + CR;
      // The course code and the one-column minutes fill the same five columns as the two-column
      // minutes below, so the rest of the line does not move.
      if (DualShowing()) return prefix + courseCode(Course) + MinSec(t, Sp(1), 1) + "." + F3 + X(Rank, 2) + CR;
      return prefix + MinSec(t, Sp(2), 2) + "." + F3 + X(Rank, 2) + CR;
    }
    case 3:
    case 4: {
      // Ten places without a line end, because this is a picture of the digits that kestruneUpdate
      // sends one at a time. Bib 7, rank 3, 1:23.45 gives "  7 312345". A bib outside 1 to 999 is
      // blank and a rank above 99 shows as 99.
      const int32_t n = StrToIntSafe(Bib);
      return (n >= 1 && n <= 999 ? X(n, 3) : Sp(3)) + (Rank == 0 ? Sp(2) : Rank > 99 ? QStringLiteral("99") : X(Rank, 2)) +
             (t.M == 0 ? Sp(1) : X(t.M % 10, 1)) + (t.M == 0 && t.S < 10 ? Sp(1) : X(t.S / 10, 1)) + X(t.S % 10, 1) + F2;
    }
    case 5:
    case 6:
      // Minutes and seconds are one number with three places for the seconds: 1:23.45 gives "
      // 1023.45". Between the board digit and the LF there are 25 columns.
      return NUL + "S" + X(Board, 1) + (StrToIntSafe(Bib) == 0 ? Sp(6) : B(Bib, 3) + Sp(3)) + X(Rank, 3) + Sp(6) +
             X(int64_t(t.M) * 1000 + t.S, 5) + "." + F2 + Sp(2) + LF + NUL;
    case 7: {
      const QString name = Course == 1 ? (RaceOptions.RaceTypeRadio == kRaceTypeDual ? RaceOptions.Course1Edit
                                                                                      : QStringLiteral("Run 1"))
                                       : (RaceOptions.RaceTypeRadio == kRaceTypeDual ? RaceOptions.Course2Edit
                                                                                     : QStringLiteral("Run 2"));
      // An empty course name has no first character to read; the null character matches neither
      // "R" nor "B".
      const QChar first = name.isEmpty() ? QChar() : name[0].toUpper();
      // One control character for the colour of the course: VT for a name that starts with R, FF
      // for other names, and a blank when neither dual screen is showing. The drag screen gives a
      // code to names in B or R and leaves others blank.
      QString cc = Sp(1);
      if (Showing(TimingScreen::DualCourse) ||
          (DragShowing() && (first == QLatin1Char('B') || first == QLatin1Char('R'))))
        cc = first == QLatin1Char('R') ? VT : FF;
      return "A" + B(Bib, 3) + Sp(8) + cc + MinSec(t, Sp(1), 1) + "." + F3 + X(Rank, 2) + CR;
    }
    case 8: {
      const QString m = STX + "L0" + TAB + "A" + B(Bib, 3) + TAB + Sp(3) + MinSec(t, Sp(2), 2) + "." + F3 + TAB + CR + LF;
      // This type gets the line now and once more when the queue releases it.
      SendToScoreboard(m);
      return m;
    }
    case 9: {
      const QString sep = DragShowing() ? QStringLiteral("0") : QStringLiteral(":");
      return CR + (Board == 1 ? "B" : "D") + B(Bib, 3) + Sp(5) + Xb(t.H, 2) + ":" + MinSec(t, Sp(2), 2, sep) + "." +
             F3 + X(Rank, 2) + CR;
    }
    case 10: {
      // The point stands after the tens of seconds: 23.45 s is sent as "2.345". Minutes and rank
      // have no place in this line.
      const QString xs = X(t.S, 2);
      return CR + (Board == 1 ? "A" : "B") + Sp(9) + Phoenix4(Bib) + Sp(2) + xs[0] + "." + xs[1] + F3.left(2) + CR;
    }
    case 14: {
      // As type 10, but with the rank where the running clock has the bib, and a minute in front:
      // 1:23.45 is sent as "12.345".
      const QString xs = X(t.S, 2);
      return CR + (Board == 1 ? "A" : "B") + Sp(9) + (Rank == 0 ? Sp(4) : Split3(P(I(Rank), 3))) + Sp(1) +
             (t.M == 0 ? Sp(1) : X(t.M, 1)) + (t.M > 0 || t.S >= 10 ? Z(t.S, 2).left(1) : Sp(1)) + "." + xs[1] +
             F3.left(2) + CR;
    }
    case 12:
      // Eight columns after "#": bib, minute and seconds, hundredths. The blank line in
      // ClearScoreboard has the same length.
      return "#" + B(Bib, 3) + (t.M == 0 ? Sp(1) + X(t.S, 2) : X(t.M, 1) + Z(t.S, 2)) + F2 + CR;
    case 13:
      return STX + "L0" + TAB + "A" + B(Bib, 3) + (DualShowing() ? I(Course) : Sp(1)) +
             (t.M == 0 ? Sp(1) + X(t.S, 2) : X(t.M, 1) + Z(t.S, 2)) + F2 + TAB + CR + LF;
    case 15:
      // Minute, seconds, hundredths and a closing zero make the six digits that ReverseSixDigits
      // needs.
      return Hi(0x80) + ReverseSixDigits(ZWide(t.M, 1) + Z(t.S, 2) + F2 + "0") + CR + LF;
    case 16:
    case 26:
      // The first digit is the line on the board, fixed for type 16 and the board number for type
      // 26. The second turns the intensity setting round: 1 is sent as 2. shownMs is used because
      // these functions take the time itself, not the split parts.
      return STX + (type == 16 ? QStringLiteral("1") : I(Board)) + I(3 - TimingData->TAG980intensity) +
             (DragShowing() ? MsToSecondsText(shownMs, 8, 2) : MsToTimeText(shownMs, 8, 2)) + LF;
    case 17: {
      // Reads as "12  1:23.45 (3)" for bib 12 with rank 3. The text has no fixed length, as it
      // goes into a message frame and not into columns.
      QString text = P(Bib, 4) + (t.M == 0 ? Z(t.S, 2) : I(t.M) + ":" + Z(t.S, 2)) + "." + F2 + " (" + I(Rank) + ")";
      const Found f = Lookup(Bib);
      // Adds the final result and its rank when there is one, so a first run shows a single time.
      if (f.ok && CalcResultTime(*f.comp, kFinalRun) > 0)
        text += Sp(2) + TrimText(FormatResult(*f.comp, kFinalRun)) + " (" +
                Xb(CalcRank(*f.comp, f.slot, kFinalRun), 0) + ")";
      if (!SettingsControls.MicrotabNumeric && f.ok) text += Sp(2) + f.comp->LastName;
      return MicrotabMessage(text);
    }
    case 18: {
      // The differential screen gets thousandths. The rank and its brackets are left out when
      // there is none.
      QString text = P(Bib, 4) + (t.M == 0 ? I(t.S) : I(t.M) + ":" + Z(t.S, 2)) +
                     (Showing(TimingScreen::DifferentialShort) ? "." + F3 : "." + F2) +
                     (Rank > 0 ? " (" + I(Rank) + ")" + Sp(2) : QString());
      const Found f = Lookup(Bib);
      if (!SettingsControls.MicrotabNumeric && f.ok) text += Sp(2) + f.comp->LastName;
      return Display2Message(Board == 1 ? QLatin1Char('B') : QLatin1Char('C'), text);
    }
    case 19: {
      const Found f = Lookup(Bib);
      // Without a competitor the text is empty, but ResultToScoreboard still queues it. On release
      // it replaces the text that CheckScoreboard repeats, and the line falls silent.
      if (!f.ok) return QString();
      return L(Bib, 4) + P(FormatCompName(*f.comp), 20) + P(f.comp->Team, 3) + MsToTimeText(shownMs, 11, 2) + Sp(49) +
             Xb(Rank, 4) + P(f.comp->Class, 5) + CR;
    }
    case 20: {
      const Found f = Lookup(Bib);
      if (!f.ok) return QString();
      // One run takes 15 columns, ten for the result and five for the rank. A later run without a
      // time is left blank rather than omitted, so the runs after it keep their columns.
      auto part = [&](int32_t run, bool always) {
        if (!always && CalcResultTime(*f.comp, run) <= 0) return Sp(15);
        return L(TrimText(FormatResult(*f.comp, run)), 10) + Xb(CalcRank(*f.comp, f.slot, run), 5);
      };
      return L(Bib, 4) + P(FormatCompName(*f.comp), 20) + P(f.comp->Team, 5) + P(f.comp->Class, 5) + part(1, true) +
             part(2, false) + part(kFinalRun, false) + CR;
    }
    case 21:
      return T8(t, false) + CR;
    case 22: {
      // Three lines of eight characters in one string: the time, the bib and rank as in "B 12 R
      // 3", and the last name. An unknown competitor leaves the third line blank.
      const Found f = Lookup(Bib);
      return T8(t, false) + "B" + L(Bib, 3) + Sp(1) + "R" + X(Rank, 2) + (f.ok ? P(f.comp->LastName, 8) : Sp(8)) + CR;
    }
    case 23: {
      const Found f = Lookup(Bib);
      if (!f.ok) return QString();
      // Board 1 uses row 1 and board 2 uses row 3 of the display.
      return MicrographWideLine(23, 2 * Board - 1, Rank, Bib, FormatCompName(*f.comp), MsToTimeText(shownMs, 8, 2),
                                false);
    }
    case 24: {
      const Found f = Lookup(Bib);
      // The time and the name go into one queue entry. As two entries the name would wait a full
      // hold time behind its time.
      QString m = MicrographTimeLine(24, Board, Bib, T7(t, false), Rank > 0 ? X(Rank, 2) : QString());
      if (f.ok) m += MicrographNameLine(Board, FormatCompName(*f.comp));
      return m;
    }
    case 25: {
      const QString m = MicrographTimeLine(25, Board, Bib, T7(t, false), Rank > 0 ? X(Rank, 2) : QString());
      if (Showing(TimingScreen::SingleCourse) && Board == 2) SendToScoreboard(MicrographNameLine(1, QString()));
      return m;
    }
    default:  // 0 and 11: no result text
      return QString();
  }
}

void TScoreboard::ResultToScoreboard(int32_t Board, const QString& Bib, int32_t Rank, int32_t TimeMs, int32_t Course,
                                     bool Flag) {
  try {
    // A display with one board takes the results of both courses.
    if (Board == 2 && NumberOfBoards() == 1) Board = 1;
    if (Board < 1 || Board > 2) return;
    SBDisplayType& d = SBDisplay[Board];
    // Zero means no clock is waiting. The finisher's clock is put aside even when the queue is
    // full and the result below is dropped.
    d.RunningTime = 0;
    // With a full queue the new result is lost and the waiting ones stay; the custom scoreboard
    // does not get it either.
    if (d.NumInQueue >= kSBQueueSize) return;
    const QString msg = BuildResultMessage(Board, Bib, Rank, TimeMs, Course, Flag);
    if (BoardType() != 11) {
      // Entries run from 1, and entry 1 is the next to be shown. If the last result is still
      // within its hold time this one waits for the rest of it; otherwise the next tick shows it.
      d.NumInQueue += 1;
      d.Queue[d.NumInQueue] = msg;
      d.CurrentMode = kSBHeld;
    }
    // The custom scoreboard follows board 1 and gets the time at once, without the queue. It is
    // addressed by competitor slot, so an unknown bib is not passed on.
    if (Board == 1 && hooks.CustomScoreboardActive && hooks.CustomScoreboardActive()) {
      const Found f = Lookup(Bib);
      if (f.ok && hooks.CustomScoreboardTime) hooks.CustomScoreboardTime(f.slot, TimeMs);
    }
  } catch (...) {
    LogCurrentException(kUnit, 201);
  }
}

// ---------------------------------------------------------------- clocks

void TScoreboard::SendSouthernCrossBib(int32_t Board, const QString& Bib) {
  try {
    SendToScoreboard(NUL + "S" + X(Board, 1) + B(Bib, 3) + Sp(22) + LF + NUL);
  } catch (...) {
    LogCurrentException(kUnit, 202);
  }
}

void TScoreboard::startClock(int32_t board) {
  SBDisplayType& d = SBDisplay[board];
  const int32_t type = BoardType();
  // For two seconds the bib has the board to itself where a type shows it separately.
  // CheckScoreboard compares RunningStart with the clock and acts once it has passed.
  d.RunningStart = Stamp(int64_t(NowMs()) + 2000);
  d.CurrentMode = kSBRunning;
  // Zero lets ShowRunningTime send on its next call instead of waiting for a second to pass.
  d.LastAlgeSend = 0;
  if (type == 5 || type == 6) SendSouthernCrossBib(board, OnCourseBib[board]);
  if (type == 3 || type == 4) {
    const int32_t n = StrToIntSafe(OnCourseBib[board]);
    // The bib in the first three places and blanks in the other seven, so the finished result
    // disappears. kestruneUpdate carries the change to the board.
    if (n >= 1 && n <= 999) d.ToSend = X(n, 3) + Sp(7);
  }
}

void TScoreboard::ScoreboardCountFrom(int32_t Board, const QString& Bib, int32_t StartMs) {
  try {
    if (Board < 1 || Board > 2) return;
    SBDisplayType& d = SBDisplay[Board];
    const int32_t type = BoardType();
    // A cleared board turns to the clock now. A board with a result keeps it; the bib and start
    // time stored below wait until CheckScoreboard calls startClock.
    if (d.CurrentMode == kSBCleared) d.CurrentMode = kSBRunning;
    OnCourseBib[Board] = Bib;
    d.RunningTime = StartMs;
    if (d.CurrentMode != kSBRunning) return;  // a held result: the clock starts when the hold ends
    d.RunningStart = Stamp(int64_t(NowMs()) + 2000);
    d.LastAlgeSend = 0;
    if (type == 3 || type == 4) {
      // Outside 1 to 999 the picture stays as it was until showRunning rewrites the digits of the
      // time.
      const int32_t n = StrToIntSafe(Bib);
      if (n >= 1 && n <= 999) d.ToSend = X(n, 3) + Sp(7);
    }
    if (type == 5 || type == 6) SendSouthernCrossBib(Board, Bib);
    if (type == 17) MicrotabReset();
  } catch (...) {
    LogCurrentException(kUnit, 203);
  }
}

void TScoreboard::ClearScoreboardCount(int32_t Board) {
  try {
    if (Board < 1 || Board > 2) return;
    SBDisplay[Board].RunningTime = 0;
    // A held result is left standing. With RunningTime now zero, CheckScoreboard clears the board
    // when the hold ends.
    if (SBDisplay[Board].CurrentMode == kSBRunning) ClearScoreboard(Board);
  } catch (...) {
    LogCurrentException(kUnit, 204);
  }
}

void TScoreboard::SBDataSpeedNumForDragRacing(int32_t Board, int32_t N) {
  if (Board >= 1 && Board <= 2) SBDisplay[Board].DragRacingSpeedNum = N;
}

void TScoreboard::CountFrom(int32_t ElapsedMs) {
  try {
    const int32_t type = BoardType();
    if (type > 2) {
      SendToScoreboard(QString());
      return;
    }
    const SBTimeParts t = SplitBoardTime(ElapsedMs, false);
    QString m = NUL + "T1 0H " + Z(t.M, 2) + "M " + Z(t.S, 2) + ".000S" + LF + NUL;
    // Sets the top bit from the "T" to the "S", so "T" (0x54) goes out as 0xD4. The NUL in front
    // and the LF and NUL at the end stay plain.
    for (int i = 1; i < m.size() - 2; ++i) m[i] = FromCp1252Char(char(uint8_t(ToCp1252Char(m[i])) | 0x80));
    SendToScoreboard(m);
  } catch (...) {
    LogCurrentException(kUnit, 205);
  }
}

void TScoreboard::ShowRunningTime(int32_t Board) {
  try {
    if (Board < 1 || Board > 2) return;
    SBDisplayType& d = SBDisplay[Board];
    const int32_t now = NowMs();
    // LastAlgeSend is the start of the second on view, not the time of the send. With a start at
    // 1,000 and a send at 4,350 it holds 4,000, so the next text goes out just after 5,000 and
    // late ticks do not add up.
    if (d.LastAlgeSend != 0 && MsOfDayDiff(now, d.LastAlgeSend) <= 1000) return;
    int32_t elapsed = MsOfDayDiff(now, d.RunningTime);
    // A start that lies ahead shows zero.
    if (elapsed < 0) elapsed = 0;
    // The moment the shown second began. Whole seconds of the elapsed time
    // rather than minutes and seconds, so that a run of more than an hour
    // still gets one message per second and not one per tick.
    d.LastAlgeSend = Stamp(int64_t(d.RunningTime) + (elapsed / 1000) * 1000);
    showRunning(Board, elapsed);
  } catch (...) {
    LogCurrentException(kUnit, 206);
  }
}

void TScoreboard::showRunning(int32_t board, int32_t elapsed) {
  const int32_t type = BoardType();
  const SBTimeParts t = SplitBoardTime(elapsed, RaceOptions.CanoeSlalomCheckBox);
  const QString& bib = OnCourseBib[board];
  const bool alt = TimingData->SBAlgeFormat == 1;
  switch (type) {
    // Type 0 has no result text, but its clock goes out in the form of type 2.
    case 0:
    case 2:
      if (alt) SendToScoreboard(B(bib, 3) + Sp(9) + MinSec(t, Sp(1), 1) + "." + Sp(5) + CR);
      else SendToScoreboard(CR + B(bib, 3) + Sp(7) + ":" + MinSec(t, Sp(2), 2) + "." + CR);
      break;
    case 1: {
      QString m = Hi(0xFF) + "000" + "0" + (t.M == 0 ? "00" + Z(t.S, 2) : Z(t.M, 2) + Z(t.S, 2)) + "??" + "000" + CR;
      BlankZeros(m, 2, 4);
      BlankZeros(m, 6, 8);
      SendToScoreboard(m);
      break;
    }
    case 3:
    case 4: {
      SBDisplayType& d = SBDisplay[board];
      // Nothing is sent here. The first five places, bib and rank, stay, the time is rewritten and
      // the hundredths are blank; kestruneUpdate sends what differs later in the same tick.
      d.ToSend = P(d.ToSend, 10).left(5) + (t.M == 0 ? Sp(1) : X(t.M % 10, 1)) +
                 (t.M == 0 && t.S < 10 ? Sp(1) : X(t.S / 10, 1)) + X(t.S % 10, 1) + Sp(2);
      break;
    }
    case 7:
      SendToScoreboard("A" + B(bib, 3) + Sp(8) + MinSec(t, Sp(2), 2) + "." + Sp(5) + CR);
      break;
    case 8:
      SendToScoreboard(STX + "L0" + TAB + "A" + B(bib, 3) + TAB + Sp(3) + MinSec(t, Sp(2), 2) + "." + Sp(3) + TAB + CR +
                       LF);
      break;
    case 9:
      SendToScoreboard(CR + (board == 1 ? "B" : "D") + B(bib, 3) + Sp(7) + ":" + MinSec(t, Sp(2), 2) + "." + CR);
      break;
    case 10: {
      const QString xs = X(t.S, 2);
      SendToScoreboard(CR + (board == 1 ? "A" : "B") + Sp(9) + Phoenix4(bib) + Sp(2) + xs[0] + "." + xs[1] + Sp(2) + CR);
      break;
    }
    case 14: {
      const QString xs = X(t.S, 2);
      // The bib stands in the four columns that the result line uses for the rank.
      SendToScoreboard(CR + (board == 1 ? "A" : "B") + Sp(9) + Phoenix4(bib) + Sp(1) + (t.M == 0 ? Sp(1) : X(t.M, 1)) +
                       (t.M > 0 || t.S >= 10 ? Z(t.S, 2).left(1) : Sp(1)) + "." + xs[1] + Sp(2) + CR);
      break;
    }
    case 12:
      SendToScoreboard("#" + B(bib, 3) + (t.M == 0 ? Sp(1) + X(t.S, 2) : X(t.M, 1) + Z(t.S, 2)) + Sp(2) + CR);
      break;
    case 13:
      SendToScoreboard(STX + "L0" + TAB + "A" + B(bib, 3) + (t.M == 0 ? Sp(2) + X(t.S, 2) : X(t.M, 2) + Z(t.S, 2)) +
                       Sp(2) + TAB + CR + LF);
      break;
    case 15:
      // Zeros stand in for the hundredths, to keep the six digits that ReverseSixDigits asks for.
      SendToScoreboard(Hi(0x80) + ReverseSixDigits(ZWide(t.M, 1) + Z(t.S, 2) + "000") + CR + LF);
      break;
    case 16:
    case 26:
      SendToScoreboard(STX + (type == 16 ? QStringLiteral("1") : I(board)) + I(3 - TimingData->TAG980intensity) +
                       (t.M == 0 ? L(I(t.S), 5) : MsToTimeText(elapsed, 5, 0)) + Sp(3) + LF);
      break;
    case 17: {
      const QString text = P(OnCourseBib[1], 4) + (t.M == 0 ? Sp(2) + ":" + Z(t.S, 2) : X(t.M, 2) + ":" + Z(t.S, 2));
      // A message is still on the board when the flag is up, so the reset goes first. It lowers
      // the flag, and the next seconds are sent alone.
      if (resetFlag(QLatin1Char('A'))) MicrotabReset();
      SendToScoreboard(MicrotabTimeText(text));
      break;
    }
    case 18: {
      const QChar letter = board == 1 ? QLatin1Char('B') : QLatin1Char('C');
      const QString text = P(bib, 4) + (t.M == 0 ? Sp(2) + ":" + Z(t.S, 2) : X(t.M, 2) + ":" + Z(t.S, 2));
      if (resetFlag(letter)) MicrogateReset2(letter);
      SendToScoreboard(Display2TimeText(letter, text));
      break;
    }
    case 19:
    case 20: {
      const Found f = Lookup(OnCourseBib[1]);
      // These lines are built around the name and team, so an unknown bib sends no clock at all.
      if (!f.ok) break;
      // Whole seconds, not minutes and seconds: 83,450 ms counts as 83 s. The point and blanks
      // after it keep the columns of the result line.
      const QString secs = TrimText(MsToSecondsText(elapsed, 8, 0));
      if (type == 19)
        SendToScoreboard(L(OnCourseBib[1], 4) + P(FormatCompName(*f.comp), 20) + P(f.comp->Team, 3) + L(secs, 8) + "." +
                         Sp(2) + Sp(49) + Sp(4) + P(f.comp->Class, 5) + CR);
      else
        SendToScoreboard(L(OnCourseBib[1], 4) + P(FormatCompName(*f.comp), 20) + P(f.comp->Team, 5) +
                         P(f.comp->Class, 5) + L(secs, 7) + "." + Sp(2) + Sp(5) + Sp(30) + CR);
      break;
    }
    case 21:
      SendToScoreboard(T8(t, true) + CR);
      break;
    case 22: {
      const Found f = Lookup(OnCourseBib[1]);
      SendToScoreboard(T8(t, true) + "B" + L(OnCourseBib[1], 3) + Sp(4) + (f.ok ? P(f.comp->LastName, 8) : Sp(8)) + CR);
      break;
    }
    case 23: {
      const Found f = Lookup(bib);
      // Rank 0 leaves the rank field blank, and the last argument removes the fraction from the
      // time.
      if (f.ok)
        SendToScoreboard(MicrographWideLine(23, 2 * board - 1, 0, bib, FormatCompName(*f.comp),
                                            MsToTimeText(elapsed, 8, 2), true));
      break;
    }
    case 24:
    case 25: {
      const Found f = Lookup(bib);
      SendToScoreboard(MicrographTimeLine(type, board, bib, T7(t, true), QString()));
      // Under type 25 the name goes on the row that board 2's time uses, so it is sent for board 1
      // of a single course alone.
      if (f.ok && (type == 24 || (Showing(TimingScreen::SingleCourse) && board == 1)))
        SendToScoreboard(MicrographNameLine(type == 24 ? board : 1, FormatCompName(*f.comp)));
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------- clearing

void TScoreboard::ClearScoreboard(int32_t Board) {
  try {
    if (Board < 1 || Board > 2) return;
    const int32_t type = BoardType();
    SBDisplayType& d = SBDisplay[Board];
    switch (type) {
      case 0: case 5: case 6: SendToScoreboard(SouthernCrossClear(Board)); break;
      case 1: SendToScoreboard(Hi(0xFF) + Repeat(QStringLiteral("?"), 13) + CR); break;
      case 2:
        if (TimingData->SBAlgeFormat == 1) SendToScoreboard(Sp(13) + ":" + Sp(2) + "." + Sp(5) + CR);
        else SendToScoreboard(kClear22Tail);
        break;
      // Asks for ten blanks; kestruneUpdate puts them on the board digit by digit over the next
      // ticks.
      case 3: case 4: d.ToSend = Sp(10); break;
      case 7: SendToScoreboard("A" + Sp(22) + CR); break;
      case 8:
        SendToScoreboard(STX + "L0" + TAB + "A" + Sp(3) + TAB + Sp(5) + ":" + Sp(2) + "." + Sp(3) + TAB + CR + LF);
        break;
      case 9: SendToScoreboard((Board == 1 ? "B" : "D") + kClear22Tail); break;
      case 10: case 14: SendToScoreboard((Board == 1 ? "A" : "B") + kClear22Tail); break;
      case 12: SendToScoreboard("#" + Sp(8) + CR); break;
      case 13: SendToScoreboard(STX + "L0" + TAB + "A" + Sp(9) + TAB + CR + LF); break;
      case 15: SendToScoreboard(Hi(0x80) + "000000" + CR + LF); break;
      case 16: case 26:
        for (int n = 1; n <= 9; ++n) SendToScoreboard(STX + I(n) + "1" + Sp(8) + LF);
        break;
      case 17: MicrotabReset(); break;
      case 18: MicrogateReset2(Board == 1 ? QLatin1Char('B') : QLatin1Char('C')); break;
      // Stores the blank line instead of sending it. CheckScoreboard repeats the stored text about
      // once a second while the board is cleared.
      case 19: case 20: RTNMScoreboardString = Sp(98) + CR; break;
      case 21: SendToScoreboard(Sp(8) + CR); break;
      case 22: SendToScoreboard(Sp(24) + CR); break;
      case 23:
        // Writes empty text to lines "A" to "D", whichever board was asked for.
        for (int n = 1; n <= 4; ++n) SendToScoreboard(MicrographTextLine(n, QString()));
        break;
      case 24:
        SendToScoreboard(MicrographTimeLine(24, Board, QString(), QString(), QString()));
        SendToScoreboard(MicrographNameLine(Board, QString()));
        break;
      case 25:
        SendToScoreboard(MicrographTimeLine(25, Board, QString(), QString(), QString()));
        // On the single-course screen the second row may hold the name or a time for board 2, so
        // both forms are blanked.
        if (Showing(TimingScreen::SingleCourse)) {
          SendToScoreboard(MicrographNameLine(1, QString()));
          SendToScoreboard(MicrographTimeLine(25, 2, QString(), QString(), QString()));
        }
        break;
      default: break;  // 11 sends nothing
    }
    // The custom scoreboard follows board 1 alone, here as for the times.
    if (Board == 1 && hooks.CustomScoreboardActive && hooks.CustomScoreboardActive() && hooks.CustomScoreboardClear)
      hooks.CustomScoreboardClear();
    // The queue is left as it is: CheckScoreboard releases entries in held mode, so anything still
    // waiting stays until a new result sets that mode again.
    d.CurrentMode = kSBCleared;
  } catch (...) {
    LogCurrentException(kUnit, 207);
  }
}

void TScoreboard::ClearScoreboards() {
  ClearScoreboard(1);
  if (NumberOfBoards() == 2) ClearScoreboard(2);
}

void TScoreboard::ResetScoreboardDisplays() {
  try {
    const int32_t now = NowMs();
    for (int b = 1; b <= 2; ++b) {
      SBDisplay[b] = SBDisplayType{};
      // No place of a picture is "x", so all ten differ from the blanks in ToSend and
      // kestruneUpdate writes the whole board once.
      SBDisplay[b].Sent = Repeat(QStringLiteral("x"), 10);
      SBDisplay[b].ToSend = Sp(10);
      SBDisplay[b].LastSend = Stamp(now);
      SBDisplay[b].CurrentMode = kSBCleared;
    }
  } catch (...) {
    LogCurrentException(kUnit, 208);
  }
}

// ---------------------------------------------------------------- the tick

void TScoreboard::kestruneUpdate(int32_t board) {
  SBDisplayType& d = SBDisplay[board];
  const int32_t now = NowMs();
  // At most one digit goes out per call, more than 200 ms after the last one, so a change of all
  // ten places takes about two seconds.
  if (MsOfDayDiff(now, d.LastSend) <= 200) return;
  d.ToSend = P(d.ToSend, 10);
  d.Sent = P(d.Sent, 10);
  // Looks from the right, so the last places of the time are brought up to date before the bib and
  // rank.
  for (int p = 10; p >= 1; --p) {
    const QChar c = d.ToSend[p - 1];
    if (c == d.Sent[p - 1]) continue;
    // Digits and blanks go out as they are and the letters as single bytes. For any other
    // character the code stays empty, but the place is still marked as sent, so it does not hold
    // up the others.
    QString code;
    if (c.isDigit() || c == QLatin1Char(' ')) code = QString(c);
    else if (c == QLatin1Char('R') || c == QLatin1Char('r')) code = Hi(0xD0);
    else if (c == QLatin1Char('B') || c == QLatin1Char('b')) code = Hi(0xFC);
    else if (c == QLatin1Char('p')) code = Hi(0xF3);
    // Board from 0, place from 0 at the right, then the character: a 5 in the last place of board
    // 2 is "105" and CR.
    SendToScoreboard(I(board - 1) + I(10 - p) + code + CR);
    d.Sent[p - 1] = c;
    d.LastSend = Stamp(now);
    return;
  }
}

// One tick for the boards in use. The order of the steps matters: the hold is settled first, so a
// clock that starts there is served in the same tick, and the changed digits of types 3 and 4 go
// out last.
void TScoreboard::CheckScoreboard() {
  try {
    const int32_t type = BoardType();
    uint16_t sbdt = Defaults.TimingData.SBDT;
    // A display time of zero means the default, so a result is not replaced on the very next tick.
    if (sbdt == 0) sbdt = kDefaultSBDT;
    const int32_t holdMs = int32_t(sbdt) * 1000;
    for (int board = 1; board <= NumberOfBoards(); ++board) {
      SBDisplayType& d = SBDisplay[board];
      const int32_t now = NowMs();
      const bool textOutput = type == 19 || type == 20;
      if (d.CurrentMode == kSBHeld) {
        // A board that has shown nothing since the reset has no stamp and shows its result at
        // once. Otherwise the result on view gets its full hold time first.
        if (d.TimeOfLastDisplay == 0 || MsOfDayDiff(now, d.TimeOfLastDisplay) > holdMs) {
          if (d.NumInQueue >= 1) {
            const QString head = d.Queue[1];
            if (type == 3 || type == 4) d.ToSend = head;
            else if (textOutput) RTNMScoreboardString = head;
            else SendToScoreboard(head);
            d.TimeOfLastDisplay = Stamp(now);
            // Moves the stamp so that the hold ends after eight seconds whatever SBDT is. With 15
            // it is set back 7 s, and with 5 it is set 3 s ahead.
            if (DragShowing() && d.DragRacingSpeedNum == 1)
              d.TimeOfLastDisplay = Stamp(int64_t(now) - (int64_t(sbdt) - 8) * 1000);
            // Moves the waiting results up one place, so entry 1 is again the next one.
            for (int i = 1; i < kSBQueueSize; ++i) d.Queue[i] = d.Queue[i + 1];
            d.Queue[kSBQueueSize].clear();
            d.NumInQueue -= 1;
          } else if (d.RunningTime != 0) {
            // A competitor started while the result was on view; the clock picks up the running
            // time from the stored start.
            startClock(board);
          } else {
            ClearScoreboard(board);
          }
        }
      }
      // The text outputs repeat the last line about once a second while no clock runs. In running
      // mode showRunning sends the line instead.
      if ((d.CurrentMode == kSBHeld || d.CurrentMode == kSBCleared) && textOutput && !RTNMScoreboardString.isEmpty() &&
          (d.LastAlgeSend == 0 || MsOfDayDiff(now, d.LastAlgeSend) > 1000)) {
        d.LastAlgeSend = Stamp(now);
        SendToScoreboard(RTNMScoreboardString);
      }
      if (d.CurrentMode == kSBRunning) {
        if (type == 5 || type == 6 || type == 11) {
          // One call per start, when the two seconds for the bib have passed; the zero set below
          // keeps the next tick from repeating it.
          if (d.RunningStart != 0 && MsOfDayDiff(now, d.RunningStart) > 0) {
            int32_t e = MsOfDayDiff(now, d.RunningTime);
            CountFrom(e < 0 ? 0 : e);
            d.RunningStart = 0;
          }
        } else if (!(type == 1 && TimingData->SBBaud == 1200)) {
          // Type 1 at 1200 baud gets no running time from here; its results and clears are still
          // sent.
          ShowRunningTime(board);
        }
        if (board == 1 && d.RunningStart != 0 && MsOfDayDiff(now, d.RunningStart) > 0 && hooks.CustomScoreboardActive &&
            hooks.CustomScoreboardActive()) {
          const Found f = Lookup(OnCourseBib[1]);
          int32_t e = MsOfDayDiff(now, d.RunningTime);
          if (e < 0) e = 0;
          // Cut to whole seconds, so 3,350 ms is passed as 3,000. The custom scoreboard waits the
          // same two seconds after the start.
          if (f.ok && hooks.CustomScoreboardTime) hooks.CustomScoreboardTime(f.slot, (e / 1000) * 1000);
        }
      }
      if (type == 3 || type == 4) kestruneUpdate(board);
    }
  } catch (...) {
    LogCurrentException(kUnit, 209);
  }
}

// ---------------------------------------------------------------- the exit

void TScoreboard::SendToScoreboard(const QString& Text) {
  try {
    if (Text.isEmpty()) return;
    const QByteArray bytes = ToCp1252(Text);
    // With a shared port the board's text goes out through the timer's line, and the board's own
    // line is not tried.
    if (hooks.SharesTimerPort && hooks.SharesTimerPort()) {
      if (TimingData->Index != 16) {
        // A message goes out whole or not at all: if it does not fit into the free buffer it is
        // dropped and not kept for later.
        if (hooks.TimerLine.FreeWriteBuffer && hooks.TimerLine.Write &&
            bytes.size() < hooks.TimerLine.FreeWriteBuffer())
          hooks.TimerLine.Write(bytes);
      } else if (hooks.PTBWriteToLine) {
        // This timer takes lines of one length: the text is cut or filled with blanks to 24 bytes,
        // and a zero byte makes 25.
        QByteArray line = bytes.left(24);
        if (line.size() < 24) line.append(QByteArray(24 - line.size(), ' '));
        line.append('\0');
        hooks.PTBWriteToLine(line);
      }
      return;
    }
    // The same rule on the board's own line; with no line installed the text is dropped.
    if (hooks.BoardLine.FreeWriteBuffer && hooks.BoardLine.Write && bytes.size() < hooks.BoardLine.FreeWriteBuffer())
      hooks.BoardLine.Write(bytes);
  } catch (...) {
    LogCurrentException(kUnit, 210);
  }
}

// ---------------------------------------------------------------- test button

int32_t TScoreboard::TestLabelCount() const {
  const int32_t type = BoardType();
  // Type 11 has one board but takes two labels, and its test step fills the second with an empty
  // text.
  return (type == 4 || type == 6 || type == 9 || type == 10 || type == 14 || type == 11) ? 2 : 1;
}

void TScoreboard::StartTest() {
  TestingScoreboard = true;
  // Drops waiting results and clocks, so the test texts, which go past the queue, start from a
  // known state.
  ResetScoreboardDisplays();
}

void TScoreboard::StopTest() {
  try {
    TestingScoreboard = false;
    const int32_t type = BoardType();
    // ClearScoreboard sends nothing for type 11, so its test text is overwritten here with 100
    // blanks.
    if (type == 11) SendToScoreboard(CR + "001" + Sp(4) + Sp(100) + CR);
    if (type == 18) {
      MicrogateReset2(QLatin1Char('B'));
      MicrogateReset2(QLatin1Char('C'));
    }
    ClearScoreboards();
  } catch (...) {
    LogCurrentException(kUnit, 211);
  }
}

SBTestStep TScoreboard::TestStep(int32_t step) {
  SBTestStep s;
  try {
    const int32_t type = BoardType();
    // The digit for the step: step 0 gives 1, step 8 gives 9 and step 9 gives 0.
    const int d = (step + 1) % 10;  // 1 .. 9, 0, 1 ...
    const QString D = I(d), DD = D + D, DDD = DD + D;
    auto T = [](const QString& dd) { return dd + ":" + dd + ":" + dd + "." + dd; };
    const QString tod = ClockNow().time().toString(QStringLiteral("hh:mm:ss"));
    // The wait before the next step, which the caller has to keep; a case below may replace it.
    s.DelayMs = 3000;
    switch (type) {
      case 5:
      case 6: {
        // Board 2 shows the digit board 1 had a step earlier: at step 3 they show 3 and 2.
        const int d0 = step % 10, e = (9 + step) % 10;
        s.Messages << NUL + "S1" + Repeat(I(d0), 23) + Sp(2) + LF + NUL;
        s.Labels << Repeat(I(d0), 9);
        if (type == 6) {
          s.Messages << NUL + "S2" + Repeat(I(e), 23) + Sp(2) + LF + NUL;
          s.Labels << Repeat(I(e), 9);
        }
        s.DelayMs = 7000;
        break;
      }
      case 2:
        if (TimingData->SBAlgeFormat == 1) {
          s.Messages << Sp(1) + DD + Sp(9) + D + ":" + DD + "." + DD + Sp(3) + CR;
          s.Labels << DD + "  " + D + ":" + DD + "." + DD;
        } else {
          s.Messages << CR + Sp(8) + T(DD) + Sp(1) + CR;
          s.Labels << T(DD);
        }
        break;
      case 7:
        s.Messages << "A" + DDD + Sp(8) + DD + ":" + DD + "." + DD + Sp(3) + CR;
        s.Labels << DDD + "  " + DD + ":" + DD + "." + DD;
        break;
      case 12:
        s.Messages << "#" + Repeat(D, 8) + CR;
        s.Labels << Repeat(D, 8);
        break;
      case 13:
        s.Messages << STX + "L0" + TAB + "A" + Repeat(D, 9) + TAB + CR + LF;
        s.Labels << Repeat(D, 9);
        break;
      case 8:
        s.Messages << STX + "L0" + TAB + "A" + DDD + TAB + Sp(3) + DD + ":" + DD + "." + DD + Sp(1) + TAB + CR + LF;
        s.Labels << DDD + "  " + DD + ":" + DD + "." + DD;
        break;
      case 1:
        s.Messages << Hi(0xFF) + Repeat(D, 13) + CR;
        s.Labels << Repeat(D, 13);
        break;
      case 9: {
        // Board 1 runs through 0 to 4 and board 2 through 5 to 9, so the two never show the same
        // digit and mixed-up boards are noticed.
        const int d1 = (step + 1) % 5, d2 = d1 + 5;
        const QString a = I(d1) + I(d1), b = I(d2) + I(d2);
        s.Messages << CR + "B" + Sp(8) + T(a) + Sp(1) + CR << CR + "D" + Sp(8) + T(b) + Sp(1) + CR;
        s.Labels << T(a) << T(b);
        break;
      }
      case 10:
      case 14: {
        const int d1 = (step + 1) % 5, d2 = d1 + 5;
        auto m = [](const QString& letter, int x) {
          const QString x1 = I(x), x2 = x1 + x1;
          return CR + letter + Sp(8) + x2 + Sp(1) + x2 + Sp(1) + x1 + x1 + "." + x2 + x1 + CR;
        };
        s.Messages << m(QStringLiteral("A"), d1) << m(QStringLiteral("B"), d2);
        s.Labels << Repeat(I(d1), 9) << Repeat(I(d2), 9);
        break;
      }
      case 11: {
        static const QString kSample1 = P(QStringLiteral("NORRVIK SCOREBOARD TEST LINE ONE 0123456789"), 100);
        static const QString kSample2 = P(QStringLiteral("NORRVIK SCOREBOARD TEST LINE TWO 9876543210"), 100);
        s.Messages << CR + "001" + Sp(4) + (step % 2 == 0 ? kSample1 : kSample2) + CR;
        s.Labels << TrimText(step % 2 == 0 ? kSample1 : kSample2) << QString();
        break;
      }
      case 3:
      case 4: {
        // The tens of the step give the digit and the units give the place. Step 27 sends "072" to
        // board 1, a 2 in place 7 from the right, and "177" to board 2, whose digit is five ahead.
        // Ten steps fill a board.
        const int digit = (step / 10) % 10, k = step % 10;
        for (int b = 1; b <= NumberOfBoards(); ++b) {
          const int shown = ((b - 1) * 5 + digit) % 10;
          s.Messages << I(b - 1) + I(k) + I(shown) + CR;
          // The label fills from the right, as digit 0 is the rightmost.
          QString label = QStringLiteral("         :  .  ");
          for (int j = 0; j <= k; ++j) label[label.size() - 1 - j] = QChar('0' + shown);
          s.Labels << label;
        }
        s.DelayMs = 333;
        break;
      }
      case 15: {
        const int c = step % 11;
        // The first of eleven steps shows six different digits, which proves their order; the
        // others repeat one digit from 1 to 9 and then 0.
        const QString x = c == 0 ? QStringLiteral("123456") : Repeat(I(c % 10), 6);
        s.Messages << Hi(0x80) + ReverseSixDigits(x) + CR + LF;
        s.Labels << x;
        break;
      }
      case 16:
      case 26: {
        // A letter lasts two steps. The even step fills all nine lines with it, and the odd step
        // writes its own number on each line, which tells the lines apart.
        const QChar letter = QChar('A' + (step / 2) % 26);
        const QString g = I(3 - TimingData->TAG980intensity);
        for (int n = 1; n <= 9; ++n)
          s.Messages << (step % 2 == 0 ? STX + I(n) + g + Repeat(QString(letter), 8) + LF
                                       : STX + I(n) + g + Sp(4) + I(n) + Sp(3) + LF);
        s.Labels << (step % 2 == 0 ? Repeat(QString(letter), 8) : QStringLiteral("The Board Number"));
        s.DelayMs = 2000;
        break;
      }
      case 17:
        if (step % 2 == 0) {
          s.Messages << MicrotabMessage(QStringLiteral("Norrvik scoreboard test message"));
          s.Labels << QStringLiteral("Norrvik scoreboard test message");
          s.DelayMs = 30000;
        } else {
          s.Messages << MicrotabFrame(QStringLiteral("Ar")) << MicrotabTimeText(QStringLiteral("Test 1:23.45"));
          // The reset frame is in the list here and not sent through MicrotabReset, so the flag
          // raised by the step before is lowered by hand.
          setResetFlag(QLatin1Char('A'), false);
          s.Labels << QStringLiteral("Test 1:23.45");
          s.DelayMs = 5000;
        }
        break;
      case 18:
        if (step % 2 == 0) {
          s.Messages << Display2Message(QLatin1Char('B'), QStringLiteral("Board One Test"))
                     << Display2Message(QLatin1Char('C'), QStringLiteral("Board Two Test"));
          s.Labels << QStringLiteral("Board One Test") << QStringLiteral("Board Two Test");
        } else {
          s.Messages << Display2TimeText(QLatin1Char('B'), QStringLiteral("Board One 1:11.11"))
                     << Display2TimeText(QLatin1Char('C'), QStringLiteral("Board Two 2:22.22"));
          s.Labels << QStringLiteral("Board One 1:11.11") << QStringLiteral("Board Two 2:22.22");
        }
        s.DelayMs = 12000;
        break;
      case 19:
        s.Messages << QStringLiteral("1234Competitor Name     NZL") + tod +
                          QStringLiteral(".00+1.11.11          Leader Name         ") + QStringLiteral("12:34:45.67 123") +
                          QStringLiteral("U16 M") + CR;
        s.Labels << QStringLiteral("Competitor Name ") + tod;
        s.DelayMs = 1000;
        break;
      case 20:
        // The time has seven columns in this line, so the first digit of the hour is left out:
        // "12:34:56" becomes "2:34:56".
        s.Messages << QStringLiteral("12345Competitor Name     TEAM CLASS") + tod.mid(1, 7) + QStringLiteral(".00") +
                          QStringLiteral("  1112:22:22.22  2223:33:33.33  333") + CR;
        s.Labels << QStringLiteral("Competitor Name ") + tod;
        s.DelayMs = 1000;
        break;
      case 21:
        s.Messages << (step % 2 == 0 ? QStringLiteral("12:34.56") : QStringLiteral("Testing ")) + CR;
        s.Labels << (step % 2 == 0 ? QStringLiteral("12:34.56") : QStringLiteral("Testing "));
        break;
      case 22:
        s.Messages << (step % 2 == 0 ? QStringLiteral("12:34.56ABCDEFGHIJKLMNOP")
                                     : QStringLiteral("Testing Line Two3rd Line")) +
                          CR;
        s.Labels << (step % 2 == 0 ? QStringLiteral("12:34.56 ABCDEFGH IJKLMNOP")
                                   : QStringLiteral("Testing Line Two 3rd Line"));
        break;
      case 23: {
        // With one step a second the two times look like running clocks, the second three seconds
        // ahead of the first.
        const int n = step + 1;
        s.Messages << MicrographWideLine(23, 1, 0, QStringLiteral("123"), QStringLiteral("Test Racer One"),
                                         MsToTimeText(n * 1000, 8, 2), true)
                   << MicrographWideLine(23, 3, 0, QStringLiteral("8"), QStringLiteral("Test Racer Two"),
                                         MsToTimeText((n + 3) * 1000, 8, 2), true);
        s.Labels << QStringLiteral("123 Test Racer One") << QStringLiteral("8 Test Racer Two");
        s.DelayMs = 1000;
        break;
      }
      case 24:
      case 25: {
        const int n = step + 1;
        // Board 1 shows a clock without a fraction and board 2 a finished time with rank 88, so
        // both forms can be checked at once.
        s.Messages << MicrographTimeLine(type, 1, QStringLiteral("101"), RunningForm(MsToTimeText(n * 1000, 7, 2)),
                                         QString())
                   << MicrographTimeLine(type, 2, QStringLiteral("102"), QStringLiteral("1:23.75"),
                                         QStringLiteral("88"));
        if (type == 24) {
          s.Messages << MicrographNameLine(1, QStringLiteral("Test Racer One"))
                     << MicrographNameLine(2, QStringLiteral("Test Racer Two"));
          s.Labels << QStringLiteral("101 Test Racer One") << QStringLiteral("102 Test Racer Two");
        } else {
          s.Labels << QStringLiteral("(Name will be displayed if timing Single Course)");
        }
        s.DelayMs = 1000;
        break;
      }
      default:
        break;
    }
    // The cases above fill the list and the texts go out here in that order, straight to the line.
    // The returned copy tells the caller what was sent.
    for (const QString& m : s.Messages) SendToScoreboard(m);
  } catch (...) {
    LogCurrentException(kUnit, 212);
  }
  return s;
}
