// The race-file reader on the file's bytes, in the two ways a race is read:
// opened as the race (mode 1) or merged into the race in memory (mode 2),
// picked by the first byte. The steps are OpenRace's after the file is
// read; its snapshot of the whole race for a failed read is left out, which
// would make each run a hundred times slower.

#include "FuzzSupport.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/XMLFiles.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = (data[0] & 1) ? 2 : 1;
  const QString text = FromCp1252(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const QList<QStringView> lines = SplitLineViews(text);
  // A merge adds to what the race holds; a race that fills up is refused by
  // the validator, as it is for the operator, so it starts empty again.
  if (mode == 1 || Race.NumComps > kMaxCompetitors / 2) ClearRace(Race);
  try {
    ValidateRaceXml(lines, mode == 1 ? 0 : Race.NumComps, mode == 1 ? 0 : Race.NumHiddenComps, kMaxCompetitors,
                    kMaxHiddenCompetitors);
    ReadingRaceFile = true;
    ReadRaceXml(lines, mode);
  } catch (const std::exception&) {
    // A refused file is the designed answer, not a fault.
  }
  ReadingRaceFile = false;
  return 0;
}
