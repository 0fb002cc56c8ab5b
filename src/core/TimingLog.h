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
  // The filtered lines were made anew because the filter or a course name
  // changed; the view shows them again before the next line arrives.
  std::function<void()> Refiltered;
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
};
TimingLogSnapshot TakeTimingLogSnapshot();
void RestoreTimingLogSnapshot(const TimingLogSnapshot& snapshot);

// The filtered lines of page p (1 = lines 1..55).
QStringList TimingLogPageLines(int page);
// The one message of "Find": every filtered line that holds "bib b " or
// "Bib b ", or b + "\r" + "Sorry, bib not found".
QString FindBibInLog(const QString& bib);
// A printed page: the two header lines, a blank line, the page's lines, a
// blank line and the credit line.
QStringList TimingLogPrintedPage(int page, const QString& versionText, const QString& raceFileName,
                                 const QString& printedAt);
// The export file: caption line, creation line, a blank line, the filtered view.
QStringList TimingLogExportLines(const QString& caption, const QString& createdAt);
// The maker's web address of the printed credit line: the maker's web site
// of the settings store (the About box links to the same value); the
// maker's name while it is not set.
inline constexpr const char* kTimingLogCreditSetting = "Endpoints/MakerWebSite";
QString TimingLogCreditAddress();
