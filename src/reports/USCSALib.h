#pragma once
// The association's competitor list in memory, its lookups, the race mode
// presets and the results document. The list is filled from the downloaded
// list file; until that is loaded it is empty and every lookup finds nothing.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

struct RaceOptionsType;

inline constexpr int32_t kMaxUSCSAEntries = 15000;
// More entries than this and the operator is asked to tell us: the fixed
// capacity is close to being too small.
inline constexpr int32_t kUSCSAWarnEntries = 14500;
inline constexpr int32_t kUSCSACsvFields = 20;

struct USCSAEntryType {
  QString Number;  // the member number, the list's first field
  QString LastName;
  QString FirstName;
  QString Team;
};

// Entries 1 .. USCSACount; element 0 is never used.
extern std::vector<USCSAEntryType> USCSAList;
extern int32_t USCSACount;
// The indexes FindUSCSAByLastName found, 1 .. its result (element 0 unused).
extern std::vector<int32_t> USCSAMatchList;

// Empties the list (count 0).
void ClearUSCSAList();
// Appends one entry; False when the list is full.
bool AddUSCSAEntry(const USCSAEntryType& entry);

// The 1-based index of the first entry whose number equals the trimmed
// number exactly; 0 when the text is empty or nothing matches.
int32_t IsValidUSCSANumber(const QString& number);
// The number of entries whose last name begins with the trimmed prefix
// (upper-cased on both sides); their indexes in last-name order (equal names
// in table order) are left in USCSAMatchList. 0 for an empty prefix.
int32_t FindUSCSAByLastName(const QString& prefix);
// The member number of the first entry with these names (any case) and this
// team (the list's teams are upper case). False, member untouched, when any
// text is empty or nothing matches.
bool LookupUSCSANumber(const QString& lastName, const QString& firstName, const QString& team, QString& member);

// The list file: CurrentDataFolder + "USCSA Competitor List/USCSACompetitorList.txt".
QString USCSAListFolder();
QString USCSAListFileName();

// 1-based position of the first delimiter outside double quotes, 0 when none.
int32_t PosOutsideQuotes(QChar delimiter, const QString& text);
// Drops one leading and one trailing double quote from a field longer than
// one character that has both.
void StripQuotes(QString& field);
// Fields 1..20 of a list line (element 0 unused), split at commas outside
// quotes; missing fields are empty.
using USCSAFieldsType = std::array<QString, kUSCSACsvFields + 1>;
void SplitCsvLine(const QString& line, USCSAFieldsType& fields);

// Replaces the table with the lines after the header (at most 15000
// entries); the warning message when the count passes 14500.
void LoadUSCSALines(const QStringList& lines);
// Loads the list file when it exists (code page 1252); False, table as it
// was, when it does not or cannot be read.
bool LoadUSCSAList();
// "List Downloaded: " and the file's last write, or "... File Not Found".
QString USCSAListDateText();
// Writes downloaded list text as the list file (folder made when missing).
// Raises EWriteError; the old file then stays.
void SaveUSCSAListText(const QString& text);

// USCSA mode's presets of the race options: single course, overall ranks,
// member number, USCSA team scoring, class, team and "Seed" in custom 1.
// The window shows them and runs team scoring's change handler after.
void ApplyUSCSAPresets(RaceOptionsType& o);
extern const char* const kUSCSAModeConfirmation;
extern const char* const kUSCSADownloadHelp;

// The class check before sending: the bibs (list order) whose class is not
// one of the association's four; empty when all are fine.
QStringList InvalidUSCSAClassBibs();
QString InvalidUSCSAClassMessage(const QStringList& bibs);
// USCSA results want "M" or "F": the usual ways of writing either become
// that letter; a text that names neither is returned as it stands.
QString USCSAGender(const QString& gender);
// The gender check that follows: the bibs (list order) whose gender reads
// as neither "M" nor "F"; empty when all are fine.
QStringList InvalidUSCSAGenderBibs();
QString InvalidUSCSAGenderMessage(const QStringList& bibs);

// What the results document carries besides the race.
struct USCSASenderType {
  QString RaceCode;
  QString RaceType;  // the type box's text; its first two characters are written
  QString Name;
  QString Email;
  QString Phone;
};
// Text in ISO-8859-1 with the XML escapes; a character it cannot hold is "?".
QByteArray USCSAXmlEscape(const QString& text);
// The whole USCSAResults document of the race, CR LF line ends.
QByteArray USCSAResultsDocument(const USCSASenderType& sender);
// Writes the document whole; False (and an error log line) when it could
// not be written, the old file then unchanged.
bool WriteUSCSAResultsFile(const USCSASenderType& sender, const QString& fileName, QString* error = nullptr);
// The race code made fit for a file name here and on the server: letters,
// digits, "-" and "_" kept, anything else "_"; "USCSA" when nothing is left.
QString USCSASafeRaceCode(const QString& raceCode);
