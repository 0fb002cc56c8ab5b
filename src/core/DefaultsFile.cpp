/*
 * Program settings travel between the global records and Defaults.xml. Saving turns them into
 * lines with BuildDefaultsLines and writes these in one go; loading sets working defaults, walks
 * the tags with one shared XmlTagReader and then opens the race the file named. Each nested
 * section has its own reader function, which consumes lines up to its closing tag before the
 * caller goes on. Element names are spelled out separately in the writing and reading code, so a
 * new setting needs a line in both. DefaultsReadFailed blocks saving after a failed load.
 */
#include "core/DefaultsFile.h"

#include <QDir>
#include <QFileInfo>
#include <limits>
#include <stdexcept>

#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/Lib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "core/XMLFiles.h"
#include "core/XmlLines.h"
#include "platform/Dialogs.h"

// Both hooks may be left unset: LoadDefaultsFile tests each before calling it, so this code can
// run without the windows behind them.
DefaultsFileHooks DefaultsHooks;

namespace {
const QString kRoot = QStringLiteral("NorrvikDefaults");
constexpr int32_t kDefaultsPurpose = 1;

// The limits handed to CheckedRange are those of the type the value is narrowed to, here and in
// uint16Of; a field given a wider type needs a wider helper too.
int8_t int8Of(int64_t v) { return int8_t(CheckedRange(v, -128, 127)); }
uint16_t uint16Of(int64_t v) { return uint16_t(CheckedRange(v, 0, 65535)); }

QString inFolder(const QString& value) {
  // A bare file name lives in the data folder.
  if (value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('\\'))) return value;
  // "Club.xml" becomes a path in DataFolder, while "races/Club.xml" is returned unchanged. Either
  // kind of slash counts, whatever the platform.
  return JoinPath(DataFolder, value);
}

