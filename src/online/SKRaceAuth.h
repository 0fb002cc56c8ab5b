#pragma once
// The live-results race registration's key check.

#include <QString>

// True when the key has exactly 32 characters, each 0-9 or a-f.
bool IsValidRaceKey(const QString& key);
