#pragma once
// The competitor grid's cells and its refresher, without a window. Row 0
// holds the headings; row n shows competitor slot n. The rows are not built
// all at once: every tick of the grid timer refreshes the next five, so a
// change made anywhere shows within a pass, and a cell is written only when
// its text changed, so the window repaints only what changed. The window's
// table model listens to the hooks.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "mainwindow/CompGridLayout.h"

inline constexpr int32_t kRowsPerGridTick = 5;
inline constexpr int32_t kGridTickMs = 30;
// A row added this long after a race was loaded is the operator's new
// competitor and becomes the current row.
inline constexpr int64_t kNewRowSelectDelayMs = 3000;

struct CompGridHooksType {
  // Before and after the row count (with the heading row) changes.
  std::function<void(int32_t oldCount, int32_t newCount)> RowCountAboutToChange;
  std::function<void(int32_t oldCount, int32_t newCount)> RowCountChanged;
  // Cells firstCol..lastCol of row changed their text.
  std::function<void(int32_t row, int32_t firstCol, int32_t lastCol)> CellsChanged;
  // The columns were laid out again (count, headings, hints, widths).
  std::function<void()> ColumnsAboutToChange;
  std::function<void()> ColumnsChanged;
  // The refresher made this row the current row.
  std::function<void(int32_t row)> SelectRow;
  // TimingSuspendedPanel is shown or hidden.
  std::function<void(bool shown)> SuspendedPanelChanged;
  // The move dialog is showing: the grid keeps a free row to move to.
  std::function<bool()> MoveFormShowing;
};

class TCompGridData {
 public:
  TCompGridData();

  CompGridHooksType Hooks;

  int32_t RowCount() const { return int32_t(Cells.size()); }
  int32_t ColCount() const { return int32_t(Columns.size()); }
  QString Cell(int32_t col, int32_t row) const;
  // Writes the text only when the cell exists and its text differs; True
  // when it was written.
  bool SetCell(int32_t col, int32_t row, const QString& text);
  void SetRowCount(int32_t count);
  void BlankRow(int32_t row);

  const std::vector<GridColumnType>& ColumnLayout() const { return Columns; }
  // Count, headings, hints and base widths for the race type and options;
  // the rows are written again for the new columns.
  void SetGridColumnsForRaceType();

  // One row of the refresher.
  void RefreshNextGridRow();
  // One tick of the grid timer: five rows, nothing while a file operation runs.
  void Timer2Timer();
  // Writes competitor slot row's texts into grid row row.
  void WriteRow(int32_t row);
  // Every row the grid has, at once: after a sort or a new column layout,
  // rather than a pass of mixed old and new texts.
  void WriteAllRows();

  // The slot refreshed last; 0 at start and after each full pass.
  int32_t CompDisplayed = 0;
  bool TimingSuspendedPanelVisible = false;
  // "Update Anyway" of the suspension panel.
  bool DoUpdatesCheckBox = false;

 private:
  std::vector<QStringList> Cells;  // [row][col]
  std::vector<GridColumnType> Columns;
  void setSuspended(bool shown);
};