// Writes the TimingData section, which carries a few hub control states from SettingsControls
// besides the record t. The order of the elements is free for the reader, which goes by tag, but
// Mapping and Delay must stay closed blocks because their own readers run until the closing tag.
void writeTimingData(XmlLineWriter& b, const TimingDataType& t) {
  b.open(1, "TimingData");
  b.num(2, "Port", t.Port);
  b.num(2, "Index", t.Index);
  b.open(2, "Mapping");
  // The two indexes are written side by side without a separator: row 1, input 12 becomes M112.
  // readMapping can split this again only because the row is a single digit.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= kMaxTimerInputs; ++j) b.num(3, QStringLiteral("M%1%2").arg(i).arg(j), t.Mapping.Map[i][j]);
  b.close(2, "Mapping");
  for (int k = 1; k <= 3; ++k) {
    // The number in the tag is the array index itself, 1 to 3; element 0 is not stored.
    b.nonZero(2, QStringLiteral("STStart%1").arg(k), t.STStart[k]);
    b.nonZero(2, QStringLiteral("STEnd%1").arg(k), t.STEnd[k]);
    b.nonZero(2, QStringLiteral("DSTLSt%1").arg(k), t.DSTLSt[k]);
    b.nonZero(2, QStringLiteral("DSTRSt%1").arg(k), t.DSTRSt[k]);
    b.nonZero(2, QStringLiteral("DSTLFini%1").arg(k), t.DSTLFini[k]);
    b.nonZero(2, QStringLiteral("DSTRFini%1").arg(k), t.DSTRFini[k]);
  }
  b.num(2, "SBPort", t.SBPort);
  b.num(2, "SBIndex", t.SBIndex);
  // Flags are stored either as T/F or as Y/N, depending on the element. The reader compares with
  // the one letter it expects and takes anything else as false, so the helper must not be swapped
  // on one side only.
  b.el(2, "SBWC", BoolToTF(t.SBWC));
  b.open(2, "Delay");
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 4; ++j) b.num(3, QStringLiteral("D%1%2").arg(i).arg(j), t.Delay[i][j]);
  b.close(2, "Delay");
  b.num(2, "SBBaud", t.SBBaud);
  b.num(2, "SBDT", t.SBDT);
  b.el(2, "SBOnly2nd", BoolToYN(t.SBOnly2nd));
  b.num(2, "SBAlgeFormat", t.SBAlgeFormat);
  b.nonZero(2, QStringLiteral("TAG980output"), t.TAG980output);
  b.nonZero(2, QStringLiteral("TAG980intensity"), t.TAG980intensity);
  b.num(2, "CustomSBPort", t.CustomSBPort);
  b.num(2, "CustomSBBaud", t.CustomSBBaud);
  b.num(2, "CustomSBBits", t.CustomSBBits);
  b.num(2, "CustomSBStopBits", t.CustomSBStopBits);
  b.el(2, "CustomSBParity", t.CustomSBParity);
  b.num(2, "CustomSBDisplayTime", t.CustomSBDisplayTime);
  b.el(2, "CustomSBWorldCupFormat", BoolToTF(t.CustomSBWorldCupFormat));
  b.el(2, "CustomSBTime", t.CustomSBTime);
  b.el(2, "CustomSBClear", t.CustomSBClear);
  b.nonEmpty(2, QStringLiteral("CustomSBLStart"), t.CustomSBLStart);
  b.nonEmpty(2, QStringLiteral("CustomSBLData"), t.CustomSBLData);
  b.nonEmpty(2, QStringLiteral("CustomSBLAlt"), t.CustomSBLAlt);
  b.nonEmpty(2, QStringLiteral("CustomSBLEnd"), t.CustomSBLEnd);
  b.num(2, "CustomSBLNum", t.CustomSBLNum);
  b.num(2, "CustomSBLFreeze", t.CustomSBLFreeze);
  b.nonEmpty(2, QStringLiteral("CustomSBUDPIP"), t.CustomSBUDPIP);
  b.nonEmpty(2, QStringLiteral("CustomSBUDPPort"), t.CustomSBUDPPort);
  b.el(2, "CustomSBUDPChecked", BoolToYN(t.CustomSBUDPChecked));
  b.nonZero(2, QStringLiteral("SerialLAN"), t.SerialLAN);
  b.nonZero(2, QStringLiteral("LANTimerIndex"), t.LANTimerIndex);
  b.nonEmpty(2, QStringLiteral("LANTimerIP"), t.LANTimerIP);
  b.nonZero(2, QStringLiteral("LANTimerPort"), t.LANTimerPort);
  b.nonZero(2, QStringLiteral("USBTimerIndex"), t.USBTimerIndex);
  b.yesOnly(2, QStringLiteral("RaceTime2CaptureStarts"), t.RaceTime2CaptureStarts);
  // Stored the other way round: the element says that timer printing is off, while the control
  // state says that it is on. When the element is absent, reading leaves the control as it was.
  b.yesOnly(2, QStringLiteral("TimerPrintingOff"), !SettingsControls.TimerPrinterChecked);
  b.yesOnly(2, QStringLiteral("MicrotabNumeric"), SettingsControls.MicrotabNumeric);
  b.el(2, "MicrotabHundreds", SettingsControls.MicrotabHundreds);
  b.el(2, "MicrotabWidth", SettingsControls.MicrotabWidth);
  b.close(1, "TimingData");
}

// --- reading

void readMapping(TimingDataType& t, XmlTagReader& l) {
  // The loop also ends when the lines run out, so a file cut off inside the block does not hang
  // the load. The closing tag is consumed here and the caller does not see it.
  while (l.next() && l.tag != QLatin1String("/Mapping")) {
    // A mapping tag needs a letter and at least two digits; shorter ones are passed over before
    // their digits are taken.
    if (l.tag.size() <= 2) continue;
    // One digit for the row, all the rest for the input: M112 gives i = 1 and j = 12. Both pass
    // CheckedRange before they index the array, since the tag comes from the file.
    const int i = int(CheckedRange(StrToIntSafe(l.tag.mid(1, 1)), 1, 2));
    const int j = int(CheckedRange(StrToIntSafe(l.tag.mid(2)), 1, kMaxTimerInputs));
    t.Mapping.Map[i][j] = int8Of(l.number);
  }
}

