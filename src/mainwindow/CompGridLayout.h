#pragma once
// What the competitor grid shows, worked out without a window: the columns
// of each race type (headings, hints, base widths), the width rule of a
// resize, the display texts of one competitor's row, and the sort that a
// click on a heading starts. Everything is read from the global Race and
// RaceOptions when asked. Errors are logged (unit "Main") and give the
// neutral result.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct GridColumnType {
  QString Heading;
  QString Hint;  // empty: the heading has no hint
  int32_t Width = 0;
};

enum class GridLayoutKind { Drag, Course, CrossCountry };

inline constexpr int32_t kCompGridBaseFormWidth = 800;

// The layout the race type and options ask for.
GridLayoutKind CurrentGridLayout();
// The columns of the current layout, base widths before a resize.
std::vector<GridColumnType> GridColumnsForRaceType();
// The widths after a resize of the form to formWidth: the pixels over 800
// are dealt out one at a time to columns 0, 1, 2 ... in turn.
std::vector<int32_t> ResizedColumnWidths(const std::vector<int32_t>& baseWidths, int32_t formWidth);

// The texts of competitor slot's row, columns 0 .. colCount - 1 of the
// current layout (colCount is the grid's column count). Open a
// ResultsCacheScope around a loop over many rows.
void CompGridRowTexts(int32_t slot, int32_t colCount, QStringList& cells);

// A heading (trimmed) that a click sorts by.
bool IsSortableHeading(const QString& heading);
// The click on a heading: sorts first..last ascending; when that left the
// block exactly as it was, descending instead. Other headings do nothing.
// True when the heading was one that sorts.
bool CompGridHeadingSort(const QString& heading, int32_t first, int32_t last);
// The hint a sortable heading gets while the mouse is over it; empty for a
// heading that does not sort.
QString HeadingSortHint(const QString& heading, bool blockSelected);
