/*
 * Mirrors the six grids of the global DualCourse into this window's own Copy models, which the
 * table views show. A 100 ms timer drives it: a tick lays the window out again if the column count
 * changed, then copies the grids and the caption. Showing the window runs the same copy and layout
 * at once instead of waiting for a tick. Places 1 to 6 index boxes, views and copies alike: 1 to 3
 * are the left course's start, on-course and finished grids, 4 to 6 the right course's. The toggle
 * function creates the window when there is none.
 */
#include "timing/ui/DualCourseAnnouncer.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>

#include "core/ErrorLog.h"
#include "platform/ui/DesignFont.h"
#include "timing/DualCourse.h"
#include "timing/SingleCourse.h"
#include "timing/ui/DualCourse.h"
#include "ui_DualCourseAnnouncer.h"

// Null while no window exists; the destructor clears it, so the next toggle can build a new one.
TDualCourseAnnouncerForm* DualCourseAnnouncerForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("DualCourseAnnouncer");
constexpr int kFontPoints = 10;  // 13 pixels at 96 dpi
constexpr int kRowHeight = 20;

// Place 0 gives null, so a caller that dereferences the result must pass 1 to 6.
TextGrid* ScreenGrid(int place) {
  TDualCourse& dc = DualCourse;
  TextGrid* grids[7] = {nullptr, &dc.LeftStartGrid, &dc.LeftOnCourseGrid, &dc.LeftFinishedGrid,
                        &dc.RightStartGrid, &dc.RightOnCourseGrid, &dc.RightFinishedGrid};
  return grids[place];
}
}  // namespace

TDualCourseAnnouncerForm::TDualCourseAnnouncerForm(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TDualCourseAnnouncerForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  LeftPanel = ui->LeftPanel;
  RightPanel = ui->RightPanel;
  QGroupBox* boxes[7] = {nullptr, ui->LeftStartGroupBox, ui->LeftOnCourseGroupBox, ui->LeftFinishedGroupBox,
                         ui->RightStartGroupBox, ui->RightOnCourseGroupBox, ui->RightFinishedGroupBox};
  QTableView* grids[7] = {nullptr, ui->LeftStartGrid, ui->LeftOnCourseGrid, ui->LeftFinishedGrid,
                          ui->RightStartGrid, ui->RightOnCourseGrid, ui->RightFinishedGrid};
  // Slot 0 stays empty so that a place number is also the array index.
  GroupBox[0] = nullptr;
  Grid[0] = nullptr;
  for (int p = 1; p <= 6; ++p) {
    GroupBox[p] = boxes[p];
    Grid[p] = grids[p];
    Grid[p]->setModel(&Copy[p]);
    ApplyGridDesign(Grid[p], kFontPoints, kRowHeight);
    // Without focus the mirror takes no key presses, so the keyboard cannot move a selection in
    // it.
    Grid[p]->setFocusPolicy(Qt::NoFocus);
  }
  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TDualCourseAnnouncerForm::Timer1Timer);
  Timer1->start();
}

TDualCourseAnnouncerForm::~TDualCourseAnnouncerForm() {
  if (DualCourseAnnouncerForm == this) DualCourseAnnouncerForm = nullptr;
}

void TDualCourseAnnouncerForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window system sends spontaneous show events, for instance on restoring a minimized window;
  // only a show made by the program needs a fresh copy and layout.
  if (!event->spontaneous()) {
    // Must come before FormResize, which sizes the copies and the column widths by this count.
    previousNumColumns = DualCourse.LeftStartGrid.ColCount();
    CopyTimingGrids();
    FormResize();
  }
}

void TDualCourseAnnouncerForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isVisible()) FormResize();
}

