/*
 * Shows the competitor cells in a table view and publishes the selected block. Changes in the cell
 * data reach the model through hooks, which turn them into the signals Qt views expect. Selection
 * changes go the other way: updateBlock stores them in BlockSelectionFirst and BlockSelectionLast
 * and then tells the main window. Grid rows count from 1 with the headings as row 0, while model
 * rows count from 0, so each crossing between the two adds or subtracts one.
 */
#include "mainwindow/ui/CompGrid.h"

#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include "core/ErrorLog.h"
#include "core/Results.h"
#include "platform/ui/DesignFont.h"

namespace {
constexpr const char* kUnit = "Main";
constexpr int kSmallFont = 8, kSmallRow = 20;
constexpr int kLargeFont = 10, kLargeRow = 22;
}  // namespace

// ------------------------------------------------------------------ model

TCompGridModel::TCompGridModel(TCompGridData& data, QObject* parent) : QAbstractTableModel(parent), data_(data) {
  CompGridHooksType& h = data_.Hooks;
  // Both counts include the heading row. Growing from 5 to 8 adds grid rows 5 to 7, which are
  // model rows 4 to 6: oldCount - 1 and newCount - 2. Shrinking from 8 to 5 removes the same
  // range. Qt needs this call before the data changes and the matching end call afterwards, so the
  // hooks must come in pairs with the same, differing counts.
  h.RowCountAboutToChange = [this](int32_t oldCount, int32_t newCount) {
    if (newCount > oldCount)
      beginInsertRows(QModelIndex(), oldCount - 1, newCount - 2);
    else
      beginRemoveRows(QModelIndex(), newCount - 1, oldCount - 2);
  };
  h.RowCountChanged = [this](int32_t oldCount, int32_t newCount) {
    if (newCount > oldCount)
      endInsertRows();
    else
      endRemoveRows();
  };
  h.CellsChanged = [this](int32_t row, int32_t first, int32_t last) {
    // The headings are not model rows; row - 1 would be -1 here, so they are announced as header
    // data.
    if (row == 0) {
      emit headerDataChanged(Qt::Horizontal, first, last);
      return;
    }
    emit dataChanged(index(row - 1, first), index(row - 1, last), {Qt::DisplayRole});
  };
  h.ColumnsAboutToChange = [this] { beginResetModel(); };
  h.ColumnsChanged = [this] {
    // Hints are rebuilt before the reset ends, so that views asking again find them matching the
    // new columns. Hints set through SetHeadingHint are lost in this step.
    hints_.clear();
    for (const GridColumnType& c : data_.ColumnLayout()) hints_.push_back(c.Hint);
    endResetModel();
  };
  for (const GridColumnType& c : data_.ColumnLayout()) hints_.push_back(c.Hint);
}

int TCompGridModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so a valid parent has none; the heading row is taken off the count.
  return parent.isValid() ? 0 : data_.RowCount() - 1;
}

int TCompGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : data_.ColCount(); }

QVariant TCompGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
  // Cell takes the column first, then the grid row.
  return data_.Cell(index.column(), index.row() + 1);
}

QVariant TCompGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QVariant();
  if (role == Qt::DisplayRole) return data_.Cell(section, 0);
  if (role == Qt::ToolTipRole && section >= 0 && section < int(hints_.size()) && !hints_[size_t(section)].isEmpty())
    return hints_[size_t(section)];
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return QVariant();
}

void TCompGridModel::SetHeadingHint(int32_t col, const QString& hint) {
  // An unchanged hint is ignored, which spares the header an update when the same hint is set
  // repeatedly.
  if (col < 0 || col >= int32_t(hints_.size()) || hints_[size_t(col)] == hint) return;
  hints_[size_t(col)] = hint;
  emit headerDataChanged(Qt::Horizontal, col, col);
}

// ------------------------------------------------------------------- view

TCompGrid::TCompGrid(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("CompGrid"));
  // The model keeps a reference to Data, and the view owns both.
  model_ = new TCompGridModel(Data, this);
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  // Some base widths are narrower than the style's default minimum.
  horizontalHeader()->setMinimumSectionSize(8);
  horizontalHeader()->setMouseTracking(true);
  horizontalHeader()->viewport()->setMouseTracking(true);
  // Mouse moves over the headings go to the header's own viewport and not to mouseMoveEvent, so
  // they are picked up in eventFilter.
  horizontalHeader()->viewport()->installEventFilter(this);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  SetLargeText(false);

  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
    if (OnHeadingClick) OnHeadingClick(col);
  });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (OnCellClick) OnCellClick(index.row() + 1);
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    if (OnDoubleClick) OnDoubleClick();
  });
  // setModel creates the selection model, so this connection has to come after it.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateBlock(); });
  // A reset clears the selection without raising selectionChanged, so the block would otherwise
  // keep its old rows.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    // A new layout keeps the selection model; it only lost its rows.
    updateBlock();
  });
}

