#pragma once
// The timing hub's grids (times grid, speed grid) as a table of texts with
// one fixed header row, addressed as the hub's logic reads them:
// Cell(col, row) with row 0 the header and data rows from 1. The logic reads
// and writes cells headless; a window shows the grid through this model.

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

class HubGrid : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    QString Title;
    int Width = 0;
  };

  explicit HubGrid(QObject* parent = nullptr);

  // Columns and headers; the grid then holds the header and rows - 1 empty rows.
  void Setup(const QList<Column>& columns, int rows);
  const QList<Column>& Columns() const { return columns_; }

  // Rows including the header row, as the design counts them.
  int RowCount() const { return int(rows_.size()) + 1; }
  QString Cell(int col, int row) const;
  void SetCell(int col, int row, const QString& text);
  // Appends an empty row and returns its number.
  int AddRow();
  // The current row (the one the window keeps in view).
  int Row() const { return currentRow_; }
  void SetRow(int row);

  // QAbstractTableModel
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  void CurrentRowChanged(int row);

 private:
  QList<Column> columns_;
  QList<QStringList> rows_;  // data rows 1..n at 0..n-1
  int currentRow_ = 1;
};
