#pragma once
// The line language of the custom reports and the custom scoreboard: one
// definition line (quoted literals, data keywords, [field,align,length,start]
// brackets and the joins "+", "++" and "--") expanded into the text of one
// output line for one competitor.
//
// Values travel between the steps as quoted texts ("'" + text + "'"); the
// callers strip the quotes before they write the line. The first definition
// error shows one dialog and silences every later expansion until the next
// custom report generation clears the error state, so the operator sees one
// message, not one per competitor.
//
// A keyword's value is data, never line syntax: a team called "O'Neil + Co"
// prints as it is written instead of being split at its "+".

#include <QString>
#include <cstdint>

// The error state, shared by the custom reports and the custom scoreboard.
extern bool DefinitionError;
extern QString DefinitionErrorSection;  // "Top of Page", "Result Header", ...
extern int32_t DefinitionErrorLine;     // 1..5 within the section

// The custom scoreboard's competitor and time (ms); TIME reads the time.
extern int32_t CustomSBComp;
extern int32_t CustomSBTime;
// The page of the custom report being generated (PAGENUMBER).
extern int32_t CustomPageNumber;

// Expands Line for the competitor in slot CompIndex (1..5050). Alignment,
// Length and Start format the whole line; callers pass them empty. The
// result is a quoted text, or empty.
QString ExpandReportFields(const QString& Line, const QString& Alignment, const QString& Length, const QString& Start,
                           int32_t CompIndex);
// The text without its enclosing pair of single quotes, when it has one.
QString StripSingleQuotes(const QString& Text);
QString AddSingleQuotes(const QString& Text);

// The first position (1-based, at or after StartPos) of Ch / Needle outside
// literals and field brackets. False at once while DefinitionError is set.
bool FindTopLevelChar(QChar Ch, const QString& Text, int StartPos, int& Position);
bool FindTopLevelText(const QString& Needle, const QString& Text, int StartPos, int& Position);

// "[" Content "," Alignment "," Length ["," Start] "]"; reports a missing
// "]" or comma. False when an error was reported.
bool ParseFieldBrackets(const QString& Text, QString& Content, QString& Alignment, QString& Length, QString& Start);
// The value cut from Start and justified in Length (Alignment L, R or C);
// unchanged when Alignment is empty.
QString FormatField(const QString& QuotedValue, const QString& Alignment, const QString& Length,
                    const QString& Start);
QString JoinText(const QString& Left, const QString& Right);
QString JoinAdd(const QString& Left, const QString& Right);
QString JoinSubtract(const QString& Left, const QString& Right);

// Sets DefinitionError and shows Message, Text and where the line is.
void ReportDefinitionError(const QString& Message, const QString& Text);

// Keyword text -> keyword without its run designation ("RankL1Class" ->
// "RANKCLASS", run 1, course 1; "ResultR2" -> "RESULT", run 2, course 2).
// Run 0 when the text names no run.
void SplitRunDesignation(const QString& Text, QString& Keyword, int32_t& Run, int32_t& Course);
// A four-character segment code: run "1"/"2", from a digit, "A" or "S",
// to a digit, "A" or "F", decimals "0".."3" (any case).
bool IsSegmentCode(const QString& Code);

