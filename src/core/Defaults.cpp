/*
 * Holds the global settings and their start values; InitDefaults resets only the record it is
 * given, so import, export and control settings keep their values.
 */
#include "core/Defaults.h"

#include "core/ErrorLog.h"

ExportType ExportSettings;
ImportType ImportSettings;
DefaultsType Defaults;
SettingsControlsType SettingsControls;
bool DefaultsReadFailed = false;

void InitDefaults(DefaultsType& defaults) {
  try {
    defaults = DefaultsType{};
    defaults.SecondsPerSave = 60;
    defaults.MinutesPerBackup = 5;
    defaults.BackupsToKeep = 10;
    InitTimingData(defaults.TimingData);
  } catch (...) {
    LogCurrentException(QStringLiteral("GeneralLib"), 1221);
  }
}
