#pragma once
// The timing log: every timing event line of the current race in arrival
// order, and the lines of the course filter that the log window shows. The
// timing screens add lines; the race file keeps them. The log window (and
// its printing and serial echo) installs hooks to follow the lines.

#include <QString>
#include <QStringList>
#include <functional>

enum TCourseFilter { cfAll, cf1, cf2 };

inline constexpr int kTimingLogPageLines = 55;

extern QStringList TimingLogLines;
extern int TimingLogCount;
extern QStringList FilteredLogLines;
extern int FilteredLogCount;

struct TimingLogHooksType {
  // A line was added; oldFilteredCount is the filtered count before it.
  std::function<void(const QString& line, bool okToPrint, int oldFilteredCount)> LineAdded;
  // The log was emptied.
  std::function<void()> Cleared;
};
extern TimingLogHooksType TimingLogHooks;

// The course filter the log window has chosen.
extern TCourseFilter TimingLogCourseFilter;

void AddToLog(const QString& s, bool okToPrint);
void ClearLog();
void RebuildFilteredLog();
bool LinePassesCourseFilter(const QString& line);
// Pages of 55 filtered lines; an empty log has one page.
int NumPagesInLog();

// Everything the log holds, for a race file operation that must put it back.
struct TimingLogSnapshot {
  QStringList lines;
  QStringList filtered;
};
TimingLogSnapshot TakeTimingLogSnapshot();
void RestoreTimingLogSnapshot(const TimingLogSnapshot& snapshot);
