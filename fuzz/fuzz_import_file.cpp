// The competitor import as the operator runs it: a ".NorrvikImport" settings
// file, then the import file itself, scanned for its columns, offered the
// pick list, and imported into a small race, with the association's member
// numbers looked up from a loaded competitor list when that mode is on.
// Input: race type, mode and pick bytes, then the settings file, the import
// file and the member list, cut at "\n--\n".

#include "FuzzSupport.h"
#include "core/RaceOptions.h"
#include "mainwindow/ImportExport.h"
#include "reports/USCSALib.h"
#include "core/XMLFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing(mrOk);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(FuzzBytes(data, size));
  const uint8_t options = in.Byte();
  const uint8_t picks = in.Byte();
  RaceOptions = RaceOptionsType{};
  RaceOptions.RaceTypeRadio = options % 3;
  RaceOptions.USCSACheckBox = options & 4;
  RaceOptions.MemberUsed = options & 8;
  FuzzRace(3);

  ImportType settings;
  settings.Delimiter = options & 16 ? 1 : 0;
  const QString settingsFile = WriteFuzzFile(QStringLiteral("a.NorrvikImport"), in.Part());
  ReadImportSettingsFile(settingsFile, settings);
  QStringList lines;
  LoadImportFileLines(WriteFuzzFile(QStringLiteral("a.txt"), in.Part()), lines);
  ClearUSCSAList();
  LoadUSCSALines(SplitCp1252Lines(in.Part()));

  const int32_t columns = ScanImportColumns(lines, settings.LinesToIgnore, settings.Delimiter);
  if (columns < 0 || columns > kMaxImportFields) __builtin_trap();
  for (const QString& line : lines)
    if (SplitImportLine(line, settings.Delimiter).size() > kMaxImportFields) __builtin_trap();
  // The operator picks a use for some columns from the list offered.
  const QStringList pickList = ImportColumnPickList();
  if (!pickList.isEmpty() && (picks & 1)) {
    for (int32_t c = 0; c < columns && c < 8; ++c) {
      const QString use = pickList[(picks + c * 7) % pickList.size()];
      if (c < settings.ColumnUse.size()) settings.ColumnUse[c] = use;
      else settings.ColumnUse << use;
    }
  }
  for (const QString& use : settings.ColumnUse) ImportUseDisplay(ImportUseStored(use));
  settings.Overwrite = picks % 3 == 2 ? 2 : settings.Overwrite;

  RunCompetitorImport(lines, settings);
  if (Race.NumComps < 0 || Race.NumComps > kMaxCompetitors) __builtin_trap();
  return 0;
}
