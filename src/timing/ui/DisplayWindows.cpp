/*
 * Creates the public display windows and links them to the display menu, and holds the helpers
 * they share. CreateDisplayWindows fills the window globals first and then the hooks, whose
 * lambdas show, close or run those windows. ForgetDisplayWindows undoes the links before the
 * windows go. On the drawing side, SetUpBoardGrid joins a table view to a TDSGridModel, which
 * passes on the texts of a DSColourGrid and adds colours, alignment and fonts by column.
 */
#include "timing/ui/DisplayWindows.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QPixmap>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include "core/ErrorLog.h"
#include "devices/DSTimingQueue.h"
#include "timing/ui/DSLogoExplanation.h"
#include "timing/ui/DSLogos.h"
#include "timing/ui/DSPostingBoard.h"
#include "timing/ui/DSTOD.h"
#include "timing/ui/DSTODEdit.h"
#include "timing/ui/DSTiming.h"
#include "timing/ui/DualDSTiming.h"
#include "platform/ui/DesignFont.h"
#include "timing/ui/SingleCourse.h"

namespace {
QWidget* Anchor = nullptr;  // the main window

void Toggle(QWidget* window) {
  if (window->isVisible()) {
    window->close();
  } else {
    window->show();
    window->raise();
  }
}

// The lambdas keep the bare pointer given here, so the hooks must be dropped before the window is
// deleted.
DisplayWindowHooksType::Window WindowHooks(QWidget* window) {
  return {[window] { return window->isVisible(); }, [window] { Toggle(window); }};
}
}  // namespace

void SetUpDisplayWindow(QWidget* window) {
  window->setWindowFlag(Qt::Tool, true);
  window->setMinimumSize(1880, 1040);
  window->setMaximumSize(1960, 1120);
  window->resize(1920, 1080);
}

void PlaceDisplayWindow(QWidget* window) {
  // Without a main window recorded, the display stays where it is.
  if (Anchor != nullptr) window->move(Anchor->pos() + QPoint(30, 30));
}

void SyncVisible(QWidget* widget, bool visible) {
  // isHidden tells whether the control itself was hidden. isVisible would also be false for a
  // control whose window is not shown, and the comparison would then go wrong.
  if (widget->isHidden() == visible) widget->setVisible(visible);
}

void SyncLabel(QLabel* label, const DSLabel& state, bool withVisibility) {
  if (label->text() != state.Text) label->setText(state.Text);
  if (withVisibility) SyncVisible(label, state.Visible);
}

bool LoadReplacementImage(const QString& file, const QString& unit, QPixmap& picture) {
  // Cleared first, so a false result leaves an empty picture and not the one loaded before.
  picture = QPixmap();
  // A missing file is an ordinary case and is not logged.
  if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
  if (picture.load(file)) return true;
  WriteErrorLog(unit, 90, QStringLiteral("Cannot read the replacement image ") + file);
  return false;
}

