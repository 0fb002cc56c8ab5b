#pragma once
// The custom report: its generation from the definition, with the sort
// choices and the class selection it asks of a window.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/CustomReportDefinition.h"

// ---- Generation

// What the generation asks of the class selection dialog; the window
// installs these. Unset: no dialog, every class printed, "All".
struct CustomReportHooksType {
  // Shows the dialog over the block; false when it was cancelled.
  std::function<bool()> SelectClasses;
  std::function<bool(const QString& className)> PrintClass;
  // "All" or a number.
  std::function<QString()> NumToPrint;
};
extern CustomReportHooksType CustomReportHooks;

// The sort choices the editor offers, "- not used -" first.
const QStringList& CustomReportSortChoices();
// Sorts the main window's block in the race itself by one choice; an
// unknown or empty choice sorts nothing.
void ApplySortChoice(const QString& Choice, const QString& SplitCode);
// Sort1..Sort3 in turn, when the definition asks for sorting.
void ApplyCustomReportSorts();

// Builds CustomReport for the block into Lines (replaced): sorts, the
// class choice, pages with their own footers and markers. False when the
// class selection was cancelled: nothing is built and Lines stay as they
// were. After a definition error Lines hold what was written before it and
// DefinitionError is set.
bool BuildCustomReport(QStringList& Lines);
// "Norrvik Velbrand! Software from " and the maker's web address.
QString CustomReportFooterText();