void readDelay(TimingDataType& t, XmlTagReader& l) {
  while (l.next() && l.tag != QLatin1String("/Delay")) {
    // Unlike the mapping tags, these have exactly one digit for each index: D23 gives i = 2 and j
    // = 3.
    if (l.tag.size() != 3) continue;
    const int i = int(CheckedRange(StrToIntSafe(l.tag.mid(1, 1)), 1, 2));
    const int j = int(CheckedRange(StrToIntSafe(l.tag.mid(2, 1)), 1, 8));
    t.Delay[i][j] = Int32Of(l.number);
  }
}

// Tries the tag against the numbered speed trap elements and stores the number on a match. The
// result tells readTimingData whether the tag was used up, so that it can go on testing the other
// names.
bool readSpeedTrap(TimingDataType& t, const QString& tag, int64_t number) {
  // Pairs each element stem with the member it fills, so one loop serves all six arrays. A further
  // array of the same type needs a row here and a line in writeTimingData.
  static const std::pair<const char*, STMappingType TimingDataType::*> kTraps[] = {
      {"STStart", &TimingDataType::STStart}, {"STEnd", &TimingDataType::STEnd},
      {"DSTLSt", &TimingDataType::DSTLSt},   {"DSTRSt", &TimingDataType::DSTRSt},
      {"DSTLFini", &TimingDataType::DSTLFini}, {"DSTRFini", &TimingDataType::DSTRFini}};
  for (const auto& [stem, field] : kTraps) {
    for (int k = 1; k <= 3; ++k) {
      // The whole tag is compared, not its beginning, so STStart12 does not pass for STStart1.
      if (tag == QLatin1String(stem) + QString::number(k)) {
        (t.*field)[k] = Int32Of(number);
        return true;
      }
    }
  }
  return false;
}

