#pragma once
// The program's own files look like XML but are read and written line by
// line: one element per line, values written verbatim (no escaping), code
// page 1252, CR LF after every line. Readers cut a line at its first ">" and
// its last "<"; no XML library is involved, so a value may hold "<", ">" and
// "&" but never a line break.
//
// Errors of this unit go to the program error log as "XMLFiles".

#include <QString>
#include <QStringList>
#include <cstdint>

struct CustomReportType;

inline constexpr const char* kXmlDeclaration = "<?xml version='1.0' ?>";

// --- The tag source ---------------------------------------------------
// One program-wide source of lines for ReadXmlTagLine, of three kinds. A
// list source is read before an array source, an array source before a
// file. At the end of the source a read gives an empty line.

// The race file reader's kind: the loaded lines, read from index 0.
void SetXmlListSource(const QStringList& Lines);
// The same over views of a text that the caller keeps alive until the
// source is cleared.
void SetXmlListSourceViews(const QList<QStringView>& Lines);
void ClearXmlListSource();
// The settings reader's kind: a copy of the loaded file, flagged active.
void SetXmlArraySource(const QStringList& Lines);
void ClearXmlArraySource();
// The custom report reader's kind: a text file of 8-bit (code page 1252)
// lines. False when the file cannot be opened or read.
bool OpenXmlFileSource(const QString& FileName);
void CloseXmlFileSource();

// Reads the next line of the source and splits it: Tag the text between the
// first character and the first ">", Value the rest up to the last "<",
// Number the value as a 64-bit integer (0 when it is no number). A
// declaration, a blank line or a line without "<" gives an empty tag; a
// closing line "</Name>" gives the tag "/Name". Never raises.
void ReadXmlTagLine(QString& Tag, QString& Value, int64_t& Number);
// The same split as views into the source's line, valid while the source
// is set: for readers that keep nothing of most lines.
void ReadXmlTagView(QStringView& Tag, QStringView& Value, int64_t& Number);
// True when the source has no further line.
bool XmlSourceAtEnd();

// --- Writers ----------------------------------------------------------
// 2 x Level blanks, then "<Tag>Value</Tag>", as one line: each line break
// in Value (CR LF, CR or LF) becomes one blank.
void WriteElementLine(int32_t Level, const QString& Tag, const QString& Value, QStringList& Lines);
// Prefix + "NumLines" with the count, then Prefix + "Line" + n for each of
// the (up to five) block lines whose trimmed text is not empty, untrimmed;
// all at level 0.
void WriteLinesElement(const QString& Prefix, int32_t NumLines, const QStringList& BlockLines, QStringList& Lines);

// Splits a text into lines at CR LF, LF or a lone CR; a final line break
// does not start another line.
QStringList SplitTextLines(const QString& Text);
// Splits code page 1252 bytes into lines the same way, decoding each line
// straight from the buffer.
QStringList SplitCp1252Lines(const QByteArray& Bytes);
// The largest line file that is read at all (64 MB): a race or settings
// file is far smaller, and a larger one would take seconds and gigabytes
// before it could be refused.
inline constexpr qint64 kMaxLineFileBytes = qint64(64) * 1024 * 1024;
// Loads a file of code page 1252 lines. False (Lines empty) when it cannot
// be read or is larger than kMaxLineFileBytes (refused before it is read);
// Error then holds the reason.
bool LoadFileLines(const QString& FileName, QStringList& Lines, QString* Error = nullptr);
// The same for a large file: decoded in one pass into one text, its lines
// views into that text, so no line is copied again.
struct LineFileText {
  QString Text;
  QList<QStringView> Lines;
};
bool LoadFileText(const QString& FileName, LineFileText& File, QString* Error = nullptr);
// The decoding and split of LoadFileText, over Parts parts of the bytes side
// by side: the text and its lines are the same for any number of parts.
void DecodeLineFile(const QByteArray& Bytes, LineFileText& File, int Parts);

// --- Custom report definitions (root "NorrvikReport") -----------------
inline constexpr const char* kCustomReportExtension = ".NorrvikReport";

// The lines of a definition file, as SaveCustomReportFile writes them.
QStringList WriteCustomReportXml(const CustomReportType& Report);
// Writes CustomReport to Folder (the data folder when empty) as
// ReportName + ".NorrvikReport" through SaveStringsAtomic. The name is
// what the operator typed in the editor: one that holds a path separator
// or ".." is refused. A failure is logged and shown as
// "Unable to save custom report.\r\r" + its message; the result is False.
bool SaveCustomReportFile(const QString& Folder, const QString& ReportName);
// Reads the file into CustomReport (start values first). A missing or
// unreadable file is shown to the operator; the result is True when the
// file was read to its end without error.
bool LoadCustomReportFile(const QString& FileName);
