// The association's competitor list file loaded, then looked up as the
// editor and the import do: by member number, by the beginning of a last
// name, by last name, first name and team.
// Input: the lookup texts (number, name prefix, last, first, team), then
// the list file, cut at "\n--\n".

#include "FuzzSupport.h"
#include "core/XMLFiles.h"
#include "reports/USCSALib.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(FuzzBytes(data, size));
  const QString number = QString::fromLatin1(in.Part());
  const QString prefix = QString::fromLatin1(in.Part());
  const QString last = QString::fromLatin1(in.Part());
  const QString first = QString::fromLatin1(in.Part());
  const QString team = QString::fromLatin1(in.Part());
  ClearUSCSAList();
  LoadUSCSALines(SplitCp1252Lines(in.Rest()));
  if (USCSACount < 0 || USCSACount > kMaxUSCSAEntries || USCSACount >= int32_t(USCSAList.size())) __builtin_trap();

  for (const QString& n : {number, USCSACount > 0 ? USCSAList[1].Number : QString()}) {
    const int32_t k = IsValidUSCSANumber(n);
    if (k < 0 || k > USCSACount) __builtin_trap();
    if (k > 0 && USCSAList[size_t(k)].Number != n.trimmed()) __builtin_trap();
  }
  const int32_t matches = FindUSCSAByLastName(prefix);
  if (matches < 0 || matches > USCSACount || matches >= int32_t(USCSAMatchList.size())) __builtin_trap();
  const QString p = prefix.trimmed().toUpper();
  for (int32_t m = 1; m <= matches; ++m) {
    const int32_t k = USCSAMatchList[size_t(m)];
    if (k < 1 || k > USCSACount || !USCSAList[size_t(k)].LastName.toUpper().startsWith(p)) __builtin_trap();
  }
  QString member = QStringLiteral("untouched");
  if (!LookupUSCSANumber(last, first, team, member) && member != QLatin1String("untouched")) __builtin_trap();
  return 0;
}