// Fills t from the TimingData section and, for the elements that belong to the hub's controls,
// SettingsControls. A tag without a branch is skipped, which lets a file with additional elements
// still load.
void readTimingData(TimingDataType& t, XmlTagReader& l) {
  while (l.next() && l.tag != QLatin1String("/TimingData")) {
    // g and v refer to the reader's own members and change with the next call of next(). After
    // readMapping or readDelay they hold the closing tag, so nothing may use them later in the
    // same round; n is a copy.
    const QString& g = l.tag;
    const QString& v = l.value;
    const int64_t n = l.number;
    // Elements missing from the file leave their fields alone, so these keep the defaults set
    // before reading. The writer depends on this when it leaves out zero or empty values.
    // RaceTime2CaptureStarts and TimerPrintingOff act by being present; their text is not looked
    // at.
    if (g == QLatin1String("Port")) t.Port = int8Of(n);
    else if (g == QLatin1String("Index")) t.Index = int8Of(n);
    else if (g == QLatin1String("Mapping")) readMapping(t, l);
    else if (readSpeedTrap(t, g, n)) continue;
    else if (g == QLatin1String("SBPort")) t.SBPort = int8Of(n);
    else if (g == QLatin1String("SBIndex")) t.SBIndex = int8Of(n);
    else if (g == QLatin1String("SBWC")) t.SBWC = v == QLatin1String("T");
    else if (g == QLatin1String("Delay")) readDelay(t, l);
    else if (g == QLatin1String("SBBaud")) t.SBBaud = uint16Of(n);
    else if (g == QLatin1String("SBDT")) t.SBDT = uint16Of(n);
    else if (g == QLatin1String("SBOnly2nd")) t.SBOnly2nd = v == QLatin1String("Y");
    else if (g == QLatin1String("SBAlgeFormat")) t.SBAlgeFormat = Int32Of(n);
    else if (g == QLatin1String("TAG980output")) t.TAG980output = Int32Of(n);
    else if (g == QLatin1String("TAG980intensity")) t.TAG980intensity = Int32Of(n);
    else if (g == QLatin1String("CustomSBPort")) t.CustomSBPort = Int32Of(n);
    else if (g == QLatin1String("CustomSBBaud")) t.CustomSBBaud = Int32Of(n);
    else if (g == QLatin1String("CustomSBBits")) t.CustomSBBits = Int32Of(n);
    else if (g == QLatin1String("CustomSBStopBits")) t.CustomSBStopBits = Int32Of(n);
    else if (g == QLatin1String("CustomSBParity")) t.CustomSBParity = v;
    else if (g == QLatin1String("CustomSBDisplayTime")) t.CustomSBDisplayTime = CustomSBPageNumber(Int32Of(n), kCustomSBDisplayTimeMin);
    else if (g == QLatin1String("CustomSBWorldCupFormat")) t.CustomSBWorldCupFormat = v == QLatin1String("T");
    else if (g == QLatin1String("CustomSBTime")) t.CustomSBTime = v;
    else if (g == QLatin1String("CustomSBClear")) t.CustomSBClear = v;
    else if (g == QLatin1String("CustomSBLStart")) t.CustomSBLStart = v;
    else if (g == QLatin1String("CustomSBLData")) t.CustomSBLData = v;
    else if (g == QLatin1String("CustomSBLAlt")) t.CustomSBLAlt = v;
    else if (g == QLatin1String("CustomSBLEnd")) t.CustomSBLEnd = v;
    else if (g == QLatin1String("CustomSBLNum")) t.CustomSBLNum = CustomSBPageNumber(Int32Of(n), kCustomSBLNumMin);
    else if (g == QLatin1String("CustomSBLFreeze")) t.CustomSBLFreeze = CustomSBPageNumber(Int32Of(n), kCustomSBLFreezeMin);
    else if (g == QLatin1String("CustomSBUDPIP")) t.CustomSBUDPIP = v;
    else if (g == QLatin1String("CustomSBUDPPort")) t.CustomSBUDPPort = v;
    else if (g == QLatin1String("CustomSBUDPChecked")) t.CustomSBUDPChecked = v == QLatin1String("Y");
    else if (g == QLatin1String("SerialLAN")) t.SerialLAN = Int32Of(n);
    else if (g == QLatin1String("LANTimerIndex")) t.LANTimerIndex = Int32Of(n);
    else if (g == QLatin1String("LANTimerIP")) t.LANTimerIP = v;
    else if (g == QLatin1String("LANTimerPort")) t.LANTimerPort = Int32Of(n);
    else if (g == QLatin1String("USBTimerIndex")) t.USBTimerIndex = Int32Of(n);
    else if (g == QLatin1String("RaceTime2CaptureStarts")) t.RaceTime2CaptureStarts = true;
    else if (g == QLatin1String("TimerPrintingOff")) SettingsControls.TimerPrinterChecked = false;
    else if (g == QLatin1String("MicrotabNumeric")) SettingsControls.MicrotabNumeric = v == QLatin1String("Y");
    else if (g == QLatin1String("MicrotabHundreds")) SettingsControls.MicrotabHundreds = v;
    else if (g == QLatin1String("MicrotabWidth")) SettingsControls.MicrotabWidth = v;
  }
}

void readImportOptions(XmlTagReader& l) {
  // Starting from an empty record keeps ColumnUse from growing when a file is read twice in one
  // run. The reset happens only if the section is there; without it the present import settings
  // stay.
  ImportSettings = ImportType{};
  while (l.next() && l.tag != QLatin1String("/ImportOptions")) {
    if (l.tag == QLatin1String("Delimiter")) ImportSettings.Delimiter = Int32Of(l.number);
    else if (l.tag == QLatin1String("LinesToIgnore")) ImportSettings.LinesToIgnore = Int32Of(l.number);
    else if (l.tag == QLatin1String("Overwrite")) ImportSettings.Overwrite = Int32Of(l.number);
    else if (l.tag == QLatin1String("ColumnUse")) ImportSettings.ColumnUse << l.value.trimmed();
  }
}