TCompGrid::~TCompGrid() {
  // The hooks capture the model, so they are dropped before teardown goes on.
  Data.Hooks = CompGridHooksType{};
  // The block outlives the grid as shared state, so it is emptied here.
  BlockSelectionFirst = BlockSelectionLast = 0;
}

int32_t TCompGrid::SelectionTop() const {
  // 0 doubles as "none yet", which works because grid rows start at 1. Ranges of model rows 4 to 6
  // and 2 to 3 give a top of 3, and a bottom of 7 in SelectionBottom.
  int32_t top = 0;
  for (const QItemSelectionRange& r : selectionModel()->selection())
    if (top == 0 || r.top() + 1 < top) top = r.top() + 1;
  return top;
}

int32_t TCompGrid::SelectionBottom() const {
  int32_t bottom = 0;
  for (const QItemSelectionRange& r : selectionModel()->selection())
    if (r.bottom() + 1 > bottom) bottom = r.bottom() + 1;
  return bottom;
}

void TCompGrid::SelectRows(int32_t top, int32_t bottom) {
  if (top < 1 || bottom < top || bottom > model_->rowCount()) return;
  const QItemSelection range(model_->index(top - 1, 0), model_->index(bottom - 1, model_->columnCount() - 1));
  // NoUpdate moves the current row without touching the selection; the select call then replaces
  // the selection in one step.
  selectionModel()->setCurrentIndex(model_->index(top - 1, 0), QItemSelectionModel::NoUpdate);
  selectionModel()->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int32_t TCompGrid::CurrentRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() + 1 : 0;
}

void TCompGrid::SetCurrentRow(int32_t row) {
  if (row < 1 || row > model_->rowCount()) return;
  // Replaces a selection of several rows by this one row, which also ends the block.
  selectionModel()->setCurrentIndex(model_->index(row - 1, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(model_->index(row - 1, 0));
}

void TCompGrid::updateBlock() {
  try {
    const int32_t top = SelectionTop();
    const int32_t bottom = SelectionBottom();
    // A block takes at least two rows: rows 3 to 7 give 3 and 7, while row 3 alone gives 0 and 0.
    if (top >= 1 && bottom > top) {
      BlockSelectionFirst = top;
      BlockSelectionLast = bottom;
    } else {
      BlockSelectionFirst = BlockSelectionLast = 0;
    }
    // Called after the block is stored, so the handler sees the new values.
    if (OnSelectionChanged) OnSelectionChanged();
  } catch (...) {
    LogCurrentException(kUnit, 2120);
  }
}

void TCompGrid::ApplyColumnWidths(int32_t formWidth) {
  std::vector<int32_t> base;
  // Starts from the layout's base widths and not from the present ones, so repeated resizing does
  // not pile up rounding.
  for (const GridColumnType& c : Data.ColumnLayout()) base.push_back(c.Width);
  const std::vector<int32_t> widths = ResizedColumnWidths(base, formWidth);
  for (size_t k = 0; k < widths.size(); ++k) setColumnWidth(int(k), widths[k]);
}

void TCompGrid::SetLargeText(bool large) {
  // largeText_ starts as false, so without fontApplied_ the constructor's SetLargeText(false)
  // would be taken for no change and the small design would not be applied.
  if (fontApplied_ && largeText_ == large) return;
  fontApplied_ = true;
  largeText_ = large;
  ApplyGridDesign(this, large ? kLargeFont : kSmallFont, large ? kLargeRow : kSmallRow);
}

void TCompGrid::keyPressEvent(QKeyEvent* event) {
  // With no handler set, the key falls through to the table view's own handling.
  if (event->key() == Qt::Key_Insert && OnInsertKey) {
    OnInsertKey();
    return;
  }
  if (event->key() == Qt::Key_Delete && OnDeleteKey) {
    OnDeleteKey();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TCompGrid::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  try {
    // So that the pop-up menu acts on the row it was opened over.
    if (event->button() == Qt::RightButton && SelectionTop() == SelectionBottom()) {
      // Reached with one row or none selected; a larger block is left alone so the menu can act on
      // it. rowAt gives -1 below the last row, and the selection then stays as it is.
      const int row = rowAt(int(event->position().y()));
      if (row >= 0) SetCurrentRow(row + 1);
    }
  } catch (...) {
    LogCurrentException(kUnit, 2121);
  }
}

void TCompGrid::mouseMoveEvent(QMouseEvent* event) {
  QTableView::mouseMoveEvent(event);
  if (OnMouseMove) OnMouseMove(-1);
}

bool TCompGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseMove && OnMouseMove) {
    const auto* e = static_cast<QMouseEvent*>(event);
    // The event is only observed here and still goes on to the header.
    OnMouseMove(horizontalHeader()->logicalIndexAt(e->position().toPoint()));
  }
  return QTableView::eventFilter(watched, event);
}
