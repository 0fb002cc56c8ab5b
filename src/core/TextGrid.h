#pragma once
// A grid of texts addressed Cell(col, row), as the timing screens' string
// grids are: row 0 may be a header row (FixedRows 1), every row and column
// counts from 0, and a write reports whether the text changed so that a
// redraw touches only what moved. The screens' logic keeps its racers in
// these grids headless; a window shows one through the table model it is.
//
// Cells outside the grid read as empty and writes to them are dropped, so a
// logic step that runs over the edge of a shrunken grid loses nothing else.

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

class TextGrid : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TextGrid(int cols = 1, int rows = 1, QObject* parent = nullptr);

  int ColCount() const { return cols_; }
  int RowCount() const { return int(cells_.size()); }
  // Growing adds empty cells; shrinking drops the last columns or rows.
  void SetColCount(int cols);
  void SetRowCount(int rows);
  // Rows at the top that the window shows as headings (0 or 1).
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int rows);

  QString Cell(int col, int row) const;
  // True when the text differed and was written.
  bool SetCell(int col, int row, const QString& text);
  void ClearRow(int row);
  // Every cell of the rows from firstRow on.
  void ClearRows(int firstRow);
  // Copies columns [firstCol, lastCol] of row `from` into row `to`.
  void CopyRow(int from, int to, int firstCol, int lastCol);
  // An empty row put in before `row` (0..RowCount), and a row taken out:
  // the rows after it move as one block, so a long queue takes one new
  // entry without every row below being rewritten. The last row is never
  // taken out.
  void InsertRow(int row);
  void RemoveRow(int row);

  // The selected cell.
  int Col() const { return col_; }
  int Row() const { return row_; }
  void Select(int col, int row);

  // Column widths in pixels, kept for the window.
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);

  // Whether the window shows the grid (the leaders list can be hidden).
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // QAbstractTableModel: the rows below the fixed rows; the fixed row gives
  // the column headings.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  void SelectionMoved(int col, int row);
  void LayoutChanged();

 private:
  bool inside(int col, int row) const { return col >= 0 && col < cols_ && row >= 0 && row < int(cells_.size()); }
  void cellChanged(int col, int row);

  int cols_ = 1;
  int fixedRows_ = 0;
  QList<QStringList> cells_;  // [row][col]
  QList<int> widths_;
  int col_ = 0;
  int row_ = 0;
  bool visible_ = true;
};