void readExportOptions(XmlTagReader& l) {
  ExportSettings = ExportType{};
  while (l.next() && l.tag != QLatin1String("/ExportOptions")) {
    // Delimiter is also an element of the import section. The two do not mix because each section
    // is read by its own loop up to its own closing tag.
    if (l.tag == QLatin1String("Delimiter")) ExportSettings.Delimiter = Int32Of(l.number);
    else if (l.tag == QLatin1String("Quoted")) ExportSettings.QuotedTextFields = l.value == QLatin1String("T");
    else if (l.tag == QLatin1String("Header")) ExportSettings.IncludeHeaderLine = l.value == QLatin1String("T");
    else if (l.tag == QLatin1String("ExportColumn")) ExportSettings.ExportColumn << l.value.trimmed();
  }
}

// Numbered elements "<stem>1".."<stem>3" of the three display pictures and texts.
bool readNumbered3(const QString& tag, const char* stem, const char* tail, int& k) {
  // k is the caller's variable and carries the matching number out. "Graphic2Name" with stem
  // "Graphic" and tail "Name" leaves k at 2.
  for (k = 1; k <= 3; ++k)
    if (tag == QLatin1String(stem) + QString::number(k) + QLatin1String(tail)) return true;
  // After a miss k is 4, one past the last element of the arrays, so the caller may use it only
  // when the result is true.
  return false;
}

// Hands out the elements directly below the root. Simple values are stored at once, while the
// three sections pass the same reader on and give it back just past their closing tag.
void readRoot(XmlTagReader& l) {
  while (l.next() && l.tag != QLatin1String("/NorrvikDefaults")) {
    const QString& g = l.tag;
    const QString& v = l.value;
    const int64_t n = l.number;
    int k = 0;
    // Only the name is set here. LoadDefaultsFile opens the race after the whole file has been
    // read, when the timing settings are complete.
    if (g == QLatin1String("CurrentRace")) RaceOptions.FileNameLabel = inFolder(v);
    else if (g == QLatin1String("DakPortNum")) Defaults.DakPortNum = Int32Of(n);
    else if (g == QLatin1String("DakPort2Num")) Defaults.DakPort2Num = Int32Of(n);
    else if (g == QLatin1String("SerialPortForLog")) Defaults.SerialPortForLog = Int32Of(n);
    else if (g == QLatin1String("AutoAssignTimingBib")) SettingsControls.AutoAssignTimingBib = v == QLatin1String("Y");
    else if (g == QLatin1String("AutoPrintLog")) SettingsControls.AutoPrintLog = v == QLatin1String("Y");
    else if (g == QLatin1String("SecondsPerSave")) {
      // A zero or negative interval is ignored, so the 60 seconds from InitDefaults stay in force.
      if (n > 0) Defaults.SecondsPerSave = Int32Of(n);
    } else if (g == QLatin1String("MinutesPerBackup")) {
      if (n > 0) Defaults.MinutesPerBackup = Int32Of(n);
    } else if (g == QLatin1String("BackupsToKeep")) Defaults.BackupsToKeep = Int32Of(n);
    else if (g == QLatin1String("USCSAName")) Defaults.USCSAName = v;
    else if (g == QLatin1String("USCSAEmail")) Defaults.USCSAEmail = v;
    else if (g == QLatin1String("USCSAPhone")) Defaults.USCSAPhone = v;
    else if (g == QLatin1String("RecentRace")) AddRecentRace(Defaults.RecentRace, inFolder(v));
    else if (g == QLatin1String("TimingData")) readTimingData(Defaults.TimingData, l);
    else if (g == QLatin1String("ImportOptions")) readImportOptions(l);
    else if (g == QLatin1String("ExportOptions")) readExportOptions(l);
    else if (g.startsWith(QLatin1String("RTNM"))) {
      // The index is what follows the four letters: RTNM7 fills entry 7. Numbers outside 1 to 30
      // are dropped, as they would fall on the unused entry 0 or beyond the array.
      const int32_t e = StrToIntSafe(g.mid(4));
      if (e >= 1 && e <= kRTNMCount) Defaults.RTNM[e] = v;
    } else if (g == QLatin1String("CaptureDiagnostics")) SettingsControls.CaptureDiagnostics = v == QLatin1String("Y");
    else if (readNumbered3(g, "Graphic", "Name", k)) Defaults.GraphicName[k] = v;
    else if (readNumbered3(g, "Graphic", "Checked", k)) Defaults.GraphicChecked[k] = v == QLatin1String("Y");
    else if (readNumbered3(g, "DSTOD", "Text", k)) Defaults.DSTODText[k] = v;
    else if (g == QLatin1String("EmailTo")) Defaults.EmailTo = v;
    else if (g == QLatin1String("EmailFromName")) Defaults.EmailFromName = v;
    else if (g == QLatin1String("EmailFromEmail")) Defaults.EmailFromEmail = v;
    else if (g == QLatin1String("DSReplacementGraphic")) SettingsControls.DSReplacementGraphic = v;
    else if (g == QLatin1String("DualDSReplacementGraphic")) SettingsControls.DualDSReplacementGraphic = v;
    else if (g == QLatin1String("SKPassword")) SettingsControls.SKPassword = HexToUnscrambled(1, v);
    else if (g == QLatin1String("DSLogoDelay")) SettingsControls.DSLogoDelayMs = ScaledInt32Of(n, 1000);
  }
}

