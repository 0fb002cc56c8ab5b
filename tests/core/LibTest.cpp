/*
 * Pins down the text conversions the program relies on: times to and from text, tolerant number
 * parsing, padding, lookup tables, key-based scrambling, file locks and the clock. Most tests walk
 * a table of inputs with hand-worked results, so a new rule usually means a new row. The parsers
 * under test rewrite their argument, which is why each case checks the returned value and the text
 * left behind. Expected dialogs are queued before the call that raises them. Tests that change the
 * error log, the stored key or the clock put them back at the end, because that state is shared by
 * the whole process.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "support/DialogScript.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
// Gives EXPECT_EQ a std::string, so a comparison with a const char* looks at the characters, not
// at addresses, and a failure prints readable text.
std::string S(const QString& s) { return s.toStdString(); }

struct MsCase {
  int32_t ms;
  int width;
  int decimals;
  const char* text;
};

TEST(MsToTimeText, FormatsWidthsDecimalsSignsAndTruncation) {
  // Width pads on the left and also cuts on the left, so a short width loses the leading digits:
  // 65'430 is "1:05.43", seven characters, and width 6 leaves ":05.43". Width 0 neither pads nor
  // cuts. Zero gives blanks instead of a time. Under a minute the colon appears only when no
  // decimals are asked: ":59" but "59.99". The lowest int32_t has no positive counterpart in 32
  // bits, so its row guards the handling of the sign; it is written as a subtraction because
  // 2'147'483'648 does not fit an int.
  const MsCase cases[] = {
      {65'430, 9, 2, "  1:05.43"},
      {3'725'430, 9, 0, "  1:02:05"},
      {5'430, 9, 2, "     5.43"},
      {65'430, 12, 3, "    1:05.430"},
      {-5'430, 9, 2, "    -5.43"},
      {0, 9, 2, "         "},
      {0, 0, 2, ""},
      {999, 9, 2, "     0.99"},
      {59'999, 9, 0, "      :59"},
      {5'000, 9, 0, "      :05"},
      {360'000'000, 12, 3, "00:00:00.000"},   // 13 characters, the hour digit goes first
      {360'000'000, 13, 3, "100:00:00.000"},
      {65'439, 9, 1, "   1:05.4"},          // truncated, never rounded
      {65'439, 9, 2, "  1:05.43"},
      {59'999, 9, 2, "    59.99"},
      {3'600'000, 9, 0, "  1:00:00"},
      {-3'725'430, 12, 3, "-1:02:05.430"},
      {-65'430, 9, 0, "    -1:05"},
      {1, 12, 3, "       0.001"},
      {2'147'483'647, 12, 3, "96:31:23.647"},
      {-2'147'483'647 - 1, 14, 3, "-596:31:23.648"},
      {12'340, 5, 0, "  :12"},
      {12'340, 20, 2, "               12.34"},
      {65'430, 8, 2, " 1:05.43"},
      {65'430, 7, 2, "1:05.43"},
      {65'430, 6, 2, ":05.43"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, S(MsToTimeText(c.ms, c.width, c.decimals)))
        << "ms " << c.ms << " width " << c.width << " decimals " << c.decimals;
  }
}

TEST(MsToTimeTextWide, AValueTooWideKeepsItsDigitsAndAValueThatFitsItsWidth) {
  // Here the width is a minimum: 754'560 ms is 12 minutes 34.560 seconds, nine characters, and all
  // nine survive a width of 8.
  const MsCase widened[] = {
      {754'560, 8, 3, "12:34.560"},       // a net time in the log's eight characters
      {3'723'450, 8, 2, "1:02:03.45"},    // a team total of more than an hour
      {3'600'000, 5, 0, "1:00:00"},
      {-754'560, 8, 3, "-12:34.560"},
      {2'147'483'647, 12, 3, "596:31:23.647"},
  };
  for (const auto& c : widened) EXPECT_EQ(c.text, S(MsToTimeTextWide(c.ms, c.width, c.decimals))) << c.ms;
  const MsCase fitting[] = {
      {65'430, 8, 2, " 1:05.43"}, {83'450, 8, 3, "1:23.450"}, {0, 8, 2, "        "},
      {5'430, 8, 2, "    5.43"},  {600'000, 5, 0, "10:00"},
  };
  for (const auto& c : fitting) {
    EXPECT_EQ(c.text, S(MsToTimeTextWide(c.ms, c.width, c.decimals))) << c.ms;
    // As long as the text fits, both functions must agree, so that switching a caller to the wide
    // one changes no column that was already right.
    EXPECT_EQ(S(MsToTimeText(c.ms, c.width, c.decimals)), S(MsToTimeTextWide(c.ms, c.width, c.decimals))) << c.ms;
  }
}

TEST(MsToSecondsText, SecondsOnlyWithCutAndNoCutAtWidthZero) {
  // Minutes are never split off: 3'725'000 ms stays "3725.000". Cutting is again from the left, so
  // 123'456'789 ms, "123456.789", keeps its last six characters, "56.789".
  const MsCase cases[] = {
      {65'430, 0, 2, "65.43"},   {65'430, 8, 2, "   65.43"}, {65'439, 8, 1, "    65.4"},
      {65'430, 0, 0, "65"},      {0, 4, 2, "    "},         {-5'430, 7, 2, "  -5.43"},
      {123'456'789, 6, 3, "56.789"}, {3'725'000, 0, 3, "3725.000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.text, S(MsToSecondsText(c.ms, c.width, c.decimals))) << c.ms << "/" << c.width;
}

struct ParseCase {
  const char* input;
  bool ok;
  int32_t ms;
  // The text expected in the argument after the call, since the parser replaces what was typed
  // with its normal form.
  const char* rewritten;
};

TEST(TimeTextToMs, ParsesEveryInputForm) {
  // Without punctuation the last two digits are hundredths, the two before them seconds, and so
  // on: "10523" is 1 minute 5.23 seconds, 65'230 ms. With colons each part is simply weighted and
  // added, so "1:75" is 60 + 75 = 135 seconds. Blank input and the ten-digit number count as
  // success with a time of 0, so a true result alone does not mean that a time was entered.
  const ParseCase cases[] = {
      {"1:2:3.4", true, 3'723'400, "1:02:03.400"},
      {"5.", true, 5'000, "5.000"},
      {"", true, 0, ""},
      {"   ", true, 0, ""},
      {"1:05.43", true, 65'430, "1:05.430"},
      {"  1:05.43  ", true, 65'430, "1:05.430"},
      {"1:75", true, 135'000, "2:15.000"},           // parts are not limited to 59
      {"1234", true, 12'340, "12.340"},              // digits read as hhmmsshh
      {"10523", true, 65'230, "1:05.230"},
      {"1000000", true, 3'600'000, "1:00:00.000"},
      {"12.3456", true, 12'345, "12.345"},           // at most three fraction digits
      {"0.5", true, 500, "0.500"},
      {".43", true, 430, "0.430"},
      {"0", true, 0, ""},
      {"596:31:23.647", true, 2'147'483'647, "96:31:23.647"},  // the normal form is 12 wide
      {"12:00:00", true, 43'200'000, "12:00:00.000"},
      {"1234567890", true, 0, ""},                    // ten digits are no number
  };
  for (const auto& c : cases) {
    QString text = QString::fromLatin1(c.input);
    // Starts at a value no row expects, so a result of 0 proves that the parser wrote it.
    int32_t ms = -1;
    EXPECT_EQ(c.ok, TimeTextToMs(text, ms, true)) << c.input;
    EXPECT_EQ(c.ms, ms) << c.input;
    EXPECT_EQ(c.rewritten, S(text)) << c.input;
  }
  // Messages were allowed by the last argument, so this shows that none of the inputs above caused
  // one, not even the ten-digit number.
  EXPECT_TRUE(DialogScript::ShownMessages().isEmpty());
}

TEST(TimeTextToMs, RefusesBadTextsWithTheirMessages) {
  struct Bad {
    const char* input;
    const char* message;
    const char* textAfter;
  };
  // The text is left for correction: after invalid characters it is trimmed, " -5 " to "-5", while
  // a time that is too large keeps its blank. The last row is one millisecond above the int32_t
  // maximum, the closest value that must be refused.
  const Bad cases[] = {
      {"1:2a", "Invalid characters in Time\r'1:2a'", "1:2a"},
      {" -5 ", "Invalid characters in Time\r'-5'", "-5"},
      {"1:2:3:4", "Invalid format for time '1:2:3:4'\rMust be either hh:mm:ss.hh or hhmmsshh or a subset", "1:2:3:4"},
      // 64-bit arithmetic: never wraps into a plausible time.
      {" 999:00:00", "Time is too large to store. Please check the entered time.", " 999:00:00"},
      {"596:31:23.648", "Time is too large to store. Please check the entered time.", "596:31:23.648"},
  };
  for (const auto& c : cases) {
    // Has to be queued before the parse, because the message is raised inside that call.
    DialogScript::ExpectMessage(QString::fromLatin1(c.message));
    QString text = QString::fromLatin1(c.input);
    int32_t ms = -1;
    EXPECT_FALSE(TimeTextToMs(text, ms, true)) << c.input;
    // A refused text still sets the result, to 0; callers cannot count on their old value
    // surviving.
    EXPECT_EQ(0, ms) << c.input;
    EXPECT_EQ(c.textAfter, S(text)) << c.input;
  }
  // Nothing may be left waiting, which proves that each refusal really showed its message.
  EXPECT_EQ(0, DialogScript::PendingCount());

  // Asked to be quiet, it refuses without a word.
  QString text = QStringLiteral("abc");
  int32_t ms = 0;
  EXPECT_FALSE(TimeTextToMs(text, ms, false));
}

TEST(TimeText, RoundTripsEveryHundredthOfAnHourAndMore) {
  // A step of 977 varies all three fraction digits. Three decimals are needed for an exact return:
  // with two, 987 ms would be cut to 0.98 and come back as 980. The largest value, a little over
  // an hour, fits the width of 12, so no leading digit is lost.
  for (int32_t ms = 10; ms < 4'000'000; ms += 977) {
    QString text = MsToTimeText(ms, 12, 3);
    int32_t back = 0;
    ASSERT_TRUE(TimeTextToMs(text, back, false)) << ms;
    EXPECT_EQ(ms, back);
  }
}

TEST(ResultTextToMsText, TurnsTypedResultsIntoMilliseconds) {
  // The result replaces the text and there is no return value, so an empty string is the only sign
  // of unusable input. "123456789" is cut to 12345678, read as 12:34:56.78, which is 45'296'780
  // ms.
  const std::pair<const char*, const char*> cases[] = {
      {"dsq", "DSQ"},   {" DQ ", "DSQ"},  {"q", "DSQ"},       {"DNF", "DNF"},     {"df", "DNF"},
      {"F", "DNF"},     {"1:05.43", "65430"}, {"1:05.4", "65400"}, {"1:05.432", "65432"},
      {"1:05.4321", "65000"},  // four fraction digits are ignored
      {"1:05.", "65000"},      {"1:00:05.43", "3605430"}, {"10543", "65430"}, {"00010543", "65430"},
      {"123456789", "45296780"},  // a nine-digit number keeps its first eight
      {"12.5", "12500"},       {"1:2:3:4", ""},  {"1.2.3", ""},   {"abc", ""},  {"", ""},
      {"-5", ""},
  };
  for (const auto& [in, out] : cases) {
    QString text = QString::fromLatin1(in);
    ResultTextToMsText(text);
    EXPECT_EQ(out, S(text)) << in;
  }
}

TEST(MicroTimes, FormatAndParse) {
  EXPECT_EQ("", S(MicrosToTimeText(0, 15)));
  EXPECT_EQ("", S(MicrosToTimeText(-5, 15)));
  // This is the int32_t maximum of milliseconds expressed in microseconds, and it gives an empty
  // text just as zero and negative values do.
  EXPECT_EQ("", S(MicrosToTimeText(2'147'483'647'000LL, 15)));
  // Comes back without padding although the width is 15, unlike the next value, which is filled up
  // to it.
  EXPECT_EQ("0.000123", S(MicrosToTimeText(123, 15)));
  EXPECT_EQ("      12.345678", S(MicrosToTimeText(12'345'678, 15)));
  EXPECT_EQ("   1:05.430001", S(MicrosToTimeText(65'430'001, 14)));

  struct MicroCase {
    const char* input;
    int64_t micros;
    const char* rewritten;
  };
  // Bare digits end in hundredths, as for milliseconds: "123" is 1.23 seconds, 1'230'000
  // microseconds.
  const MicroCase cases[] = {
      {"12:34:56.789012", 45'296'789'012LL, "12:34:56.789012"},
      {"12345678", 45'296'780'000LL, "12:34:56.780000"},  // digits become h:mm:ss.ff
      {"123", 1'230'000, "1.230000"},                      // a short text has an empty hour part
      {"5.5", 5'500'000, "5.500000"},
      {"1:05.25", 65'250'000, "1:05.250000"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    QString text = QString::fromLatin1(c.input);
    int64_t micros = -1;
    EXPECT_TRUE(TimeTextToMicros(text, micros)) << c.input;
    EXPECT_EQ(c.micros, micros) << c.input;
    EXPECT_EQ(c.rewritten, S(text)) << c.input;
  }

  DialogScript::ExpectMessage(QStringLiteral("Invalid characters in Time\r'1:x'"));
  QString bad = QStringLiteral("1:x");
  int64_t micros = 7;
  EXPECT_FALSE(TimeTextToMicros(bad, micros));
  // The 7 set above must be gone: a refusal clears the result here too.
  EXPECT_EQ(0, micros);

  DialogScript::ExpectMessage(
      QStringLiteral("Invalid format for time '12'\rMust be hh:mm:ss.xxxxxx or a subset including punctuation"));
  // Two bare digits are refused, although three are accepted in the table above.
  QString shortText = QStringLiteral("12");
  EXPECT_FALSE(TimeTextToMicros(shortText, micros));
}

TEST(Numbers, StrToIntSafeAndFriends) {
  // A result of 0 means either zero or unusable text. Blanks and tabs around the number are
  // ignored, but not inside it, and a plus sign is refused. "1234567890" gives 0 even though it
  // would fit an int32_t, while the ten digits of the lowest negative value are accepted.
  const std::pair<const char*, int32_t> ints[] = {
      {"42", 42},          {" -42 ", -42},       {"4 2", 0},        {"1234567890", 0}, {"123456789", 123456789},
      {"", 0},             {"+5", 0},            {"-", 0},          {"12a", 0},        {"-2147483648", INT32_MIN},
      {"-2147483649", 0},  {"007", 7},           {"\t9\t", 9},
  };
  for (const auto& [in, v] : ints) EXPECT_EQ(v, StrToIntSafe(QString::fromLatin1(in))) << in;

  EXPECT_EQ(12'345'678'901LL, StrToInt64Safe(QStringLiteral("12345678901")));
  EXPECT_EQ(-9'223'372'036'854'775'807LL - 1, StrToInt64Safe(QStringLiteral("-9223372036854775808")));
  EXPECT_EQ(0, StrToInt64Safe(QStringLiteral("99999999999999999999")));
  EXPECT_EQ(0, StrToInt64Safe(QStringLiteral("1e5")));

  EXPECT_TRUE(IsAllDigits(QStringLiteral(" 0123 ")));
  // Empty text passes, so a caller that needs a number must test for emptiness itself.
  EXPECT_TRUE(IsAllDigits(QString()));
  EXPECT_FALSE(IsAllDigits(QStringLiteral("12-3")));
  EXPECT_TRUE(IsNumberText(QStringLiteral("-12.5")));
  EXPECT_FALSE(IsNumberText(QStringLiteral("12,5")));

  // Further decimals are cut, not rounded: "12.349" gives 1234. The range applies to the result,
  // so "30000000" fails because its hundredths, 3'000'000'000, exceed an int32_t.
  const std::pair<const char*, int32_t> hundredths[] = {
      {"12", 1200}, {"12.3", 1230}, {"12.34", 1234}, {"12.349", 1234}, {"-0.5", -50}, {"-12.34", -1234},
      {"", 0},      {"abc", 0},     {"30000000", 0},  // outside the Integer range
      {" 7.05 ", 705},
  };
  for (const auto& [in, v] : hundredths) EXPECT_EQ(v, TextToHundredths(QString::fromLatin1(in))) << in;
}

TEST(Numbers, ConversionErrorsAreLoggedNotRaised) {
  // Logging is switched on and the counter zeroed first, since the checks below compare absolute
  // counts.
  ErrorLogEnabled = true;
  ErrorLogText.clear();
  ErrorCount = 0;
  EXPECT_EQ(0, StrToIntSafe(QStringLiteral("-99999999999")));
  EXPECT_EQ(1, ErrorCount);
  EXPECT_TRUE(ErrorLogText.startsWith(QStringLiteral("Lib 107 EConvertError "))) << S(ErrorLogText);
  // G is no hex digit; the whole result is empty, not just the bad pair, and the same counter goes
  // up.
  EXPECT_EQ(QString(), HexToUnscrambled(1, QStringLiteral("4G")));
  EXPECT_EQ(2, ErrorCount);
  // These are globals, so leaving them set would carry over into later tests.
  ErrorLogEnabled = false;
  ErrorLogText.clear();
  ErrorCount = 0;
}

TEST(Formatting, FixedPointAndPadding) {
  // "1234.56" needs seven characters; a number that does not fit six is replaced by asterisks, not
  // shortened into a wrong but believable value.
  EXPECT_EQ("******", S(FixedPointToText(123456, 6, 2)));
  EXPECT_EQ("-0.5", S(FixedPointToText(-5, 0, 1)));
  EXPECT_EQ(" 1234.56", S(FixedPointToText(123456, 8, 2)));
  EXPECT_EQ("0.05", S(FixedPointToText(5, 0, 2)));
  EXPECT_EQ("   12", S(FixedPointToText(12, 5, 0)));
  EXPECT_EQ(1, PowerOfTen(0));
  EXPECT_EQ(1, PowerOfTen(-3));
  EXPECT_EQ(1000, PowerOfTen(3));

  EXPECT_EQ("   42", S(IntToStrRight(42, 5)));
  EXPECT_EQ("123", S(IntToStrRight(12345, 3)));  // cut to the first characters
  EXPECT_EQ("12345", S(IntToStrRight(12345, 0)));
  EXPECT_EQ("     ", S(IntToStrRightBlank(0, 5)));
  EXPECT_EQ("    7", S(IntToStrRightBlank(7, 5)));
  EXPECT_EQ("007", S(IntToStrZero(7, 3)));
  // Too many digits are cut at the end, so the width must be chosen to hold the largest number
  // expected.
  EXPECT_EQ("12", S(IntToStrZero(1234, 2)));

  EXPECT_EQ("ab   ", S(PadRight(QStringLiteral("ab"), 5)));
  EXPECT_EQ("abc", S(PadRight(QStringLiteral("abcdef"), 3)));
  EXPECT_EQ("   ab", S(PadLeft(QStringLiteral("ab"), 5)));
  EXPECT_EQ("abc", S(PadLeft(QStringLiteral("abcdef"), 3)));
  // Three blanks are shared out as one left and two right: the odd one goes to the right.
  EXPECT_EQ(" ab  ", S(PadCentre(QStringLiteral("ab"), 5)));
  EXPECT_EQ("  ab  ", S(PadCentre(QStringLiteral("ab"), 6)));
  EXPECT_EQ("abc", S(PadCentre(QStringLiteral("abcdef"), 3)));
  EXPECT_EQ("", S(Spaces(-2)));
  // The count is capped at 200, so longer lines cannot be built with one call.
  EXPECT_EQ(200, RepeatChar(QLatin1Char('='), 500).size());
  EXPECT_EQ("", S(RepeatChar(QLatin1Char('='), -1)));
  EXPECT_EQ("run", S(Pluralize(QStringLiteral("run"), 1)));
  EXPECT_EQ("runs", S(Pluralize(QStringLiteral("run"), 0)));
  // A letter is raised after a blank, hyphen, apostrophe or backquote. The others are left alone,
  // which is why capitals typed inside a name survive in the next case.
  EXPECT_EQ("Mary-Ann O'Neil `Jr Van Der", S(CapitalizeWords(QStringLiteral("mary-ann o'neil `jr van der"))));
  EXPECT_EQ("McDONALD", S(CapitalizeWords(QStringLiteral("mcDONALD"))));
  EXPECT_EQ("T", S(BoolToTF(true)));
  EXPECT_EQ("N", S(BoolToYN(false)));
}

TEST(Formatting, Ordinals) {
  // 11, 12 and 13 take "th" despite their last digit, also within larger numbers such as 112,
  // while 103 follows its last digit. Zero and non-numbers give an empty text.
  const std::pair<const char*, const char*> cases[] = {
      {"112", "112th"}, {"21", "21st"}, {"0", ""},   {"", ""},    {"1", "1st"},  {"2", "2nd"},   {"3", "3rd"},
      {"4", "4th"},     {"11", "11th"}, {"12", "12th"}, {"13", "13th"}, {"22", "22nd"}, {" 103 ", "103rd"},
      {"x", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(out, S(OrdinalText(QString::fromLatin1(in)))) << in;
}

TEST(Tables, StatesAndCountries) {
  // State names match in any case, and an unknown name comes back unchanged. Country names are
  // stricter, as the last check shows.
  EXPECT_EQ("NY", S(StateToAbbreviation(QStringLiteral("new york"))));
  EXPECT_EQ("SC", S(StateToAbbreviation(QStringLiteral("South Carolina"))));
  EXPECT_EQ("PE", S(StateToAbbreviation(QStringLiteral("PRINCE EDWARD ISLAND"))));
  EXPECT_EQ("NL", S(StateToAbbreviation(QStringLiteral("Newfoundland"))));
  EXPECT_EQ("Guam", S(StateToAbbreviation(QStringLiteral("Guam"))));
  EXPECT_EQ("NOR", S(CountryToCode(QStringLiteral("Norway"))));
  EXPECT_EQ("COD", S(CountryToCode(QStringLiteral("Congo, Democratic Republic of the"))));
  EXPECT_EQ("ZIM", S(CountryToCode(QStringLiteral("Zimbabwe"))));
  EXPECT_EQ("USA", S(CountryToCode(QStringLiteral("USA"))));
  EXPECT_EQ("norway", S(CountryToCode(QStringLiteral("norway"))));  // exact, case-sensitive
}

TEST(Scrambler, RoundTripsAndCyclesTheKey) {
  const QString t = QStringLiteral("P@ssw0rd with blanks and \u00e9 and more than twenty");
  // Scrambling twice with the same start number gives back the text, so one function serves both
  // directions.
  EXPECT_EQ(S(t), S(ScrambleText(1, ScrambleText(1, t))));
  EXPECT_NE(S(t), S(ScrambleText(1, t)));
  // Characters above 255 are dropped before scrambling.
  EXPECT_EQ("ab", S(ScrambleText(1, ScrambleText(1, QStringLiteral("a\u20acb")))));

  // A 25-character text uses key characters 1..20 and then 1..5 again.
  const QString key = ScramblerKey();
  ASSERT_EQ(20, key.size());
  // Zero characters let the key show through unchanged, which makes the key position used for each
  // character visible.
  const QString zeros(25, QChar(0));
  const QString out = ScrambleText(1, zeros);
  ASSERT_EQ(25, out.size());
  EXPECT_EQ(S(key + key.left(5)), S(out));
  // Start number 23 wraps round the 20 characters to the third one: 18 characters remain from
  // there, and the first 7 complete the 25.
  EXPECT_EQ(S(key.mid(2) + key.left(7)), S(ScrambleText(23, zeros)));

  const QString hex = ScrambleToHex(1, QStringLiteral("secret"));
  // Two hex digits for each of the six characters.
  EXPECT_EQ(12, hex.size());
  EXPECT_EQ(hex.toUpper(), hex);
  EXPECT_EQ("secret", S(HexToUnscrambled(1, hex)));
}

TEST(Scrambler, KeyComesFromTheSettingsStore) {
  // Taken while no key is stored, so it stands for the built-in key in the comparisons below.
  const QString before = ScrambleToHex(1, QStringLiteral("secret"));
  ASSERT_TRUE(WriteSetting(SettingsScope::Product, QString::fromLatin1(kScramblerKeySetting),
                           QStringLiteral("abcdefghijklmnopqrst")));
  // The new key applies at once, so the store is consulted again after a write; text scrambled
  // under another key no longer reads back.
  EXPECT_EQ("abcdefghijklmnopqrst", S(ScramblerKey()));
  EXPECT_NE(S(before), S(ScrambleToHex(1, QStringLiteral("secret"))));
  // A damaged key falls back to the built-in one rather than to no key.
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kScramblerKeySetting), QStringLiteral("short"));
  EXPECT_EQ(S(before), S(ScrambleToHex(1, QStringLiteral("secret"))));
  // Must be removed, or later tests would find a stored key.
  RemoveSetting(SettingsScope::Product, QString::fromLatin1(kScramblerKeySetting));
  EXPECT_EQ(S(before), S(ScrambleToHex(1, QStringLiteral("secret"))));
}

TEST(System, FileLocksAndNames) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("race.xml"));
  EXPECT_FALSE(IsFileLocked(path));  // missing
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  EXPECT_FALSE(IsFileLocked(path));
#ifdef Q_OS_UNIX
  // flock works on a read-only descriptor. Its lock belongs to this one open file, so a separate
  // open within the same process still meets it and the test needs no second process.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(0, ::flock(fd, LOCK_EX));
  EXPECT_TRUE(IsFileLocked(path));
  ::close(fd);
  // Closing the only descriptor released the lock.
  EXPECT_FALSE(IsFileLocked(path));
  // Root may write despite the file's rights, so the check would fail there.
  if (::geteuid() != 0) {
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_TRUE(IsFileLocked(path));  // cannot be opened for writing
  }
#endif
  EXPECT_FALSE(GetUserNameText().isEmpty());
  EXPECT_LE(GetComputerNameText().size(), 256);
}

TEST(System, NowMsFollowsTheClock) {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 1, 5, 432)));
  // Milliseconds since midnight: 36'000'000 for ten hours, 60'000 for the minute, then 5'432.
  EXPECT_EQ(36'065'432, NowMs());
  AdvanceTestClock(1000);
  EXPECT_EQ(36'066'432, NowMs());
  // Otherwise later tests would keep seeing the fixed time.
  ClearTestClock();
}
}  // namespace
