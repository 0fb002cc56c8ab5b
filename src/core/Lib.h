#pragma once
// Small pure helpers shared by every part of the program: the one time-text
// format (milliseconds to text and back), the microsecond form used by drag
// racing, result texts, padding and number formatting for fixed-width
// reports and scoreboards, name-to-code tables and a reversible scrambler.
// Every routine catches its own errors, logs them (unit "Lib") and returns
// its neutral result.

#include <QString>
#include <cstdint>

// Time texts
QString MsToTimeText(int32_t ms, int width, int decimals);
// MsToTimeText for texts people read: a value too wide for width loses its
// leading blanks only, never a digit, and is widened for that value. A
// value that fits gives the same text as MsToTimeText.
QString MsToTimeTextWide(int32_t ms, int width, int decimals);
QString MsToSecondsText(int32_t ms, int width, int decimals);
inline constexpr int32_t kMsPerDay = 86'400'000;
// A stored time of day may lie past midnight (a start before it plus the run
// within a day): the time of day it stands for, for showing. Values below
// one day, and the negative marks, are kept.
int32_t TimeOfDayWithinDay(int32_t ms);
bool TimeTextToMs(QString& text, int32_t& ms, bool showMessages);
void ResultTextToMsText(QString& text);
QString MicrosToTimeText(int64_t micros, int width);
bool TimeTextToMicros(QString& text, int64_t& micros);
int32_t NowMs();

// Numbers and texts
int32_t StrToIntSafe(const QString& text);
int64_t StrToInt64Safe(const QString& text);
bool IsAllDigits(const QString& text);
bool IsNumberText(const QString& text);
int32_t TextToHundredths(const QString& text);
int64_t PowerOfTen(int n);
QString FixedPointToText(int64_t value, int width, int decimals);
QString IntToStrRight(int64_t value, int width);
QString IntToStrRightBlank(int64_t value, int width);
QString IntToStrZero(int64_t value, int width);
// Blanks and control characters removed at both ends.
QString TrimText(const QString& text);
// The same without a copy.
QStringView TrimView(QStringView text);
QString PadRight(const QString& text, int width);
// Blanks on the right up to width, but a longer text stays whole: a report
// column whose text may outgrow it (a result with a rank of two figures)
// pushes the rest of the line on instead of losing its end.
QString PadRightWhole(const QString& text, int width);
QString PadLeft(const QString& text, int width);
QString PadCentre(const QString& text, int width);
QString Spaces(int n);
QString RepeatChar(QChar ch, int n);
QString Pluralize(const QString& word, int64_t count);
QString CapitalizeWords(const QString& text);
QString BoolToTF(bool b);
QString BoolToYN(bool b);
QString OrdinalText(const QString& numberText);
QString StateToAbbreviation(const QString& name);
QString CountryToCode(const QString& name);
bool IsFileLocked(const QString& fileName);
QString GetComputerNameText();
QString GetUserNameText();

// Scrambler for the one stored secret setting. The key is a setting of the
// settings store whose default is the built-in key, so files written with
// the default stay readable.
QString ScrambleText(int start, const QString& text);
QString ScrambleToHex(int start, const QString& text);
QString HexToUnscrambled(int start, const QString& hexText);
inline constexpr const char* kScramblerKeySetting = "Security/ScramblerKey";
QString ScramblerKey();
