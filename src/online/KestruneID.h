#pragma once
// The installation ID (a random number kept under the maker's key of the
// settings store, sent with the error log at close and shown in the About
// box) and a second exception log kept beside the program error log.

#include <QString>
#include <cstdint>

#include "core/ErrorLog.h"

extern int32_t InstallationID;
extern QString ExceptionLogText;
extern int32_t ExceptionLogCount;

// Reads the ID and makes a new one when none can be read.
void EnsureInstallationID();
bool ReadInstallationID();
void CreateInstallationID();
void LogException(const QString& unitName, int32_t location, const QString& className, const CaughtError* e);