QString defaultsPath() { return JoinPath(CurrentDataFolder, QStringLiteral("Defaults.xml")); }
}  // namespace

// Puts path at the front and keeps each name once. With A, B, C in the list, adding C gives C, A,
// B; adding D to a full list drops the sixth entry. A path that is already first changes nothing.
// Names are compared exactly, so two spellings of one file count as two races.
void AddRecentRace(std::array<QString, kRecentRaceCount + 1>& list, const QString& path) {
  // No race has an empty name, and taking one out of a list whose free
  // places are empty would never end.
  if (path.isEmpty() || list[1] == path) return;
  for (int i = 1; i <= kRecentRaceCount;) {
    // After a removal i stays where it is, because the next entry has moved into this place and
    // must be tested too.
    if (list[i] == path) {
      for (int j = i; j < kRecentRaceCount; ++j) list[j] = list[j + 1];
      list[kRecentRaceCount].clear();
    } else {
      ++i;
    }
  }
  // Runs from the back so that each entry is copied before it is overwritten. Place 6 is either
  // free after a removal or holds the oldest name, which falls out.
  for (int i = kRecentRaceCount; i >= 2; --i) list[i] = list[i - 1];
  list[1] = path;
}

QStringList RecentRaceMenuCaptions(const std::array<QString, kRecentRaceCount + 1>& list) {
  QStringList out;
  int n = 0;
  // Entry 1, the newest race, gets no caption, so entry 2 is shown as number 1.
  for (int i = 2; i <= kRecentRaceCount; ++i) {
    // Counted for empty entries too: the number follows the place in the list, not the number of
    // captions. If entry 3 is empty, entry 4 is still number 3. A handler can thus find the entry
    // as number plus one.
    ++n;
    if (!list[i].isEmpty()) out << QLatin1Char('&') + QString::number(n) + QStringLiteral("  ") + list[i];
  }
  return out;
}

