/*
 * Keeps the race's timing lines in one full list and derives from it the filtered list that
 * paging, searching, printing and export read. AddToLog extends both lists and then calls the
 * hooks; filteredBy remembers the filter and course name behind the filtered list, so a change is
 * noticed when the next line arrives. Code that changes either list must also update its count.
 */
#include "core/TimingLog.h"

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "platform/SettingsStore.h"

QStringList TimingLogLines;
int TimingLogCount = 0;
QStringList FilteredLogLines;
int FilteredLogCount = 0;
TimingLogHooksType TimingLogHooks;
TCourseFilter TimingLogCourseFilter = cfAll;

namespace {
// What the filtered lines were chosen by: a filter on a course matches by
// the course's name, so a rename changes the filter as much as a new choice.
struct FilterKey {
  TCourseFilter filter = cfAll;
  // Stays empty for cfAll, so renaming a course does not force a rebuild while all lines are
  // shown.
  QString name;
  bool operator==(const FilterKey&) const = default;
};

FilterKey currentFilterKey() {
  switch (TimingLogCourseFilter) {
    case cf1: return {cf1, RaceOptions.Course1Edit};
    case cf2: return {cf2, RaceOptions.Course2Edit};
    case cfAll: break;
  }
  return {};
}

FilterKey filteredBy;
}  // namespace

bool LinePassesCourseFilter(const QString& line) {
  switch (TimingLogCourseFilter) {
    // The added blank makes the whole name match: a course "Red" takes "Red bib 5" but not
    // "Redwood bib 5".
    case cf1: return line.startsWith(RaceOptions.Course1Edit + QLatin1Char(' '));
    case cf2: return line.startsWith(RaceOptions.Course2Edit + QLatin1Char(' '));
    case cfAll: break;
  }
  return true;
}

void RebuildFilteredLog() {
  filteredBy = currentFilterKey();
  FilteredLogLines.clear();
  for (const QString& l : TimingLogLines)
    if (LinePassesCourseFilter(l)) FilteredLogLines.append(l);
  FilteredLogCount = int(FilteredLogLines.size());
}

// Integer division truncates toward zero, so 0 lines give -1 / 55 + 1 = 1 page; 55 lines also give
// 1, and 56 give 2.
int NumPagesInLog() { return (FilteredLogCount - 1) / kTimingLogPageLines + 1; }

void AddToLog(const QString& s, bool okToPrint) {
  try {
    // The rebuild must come before s is appended to the full list; otherwise s would enter the
    // filtered list twice.
    if (!(filteredBy == currentFilterKey())) {
      RebuildFilteredLog();
      if (TimingLogHooks.Refiltered) TimingLogHooks.Refiltered();
    }
    const int oldCount = FilteredLogCount;
    TimingLogLines.append(s);
    TimingLogCount = int(TimingLogLines.size());
    // The filter is the one the list was made by, so the filtered list only
    // grows by this line: the same list a full rebuild gives, without making
    // reading a long log quadratic.
    if (LinePassesCourseFilter(s)) {
      FilteredLogLines.append(s);
      FilteredLogCount = int(FilteredLogLines.size());
    }
    // Called for filtered-out lines as well; oldCount then equals FilteredLogCount, which tells
    // the hook that the view has nothing new.
    if (TimingLogHooks.LineAdded) TimingLogHooks.LineAdded(s, okToPrint, oldCount);
  } catch (...) {
    LogCurrentException(QStringLiteral("TimingLog"), 1);
  }
}

void ClearLog() {
  // Taking the current key here spares the next AddToLog a rebuild and a Refiltered call for an
  // empty log.
  filteredBy = currentFilterKey();
  TimingLogLines.clear();
  TimingLogCount = 0;
  FilteredLogLines.clear();
  FilteredLogCount = 0;
  if (TimingLogHooks.Cleared) TimingLogHooks.Cleared();
}

TimingLogSnapshot TakeTimingLogSnapshot() { return {TimingLogLines}; }

// Only the full list is saved, since the filtered one can be derived. The course names in
// RaceOptions should be back before this call, because the rebuild matches against them.
void RestoreTimingLogSnapshot(const TimingLogSnapshot& snapshot) {
  TimingLogLines = snapshot.lines;
  TimingLogCount = int(TimingLogLines.size());
  // The restored race brings its own course names back.
  RebuildFilteredLog();
  if (TimingLogHooks.Cleared) TimingLogHooks.Cleared();
}

QStringList TimingLogPageLines(int page) {
  if (page < 1) return {};
  return FilteredLogLines.mid((page - 1) * kTimingLogPageLines, kTimingLogPageLines);
}

QString FindBibInLog(const QString& bib) {
  try {
    // The closing blank keeps a search for bib 1 from finding bib 12.
    const QString lower = QStringLiteral("bib ") + bib + QLatin1Char(' ');
    const QString upper = QStringLiteral("Bib ") + bib + QLatin1Char(' ');
    QString result;
    for (const QString& line : FilteredLogLines)
      if (line.contains(lower) || line.contains(upper)) result += QLatin1Char('\r') + TrimText(line);
    if (result.isEmpty()) return bib + QStringLiteral("\rSorry, bib not found");
    return QStringLiteral("Results of Find for bib ") + bib + QStringLiteral("\r\r") + result;
  } catch (...) {
    LogCurrentException(QStringLiteral("TimingLog"), 2);
    return QString();
  }
}

QString TimingLogCreditAddress() {
  const QString address =
      ReadSetting(SettingsScope::Product, QString::fromLatin1(kTimingLogCreditSetting)).toString().trimmed();
  return address.isEmpty() ? QStringLiteral("Kestrune") : address;
}

QStringList TimingLogPrintedPage(int page, const QString& versionText, const QString& raceFileName,
                                 const QString& printedAt) {
  QStringList lines;
  lines << QStringLiteral("Timing Log for Norrvik ") + versionText + QStringLiteral(" - ") + raceFileName;
  lines << QStringLiteral("Printed ") + printedAt + QStringLiteral(" - Page ") + QString::number(page);
  lines << QString();
  lines << TimingLogPageLines(page);
  lines << QString();
  lines << QStringLiteral("Timing and Scoring Software by ") + TimingLogCreditAddress();
  return lines;
}

QStringList TimingLogExportLines(const QString& caption, const QString& createdAt) {
  QStringList lines;
  lines << QStringLiteral("Timing Log for ") + caption;
  lines << QStringLiteral("Created ") + createdAt;
  lines << QString();
  lines << FilteredLogLines;
  return lines;
}
