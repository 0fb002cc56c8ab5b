#pragma once
// The custom report definition: a user-made layout of a printed result
// list. The field names are also the element names of its
// ".NorrvikReport" file, which the line XML files read and write, so the
// definition is race data below the reports that print it.

#include <QString>
#include <cstdint>
#include <vector>

struct CustomReportType {
  // Top of page: 0 on the first page only, 1 on every page.
  int32_t ToPTopOfFirst = 0;
  int32_t ToPNumLines = 3;
  QString ToPLine1, ToPLine2, ToPLine3, ToPLine4, ToPLine5;
  // 0 no breaks, 1 a break at each new class, 2 at each new team.
  int32_t NClassInsertClassTeam = 0;
  int32_t NClassNumLines = 3;
  QString NClassLine1, NClassLine2, NClassLine3, NClassLine4, NClassLine5;
  int32_t HeaderNumLines = 3;
  QString HeaderLine1, HeaderLine2, HeaderLine3, HeaderLine4, HeaderLine5;
  int32_t CompNumLines = 1;
  QString CompLine1, CompLine2, CompLine3, CompLine4, CompLine5;
  // Page length in lines.
  int32_t OtherLinesPerPage = 64;
  bool FinalResultOnly = false;
  bool SortWanted = false;
  QString Sort1, Sort2, Sort3;
  // The split code of an "Intermediate" sort choice of the same number.
  QString ISelection1, ISelection2, ISelection3;
};

// The definition being edited or printed.
extern CustomReportType CustomReport;

// Every field zero or empty, then the line counts 3, 3, 3, 1 and 64 lines
// per page.
void InitCustomReport(CustomReportType& report);

// The counts of a definition, by the element that stores each, with the
// range the editor offers: 0 to 5 lines a section, 12 to 100 lines a page.
// A definition from elsewhere is held to the same ranges before it is used.
struct CustomReportCountType {
  const char* Element;
  int32_t CustomReportType::*Field;
  int32_t Min;
  int32_t Max;
};
const std::vector<CustomReportCountType>& CustomReportCounts();