// Red sits in the lowest byte: 0x000080FF gives red 255, green 128 and blue 0.
QColor DSColour(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

TDSGridModel::TDSGridModel(DSColourGrid* grid, QObject* parent) : QIdentityProxyModel(parent), grid_(grid) {
  setSourceModel(grid);
}

QVariant TDSGridModel::data(const QModelIndex& index, int role) const {
  const int col = index.column();
  switch (role) {
    case Qt::ForegroundRole:
      // The view's rows leave out the fixed rows that the grid counts: with one fixed row, view
      // row 0 is grid row 1.
      return DSColour(grid_->CellColour(col, index.row() + grid_->FixedRows()));
    case Qt::BackgroundRole:
      if (WhiteColumns.contains(col)) return QColor(Qt::white);
      // An empty value lets the background from the style sheet show through.
      return {};
    case Qt::TextAlignmentRole:
      // The list may be shorter than the grid; columns past its end are aligned left.
      return QVariant::fromValue((col < Alignments.size() ? Alignments[col] : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::FontRole:
      return cellFont(col);
    default:
      return QIdentityProxyModel::data(index, role);
  }
}

QVariant TDSGridModel::cellFont(int col) const {
  // An empty value means the view's own font, for a column past the end of the list or with a size
  // of 0.
  if (col >= CellFontPixels.size() || CellFontPixels[col] <= 0) return {};
  QFont f(DesignFamily(Family));
  f.setPixelSize(CellFontPixels[col]);
  return f;
}

QVariant TDSGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // A heading in its column's font, so that it fits the column as the cells do.
  if (orientation == Qt::Horizontal && role == Qt::FontRole) return cellFont(section);
  if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
    return QVariant::fromValue((section < Alignments.size() ? Alignments[section] : Qt::AlignLeft) | Qt::AlignVCenter);
  return QIdentityProxyModel::headerData(section, orientation, role);
}

void SetUpBoardGrid(QTableView* view, TDSGridModel* model, const QString& family, int pointSize, int rowHeight,
                    const QString& background) {
  // The fonts made in cellFont use this family, so it is set before the view starts asking the
  // model for them.
  model->Family = family;
  view->setModel(model);
  ApplyGridDesign(view, pointSize, rowHeight, family);
  // A public board: no frame, lines, selection or scroll bars; the rows are
  // laid out to fit.
  view->setFrameShape(QFrame::NoFrame);
  view->setShowGrid(false);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->verticalHeader()->hide();
  // A text too wide for its cell is cut, never shown as "...".
  view->setTextElideMode(Qt::ElideNone);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The cast is unchecked and relies on the source model set in the TDSGridModel constructor;
  // giving the proxy another kind of source would break it.
  const auto* grid = static_cast<const DSColourGrid*>(model->sourceModel());
  for (int c = 0; c < grid->ColCount(); ++c) view->setColumnWidth(c, grid->ColWidth(c));
  view->setStyleSheet(QStringLiteral("QTableView { background-color: %1; color: white; border: none; }"
                                     "QHeaderView, QHeaderView::section { background-color: %1; color: white; border: none; "
                                     "padding: 0px; }")
                          .arg(background));
}

void CreateDisplayWindows(QWidget* mainForm) {
  // Recorded for PlaceDisplayWindow, before the first window is built.
  Anchor = mainForm;
  DSDisplayImageForm = new TDSDisplayImageForm(mainForm);
  DualDSDisplayImageForm = new TDualDSDisplayImageForm(mainForm);
  DSTimingForm = new TDSTimingForm(mainForm);
  DualDSTimingForm = new TDualDSTimingForm(mainForm);
  DSPostingBoardForm = new TDSPostingBoardForm(mainForm);
  DSTODForm = new TDSTODForm(mainForm);
  DSTODEditForm = new TDSTODEditForm(mainForm);
  DSLogosForm = new TDSLogosForm(mainForm);
  DSLogoExplanationForm = new TDSLogoExplanationForm(mainForm);

  DisplayWindowHooksType& h = DisplayWindowHooks;
  h.DigitalScoreboard = WindowHooks(DSTimingForm);
  h.PostingBoard = WindowHooks(DSPostingBoardForm);
  h.TimeOfDay = WindowHooks(DSTODForm);
  h.Logos = WindowHooks(DSLogosForm);
  // The two dialogs run with exec and hold the caller until they close, unlike the boards, which
  // stay open beside the main window.
  h.DisplayImageInsteadOfRankings = [] { DSDisplayImageForm->exec(); };
  h.TeamInsteadOfClass = [](bool on) { PBTeamInsteadOfClass = on; };
  h.EditTextOnDisplay = [] {
    DSTODEditForm->show();
    DSTODEditForm->raise();
  };
  h.LogoInformation = [] { DSLogoExplanationForm->exec(); };
}

void ToggleDualDigitalScoreboard() {
  // The null test lets the dual-course menu call this before the windows are created or after they
  // are forgotten.
  if (DualDSTimingForm != nullptr) Toggle(DualDSTimingForm);
}

bool DualDigitalScoreboardShowing() { return DualDSTimingForm != nullptr && DualDSTimingForm->isVisible(); }

void DualDisplayImageInsteadOfRankings() {
  if (DualDSDisplayImageForm != nullptr) DualDSDisplayImageForm->exec();
}

void DualDSSwapSides() {
  if (DualDSTimingForm != nullptr) DualDSTimingForm->SwapSides();
}

void ForgetDisplayWindows() {
  // The hooks go first, since their lambdas hold window pointers or read the globals cleared
  // below. Nothing is deleted here: the windows belong to the main window, which deletes its
  // children.
  DisplayWindowHooks = DisplayWindowHooksType{};
  DSTimingQueue.Showing = false;
  DSDisplayImageForm = nullptr;
  DualDSDisplayImageForm = nullptr;
  DSTimingForm = nullptr;
  DualDSTimingForm = nullptr;
  // Both timing queues are told that no board is showing, as the windows will no longer be there
  // to show their contents.
  DualDSTimingQueue.SetShowing(false);
  DSPostingBoardForm = nullptr;
  DSTODForm = nullptr;
  DSTODEditForm = nullptr;
  DSLogosForm = nullptr;
  DSLogoExplanationForm = nullptr;
  Anchor = nullptr;
}