// Builds the whole file in memory and touches no disk, so an exception on the way leaves the
// stored file as it was. The values come from the global records, hence settings still held only
// in a window's controls have to be copied there first.
QStringList BuildDefaultsLines() {
  QStringList lines;
  // The writer appends to lines by way of this object, so the declaration added directly to lines
  // must come before the first element.
  XmlLineWriter b{lines, 2};
  lines << QString::fromLatin1(kXmlDeclaration);
  b.open(0, "NorrvikDefaults");
  b.el(1, "CurrentRace", RaceOptions.FileNameLabel);
  b.nonZero(1, QStringLiteral("DakPortNum"), Defaults.DakPortNum);
  b.nonZero(1, QStringLiteral("DakPort2Num"), Defaults.DakPort2Num);
  b.nonZero(1, QStringLiteral("SerialPortForLog"), Defaults.SerialPortForLog);
  b.el(1, "AutoAssignTimingBib", BoolToYN(SettingsControls.AutoAssignTimingBib));
  b.el(1, "AutoPrintLog", BoolToYN(SettingsControls.AutoPrintLog));
  b.num(1, "SecondsPerSave", Defaults.SecondsPerSave);
  b.num(1, "MinutesPerBackup", Defaults.MinutesPerBackup);
  b.num(1, "BackupsToKeep", Defaults.BackupsToKeep);
  b.nonEmpty(1, QStringLiteral("USCSAName"), Defaults.USCSAName);
  b.nonEmpty(1, QStringLiteral("USCSAEmail"), Defaults.USCSAEmail);
  b.nonEmpty(1, QStringLiteral("USCSAPhone"), Defaults.USCSAPhone);
  // Oldest first: reading them back in this order restores the list.
  for (int i = kRecentRaceCount; i >= 1; --i) b.nonEmpty(1, QStringLiteral("RecentRace"), Defaults.RecentRace[i]);
  writeTimingData(b, Defaults.TimingData);
  b.open(1, "ImportOptions");
  b.num(2, "Delimiter", ImportSettings.Delimiter);
  b.num(2, "LinesToIgnore", ImportSettings.LinesToIgnore);
  b.num(2, "Overwrite", ImportSettings.Overwrite);
  for (const QString& use : ImportSettings.ColumnUse) b.el(2, "ColumnUse", use);
  b.close(1, "ImportOptions");
  b.open(1, "ExportOptions");
  b.num(2, "Delimiter", ExportSettings.Delimiter);
  b.el(2, "Quoted", BoolToTF(ExportSettings.QuotedTextFields));
  b.el(2, "Header", BoolToTF(ExportSettings.IncludeHeaderLine));
  for (const QString& col : ExportSettings.ExportColumn) b.el(2, "ExportColumn", col);
  b.close(1, "ExportOptions");
  for (int i = 1; i <= kRTNMCount; ++i) b.nonEmpty(1, QStringLiteral("RTNM%1").arg(i), Defaults.RTNM[i]);
  b.yesOnly(1, QStringLiteral("CaptureDiagnostics"), SettingsControls.CaptureDiagnostics);
  for (int k = 1; k <= 3; ++k) b.nonEmpty(1, QStringLiteral("Graphic%1Name").arg(k), Defaults.GraphicName[k]);
  for (int k = 1; k <= 3; ++k) b.yesOnly(1, QStringLiteral("Graphic%1Checked").arg(k), Defaults.GraphicChecked[k]);
  for (int k = 1; k <= 3; ++k) b.nonEmpty(1, QStringLiteral("DSTOD%1Text").arg(k), Defaults.DSTODText[k]);
  b.nonEmpty(1, QStringLiteral("EmailTo"), Defaults.EmailTo);
  b.nonEmpty(1, QStringLiteral("EmailFromName"), Defaults.EmailFromName);
  b.nonEmpty(1, QStringLiteral("EmailFromEmail"), Defaults.EmailFromEmail);
  b.el(1, "DSReplacementGraphic", SettingsControls.DSReplacementGraphic);
  b.el(1, "DualDSReplacementGraphic", SettingsControls.DualDSReplacementGraphic);
  // The first argument has to be the same as in the HexToUnscrambled call in readRoot, or the
  // password does not come back. An empty password gets no element.
  if (!SettingsControls.SKPassword.isEmpty()) b.el(1, "SKPassword", ScrambleToHex(1, SettingsControls.SKPassword));
  // Stored in whole seconds and multiplied by 1000 on reading: 5000 ms is written as 5. A part of
  // a second is lost, so 5500 ms returns as 5000.
  b.num(1, "DSLogoDelay", SettingsControls.DSLogoDelayMs / 1000);
  b.close(0, "NorrvikDefaults");
  return lines;
}

// Reports success as its result. A failed write is logged and shown to the operator, whereas a
// refusal because of the two flags returns false without a message.
bool SaveDefaultsFile() {
  // After a failed load the records hold defaults or only part of the file; saving them would
  // overwrite settings that may still be recoverable.
  if (FileBusy || DefaultsReadFailed) return false;
  try {
    // Owner-only by its purpose: it holds the live-results password and the
    // association's contact data.
    SaveWithPurpose(BuildDefaultsLines(), defaultsPath(), kDefaultsPurpose);
    return true;
  } catch (...) {
    LogCurrentException(QStringLiteral("XMLFiles"), 1222);
    MessageDlg(QStringLiteral("Unable to Save Defaults File"), TMsgDlgType::mtError, mbOK);
    return false;
  }
}

