#pragma once
// Zip-code lookup: the city and state of a United States zip code from the
// table "ZipCodes.dat", searched in the file itself by binary search. The
// table is installation data; the program never writes it.
//
// Record (36 bytes, little-endian, no header): zip as a signed 32-bit
// integer, state length (0..2), 2 state bytes, city length (0..28), 28 city
// bytes. Records are in ascending order of zip.
//
// Errors of this unit go to the program error log as "ZipLookup".

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

inline constexpr int32_t kZipRecordSize = 36;
inline constexpr const char* kZipFileName = "ZipCodes.dat";

// The folder of the table; the main window sets it at start-up to the
// current folder.
extern QString ZipDataFolder;

// True, with City and State, when the table holds Zip (exactly five
// characters). A missing or damaged table gives False, never an error.
bool LookupZipCode(const QString& Zip, QString& City, QString& State);

// A file of fixed-size records, read by record number.
struct TypedFile {
  QFile File;
  int32_t RecordSize = 0;
};
// Opens for reading; creates an empty file when there is none.
bool OpenTypedFile(TypedFile& F, const QString& Name, int32_t RecordSize);
// Erases an existing file and leaves an empty one open.
bool CreateTypedFile(TypedFile& F, const QString& Name, int32_t RecordSize);
// Record number Index (from 0) into Record; False (Record unchanged) when
// it cannot be read whole.
bool ReadTypedRecord(TypedFile& F, int64_t Index, QByteArray& Record);
// The number of whole records in the file.
int64_t TypedFileRecordCount(TypedFile& F);
void CloseTypedFile(TypedFile& F);

// Every character is 0..9 (an empty text counts as digits only).
bool IsDigitsOnly(const QString& Text);
// The value of a text of digits, or of "-" and digits; otherwise 0.
int32_t ZipTextToInt(const QString& Text);
