#pragma once
// The texts the main window sends to the Daktronics display: the
// fixed-width line of one competitor (frame 3) and the pages of a start
// list (frame 4, five entries of 30 characters a page).

#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/GeneralLib.h"

inline constexpr int kDakCompFieldsWidth = 90;
inline constexpr int kDakStartEntryWidth = 30;
inline constexpr int kDakStartEntriesPerPage = 5;

// The competitor's line for Run: the fields; for a run under way (Run 1..
// the number of runs, the screens pass the run count) its running time at
// nowMs and 26 blanks; for Run 0 or a finished earlier run the results and
// ranks of run 1, run 2 and the final result.
QString DakCompetitorLine(const CompType& comp, int32_t slot, int32_t Run, int32_t nowMs);
// The 4-character running time of a run started at startMs.
QString DakRunningTime(int32_t startMs, int32_t nowMs);
// The start list pages of slots First..Last.
QStringList DakStartListPages(int32_t First, int32_t Last);