// Applies the lines to the global settings without clearing them first; LoadDefaultsFile sets the
// defaults beforehand. Exceptions go on to the caller.
void ReadDefaultsXml(const QStringList& Lines) {
  // The reader takes its lines from a shared source, so the destructor clears it on every way out,
  // an exception included. It is declared before the reader and therefore outlives it.
  struct Source {
    explicit Source(const QStringList& lines) { SetXmlArraySource(lines); }
    ~Source() { ClearXmlArraySource(); }
  } source(Lines);
  XmlTagReader l;
  // Tags ahead of the root, such as the XML declaration, are skipped. A list without the root
  // element, or an empty one, changes nothing.
  while (l.next()) {
    if (l.tag == kRoot) readRoot(l);
  }
}

// The start-up order matters: defaults, file contents, timing hub, race, menu. A file that exists
// but cannot be loaded ends the work early with the defaults in place, and the operator is told.
// The flag is cleared at the top because SaveDefaultsFile, used below for a first start, refuses
// while it is set.
void LoadDefaultsFile() {
  DefaultsReadFailed = false;
  // Working defaults first: a file that cannot be read must not leave zero
  // intervals and lockouts behind.
  InitDefaults(Defaults);
  // Start texts for the first three entries; an RTNM element in the file replaces its own entry
  // only.
  Defaults.RTNM[1] = QStringLiteral("Race 1");
  Defaults.RTNM[2] = QStringLiteral("Race 2");
  Defaults.RTNM[3] = QStringLiteral("Custom Text");
  const QString path = defaultsPath();
  // Saves cut off by a kill or a power cut leave their temporary files.
  RemoveLeftoverTempFiles(path);
  QStringList lines;
  // Tested once and kept, since the first-start branch below creates the file. A missing file is a
  // normal first start and not a read failure.
  const bool exists = QFileInfo::exists(path);
  if (exists) {
    QString error;
    if (!LoadFileLines(path, lines, &error)) {
      DefaultsReadFailed = true;
      MessageDlg(QStringLiteral("Unable to read defaults.\r\r") + error + QStringLiteral("\r\r") +
                     QStringLiteral("The existing file has been preserved. Check access to the file and restart Norrvik."),
                 TMsgDlgType::mtError, mbOK);
      return;
    }
  }
  try {
    if (!exists) {
      RaceOptions.FileNameLabel = JoinPath(DataFolder, QStringLiteral("Norrvik Test.xml"));
      // Writes a first file from the defaults. The lines list stays empty, so the reading that
      // follows changes nothing and the test race named above is the one to be opened.
      SaveDefaultsFile();
    }
    ReadDefaultsXml(lines);
    // Comes before OpenRace, so the hub already has the file's timing settings when the race is
    // opened.
    if (DefaultsHooks.CopyTimingToHub) DefaultsHooks.CopyTimingToHub(Defaults.TimingData);
    // The label is emptied before the opening, so the name has to be kept in a local copy. Until
    // OpenRace has done its work no race counts as the current one.
    const QString name = RaceOptions.FileNameLabel;
    RaceOptions.FileNameLabel.clear();
    RemoveLeftoverTempFiles(name);
    // If the named race could not be opened, saving is held, so that the empty race in memory does
    // not replace the file.
    if (!OpenRace(name, 1)) SaveHold = true;
    if (DefaultsHooks.RebuildRecentRaceMenu) DefaultsHooks.RebuildRecentRaceMenu();
  } catch (...) {
    // Part of the settings may already have been taken over, so the mixture must not be written
    // back to Defaults.xml.
    DefaultsReadFailed = true;
    LogCurrentException(QStringLiteral("XMLFiles"), 1223);
    // The race the file names is not opened: with no race name and the hold
    // set, no autosave can write an empty race over the real race file.
    RaceOptions.FileNameLabel.clear();
    SaveHold = true;
  }
}
