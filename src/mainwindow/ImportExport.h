#pragma once
// Delimited export and import of competitors and the settings files that
// remember a file layout. The dialogs only hold the operator's choices;
// every line is built, split and applied here, headless, against the global
// Race and RaceOptions.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/Defaults.h"

// --- Export -----------------------------------------------------------
// Caption (what the lists and the header show) <-> key (what settings keep).
QString ExportColumnKey(const QString& caption);
QString ExportColumnCaption(const QString& key);
// Every column offered under the current race options, in table order.
QStringList AvailableExportColumns();

QChar ExportDelimiter(const ExportType& settings);
QString QuoteExportText(const ExportType& settings, const QString& text);
// The line of one competitor slot for the columns of settings.ExportColumn
// (keys); a key that names no column adds nothing.
QString BuildExportLine(const ExportType& settings, int32_t slot);
// The heading line; empty when the header is off.
QString BuildHeaderLine(const ExportType& settings);
// Header and the lines of slots start .. fini, saved atomically. Raises
// std::runtime_error (or the save's own error) with the message to show;
// the old file then stays as it was.
void WriteExportFile(const ExportType& settings, int32_t start, int32_t fini, const QString& fileName);

// --- Import -----------------------------------------------------------
inline constexpr int32_t kMaxImportFields = 500;
// Splits at "," (delimiter 0) or tab, at most 500 fields, trailing empty
// fields dropped, nothing trimmed. A field that begins with a double quote
// runs to its closing quote, delimiters included, and "" inside it is one
// quote; elsewhere quotes are dropped. A line whose quoted field never
// closes has all its quotes dropped and protects no delimiter.
QStringList SplitImportLine(const QString& line, int32_t delimiter);
// False for a line whose fields are all blank (",,," below a spreadsheet's
// last row): the scan and the import pass over it.
bool ImportLineHasData(const QStringList& fields);
// The file's lines: UTF-8 after a byte-order mark or when its bytes are
// UTF-8 with multi-byte sequences, code page 1252 otherwise.
bool LoadImportFileLines(const QString& fileName, QStringList& lines, QString* error = nullptr);
// The largest field count of the lines after the ignored ones that hold data.
int32_t ScanImportColumns(const QStringList& lines, int32_t linesToIgnore, int32_t delimiter);
// The uses offered for a column under the current race options, in order.
QStringList ImportColumnPickList();
// A stored use as the pick list shows it ("Custom 3" -> "Custom 3 (label)"),
// and back (the custom uses cut to their first 8 characters).
QString ImportUseDisplay(const QString& storedUse);
QString ImportUseStored(const QString& use);

struct ImportOutcome {
  bool Completed = false;
  int32_t New = 0;
  int32_t Duplicates = 0;
  QString Summary;  // shown when Completed
};
// Applies the lines with settings.ColumnUse as the column uses (display or
// stored form) and settings.Overwrite as the duplicate mode. Asks about a
// missing bib column and reports the competitor limit through the message
// layer; the summary is left to the caller.
ImportOutcome RunCompetitorImport(const QStringList& lines, const ImportType& settings);
QString ImportSummaryText(int32_t overwrite, int32_t newCount, int32_t duplicates);

// --- Settings files -----------------------------------------------------
inline constexpr const char* kExportSettingsExtension = "NorrvikExport";
inline constexpr const char* kImportSettingsExtension = "NorrvikImport";
QString ExportSettingsFolder();
QString ImportSettingsFolder();
// One settings line: tag up to the first ">", value up to the last "<"
// (of the first 999 characters after it). A line holding "?" or no "<"
// gives an empty tag.
void ReadSettingsTagLine(const QString& line, QString& tag, QString& value, int32_t& number);
QStringList ExportSettingsFileLines(const ExportType& settings);
QStringList ImportSettingsFileLines(const ImportType& settings);
void WriteExportSettingsFile(const QString& fileName, const ExportType& settings);
void WriteImportSettingsFile(const QString& fileName, const ImportType& settings);
// False when the file cannot be read; settings then stay as they were.
bool ReadExportSettingsFile(const QString& fileName, ExportType& settings);
bool ReadImportSettingsFile(const QString& fileName, ImportType& settings);
// Creates the folder with its sample file when the folder is missing.
void EnsureSampleExportSettings();
void EnsureSampleImportSettings();

// The file dialog of the settings buttons: kind "Export" or "Import". Save
// asks again after a refused overwrite; open refuses a locked file with its
// message. False when the operator gave no usable file.
bool ChooseSettingsFile(bool save, const QString& kind, QString& fileName);
