// A points file read into the points table, written again through the safe
// save and read back into a table that held something else: what was read
// is what comes back.
// Input: the points file.

#include "FuzzSupport.h"
#include "core/PointsSystem.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitPointsSystem();
  if (!LoadPointsSystemFile(WriteFuzzFile(QStringLiteral("in.NorrvikPoints"), FuzzBytes(data, size)))) return 0;
  const auto read = TeamPointsGridTexts;
  const QString copy = FuzzFolder() + QStringLiteral("/out.NorrvikPoints");
  SavePointsSystem(copy);
  for (QString& text : TeamPointsGridTexts) text = QStringLiteral("stale");
  if (!LoadPointsSystemFile(copy)) __builtin_trap();
  for (int p = 1; p <= kPointsPlaces; ++p)
    if (TeamPointsGridTexts[size_t(p)] != read[size_t(p)]) __builtin_trap();
  return 0;
}
