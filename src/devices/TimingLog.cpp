/*
 * Holds the log as two lists, all lines and those the course filter passes, each with a count that
 * is rewritten after its list changes. AddToLog extends both and then tells the LineAdded hook;
 * clearing and restoring end with the Cleared hook. After TimingLogCourseFilter changes,
 * RebuildFilteredLog has to run before the next AddToLog.
 */
#include "devices/TimingLog.h"

#include "core/ErrorLog.h"
#include "core/RaceOptions.h"

QStringList TimingLogLines;
int TimingLogCount = 0;
QStringList FilteredLogLines;
int FilteredLogCount = 0;
TimingLogHooksType TimingLogHooks;
TCourseFilter TimingLogCourseFilter = cfAll;

bool LinePassesCourseFilter(const QString& line) {
  switch (TimingLogCourseFilter) {
    // The added space makes the course text match as a whole word: "1" does not take a line that
    // begins with "10 ".
    case cf1: return line.startsWith(RaceOptions.Course1Edit + QLatin1Char(' '));
    case cf2: return line.startsWith(RaceOptions.Course2Edit + QLatin1Char(' '));
    case cfAll: break;
  }
  return true;
}

void RebuildFilteredLog() {
  FilteredLogLines.clear();
  for (const QString& l : TimingLogLines)
    if (LinePassesCourseFilter(l)) FilteredLogLines.append(l);
  FilteredLogCount = int(FilteredLogLines.size());
}

// 55 lines give 54 / 55 + 1 = 1 page, 56 give 2; with none, -1 / 55 truncates to 0.
int NumPagesInLog() { return (FilteredLogCount - 1) / kTimingLogPageLines + 1; }

void AddToLog(const QString& s, bool okToPrint) {
  try {
    const int oldCount = FilteredLogCount;
    TimingLogLines.append(s);
    TimingLogCount = int(TimingLogLines.size());
    // The filter has not changed since the last line, so the filtered list
    // only grows by this line: the same list a full rebuild gives, without
    // making reading a long log quadratic.
    if (LinePassesCourseFilter(s)) {
      FilteredLogLines.append(s);
      FilteredLogCount = int(FilteredLogLines.size());
    }
    if (TimingLogHooks.LineAdded) TimingLogHooks.LineAdded(s, okToPrint, oldCount);
  } catch (...) {
    LogCurrentException(QStringLiteral("TimingLog"), 1);
  }
}

void ClearLog() {
  TimingLogLines.clear();
  TimingLogCount = 0;
  FilteredLogLines.clear();
  FilteredLogCount = 0;
  if (TimingLogHooks.Cleared) TimingLogHooks.Cleared();
}

TimingLogSnapshot TakeTimingLogSnapshot() { return {TimingLogLines, FilteredLogLines}; }

void RestoreTimingLogSnapshot(const TimingLogSnapshot& snapshot) {
  TimingLogLines = snapshot.lines;
  TimingLogCount = int(TimingLogLines.size());
  // The filtered lines return as they were taken; the current filter is not applied.
  FilteredLogLines = snapshot.filtered;
  FilteredLogCount = int(FilteredLogLines.size());
  if (TimingLogHooks.Cleared) TimingLogHooks.Cleared();
}
