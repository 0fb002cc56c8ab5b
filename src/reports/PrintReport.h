#pragma once
// The fixed-width text reports and the builders that fill them: start
// lists, results, intermediate, speed and drag reports. A report is a list
// of lines of at most 80 characters (81 for the results lines), 55 body
// lines a page, each page closed by a footer and the page marker. While
// GraphicsReportMode is on the same builders fill the graphics row table
// instead (reports/GraphicsReport.h). The preview window shows, prints and
// saves what is built here.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "core/GeneralLib.h"

inline constexpr int32_t kBodyLinesPerPage = 55;
// Names no class or team can have: no group heading is due yet.
inline constexpr const char* kFirstGroupSentinel = "&%^^%%^^*^%^*%";

// ReportType values.
inline constexpr int32_t kReportResults = 1;
inline constexpr int32_t kReportTeamResults = 2;
inline constexpr int32_t kReportStartList = 3;
inline constexpr int32_t kReportResultsAllRuns = 4;
inline constexpr int32_t kReportRollingDrag = 5;

// The print options' "Include" choice.
inline constexpr int32_t kIncludeFinalResult = 0;
inline constexpr int32_t kIncludeAnyResult = 1;
inline constexpr int32_t kIncludeAll = 2;

// What the team report header states beside the race options: the options
// of the U.S. Ski & Snowboard team scoring and the USCSA ghost time, set by
// team scoring before a team report is built.
struct TeamReportOptionsType {
  int32_t FormatRadioGroup = 0;   // 0 participation-based, 1 performance-based
  int32_t BasedOnRadioGroup = 0;  // 0..2: the best 3..5 competitors
  int32_t USCSAGhostTime = 0;     // ms
};
extern TeamReportOptionsType TeamReportOptions;

// 35 "~", " NEW PAGE ", 35 "~": the end of every page.
const QString& PageMarker();

class TPrintReport {
 public:
  QStringList Lines;  // the preview's lines: the report
  QString CurrentClass = QString::fromLatin1(kFirstGroupSentinel);
  QString CurrentTeam = QString::fromLatin1(kFirstGroupSentinel);
  QString CurrentSex;
  int32_t TeamTotal = 0, TeamRank = 0, USCSANumUsed = 0, USCSAPlacePoints = 0;
  int32_t ReportType = 0;
  int32_t PageCount = 1;
  int32_t LineCount = 0;
  bool IntermediatesGraphicsIncludeSpeeds = false;
  // The print options' choice, set by the caller before a results report.
  int32_t PrintIncludeRadio = kIncludeFinalResult;

  // Page machinery
  void AddLine(const QString& text);
  void AddBlankLines(int32_t count);
  void AddPageFooter();
  // The window opens: a last page still open is padded to 55 lines and closed.
  void CloseLastPage();
  // A builder's start: preview cleared, page 1, no lines.
  void StartReport(int32_t reportType);

  // Page header (every page) and column headings
  void BuildReportHeader(int32_t page);
  void AddColumnHeadings();
  QString ReportTitle() const;

  // Builders over the competitor slots Start..Fini
  void RaceResults(int32_t Start, int32_t Fini, bool SplitByClass);
  void RaceResultsUnlimited(int32_t Start, int32_t Fini, bool SplitByClass);
  void StartList(int32_t Start, int32_t Fini, int32_t NumColumns);
  void BuildStartListLine(int32_t slot, int32_t order, int32_t column);
  void GraphicsIntermediateReports(int32_t ReportNumber, int32_t Start, int32_t Fini);
  void DualRollingDragRaceReport(int32_t Start, int32_t Fini);
  // Team results by the race's method (reports/TeamReports.cpp).
  void TeamResults(int32_t first, int32_t last);
  void AddTeamResultLine(int32_t slot);
  void MNTeamResults(int32_t first, int32_t last);
  void USSATeamResults(int32_t first, int32_t last);
  void AddUssaTeamLine(int32_t slot, int32_t first);

  // The file forms of the report: the lines as they are, or RTF.
  QStringList ReportFileLines(bool rtf) const;

  // The date and time of the footer; unset: the clock's, as "c" formats it.
  static std::function<QString()> FooterDateTime;

 private:
  void resultsReport(int32_t reportType, int32_t Start, int32_t Fini, bool SplitByClass);
  void teamRuleLines(int32_t method);
  void teamHeadings(int32_t method);
  bool includeCompetitor(const CompType& comp, bool twoRunReport) const;
  void twoRunLine(int32_t slot, int32_t place);
  void allRunsLines(int32_t slot, int32_t place);
  void classGroup(const CompType& comp, int32_t& place);
  void intermediateRows(int32_t kind, int32_t slot);
  void dragRows(int32_t slot);
  int32_t startListOrderWidth_ = 0;  // the "Order" width of the list being built
  int32_t startListField_ = 0;       // graphics: the row's next field
};

extern TPrintReport PrintReport;

QString RtfEscapeLine(const QString& text);
// The text up to two characters before the first "(", or the whole text.
QString StripParenthesis(const QString& text);
// "Norrvik Software from " and the maker's web address.
QString ReportFooterText();
// The footer's date and time: short date, a blank, long time (or the
// test's FooterDateTime).
QString ReportFooterStamp();
