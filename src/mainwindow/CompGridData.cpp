#include "mainwindow/CompGridData.h"

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/Results.h"
#include "platform/Clock.h"
#include "core/TimingScreens.h"

namespace {
constexpr const char* kUnit = "Main";

bool courseScreenShowing() {
  return TimingScreenShowing(TimingScreen::SingleCourse) || TimingScreenShowing(TimingScreen::DualCourse) ||
         TimingScreenShowing(TimingScreen::XCTiming);
}
}  // namespace

TCompGridData::TCompGridData() {
  Cells.resize(2);
  SetGridColumnsForRaceType();
}

QString TCompGridData::Cell(int32_t col, int32_t row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= Cells[size_t(row)].size()) return QString();
  return Cells[size_t(row)][col];
}

bool TCompGridData::SetCell(int32_t col, int32_t row, const QString& text) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return false;
  QString& cell = Cells[size_t(row)][col];
  if (cell == text) return false;
  cell = text;
  if (Hooks.CellsChanged) Hooks.CellsChanged(row, col, col);
  return true;
}

void TCompGridData::SetRowCount(int32_t count) {
  if (count < 2) count = 2;
  const int32_t old = RowCount();
  if (count == old) return;
  if (Hooks.RowCountAboutToChange) Hooks.RowCountAboutToChange(old, count);
  QStringList blank;
  for (int32_t k = 0; k < ColCount(); ++k) blank.append(QString());
  Cells.resize(size_t(count), blank);
  if (Hooks.RowCountChanged) Hooks.RowCountChanged(old, count);
}

void TCompGridData::BlankRow(int32_t row) {
  for (int32_t k = 0; k < ColCount(); ++k) SetCell(k, row, QString());
}

void TCompGridData::SetGridColumnsForRaceType() {
  try {
    std::vector<GridColumnType> columns = GridColumnsForRaceType();
    if (Hooks.ColumnsAboutToChange) Hooks.ColumnsAboutToChange();
    Columns = std::move(columns);
    for (size_t r = 0; r < Cells.size(); ++r) {
      QStringList& row = Cells[r];
      while (row.size() > ColCount()) row.removeLast();
      while (row.size() < ColCount()) row.append(QString());
    }
    for (int32_t k = 0; k < ColCount(); ++k) Cells[0][k] = Columns[size_t(k)].Heading;
    if (Hooks.ColumnsChanged) Hooks.ColumnsChanged();
    WriteAllRows();
  } catch (...) {
    LogCurrentException(kUnit, 2110);
  }
}

void TCompGridData::setSuspended(bool shown) {
  if (TimingSuspendedPanelVisible == shown) return;
  TimingSuspendedPanelVisible = shown;
  if (Hooks.SuspendedPanelChanged) Hooks.SuspendedPanelChanged(shown);
}

void TCompGridData::RefreshNextGridRow() {
  try {
    ++CompDisplayed;
    const int32_t numComps = Race.NumComps;
    if (CompDisplayed > numComps) {
      if (courseScreenShowing()) {
        // A full pass while timing would slow the timing screen down.
        --CompDisplayed;
        setSuspended(true);
        if (!DoUpdatesCheckBox) return;
      } else {
        setSuspended(false);
      }
      CompDisplayed = 0;
      if (Hooks.MoveFormShowing && Hooks.MoveFormShowing()) {
        SetRowCount(numComps + 2);
        BlankRow(RowCount() - 1);
        return;
      }
      if (RowCount() > numComps + 1) {
        if (numComps == 0) {
          SetRowCount(2);
          BlankRow(1);
        } else {
          SetRowCount(numComps + 1);
        }
      }
      return;
    }
    const int32_t r = CompDisplayed;
    if (RowCount() <= r) {
      SetRowCount(r + 1);
      const QDateTime now = ClockNow();
      if (!RaceLoadedTime.isValid() || RaceLoadedTime.msecsTo(now) > kNewRowSelectDelayMs) {
        if (Hooks.SelectRow) Hooks.SelectRow(r);
      }
    }
    WriteRow(r);
  } catch (...) {
    LogCurrentException(kUnit, 2111);
  }
}

void TCompGridData::WriteRow(int32_t row) {
  if (row < 1 || row >= RowCount()) return;
  QStringList texts;
  CompGridRowTexts(row, ColCount(), texts);
  int32_t first = -1, last = -1;
  QStringList& cells = Cells[size_t(row)];
  for (int32_t k = 0; k < ColCount() && k < texts.size(); ++k) {
    if (cells[k] == texts[k]) continue;
    cells[k] = texts[k];
    if (first < 0) first = k;
    last = k;
  }
  if (first >= 0 && Hooks.CellsChanged) Hooks.CellsChanged(row, first, last);
}

void TCompGridData::WriteAllRows() {
  try {
    ResultsCacheScope cache;
    for (int32_t r = 1; r < RowCount(); ++r) {
      if (r <= Race.NumComps)
        WriteRow(r);
      else
        BlankRow(r);
    }
  } catch (...) {
    LogCurrentException(kUnit, 2113);
  }
}

void TCompGridData::Timer2Timer() {
  try {
    if (FileBusy) return;
    ResultsCacheScope cache;
    for (int k = 0; k < kRowsPerGridTick; ++k) RefreshNextGridRow();
  } catch (...) {
    LogCurrentException(kUnit, 2112);
  }
}
