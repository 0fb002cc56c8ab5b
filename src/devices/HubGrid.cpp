/*
 * Stores the texts of a grid whose row 0 is the header, taken from the column titles, while data
 * rows from 1 sit at index 0 and up. Cell and SetCell take grid rows and the Qt overrides take
 * model rows, so data() adds one and SetCell takes one off.
 */
#include "devices/HubGrid.h"

HubGrid::HubGrid(QObject* parent) : QAbstractTableModel(parent) {}

void HubGrid::Setup(const QList<Column>& columns, int rows) {
  beginResetModel();
  columns_ = columns;
  rows_.clear();
  // A row needs one text per column, because Cell checks the column against columns_ alone. With
  // rows 5 this makes four data rows.
  for (int r = 1; r < rows; ++r) rows_.append(QStringList(QList<QString>(columns_.size())));
  currentRow_ = 1;
  endResetModel();
}

QString HubGrid::Cell(int col, int row) const {
  if (col < 0 || col >= columns_.size()) return QString();
  if (row == 0) return columns_.at(col).Title;
  if (row < 1 || row > rows_.size()) return QString();
  return rows_.at(row - 1).at(col);
}

void HubGrid::SetCell(int col, int row, const QString& text) {
  if (col < 0 || col >= columns_.size() || row < 1 || row > rows_.size()) return;
  QString& cell = rows_[row - 1][col];
  if (cell == text) return;
  cell = text;
  const QModelIndex i = index(row - 1, col);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

int HubGrid::AddRow() {
  // The old count is the new row's model index; its grid number is one more.
  const int r = int(rows_.size());
  beginInsertRows(QModelIndex(), r, r);
  rows_.append(QStringList(QList<QString>(columns_.size())));
  endInsertRows();
  return r + 1;
}

void HubGrid::SetRow(int row) {
  if (row < 1 || row > rows_.size()) return;
  currentRow_ = row;
  emit CurrentRowChanged(row);
}

int HubGrid::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int HubGrid::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant HubGrid::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
  return Cell(index.column(), index.row() + 1);
}

QVariant HubGrid::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Horizontal) return section >= 0 && section < columns_.size() ? columns_.at(section).Title : QString();
  return QVariant();
}
