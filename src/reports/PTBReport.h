#pragma once
// The short lists a timer with a built-in printer prints on its paper of
// 24 characters: a start list and a results list of a block of the
// competitor list.

#include <QString>
#include <QStringList>
#include <cstdint>

inline constexpr int32_t kPTBReportWidth = 24;

// The file name part of a race file's path, centred on the paper.
QString PTBReportTitle(const QString& raceFileName);
QStringList PTBStartListLines(int32_t Start, int32_t Fini, const QString& raceFileName);
QStringList PTBResultsLines(int32_t Start, int32_t Fini, const QString& raceFileName);
