/*
 * Stores texts by column and row and offers them to Qt views as a table model. The model leaves
 * out the fixed heading row, so a model row is the grid row minus fixedRows_, and the heading is
 * served through headerData. Adding or removing rows or columns is wrapped in the begin and end
 * calls a Qt model requires and then announced with LayoutChanged, while a changed cell signals
 * only itself.
 */
#include "core/TextGrid.h"

#include <algorithm>

TextGrid::TextGrid(int cols, int rows, QObject* parent) : QAbstractTableModel(parent) {
  // Must be set before SetRowCount, which builds each new row with cols_ cells.
  cols_ = std::max(cols, 1);
  widths_ = QList<int>(cols_, 64);
  SetRowCount(rows);
}

void TextGrid::SetColCount(int cols) {
  cols = std::max(cols, 1);
  if (cols == cols_) return;
  beginResetModel();
  // Every row must hold exactly cols_ texts, because inside checks columns against cols_ and not
  // against the row.
  for (auto& row : cells_) row.resize(cols);
  widths_.resize(cols, 64);
  cols_ = cols;
  endResetModel();
  emit LayoutChanged();
}

void TextGrid::SetRowCount(int rows) {
  rows = std::max(rows, 1);
  const int old = RowCount();
  if (rows == old) return;
  beginResetModel();
  cells_.resize(rows);
  for (int r = old; r < rows; ++r) cells_[r] = QStringList(cols_);
  endResetModel();
  // Keeps the selected row inside the shrunken grid; SelectionMoved is not emitted for this.
  if (row_ >= rows) row_ = rows - 1;
  emit LayoutChanged();
}

void TextGrid::SetFixedRows(int rows) {
  rows = std::clamp(rows, 0, 1);
  if (rows == fixedRows_) return;
  beginResetModel();
  fixedRows_ = rows;
  endResetModel();
}

QString TextGrid::Cell(int col, int row) const { return inside(col, row) ? cells_[row][col] : QString(); }

bool TextGrid::SetCell(int col, int row, const QString& text) {
  if (!inside(col, row) || cells_[row][col] == text) return false;
  cells_[row][col] = text;
  cellChanged(col, row);
  return true;
}

void TextGrid::ClearRow(int row) {
  for (int c = 0; c < cols_; ++c) SetCell(c, row, QString());
}

void TextGrid::ClearRows(int firstRow) {
  for (int r = std::max(firstRow, 0); r < RowCount(); ++r) ClearRow(r);
}

void TextGrid::CopyRow(int from, int to, int firstCol, int lastCol) {
  for (int c = firstCol; c <= lastCol; ++c) SetCell(c, to, Cell(c, from));
}

void TextGrid::InsertRow(int row) {
  if (row < 0 || row > RowCount()) return;
  // A heading row is no model row, so a change there resets the whole model. With one fixed row,
  // grid row 4 is announced as model row 3.
  const bool shown = row >= fixedRows_;
  if (shown) beginInsertRows(QModelIndex(), row - fixedRows_, row - fixedRows_);
  else beginResetModel();
  cells_.insert(row, QStringList(cols_));
  if (shown) endInsertRows();
  else endResetModel();
  emit LayoutChanged();
}

void TextGrid::RemoveRow(int row) {
  if (row < 0 || row >= RowCount() || RowCount() < 2) return;
  const bool shown = row >= fixedRows_;
  if (shown) beginRemoveRows(QModelIndex(), row - fixedRows_, row - fixedRows_);
  else beginResetModel();
  cells_.removeAt(row);
  if (shown) endRemoveRows();
  else endResetModel();
  if (row_ >= RowCount()) row_ = RowCount() - 1;
  emit LayoutChanged();
}

void TextGrid::Select(int col, int row) {
  // Selecting the same cell again emits nothing, so a handler that selects it once more does not
  // loop.
  if (col == col_ && row == row_) return;
  col_ = col;
  row_ = row;
  emit SelectionMoved(col, row);
}

int TextGrid::ColWidth(int col) const { return col >= 0 && col < widths_.size() ? widths_[col] : 0; }

void TextGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= widths_.size() || widths_[col] == width) return;
  widths_[col] = width;
  emit LayoutChanged();
}

void TextGrid::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  emit LayoutChanged();
}

void TextGrid::cellChanged(int col, int row) {
  // The heading has no model index; views learn of it through the header signal instead.
  if (row < fixedRows_) {
    emit headerDataChanged(Qt::Horizontal, col, col);
    return;
  }
  const QModelIndex at = index(row - fixedRows_, col);
  emit dataChanged(at, at, {Qt::DisplayRole});
}

int TextGrid::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : std::max(RowCount() - fixedRows_, 0);
}

int TextGrid::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant TextGrid::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return Cell(index.column(), index.row() + fixedRows_);
}

QVariant TextGrid::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return fixedRows_ > 0 ? Cell(section, 0) : QString();
  return {};
}
