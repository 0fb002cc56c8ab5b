#pragma once
// The race file: one race in the program's line format, root "NorrvikRace".
// The writer, the validator that refuses a damaged file with its line
// number before anything is read, the reader (a whole race, or only the
// competitors of another race added to this one), and the four file
// operations built on them. A failed open keeps the race that was there; a
// failed save keeps the old file and holds autosave until a save succeeds.
//
// Errors of these routines go to the program error log as "XMLFiles".

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <stdexcept>

inline constexpr const char* kSoftwareVersion = "27.01";

// A file operation (open, new, save, save as, backup) is running.
extern bool FileBusy;
// A race save failed, or opening the current race at start-up failed:
// autosave and backups wait until a save or an open succeeds.
extern bool SaveHold;
// Set while an open or a new race replaces the race in memory.
extern bool ReadingRaceFile;
// The last successful read of a whole race.
extern QDateTime RaceLoadedTime;
// The last successful save or open (the main window's TimeSaved); the
// monotonic twin is what autosave counts from.
extern QDateTime TimeSaved;
extern int64_t TimeSavedTick;

// A race file that cannot be read.
class EReadError : public std::runtime_error {
 public:
  explicit EReadError(const QString& message);
  QString Message() const;
};

// What the windows do when the race file sets their controls. Unset hooks
// do nothing.
struct RaceFileHooksType {
  std::function<void()> TeamScoringMethodComboChange;
  std::function<void()> TeamScoreTotalAverageComboChange;
  std::function<void()> SKLeftLogoComboChange;
  std::function<void()> SKRightLogoComboChange;
  std::function<void(bool)> HideAndShowSK;
  std::function<void()> SetCaption;
  // The timing hub's raw data lines.
  std::function<QStringList()> RawDataLines;
  std::function<void(const QStringList&)> SetRawDataLines;
  // A whole race was read or put back: controls and the grid follow.
  std::function<void()> RaceReplaced;
};
extern RaceFileHooksType RaceFileHooks;

void WriteRaceXml(QStringList& Lines);
// The same race as the file's bytes, built in one buffer (what SaveRace
// writes).
QByteArray WriteRaceBytes();
void ValidateRaceXml(const QStringList& Lines, int32_t ExistingComps, int32_t ExistingHidden, int32_t MaxComps,
                     int32_t MaxHidden);
void ValidateRaceXml(const QList<QStringView>& Lines, int32_t ExistingComps, int32_t ExistingHidden,
                     int32_t MaxComps, int32_t MaxHidden);
// The same check over Parts parts of the lines side by side (1: in one
// pass). A file is accepted or refused, with the same message and line, for
// any number of parts.
void ValidateRaceXmlInParts(const QList<QStringView>& Lines, int32_t ExistingComps, int32_t ExistingHidden,
                            int32_t MaxComps, int32_t MaxHidden, int Parts);
void ReadRaceXml(const QStringList& Lines, uint8_t Mode);
// The lines are views of a text the caller keeps until the call returns.
void ReadRaceXml(const QList<QStringView>& Lines, uint8_t Mode);
bool OpenRace(const QString& FileName, uint8_t Mode);
bool NewRace(const QString& FileName);
bool SaveRace(const QString& Folder, const QString& FileName);
bool SaveRaceAs(const QString& FileName, bool KeepRegistration, bool CopyOnly);
void CheckHeaderDate(const QString& Text);

// The backup trigger: saves the race and copies it into the Backups folder
// when a competitor changed since the last backup. BackupTime is the last
// attempt; the periodic timer counts from its monotonic twin.
extern QDateTime BackupTime;
extern int64_t BackupTimeTick;
// Both set to now.
void MarkBackupTime();
void BackupRaceIfChanged();
