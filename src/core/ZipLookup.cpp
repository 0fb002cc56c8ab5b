/*
 * Finds the city and state of a zip code by binary search directly in a file of fixed-size
 * records, so the table is not loaded into memory. LookupZipCode opens the file through the
 * TypedFile functions, halves the record range one read at a time, and decodes the record that
 * matches. The TypedFile functions share the open file and its record size, so a file must be
 * opened or created before records can be read or counted. Failures come back as false or 0, and
 * exceptions are logged instead of passed on.
 */
#include "core/ZipLookup.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <limits>

#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "platform/CodePage.h"

QString ZipDataFolder;

namespace {
const QString kUnit = QStringLiteral("ZipLookup");

int32_t recordZip(const QByteArray& r) {
  // Bytes are widened as unsigned, so one of 0x80 or more does not spread its sign into the higher
  // bytes. Bytes 0A 28 00 00 give 0x280A, zip 10250.
  const auto* b = reinterpret_cast<const unsigned char*>(r.constData());
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// A damaged length byte must not read past its field.
QString recordText(const QByteArray& r, int lengthAt, int maxLength) {
  const int length = std::min<int>(static_cast<unsigned char>(r.at(lengthAt)), maxLength);
  return FromCp1252(r.mid(lengthAt + 1, length));
}
}  // namespace

bool OpenTypedFile(TypedFile& F, const QString& Name, int32_t RecordSize) {
  try {
    // A QFile must be closed before it is given another name.
    CloseTypedFile(F);
    F.RecordSize = RecordSize;
    F.File.setFileName(Name);
    if (!QFileInfo::exists(Name)) {
      // WriteOnly creates the file but would also empty an existing one, so it is used only after
      // the existence check.
      if (!F.File.open(QIODevice::WriteOnly)) return false;
      F.File.close();
    }
    return F.File.open(QIODevice::ReadOnly);
  } catch (...) {
    LogCurrentException(kUnit, 1);
    return false;
  }
}

bool CreateTypedFile(TypedFile& F, const QString& Name, int32_t RecordSize) {
  try {
    CloseTypedFile(F);
    F.RecordSize = RecordSize;
    F.File.setFileName(Name);
    return F.File.open(QIODevice::ReadWrite | QIODevice::Truncate);
  } catch (...) {
    LogCurrentException(kUnit, 2);
    return false;
  }
}

bool ReadTypedRecord(TypedFile& F, int64_t Index, QByteArray& Record) {
  try {
    if (!F.File.isOpen() || F.RecordSize <= 0 || Index < 0) return false;
    if (!F.File.seek(Index * F.RecordSize)) return false;
    const QByteArray bytes = F.File.read(F.RecordSize);
    // Reading past the end gives fewer bytes; checking before the assignment keeps the caller's
    // record intact.
    if (bytes.size() != F.RecordSize) return false;
    Record = bytes;
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 3);
    return false;
  }
}

int64_t TypedFileRecordCount(TypedFile& F) {
  if (!F.File.isOpen() || F.RecordSize <= 0) return 0;
  // Whole-number division drops an incomplete last record: 100 bytes of 36-byte records count as
  // 2.
  return F.File.size() / F.RecordSize;
}

void CloseTypedFile(TypedFile& F) {
  try {
    if (F.File.isOpen()) F.File.close();
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

bool IsDigitsOnly(const QString& Text) {
  return std::all_of(Text.begin(), Text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

int32_t ZipTextToInt(const QString& Text) {
  try {
    const bool negative = Text.size() >= 2 && Text.at(0) == QLatin1Char('-') && IsDigitsOnly(Text.mid(1));
    if (Text.isEmpty() || (!negative && !IsDigitsOnly(Text))) return 0;
    int64_t value = 0;
    for (QChar c : Text.mid(negative ? 1 : 0)) {
      value = value * 10 + (c.unicode() - '0');
      // Checked after each digit, so the 64-bit value cannot overflow however long the text is;
      // "2147483648" gives 0.
      if (value > std::numeric_limits<int32_t>::max()) return 0;
    }
    return int32_t(negative ? -value : value);
  } catch (...) {
    LogCurrentException(kUnit, 5);
    return 0;
  }
}

bool LookupZipCode(const QString& Zip, QString& City, QString& State) {
  try {
    const QString fileName = JoinPath(ZipDataFolder, QString::fromLatin1(kZipFileName));
    // The existence check must come before OpenTypedFile, which would otherwise create an empty
    // table.
    if (Zip.size() != 5 || !QFileInfo::exists(fileName)) return false;
    TypedFile table;
    if (!OpenTypedFile(table, fileName, kZipRecordSize)) return false;
    const int32_t key = ZipTextToInt(Zip);
    // A record that cannot be read leaves the buffer as it was, as the
    // search always has; the search still narrows and ends.
    QByteArray record(kZipRecordSize, '\0');
    // Both bounds are inclusive. An empty table gives high = -1, and the loop is skipped.
    int64_t low = 0, high = TypedFileRecordCount(table) - 1;
    bool found = false;
    while (low <= high && !found) {
      const int64_t middle = (low + high) / 2;
      ReadTypedRecord(table, middle, record);
      const int32_t zip = recordZip(record);
      if (zip < key)
        low = middle + 1;
      else if (zip > key)
        high = middle - 1;
      else {
        // Offsets 4 and 7 are the length bytes; the texts start one byte later, at 5 and 8.
        State = recordText(record, 4, 2);
        City = recordText(record, 7, 28);
        found = true;
      }
    }
    CloseTypedFile(table);
    return found;
  } catch (...) {
    LogCurrentException(kUnit, 6);
    return false;
  }
}
