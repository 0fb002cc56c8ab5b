/*
 * Mirrors the single-course timing grids into four read-only copies and shows them in a separate
 * top-level window. A 100 ms timer drives the data: each tick copies the core's grids into the
 * window's own TextGrid models, then takes the status texts and title from the timing window if it
 * exists. Layout runs apart from that, on construction, show and resize, and depends on the copied
 * on-course rows, so a copy has to come before it. One global pointer holds the window between
 * toggles.
 */
#include "timing/ui/SingleCourseAnnouncer.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QGroupBox>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include "core/ErrorLog.h"
#include "platform/ui/DesignFont.h"
#include "timing/SingleCourse.h"
#include "timing/ui/SingleCourse.h"
#include "ui_SingleCourseAnnouncer.h"

TSingleCourseAnnouncerForm* SingleCourseAnnouncerForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("SingleCourseAnnouncer");
// Used both to style the rows and to add up the on-course height, so the two stay in step.
constexpr int kRowHeight = 26;
constexpr int kFontPoints = 14;  // 19 pixels at 96 dpi
}  // namespace

TSingleCourseAnnouncerForm::TSingleCourseAnnouncerForm(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TSingleCourseAnnouncerForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  StartGroupBox = ui->StartGroupBox;
  OnCourseGroupBox = ui->OnCourseGroupBox;
  FinishedGroupBox = ui->FinishedGroupBox;
  LeadersGroupBox = ui->LeadersGroupBox;
  StartGrid = ui->StartGrid;
  OnCourseGrid = ui->OnCourseGrid;
  FinishedGrid = ui->FinishedGrid;
  LeadersGrid = ui->LeadersGrid;
  StatusBar = ui->StatusBar;
  StatusPanel[0] = ui->StatusPanel0;
  StatusPanel[1] = ui->StatusPanel1;
  StatusPanel[2] = ui->StatusPanel2;
  for (QLabel* p : StatusPanel) StatusBar->addWidget(p, 1);
  const std::pair<QTableView*, TextGrid*> views[] = {
      {StartGrid, &Start}, {OnCourseGrid, &OnCourse}, {FinishedGrid, &Finished}, {LeadersGrid, &Leaders}};
  for (const auto& [view, grid] : views) {
    view->setModel(grid);
    ApplyGridDesign(view, kFontPoints, kRowHeight);
  }
  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TSingleCourseAnnouncerForm::Timer1Timer);
  Timer1->start();
  // Copy before layout: FormResize sizes the on-course box from the rows this brings in.
  CopyTimingGrids();
  FormResize();
}

TSingleCourseAnnouncerForm::~TSingleCourseAnnouncerForm() {
  // Only the instance the global points to clears it, so the next toggle builds a new window
  // instead of using a dead pointer.
  if (SingleCourseAnnouncerForm == this) SingleCourseAnnouncerForm = nullptr;
}

void TSingleCourseAnnouncerForm::Timer1Timer() {
  try {
    CopyTimingGrids();
    const TSingleCourseForm* screen = SingleCourseForm;
    for (int i = 0; i < 3; ++i) {
      // Without a timing window the first two panels go blank and the third falls back to the
      // core's own text; the title keeps its last value.
      const QString text = screen != nullptr ? screen->StatusPanel[i]->text()
                                             : (i == 2 ? SingleCourse.StatusBarPanel2 : QString());
      if (StatusPanel[i]->text() != text) StatusPanel[i]->setText(text);
    }
    if (screen != nullptr && windowTitle() != screen->windowTitle()) setWindowTitle(screen->windowTitle());
  } catch (...) {
    // An exception must not escape into Qt's event loop. It is logged and the next tick tries
    // again.
    LogCurrentException(kUnit, 1);
  }
}

void TSingleCourseAnnouncerForm::CopyTimingGrids() {
  const TSingleCourse& sc = SingleCourse;
  CopyTimingGrid(sc.StartGrid, Start);
  CopyTimingGrid(sc.OnCourseGrid, OnCourse);
  CopyTimingGrid(sc.FinishedGrid, Finished);
  CopyTimingGrid(sc.LeadersGrid, Leaders);
  for (QTableView* v : {StartGrid, FinishedGrid, LeadersGrid})
    v->horizontalHeader()->setVisible(static_cast<TextGrid*>(v->model())->FixedRows() > 0);
  OnCourseGrid->horizontalHeader()->setVisible(false);
}

void TSingleCourseAnnouncerForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, such as a restore from minimized, and
  // need no new layout.
  if (!event->spontaneous()) {
    CopyTimingGrids();
    FormResize();
  }
}

void TSingleCourseAnnouncerForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TSingleCourseAnnouncerForm::FormResize() {
  try {
    const SingleCrsColWidthsDataType widths = SpreadColumnWidths(SingleCourse.ColWidthsDefault, width() - 600);
    for (QTableView* v : {StartGrid, OnCourseGrid, FinishedGrid, LeadersGrid})
      for (int c = 0; c < 10; ++c) v->setColumnWidth(c, widths[size_t(c)]);
    const int status = StatusBar->height();
    StatusBar->setGeometry(0, height() - status, width(), status);
    // A window 761 high gives (761 - 490) / 2 = 135; below 490 the box collapses to zero instead
    // of going negative.
    const int finished = std::max(0, (height() - 490) / 2);
    // Every on-course slot shows without a scroll bar: the 350-pixel box
    // holds twelve rows of 26 and the screen keeps thirteen, so the box
    // grows by what they need and the boxes below follow it.
    const int onCourse = std::max(350, OnCourseGridHeight() + 20);
    StartGroupBox->setGeometry(0, 0, width(), 79);
    OnCourseGroupBox->setGeometry(0, 79, width(), onCourse);
    const int below = 79 + onCourse;
    FinishedGroupBox->setGeometry(0, below, width(), finished);
    LeadersGroupBox->setGeometry(0, below + finished, width(), std::max(0, StatusBar->y() - below - finished));
    for (QGroupBox* g : {StartGroupBox, OnCourseGroupBox, FinishedGroupBox, LeadersGroupBox}) {
      auto* grid = g->findChild<QTableView*>();
      grid->setGeometry(4, 16, std::max(0, g->width() - 8), std::max(0, g->height() - 20));
    }
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

int TSingleCourseAnnouncerForm::OnCourseGridHeight() const {
  int rows = 0;
  // Hidden rows take no space, and no header is counted because CopyTimingGrids keeps the
  // on-course header hidden.
  for (int r = 0; r < OnCourse.rowCount(); ++r) rows += OnCourseGrid->isRowHidden(r) ? 0 : kRowHeight;
  return 2 * OnCourseGrid->frameWidth() + rows;
}

bool SingleCourseAnnouncerShowing() { return SingleCourseAnnouncerForm != nullptr && SingleCourseAnnouncerForm->isVisible(); }

void ToggleSingleCourseAnnouncer() {
  if (SingleCourseAnnouncerShowing()) {
    SingleCourseAnnouncerForm->close();
    return;
  }
  // Size and position are set only on creation; a window that was merely closed is shown again as
  // it was.
  if (SingleCourseAnnouncerForm == nullptr) {
    SingleCourseAnnouncerForm = new TSingleCourseAnnouncerForm();
    SingleCourseAnnouncerForm->resize(1184, 761);
    // Centred on the desktop.
    if (const QScreen* s = QGuiApplication::primaryScreen())
      SingleCourseAnnouncerForm->move(s->availableGeometry().center() - SingleCourseAnnouncerForm->rect().center());
  }
  SingleCourseAnnouncerForm->show();
}
