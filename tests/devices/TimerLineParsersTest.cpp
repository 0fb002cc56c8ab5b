/*
 * Feeds timer lines to ParseTimerChar one character at a time and compares the reported impulse
 * with expected values. The caller owns the text buffer and hands it in with every character, so
 * what one line leaves behind is still there when the next one arrives. feed() starts from an
 * empty buffer and suits a single run of text, while the test of lines after a faulty one carries
 * the leftover buffer on. The error log is global: tests that read it switch it on and clear it
 * before feeding, then clear it at their end.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "core/ErrorLog.h"
#include "devices/TimerLineParsers.h"
#include "devices/TimerLines.h"

namespace {
// What a run of characters led to. With no impulse, last keeps its default values and
// firstImpulseAt stays 0, so check impulses before trusting either.
struct Fed {
  int impulses = 0;
  ParsedImpulse last;
  int firstImpulseAt = 0;  // 1-based character that completed the first impulse
  // The text still waiting after the last character: empty once a line has been read, the whole
  // line when it was refused with a position error.
  QString buffer;
};

// The type argument overwrites options.TimerType, so callers set only the other options. The
// buffer is new on each call; a test that needs leftover text to meet the next line must pass both
// in one text or call ParseTimerChar itself.
Fed feed(int type, const QString& text, TimerParseOptions options = {}) {
  options.TimerType = type;
  Fed f;
  for (int i = 0; i < text.size(); ++i) {
    // A new result for each character, so no field of an earlier impulse can pass for one that the
    // parser just set.
    ParsedImpulse p;
    if (ParseTimerChar(f.buffer, text.at(i), options, p)) {
      if (f.impulses == 0) f.firstImpulseAt = i + 1;
      ++f.impulses;
      f.last = p;
    }
  }
  return f;
}

// One row of the table: a timer type, a line for it and the impulse it must give. With impulse
// false the remaining fields are placeholders that the test does not compare.
struct LineCase {
  const char* name;
  int type;
  QString line;
  bool impulse;
  bool net;
  int32_t input;  // input, or the code 1000 + bib of a net time
  // Milliseconds since midnight or, for a net time, the run's duration: 00:01:23.450 is 83,450. A
  // net time of -1 stands for DNF.
  int32_t timeMs;
  QString bib;
  // Microseconds, for lines with more than three decimals: 10:00:05.123456 gives 36,005,123,456
  // beside a timeMs of 36,005,123. It is 0 where the line yields milliseconds only.
  int64_t micro;
};

// Works out as 45,296 seconds and 789 ms, so 45,296,789. The digits in the name are also the text
// that timers without separators send for this time, so both spellings can share one expected
// value.
constexpr int32_t k123456789 = ((12 * 60 + 34) * 60 + 56) * 1000 + 789;  // 12:34:56.789

// Rows of the same type sit together, and several differ in one field only, so a failure points at
// that field. When adding a row, give Put the 1-based position from the format; the CR already
// takes the last place unless the line is made without one.
std::vector<LineCase> lineCases() {
  // Shared by types 6 and 7, which must read the same line alike: K03 is input 4, since the
  // channel counts from 0 and the input from 1.
  const QString s4 = QStringLiteral("K03 12:34:56.789\r");
  return {
      {"S4 K03", 6, s4, true, false, 4, 45'296'789, {}, 0},
      {"S4 modified K03", 7, s4, true, false, 4, 45'296'789, {}, 0},
      {"S4 start SZ", 6, QStringLiteral("SZ  12:34:56.789\r"), true, false, 1, k123456789, {}, 0},
      {"S4 K15 is input 16", 6, QStringLiteral("K15 12:34:56.789\r"), true, false, 16, k123456789, {}, 0},
      {"S4 skipped N line", 6, QStringLiteral("K0N 12:34:56.789\r"), false, false, 0, 0, {}, 0},
      {"S4 unknown channel", 6, QStringLiteral("K16 12:34:56.789\r"), false, false, 0, 0, {}, 0},
      {"S4 too short", 6, QStringLiteral("12:34:56.789\r"), false, false, 0, 0, {}, 0},
      {"CP520 input 2 with micro", 1,
       TimerLine(31).Put(1, "T ").Put(13, " 2").Put(16, "10:00:05.123456").Text(), true, false, 2, 36'005'123, {},
       36'005'123'456LL},
      {"CP520 two-digit input", 1, TimerLine(31).Put(1, "T ").Put(13, "12").Put(16, "10:00:05.123456").Text(), true,
       false, 12, 36'005'123, {}, 36'005'123'456LL},
      {"CP520 input 00", 1, TimerLine(31).Put(1, "T ").Put(13, "00").Put(16, "10:00:05.123456").Text(), false, false,
       0, 0, {}, 0},
      {"CP520 wrong line start", 2, TimerLine(31).Put(1, "X ").Put(13, " 2").Put(16, "10:00:05.123456").Text(),
       false, false, 0, 0, {}, 0},
      {"SKI PRO needs no T", 14, TimerLine(31).Put(1, "X ").Put(13, " 3").Put(16, "10:00:05.123456").Text(), true,
       false, 3, 36'005'123, {}, 36'005'123'456LL},
      {"TAG net time", 22, TimerLine(31).Put(1, "R ").Put(7, "   42").Put(16, "00:01:23.450").Text(), true, true,
       1042, 83'450, {}, 0},
      {"TAG net DNF", 22, TimerLine(31).Put(1, "TA").Put(7, "   42").Put(16, "00:01:23.450").Text(), true, true,
       1042, -1, {}, 0},
      {"TAG net bib 0", 22, TimerLine(31).Put(1, "R ").Put(7, "    0").Put(16, "00:01:23.450").Text(), false, true,
       0, 0, {}, 0},
      {"CP540 with bib", 24, TimerLine(31).Put(1, "TN").Put(4, "  42").Put(14, " 3").Put(17, "12:00:00.500").Text(),
       true, false, 3, 43'200'500, QStringLiteral("42"), 0},
      {"CP540 after a line feed", 24,
       QChar(10) + TimerLine(31).Put(1, "TN").Put(4, "0007").Put(14, "11").Put(17, "12:00:00.500").Text(), true,
       false, 11, 43'200'500, QStringLiteral("7"), 0},
      {"CP540 bib with leading zeros", 24,
       TimerLine(31).Put(1, "TN").Put(4, "0011").Put(14, " 1").Put(17, "12:00:00.500").Text(), true, false, 1,
       43'200'500, QStringLiteral("11"), 0},
      {"CP540 bib of zeros names nobody", 24,
       TimerLine(31).Put(1, "TN").Put(4, "0000").Put(14, " 1").Put(17, "12:00:00.500").Text(), true, false, 1,
       43'200'500, QString(), 0},
      {"CP540 bib that is no number", 24,
       TimerLine(31).Put(1, "TN").Put(4, " A12").Put(14, " 1").Put(17, "12:00:00.500").Text(), true, false, 1,
       43'200'500, QStringLiteral("A12"), 0},
      {"CP540 not TN", 24, TimerLine(31).Put(1, "TX").Put(14, " 3").Put(17, "12:00:00.500").Text(), false, false, 0,
       0, {}, 0},
      {"CP540 short line", 24, TimerLine(30).Put(1, "TN").Put(14, " 3").Put(17, "12:00:00.50").Text(), false, false,
       0, 0, {}, 0},
      {"CP540 net time", 25, TimerLine(31).Put(1, "RR").Put(9, "  17").Put(17, "00:00:59.990").Text(), true, true,
       1017, 59'990, {}, 0},
      {"Comet input 2", 8, QStringLiteral("x4x12:34:56.789\r"), true, false, 2, k123456789, {}, 0},
      {"Comet blank is input 1", 8, QStringLiteral("x x12:34:56.789\r"), true, false, 1, k123456789, {}, 0},
      {"Comet second format", 8, QStringLiteral("8AL..12:34:56.789\r"), true, false, 3, k123456789, {}, 0},
      {"Comet unknown input", 8, QStringLiteral("x7x12:34:56.789\r"), false, false, 0, 0, {}, 0},
      {"S3 start", 9, QStringLiteral("SZ  12:34:56.789\r"), true, false, 1, k123456789, {}, 0},
      {"S3 finish", 9, QStringLiteral("ZZ  12:34:56.789\r"), true, false, 2, k123456789, {}, 0},
      {"S3 intermediate 3", 9, QStringLiteral(" 3  12:34:56.789\r"), true, false, 5, k123456789, {}, 0},
      {"S3 unknown", 9, QStringLiteral(" 9  12:34:56.789\r"), false, false, 0, 0, {}, 0},
      {"TdC8000 Plus C4", 5, TimerLine(28).Put(8, "C4").Put(12, "12:34:56.789").Text(), true, false, 5, k123456789,
       {}, 0},
      {"TdC8000 Plus 2400 C9 after ?", 17, TimerLine(28).Put(2, "?").Put(8, "C9").Put(12, "12:34:56.789").Text(),
       true, false, 10, k123456789, {}, 0},
      {"TdC8000 Plus fourth decimal", 5, TimerLine(28).Put(8, "C0").Put(12, "10:43:50.7466").Text(), true, false, 1,
       38'630'746, {}, 38'630'746'600LL},
      {"TdC8000 Plus 2400 fourth decimal 0", 17, TimerLine(28).Put(8, "C1").Put(12, "10:44:49.0260").Text(), true,
       false, 2, 38'689'026, {}, 38'689'026'000LL},
      {"TdC8000 Plus bad line test", 5, TimerLine(28).Put(2, "x").Put(8, "C4").Put(12, "12:34:56.789").Text(), false,
       false, 0, 0, {}, 0},
      {"RaceTime2 stop", 10, TimerLine(26).Put(2, "042").Put(13, "5").Put(17, "123456789").Text(), true, false, 2,
       k123456789, {}, 0},
      {"RaceTime2 odd input", 23, TimerLine(26).Put(13, "7").Put(17, "123456789").Text(), true, false, 5,
       k123456789, {}, 0},
      {"RaceTime2 Z line", 11, TimerLine(26).Put(13, "0").Put(14, "Z").Put(17, "123456789").Text(), false, false, 0,
       0, {}, 0},
      {"TdC4000 first form", 12, TimerLine(26).Put(4, "042").Put(7, "C").Put(15, "01:23 45").Text(), true, true,
       1042, 83'450, {}, 0},
      {"TIMY blank decimals", 15, QStringLiteral("c3  12:34:56.7  "), true, false, 4,
       ((12 * 60 + 34) * 60 + 56) * 1000 + 700, {}, 0},
      {"TIMY c7", 21, QStringLiteral("c7  12:34:56.789"), true, false, 8, k123456789, {}, 0},
      {"TIMY c8", 15, QStringLiteral("c8  12:34:56.789"), false, false, 0, 0, {}, 0},
      {"TIMY c9", 15, QStringLiteral("c9  12:34:56.789"), false, false, 0, 0, {}, 0},
      {"TIMY T line", 15, QStringLiteral("cT  12:34:56.789"), false, false, 0, 0, {}, 0},
      {"TIMY bib", 15, QStringLiteral("*0042 c1  12:34:56.789"), true, false, 2, k123456789, QStringLiteral("42"), 0},
      {"REI2 stop 2550", 18,
       TimerLine(41, false).Put(7, "042").Put(19, "2550").Put(23, "123456789").Put(32, "4").Put(40, "1").Text(),
       true, false, 2, k123456789, QStringLiteral("42"), int64_t(k123456789) * 1000 + 400},
      {"REI2 by the L-26 code", 18,
       TimerLine(41, false).Put(15, "1115").Put(19, "9999").Put(23, "123456789").Put(40, "1").Text(), true, false, 2,
       k123456789, {}, int64_t(k123456789) * 1000},
      {"REI2 unknown code", 18,
       TimerLine(41, false).Put(15, "7777").Put(19, "9999").Put(23, "123456789").Put(40, "1").Text(), false, false,
       0, 0, {}, 0},
      {"TAG 650 receiver 1", 20, TimerLine(29).Put(1, "T").Put(3, "R").Put(12, "1").Put(14, "12:34:56.789").Text(),
       true, false, 1, k123456789, {}, 0},
      {"TAG 650 receiver 2", 20, TimerLine(29).Put(1, "T").Put(3, "R").Put(12, "2").Put(14, "12:34:56.789").Text(),
       true, false, 2, k123456789, {}, 0},
      {"TAG 650 transmitter", 20, TimerLine(29).Put(1, "T").Put(3, "X").Put(12, "1").Put(14, "12:34:56.789").Text(),
       true, false, 3, k123456789, {}, 0},
      {"TAG 650 transmitter not 1", 20,
       TimerLine(29).Put(1, "T").Put(3, "X").Put(12, "2").Put(14, "12:34:56.789").Text(), false, false, 0, 0, {}, 0},
      {"TAG 503", 3, TimerLine(14).Put(3, "2").Put(5, "123456789").Text(), true, false, 2, k123456789, {}, 0},
      {"TAG 502", 13, TimerLine(14).Put(4, "2").Put(5, "123456789").Text(), true, false, 2, k123456789, {}, 0},
      {"TAG 505 NUL before CR", 4,
       TimerLine(15).Put(4, "1").Put(5, "123456789").Put(14, QString(QChar(0))).Text(), true, false, 1,
       k123456789, {}, 0},
      {"TAG 502 input 0", 13, TimerLine(14).Put(4, "0").Put(5, "123456789").Text(), false, false, 0, 0, {}, 0},
  };
}

// Runs the whole table, each line into an empty buffer. The type's number alone selects the
// format, so the same text can mean different things in two rows.
TEST(TimerLineParsers, EveryTimerTypeReadsItsLine) {
  for (const LineCase& c : lineCases()) {
    SCOPED_TRACE(c.name);
    const Fed f = feed(c.type, c.line);
    // Exactly one impulse or none. A mismatch ends the test at this row, because the field checks
    // below would compare default values.
    ASSERT_EQ(c.impulse ? 1 : 0, f.impulses);
    if (!c.impulse) continue;
    // For the S4 line of 17 characters this must be 17: an impulse reported earlier would leave
    // the tail of the line, such as its CR, in front of the next one.
    EXPECT_EQ(c.line.size(), f.firstImpulseAt) << "the impulse comes with the line's last character";
    EXPECT_EQ(c.net, f.last.NetTime);
    EXPECT_EQ(c.input, f.last.Input);
    EXPECT_EQ(c.timeMs, f.last.TimeMs);
    EXPECT_EQ(c.bib, f.last.Bib);
    EXPECT_EQ(c.micro, f.last.MicroTime);
    // A line that was read is taken out of the buffer completely, so the next line starts clean.
    EXPECT_TRUE(f.buffer.isEmpty());
  }
}

// The table reads a line with 042 in the bib field without the option and expects no bib. Here the
// option is on: 042 becomes "42", while 000 names nobody and still gives its impulse.
TEST(TimerLineParsers, RaceTime2BibOnlyWithTheOption) {
  const QString line = TimerLine(26).Put(2, "042").Put(13, "0").Put(17, "123456789").Text();
  TimerParseOptions o;
  o.RaceTime2CaptureStarts = true;
  EXPECT_EQ(QStringLiteral("42"), feed(10, line, o).last.Bib);
  const QString noBib = TimerLine(26).Put(2, "000").Put(13, "0").Put(17, "123456789").Text();
  const Fed f = feed(10, noBib, o);
  EXPECT_EQ(1, f.impulses);
  EXPECT_TRUE(f.last.Bib.isEmpty());
}

TEST(TimerLineParsers, RaceTime2LineTooShortForTheBibStillGivesItsImpulse) {
  // Lines of 21 to 24 characters are read, but their bib field would lie
  // before the line: with the option on the impulse must not be lost.
  TimerParseOptions o;
  o.RaceTime2CaptureStarts = true;
  for (int length = 21; length <= 24; ++length) {
    SCOPED_TRACE(length);
    // Counted from the end, the fields fall where the 26-character lines have them: L-13 is
    // position 13 and L-9 is 17 there, but 8 and 12 in a line of 21. The bib, at position 2 of 26,
    // is L-24, which is 0 for length 24 and -3 for length 21.
    const QString line = TimerLine(length).PutFromEnd(13, "0").PutFromEnd(9, "123456789").Text();
    // Logging must be on, or the empty log checked below would prove nothing.
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    const Fed f = feed(10, line, o);
    EXPECT_EQ(1, f.impulses);
    EXPECT_EQ(1, f.last.Input);
    EXPECT_EQ(k123456789, f.last.TimeMs);
    EXPECT_TRUE(f.last.Bib.isEmpty());
    EXPECT_TRUE(f.buffer.isEmpty());
    // The bib field has to be skipped before it is read: a read in front of the line would be
    // logged as a position error.
    EXPECT_TRUE(ErrorLogText.isEmpty()) << ErrorLogText.toStdString();
  }
  // The log outlives this test, so it is left empty for the next one.
  ErrorLogText.clear();
}

TEST(TimerLineParsers, IgnoredLinesKeepTheBufferAndTheNextLineStillReads) {
  // A RaceTime2 line that is too short is ignored, not cleared: the text stays
  // in front of the next line, which reads from its own end.
  const QString shortLine = QStringLiteral("0 1234\r");
  const QString good = TimerLine(26).Put(13, "5").Put(17, "123456789").Text();
  // Both lines go through one buffer: 7 + 26 = 33 characters, which stays under the 50 it can
  // hold, so the short text is still there when the good line ends.
  const Fed f = feed(11, shortLine + good);
  EXPECT_EQ(1, f.impulses);
  EXPECT_EQ(2, f.last.Input);
  EXPECT_EQ(k123456789, f.last.TimeMs);
}

TEST(TimerLineParsers, TdC4000SecondFormGivesTheNetTimeOneCharacterAfterTheBlank) {
  // 042 before the first "C"; 1:23.45 followed by a blank; one more character completes it.
  const QString line = QStringLiteral("042C1") + QString(8, QLatin1Char(' ')) + QStringLiteral("1:23.45 0");
  // 5 + 8 + 9 characters. The check guards the hand-built text, because the expected position of
  // the impulse below depends on it.
  ASSERT_EQ(22, line.size());
  const Fed f = feed(12, line);
  EXPECT_EQ(1, f.impulses);
  // The blank at position 21 shows that the time has two decimals, yet the impulse waits for the
  // character after it.
  EXPECT_EQ(22, f.firstImpulseAt);
  EXPECT_TRUE(f.last.NetTime);
  EXPECT_EQ(1042, f.last.Input);
  EXPECT_EQ(83'450, f.last.TimeMs);
  // Three decimals when no blank follows two.
  const Fed three = feed(12, QStringLiteral("007C1") + QString(8, QLatin1Char(' ')) + QStringLiteral("1:23.456 "));
  EXPECT_EQ(1007, three.last.Input);
  // Same length, but the third decimal stands where the blank was: 1:23.456 is 83,456 ms, against
  // 83,450 for 1:23.45.
  EXPECT_EQ(83'456, three.last.TimeMs);
}

TEST(TimerLineParsers, ALineThatCouldNotBeReadDoesNotCostTheLinesAfterIt) {
  // Formats that look for a mark anywhere in the line must not find it in
  // the text that a faulty line leaves in the buffer.
  const QString blanks8(8, QLatin1Char(' '));
  // One faulty line and two good ones for the same type. Two are needed: the first shows that
  // leftovers do no harm, the second that reading it left the buffer in order.
  const struct {
    const char* name;
    int type;
    QString faulty;
    QString good1, good2;
    int32_t input1, time1, input2, time2;
  } cases[] = {
      {"Comet AL at the line start", 8, QStringLiteral("AL..12:34:56.789\r"), QStringLiteral("x1x12:35:00.000\r"),
       QStringLiteral("x4x12:35:01.000\r"), 1, 45'300'000, 2, 45'301'000},
      {"TdC4000 decimal point too early", 12, QStringLiteral("12.4C") + QString(14, QLatin1Char(' ')) + QStringLiteral("\r"),
       QStringLiteral("042C1") + blanks8 + QStringLiteral("1:23.45 0"), QStringLiteral("007C1") + blanks8 + QStringLiteral("1:23.456 "),
       1042, 83'450, 1007, 83'456},
      {"TdC4000 first form too short", 12, QStringLiteral("C") + QString(17, QLatin1Char(' ')) + QStringLiteral("\r"),
       QStringLiteral("042C1") + blanks8 + QStringLiteral("1:23.45 0"), QStringLiteral("007C1") + blanks8 + QStringLiteral("1:23.456 "),
       1042, 83'450, 1007, 83'456},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    const Fed faulty = feed(c.type, c.faulty);
    EXPECT_EQ(0, faulty.impulses);
    // Proves that the faulty line really ran into a position before its start, and was not just
    // ignored as incomplete.
    EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("ELinePositionError"))) << ErrorLogText.toStdString();
    TimerParseOptions o;
    o.TimerType = c.type;
    // Continues with exactly the text the faulty line left. Calling feed() again would start from
    // an empty buffer and test nothing.
    QString buffer = faulty.buffer;
    QList<ParsedImpulse> got;
    for (QChar ch : c.good1 + c.good2) {
      ParsedImpulse p;
      if (ParseTimerChar(buffer, ch, o, p)) got << p;
    }
    // Guards the two index accesses below, and also rules out an extra impulse made from the
    // leftover text.
    ASSERT_EQ(2, got.size());
    EXPECT_EQ(c.input1, got[0].Input);
    EXPECT_EQ(c.time1, got[0].TimeMs);
    EXPECT_EQ(c.input2, got[1].Input);
    EXPECT_EQ(c.time2, got[1].TimeMs);
  }
  ErrorLogText.clear();
}

// The line carries 4 in the place after the milliseconds, worth 400 microseconds. With the screen
// flag set, the jitter of 42 is added to that, giving 442.
TEST(TimerLineParsers, REIStampsGetTheJitterOnlyWhileTheDragScreenShows) {
  const QString line =
      TimerLine(41, false).Put(19, "0000").Put(23, "123456789").Put(32, "4").Put(40, "1").Text();
  TimerParseOptions o;
  // A fixed value in place of a varying one makes the sum exact.
  o.Jitter = [] { return 42; };
  EXPECT_EQ(int64_t(k123456789) * 1000 + 400, feed(18, line, o).last.MicroTime);
  o.DualDragShowing = true;
  EXPECT_EQ(int64_t(k123456789) * 1000 + 442, feed(18, line, o).last.MicroTime);
}

// The diagnostics callback gets one entry per character and a block of six for the finished line,
// in that order.
TEST(TimerLineParsers, REIDiagnosticsWhileCaptureIsOn) {
  const QString line =
      TimerLine(41, false).Put(19, "0010").Put(23, "083005123").Put(40, "1").Text();
  QStringList lines;
  TimerParseOptions o;
  o.Diagnostics = [&](const QString& l) { lines << l; };
  const Fed f = feed(18, line, o);
  EXPECT_EQ(1, f.impulses);
  // One buffer line per character, then the six lines of the parsed line.
  ASSERT_EQ(41 + 6, lines.size());
  EXPECT_EQ(QStringLiteral("TimerInString : "), lines.at(0));
  EXPECT_EQ(QStringLiteral("Channel :3"), lines.at(41 + 3));
  // The time is sent as 083005123 and shown without the hour's leading zero.
  EXPECT_EQ(QStringLiteral("Time :8:30:05.123"), lines.at(41 + 4));
  // The block closes with an empty entry, the last of the 47.
  EXPECT_EQ(QString(), lines.at(41 + 5));
}

TEST(TimerLineParsers, ABytePastCode150NeverEntersTheBuffer) {
  // Character 200 inside an S4 line: dropped, so the line still reads.
  QString line = QStringLiteral("K03 12:34:56.789\r");
  // Index 5 lies between the 1 and the 2 of the hour. Had the character been kept, it would have
  // split the time field.
  line.insert(5, QChar(200));
  const Fed f = feed(6, line);
  EXPECT_EQ(1, f.impulses);
  EXPECT_EQ(45'296'789, f.last.TimeMs);
  QString buffer;
  ParsedImpulse p;
  // The limit is tested from both sides: 151 and 255 are dropped, 150 is still stored. A
  // default-made options object is enough, as no line is completed here.
  EXPECT_FALSE(ParseTimerChar(buffer, QChar(151), TimerParseOptions{}, p));
  EXPECT_FALSE(ParseTimerChar(buffer, QChar(255), TimerParseOptions{}, p));
  EXPECT_TRUE(buffer.isEmpty());
  EXPECT_FALSE(ParseTimerChar(buffer, QChar(150), TimerParseOptions{}, p));
  EXPECT_EQ(1, buffer.size());
}

// The letters run through the alphabet, so the ends of the buffer show which characters were kept.
// Of the indexes 0 to 59, the first ten must go: the front is index 10, a "k", and the back is
// index 59, which is 59 - 52 = 7, an "h".
TEST(TimerLineParsers, BufferKeepsTheLast50Characters) {
  QString buffer;
  ParsedImpulse p;
  TimerParseOptions o;
  o.TimerType = 1;
  for (int i = 0; i < 60; ++i) ParseTimerChar(buffer, QChar('a' + i % 26), o, p);
  EXPECT_EQ(50, buffer.size());
  EXPECT_EQ(QChar('a' + 59 % 26), buffer.back());
  EXPECT_EQ(QChar('a' + 10 % 26), buffer.front());
}

// A line in which a field would lie before the first character. The names give the position
// counted from the line length L, where 0 or less is outside.
struct ShortCase {
  const char* name;
  int type;
  QString line;
};

// For the S4 line of 15 characters, L-16 is -1; for the S3 line, L-15 is 0. In the Comet format
// with AL the input stands in front of the mark, so a mark at the very start leaves no place for
// it.
TEST(TimerLineParsers, APositionBeforeTheLineIsLoggedGivesNothingAndKeepsTheBuffer) {
  const std::vector<ShortCase> cases = {
      {"S4 of 15 characters reads L-16", 6, QStringLiteral("3 12:34:56.789\r")},
      {"TAG 650 of 28 characters reads L-28", 20, TimerLine(28).Put(2, "R").Text()},
      {"S3 of 15 characters reads L-15", 9, QStringLiteral("3 12:34:56.789\r")},
      {"Comet AL at the line start", 8, QStringLiteral("AL..12:34:56.789\r")},
  };
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    const Fed f = feed(c.type, c.line);
    EXPECT_EQ(0, f.impulses);
    // The refused line stays whole, CR included. This is the leftover that the test of the
    // following lines starts from.
    EXPECT_EQ(c.line, f.buffer);
    // The log was cleared for this case, so the entry at its start comes from this line.
    EXPECT_TRUE(ErrorLogText.startsWith(QStringLiteral("TimingTest 3103 ELinePositionError"))) << ErrorLogText.toStdString();
  }
  ErrorLogText.clear();
}

TEST(TimerLineParsers, EscapeControlCharsAndDisplayForm) {
  // Control characters, the double quote and code 127 become their decimal code in braces, while
  // "~", code 126, stays as it is.
  EXPECT_EQ(QStringLiteral("T 12:00{13}{10}{34}{9}ab~{127}"),
            EscapeControlChars(QStringLiteral("T 12:00\r\n\"\tab~") + QChar(127)));
  EXPECT_EQ(QStringLiteral("a"), RawDisplayForm(QLatin1Char('a')));
  // A CR gives the line break in the display, so a line feed is shown only as its code; otherwise
  // CR and LF together would break the line twice.
  EXPECT_EQ(QStringLiteral("\r\n"), RawDisplayForm(QChar(13)));
  EXPECT_EQ(QString(), RawDisplayForm(QChar(255)));
  EXPECT_EQ(QStringLiteral("(10)"), RawDisplayForm(QChar(10)));
  EXPECT_EQ(QStringLiteral("(200)"), RawDisplayForm(QChar(200)));
  // A printable character can be shown as a code too: the star is not passed through like a
  // letter.
  EXPECT_EQ(QStringLiteral("(42)"), RawDisplayForm(QLatin1Char('*')));
}
}  // namespace
