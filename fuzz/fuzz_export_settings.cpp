// A ".NorrvikExport" settings file read, then its columns, delimiter, quoting
// and time format used to build the heading and the line of every
// competitor of a small race, as the export writes them.
// Input: a race-option byte, then the settings file.

#include "FuzzSupport.h"
#include "core/RaceOptions.h"
#include "mainwindow/ImportExport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(FuzzBytes(data, size));
  const uint8_t options = in.Byte();
  RaceOptions = RaceOptionsType{};
  RaceOptions.RaceTypeRadio = options % 3;
  RaceOptions.MemberUsed = options & 4;
  // The export only reads the race.
  static const bool race = (FuzzRace(4), true);
  (void)race;

  ExportType settings;
  if (!ReadExportSettingsFile(WriteFuzzFile(QStringLiteral("a.NorrvikExport"), in.Rest()), settings)) return 0;
  BuildHeaderLine(settings);
  for (int32_t slot = 0; slot <= Race.NumComps + 1; ++slot) BuildExportLine(settings, slot);
  // What the dialog offers can be chosen as well as what the file names;
  // every column of it is slow going, so only now and then.
  if (options & 0x80) {
    for (const QString& caption : AvailableExportColumns()) settings.ExportColumn << ExportColumnKey(caption);
    BuildExportLine(settings, 1 + (options >> 3) % Race.NumComps);
  }
  ExportSettingsFileLines(settings);
  return 0;
}
