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
  // The file's lines and their check are made in parts for a large file:
  // split in 1..4 parts (picked by the first byte), both must give what one
  // pass gives.
  const int parts = 1 + ((data[0] >> 1) & 3);
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const QString text = FromCp1252(bytes);
  const QStringList lines = SplitTextLines(text);
  LineFileText file;
  DecodeLineFile(bytes, file, parts);
  if (file.Text != text || file.Lines.size() != lines.size()) __builtin_trap();
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (file.Lines[i] != lines[i]) __builtin_trap();
  // A merge adds to what the race holds; a race that fills up is refused by
  // the validator, as it is for the operator, so it starts empty again.
  if (mode == 1 || Race.NumComps > kMaxCompetitors / 2) ClearRace(Race);
  const int32_t existing = mode == 1 ? 0 : Race.NumComps, existingHidden = mode == 1 ? 0 : Race.NumHiddenComps;
  const auto verdict = [&](int n) {
    try {
      ValidateRaceXmlInParts(file.Lines, existing, existingHidden, kMaxCompetitors, kMaxHiddenCompetitors, n);
      return QString();
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    }
  };
  if (verdict(1) != verdict(parts)) __builtin_trap();
  try {
    ValidateRaceXml(file.Lines, existing, existingHidden, kMaxCompetitors, kMaxHiddenCompetitors);
    ReadingRaceFile = true;
    ReadRaceXml(file.Lines, mode);
  } catch (const std::exception&) {
    // A refused file is the designed answer, not a fault.
  }
  ReadingRaceFile = false;
  return 0;
}
