#pragma once
// Defaults.xml: the settings record, the control states it carries and the
// open race, stored in the current folder. Read once at start-up, written
// after every successful race save and whenever a stored setting changes.

#include <QString>
#include <QStringList>
#include <functional>

#include "core/Defaults.h"

// Where the windows that own a piece of the settings take their part.
struct DefaultsFileHooks {
  // The timing hub's working copy takes the timing settings just read.
  std::function<void(const TimingDataType&)> CopyTimingToHub;
  // The File menu lists the recent races again.
  std::function<void()> RebuildRecentRaceMenu;
};
extern DefaultsFileHooks DefaultsHooks;

// The file's lines as SaveDefaultsFile writes them.
QStringList BuildDefaultsLines();
// True when the file was written; a failure has been shown already.
bool SaveDefaultsFile();
void LoadDefaultsFile();
// The reading part of LoadDefaultsFile: the settings and the current race's
// name (RaceOptions.FileNameLabel) from the file's lines. Raises on a value
// that does not fit its field.
void ReadDefaultsXml(const QStringList& Lines);

// Moves path to the front of the six recent races (an equal entry elsewhere
// is taken out first; the oldest drops off).
void AddRecentRace(std::array<QString, kRecentRaceCount + 1>& list, const QString& path);
// The File menu's recent-race captions: "&1  path" .. "&5  path" for
// entries 2..6 that are not empty; entry 1 is the race in use.
QStringList RecentRaceMenuCaptions(const std::array<QString, kRecentRaceCount + 1>& list);
