#pragma once
// The competitor grid of the main window: a table view over the grid's
// cells (TCompGridData), row 0 being the heading row of the view's header.
// Rows are whole-row selected; a selection over several rows is the block
// that block commands, sorts and reports work on.

#include <QAbstractTableModel>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <memory>

#include "mainwindow/CompGridData.h"

// The grid's cells as a table model. Model row r is grid row r + 1; the
// grid's row 0 (the headings) is the horizontal header.
class TCompGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TCompGridModel(TCompGridData& data, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The hint of a heading while the mouse is over it.
  void SetHeadingHint(int32_t col, const QString& hint);

 private:
  TCompGridData& data_;
  std::vector<QString> hints_;
  friend class TCompGrid;
};

class TCompGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TCompGrid(QWidget* parent = nullptr);
  ~TCompGrid() override;

  TCompGridData Data;
  TCompGridModel* Model() const { return model_; }

  // Grid rows (1 = competitor slot 1) of the selection; 0, 0 when nothing
  // is selected.
  int32_t SelectionTop() const;
  int32_t SelectionBottom() const;
  // Selects grid rows top..bottom (setting the selection selects the rows).
  void SelectRows(int32_t top, int32_t bottom);
  // The current grid row; 0 when none.
  int32_t CurrentRow() const;
  void SetCurrentRow(int32_t row);

  // Base widths of the layout, spread over the width of a form that wide.
  void ApplyColumnWidths(int32_t formWidth);
  // Font size 8 and rows 20, or the larger text: 10 and 22.
  void SetLargeText(bool large);

  // What the main window does on the grid's events; unset does nothing.
  std::function<void(int32_t col)> OnHeadingClick;   // CompGridClickCell on row 0
  std::function<void(int32_t row)> OnCellClick;      // CompGridClick
  std::function<void()> OnDoubleClick;               // EditCompClick
  std::function<void()> OnInsertKey;                 // NewCompButton
  std::function<void()> OnDeleteKey;                 // DeleteButton
  std::function<void(int32_t col)> OnMouseMove;      // CompGridMouseMove; -1 off the headings
  std::function<void()> OnSelectionChanged;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TCompGridModel* model_;
  bool largeText_ = false;
  bool fontApplied_ = false;
  void updateBlock();
};