void TDualCourseAnnouncerForm::FormResize() {
  try {
    // Half of the width beyond 800. At 1000 pixels e is 100: the left panel gets 496 and the right
    // one 1000 - 396 - 100 = 504.
    const int e = (width() - 800) / 2;
    LeftPanel->setGeometry(0, 0, 396 + e, height());
    RightPanel->setGeometry(396 + e, 0, width() - 396 - e, height());
    DualColWidthsDataType widths = DualCourse.DualColWidthsDefault;
    // Limited to the length of the width table, so the loops below cannot index past its end.
    const int cols = std::min<int>(previousNumColumns, int(widths.size()));
    SpreadColumnWidths(widths.data(), cols, 30 + e);
    const int startBox = 2 * kRowHeight + 30, onCourseBox = kDualOnCourseRows * kRowHeight + 26;
    for (int p = 1; p <= 6; ++p) {
      QWidget* panel = p <= 3 ? LeftPanel : RightPanel;
      const int w = panel->width() - (p <= 3 ? 3 : 0);
      // Both courses give kinds 0, 1, 2 from top to bottom: place 5 gives (5 - 1) % 3 = 1, the
      // on-course box, which starts at 2 * 20 + 30 = 70. The finished box takes the height that is
      // left, at least 0.
      const int kind = (p - 1) % 3;
      const int top = kind == 0 ? 0 : (kind == 1 ? startBox : startBox + onCourseBox);
      const int h = kind == 0 ? startBox : (kind == 1 ? onCourseBox : std::max(0, panel->height() - top));
      GroupBox[p]->setGeometry(0, top, w, h);
      Grid[p]->setGeometry(4, 16, std::max(0, w - 8), std::max(0, h - 20));
      // The columns must exist before their widths are set, as a view ignores a width for a column
      // its model lacks.
      if (Copy[p].ColCount() != previousNumColumns) Copy[p].SetColCount(previousNumColumns);
      for (int c = 0; c < cols; ++c) Grid[p]->setColumnWidth(c, widths[size_t(c)]);
      // The screen's course colours.
      if (DualCourseForm != nullptr && DualCourseForm->GroupBox[p] != nullptr)
        GroupBox[p]->setStyleSheet(DualCourseForm->GroupBox[p]->styleSheet());
    }
    // The announcer reads the same figures: whole, as on the screen.
    if (cols == DualCourse.ColumnCount())
      for (int32_t course = 1; course <= 2; ++course) {
        // The first of the course's three places: 1 to 3 for course 1, 4 to 6 for course 2.
        const int p = course == 1 ? 1 : 4;
        FitDualCourseColumns(DualCourse, course, widths, {Grid[p], Grid[p + 1], Grid[p + 2]}, kRowHeight);
      }
  } catch (...) {
    // Qt does not support exceptions passing through its event loop, so they end here.
    LogCurrentException(kUnit, 1);
  }
}

void TDualCourseAnnouncerForm::CopyTimingGrids() {
  for (int p = 1; p <= 6; ++p) {
    CopyTimingGrid(*ScreenGrid(p), Copy[p]);
    // A copy without fixed rows has no heading to show.
    Grid[p]->horizontalHeader()->setVisible(Copy[p].FixedRows() > 0);
  }
}

void TDualCourseAnnouncerForm::Timer1Timer() {
  try {
    if (DualCourse.LeftStartGrid.ColCount() != previousNumColumns) {
      // Stored before FormResize reads it; the layout then runs once per change, not on each tick.
      previousNumColumns = DualCourse.LeftStartGrid.ColCount();
      FormResize();
    }
    CopyTimingGrids();
    if (windowTitle() != DualCourse.Caption) setWindowTitle(DualCourse.Caption);
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

bool DualCourseAnnouncerShowing() { return DualCourseAnnouncerForm != nullptr && DualCourseAnnouncerForm->isVisible(); }

void ToggleDualCourseAnnouncer() {
  if (DualCourseAnnouncerShowing()) {
    DualCourseAnnouncerForm->close();
    return;
  }
  if (DualCourseAnnouncerForm == nullptr) {
    DualCourseAnnouncerForm = new TDualCourseAnnouncerForm();
    // Centred only on creation, so a later show does not move the window back.
    if (const QScreen* s = QGuiApplication::primaryScreen())
      DualCourseAnnouncerForm->move(s->availableGeometry().center() - DualCourseAnnouncerForm->rect().center());
  }
  DualCourseAnnouncerForm->show();
}
