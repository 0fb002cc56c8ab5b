// The zip-code table file as it lies in the current folder, searched for
// the zips its own records hold and for the texts of the input.
// Input: a lookup text, then the table's bytes, cut at "\n--\n".

#include <QFileInfo>
#include <cstring>

#include "FuzzSupport.h"
#include "core/ZipLookup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  ZipDataFolder = FuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(FuzzBytes(data, size));
  const QString asked = QString::fromLatin1(in.Part());
  const QByteArray table = in.Rest();
  WriteFuzzFile(QString::fromLatin1(kZipFileName), table);
  QStringList zips{asked, QStringLiteral("05672"), QStringLiteral("-0001"), QStringLiteral("99999")};
  for (qsizetype r = 0; r + 4 <= table.size() && zips.size() < 12; r += kZipRecordSize) {
    int32_t zip = 0;
    memcpy(&zip, table.constData() + r, 4);
    zips << QString::number(zip).rightJustified(5, QLatin1Char('0')).left(5);
  }
  for (const QString& zip : zips) {
    QString city = QStringLiteral("-"), state = QStringLiteral("-");
    const bool found = LookupZipCode(zip, city, state);
    if (found && (city.size() > 28 || state.size() > 2)) __builtin_trap();
    if (!found && (city != QLatin1String("-") || state != QLatin1String("-"))) __builtin_trap();
  }
  // A lookup only reads the table.
  if (QFileInfo(FuzzFolder() + QLatin1Char('/') + QString::fromLatin1(kZipFileName)).size() != table.size())
    __builtin_trap();
  return 0;
}
