#pragma once
// The program settings that are not part of a race: one global record,
// stored in Defaults.xml in the current folder. Settings that other windows
// show as controls (auto-print, timer printing, the live-results password,
// display pictures ...) are fields here; those windows edit them.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "core/TimingData.h"

// The export dialog's choices, kept between runs.
struct ExportType {
  int32_t Delimiter = 0;    // 0 comma, 1 tab
  int32_t TimesFormat = 0;  // 0 times with minutes, 1 seconds only
  bool QuotedTextFields = false;
  bool IncludeHeaderLine = false;
  QStringList ExportColumn;  // column keys in output order
};

// The import dialog's choices, kept between runs.
struct ImportType {
  int32_t Delimiter = 0;      // 0 comma, 1 tab
  int32_t LinesToIgnore = 0;
  int32_t Overwrite = 0;      // 0 don't overwrite, 1 update, 2 replace
  QStringList ColumnUse;      // use of each file column; "--" = ignored
};

extern ExportType ExportSettings;
extern ImportType ImportSettings;

inline constexpr int kRecentRaceCount = 6;
inline constexpr int kRTNMCount = 30;

struct DefaultsType {
  std::array<QString, kRecentRaceCount + 1> RecentRace;  // [1..6], 1 the newest
  TimingDataType TimingData;
  int32_t DakPortNum = 0;
  int32_t DakPort2Num = 0;
  int32_t SerialPortForLog = 0;
  int32_t SecondsPerSave = 0;
  int32_t MinutesPerBackup = 0;  // 0 = never
  int32_t BackupsToKeep = 0;     // 0 and 999 keep all
  QString USCSAName;
  QString USCSAEmail;
  QString USCSAPhone;
  std::array<QString, kRTNMCount + 1> RTNM;  // [1..30]
  std::array<QString, 4> GraphicName;        // Graphic1Name..Graphic3Name [1..3]
  std::array<bool, 4> GraphicChecked{};      // Graphic1Checked..Graphic3Checked [1..3]
  std::array<QString, 4> DSTODText;          // DSTOD1Text..DSTOD3Text [1..3]
  QString EmailTo;
  QString EmailFromName;
  QString EmailFromEmail;

};

extern DefaultsType Defaults;

// States of other windows' controls that Defaults.xml carries besides the
// record. They are not part of the record, so clearing the record leaves
// them as the windows show them; their start values are the controls'
// own defaults.
struct SettingsControlsType {
  bool AutoAssignTimingBib = false;   // main window AutoAssignBibButton
  bool AutoPrintLog = false;          // main window AutoPrintCheckBox
  bool TimerPrinterChecked = true;    // hub TimerPrinterCheckBox (file: TimerPrintingOff)
  bool MicrotabNumeric = false;       // hub MicrotabSBNumericOnlyCheckBox
  QString MicrotabHundreds = QStringLiteral("1");  // hub MicrotabSBScrollSpeedCombo text
  QString MicrotabWidth = QStringLiteral("1");     // hub MicrotabSBBoardsWide text
  bool CaptureDiagnostics = false;    // diagnostics window CaptureCheckBox
  QString DSReplacementGraphic;       // single digital scoreboard GraphicEdit
  QString DualDSReplacementGraphic;   // dual digital scoreboard DualGraphicEdit
  QString SKPassword;                 // live-results SKPasswordEdit (stored scrambled)
  int32_t DSLogoDelayMs = 5000;       // logo window change interval
};

extern SettingsControlsType SettingsControls;
// Set when Defaults.xml exists but could not be read: the file is then never
// replaced by defaults in this run.
extern bool DefaultsReadFailed;

// Clears the record, then autosave 60 s, backups every 5 min keeping 10,
// and the timing settings' own defaults.
void InitDefaults(DefaultsType& defaults);
