/*
 * Shows the state held in the global DualDSTiming on a public display. SyncControls carries its
 * texts and colours to the labels and bars, on a 100 ms tick and right after a change of sides.
 * The leader boards read the state's grids through their models and are refreshed by a 500 ms
 * timer while the window is visible. Showing the window places it and chooses between the boards
 * and one replacement image. Hiding or destroying it tells DualDSTimingQueue that it no longer
 * shows.
 */
#include "timing/ui/DualDSTiming.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "devices/DSTimingQueue.h"
#include "timing/DualDSTiming.h"
#include "timing/ui/DisplayWindows.h"
#include "platform/ui/DesignFont.h"
#include "ui_DualDSTiming.h"

TDualDSTimingForm* DualDSTimingForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("DualDSTiming");
}

TDualDSTimingForm::TDualDSTimingForm(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TDualDSTimingForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  SetUpDisplayWindow(this);
  Image1 = ui->Image1;
  // Prepares the state before the models below take its grids and SyncControls reads its texts.
  DualDSTiming.FormCreate();
  for (int w = 0; w < 2; ++w) {
    const QString p = w == 0 ? QStringLiteral("Left") : QStringLiteral("Right");
    // Finds a control by side and name: the right half with i = 3 gives "RightR3". A name missing
    // from the design gives null at run time, not a compile error.
    auto label = [&](const QString& name) { return findChild<QLabel*>(p + name); };
    HalfControls& h = Half[w];
    h.BibLabel = label(QStringLiteral("BibLabel"));
    h.NameLabel = label(QStringLiteral("NameLabel"));
    h.TeamLabel = label(QStringLiteral("TeamLabel"));
    for (int i = 1; i <= 8; ++i) {
      h.R[i] = label(QStringLiteral("R%1").arg(i));
      h.F[i] = label(QStringLiteral("F%1").arg(i));
    }
    h.RRank = label(QStringLiteral("RRank"));
    h.FRank = label(QStringLiteral("FRank"));
    h.ST1 = label(QStringLiteral("ST1"));
    for (int i = 1; i <= 3; ++i) h.Color[i] = findChild<QWidget*>(p + QStringLiteral("Color%1").arg(i));
    h.LeadersGrid = findChild<QTableView*>(p + QStringLiteral("LeadersGrid"));
    model_[w] = new TDSGridModel(DualDSTiming.LeadersGrid[size_t(w)], this);
    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight;
    // One entry per column, in step with the font sizes below.
    model_[w]->Alignments = {Qt::AlignHCenter, L, R, L, R, L};
    // Texts and ranks keep the design's 55 : 45 sizes, scaled so that a
    // twelve-letter name and a time of minutes fit their columns.
    model_[w]->CellFontPixels = {44, 44, 44, 36, 44, 36};
    SetUpBoardGrid(h.LeadersGrid, model_[w], QStringLiteral("Tahoma"), 33, 57, QStringLiteral("rgb(0,0,0)"));
  }
  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TDualDSTimingForm::Timer1Timer);
  LeadersTimer = new QTimer(this);
  LeadersTimer->setInterval(500);
  connect(LeadersTimer, &QTimer::timeout, this, &TDualDSTimingForm::LeadersTimerTimer);
  Timer1->start();
  LeadersTimer->start();
  // Fills the labels now, before the first tick.
  SyncControls();
}

// When QWidget's destructor runs, this class's hideEvent can no longer be reached, so the queue is
// told here.
TDualDSTimingForm::~TDualDSTimingForm() { DualDSTimingQueue.SetShowing(false); }

void TDualDSTimingForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TDualDSTimingForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A hide by the window system, as on minimizing, leaves the queue's flag alone.
  if (!event->spontaneous()) DualDSTimingQueue.SetShowing(false);
}

void TDualDSTimingForm::FormShow() {
  try {
    const QString screen = DualCourseScreenHooks.Caption ? DualCourseScreenHooks.Caption() : QString();
    setWindowTitle(screen + QStringLiteral(" - Digital Scoreboard"));
    PlaceDisplayWindow(this);
    DualDSTiming.FormShow();
    QPixmap picture;
    const bool useImage = LoadReplacementImage(SettingsControls.DualDSReplacementGraphic, kUnit, picture);
    // Boards and image exclude each other, so both are switched by the same flag; the empty pixmap
    // below drops a picture from an earlier show.
    for (const HalfControls& h : Half) h.LeadersGrid->setVisible(!useImage);
    Image1->setVisible(useImage);
    Image1->setPixmap(useImage ? picture : QPixmap());
  } catch (...) {
    LogCurrentException(kUnit, 6);
  }
}

void TDualDSTimingForm::Timer1Timer() {
  // The bars follow the course colours even while hidden.
  DualDSTiming.Timer1Timer(isVisible());
  // Follows the state's tick, so new texts appear now and not one tick later.
  SyncControls();
}

void TDualDSTimingForm::LeadersTimerTimer() {
  // Hidden boards are not refreshed; after a show the next refresh comes within 500 ms.
  if (isVisible()) DualDSTiming.LeadersTimerTimer();
}

void TDualDSTimingForm::SwapSides() {
  DualDSTiming.SwapSides();
  SyncControls();
}

void TDualDSTimingForm::SyncControls() {
  for (int w = 0; w < 2; ++w) {
    // Which course a half shows is settled in the state, so a swap moves no widgets.
    const DualDSHalf& s = DualDSTiming.Half[size_t(w)];
    HalfControls& h = Half[w];
    SyncLabel(h.BibLabel, s.BibLabel);
    SyncLabel(h.NameLabel, s.NameLabel);
    SyncLabel(h.TeamLabel, s.TeamLabel);
    for (int i = 1; i <= 8; ++i) {
      SyncLabel(h.R[i], s.R[size_t(i)]);
      SyncLabel(h.F[i], s.F[size_t(i)]);
    }
    SyncLabel(h.RRank, s.RRank);
    SyncLabel(h.FRank, s.FRank);
    SyncLabel(h.ST1, s.ST1);
    const QColor colour = DSColour(s.Colour);
    for (int i = 1; i <= 3; ++i) {
      QWidget* bar = h.Color[i];
      // Setting a palette causes a repaint, and this runs ten times a second, so a bar that
      // already has the colour is skipped.
      if (bar->palette().color(QPalette::Window) == colour) continue;
      QPalette p = bar->palette();
      p.setColor(QPalette::Window, colour);
      bar->setPalette(p);
    }
  }
}
