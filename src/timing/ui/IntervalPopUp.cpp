/*
 * Runs one reusable modal pop-up whose labels act as buttons. ShowIntervalPopUp creates it if
 * needed, has Prepare set captions, enabled entries and position, waits in exec and returns
 * Choice. Showing it clears Choice; a click on an entry fills it and accepts, while cancelling
 * leaves it cleared. If the single-course screen is showing, its polling timer is stopped for that
 * time through a hook.
 */
#include "timing/ui/IntervalPopUp.h"

#include <QShowEvent>
#include <QTableView>

#include "platform/ui/DesignFont.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"
#include "timing/ui/SingleCourse.h"
#include "timing/ui/TimingPopUp.h"
#include "ui_IntervalPopUp.h"

TIntervalPopUpForm* IntervalPopUpForm = nullptr;

TIntervalPopUpForm::TIntervalPopUpForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ui(std::make_unique<Ui::TIntervalPopUpForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  setFixedSize(size());
  CancelLabel = ui->CancelLabel;
  TPopUpEntryLabel* const falseInts[7] = {nullptr, ui->FalseInt1Label, ui->FalseInt2Label, ui->FalseInt3Label,
                                          ui->FalseInt4Label, ui->FalseInt5Label, ui->FalseInt6Label};
  TPopUpEntryLabel* const missed[7] = {nullptr, ui->Int1MissedLabel, ui->Int2MissedLabel, ui->Int3MissedLabel,
                                       ui->Int4MissedLabel, ui->Int5MissedLabel, ui->Int6MissedLabel};
  TPopUpEntryLabel* const speeds[4] = {nullptr, ui->FalseSpeed1Label, ui->FalseSpeed2Label, ui->FalseSpeed3Label};
  // Binds a label to the choice it stands for: kind of mark, intermediate, speed. {2, 4, 0} is
  // intermediate 4 missed, {3, 0, 2} is speed 2 false; 0 fills the number that does not apply.
  auto choose = [this](TPopUpEntryLabel* label, IntervalPopUpChoice choice) {
    label->Hover = false;
    connect(label, &TPopUpEntryLabel::clicked, this, [this, choice] {
      Choice = choice;
      accept();
    });
  };
  for (int n = 1; n <= 6; ++n) {
    FalseIntLabel[n] = falseInts[n];
    IntMissedLabel[n] = missed[n];
    choose(falseInts[n], {1, n, 0});
    choose(missed[n], {2, n, 0});
  }
  for (int t = 1; t <= 3; ++t) {
    FalseSpeedLabel[t] = speeds[t];
    choose(speeds[t], {3, 0, t});
  }
  CancelLabel->Hover = false;
  connect(CancelLabel, &TPopUpEntryLabel::clicked, this, &QDialog::reject);
}

TIntervalPopUpForm::~TIntervalPopUpForm() {
  // The pop-up is destroyed along with its parent; clearing the pointer makes the next call build
  // a new one.
  if (IntervalPopUpForm == this) IntervalPopUpForm = nullptr;
}

void TIntervalPopUpForm::Prepare(const IntervalPopUpSettings& s, const QWidget* screen) {
  setWindowTitle(s.Caption);
  for (int n = 1; n <= 6; ++n) {
    FalseIntLabel[n]->setEnabled(s.FalseIntEnabled[n]);
    IntMissedLabel[n]->setEnabled(s.IntMissedEnabled[n]);
    IntMissedLabel[n]->setText(s.IntMissedCaption[n]);
  }
  for (int t = 1; t <= 3; ++t) FalseSpeedLabel[t]->setEnabled(s.FalseSpeedEnabled[t]);
  // Left and Top count from the screen window's frame corner: a corner at (100, 50) and an offset
  // of (20, 30) give (120, 80). Without a window they count from (0, 0).
  const QPoint corner = screen != nullptr ? screen->frameGeometry().topLeft() : QPoint();
  move(corner + QPoint(s.Left, s.Top));
}

void TIntervalPopUpForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  // Without this, cancelling would return the choice of the previous use.
  Choice = IntervalPopUpChoice{};
  // exec runs its own event loop, in which the polling timer would go on firing.
  if (TimingScreenShowing(TimingScreen::SingleCourse) && SingleCourseHooks.PollingTimerRunning)
    SingleCourseHooks.PollingTimerRunning(false);
}

void TIntervalPopUpForm::done(int result) {
  // Accepting and rejecting both end here, so polling resumes either way.
  QDialog::done(result);
  if (TimingScreenShowing(TimingScreen::SingleCourse) && SingleCourseHooks.PollingTimerRunning)
    SingleCourseHooks.PollingTimerRunning(true);
}

IntervalPopUpChoice ShowIntervalPopUp(const IntervalPopUpSettings& settings, QWidget* screen) {
  // The first caller's window becomes the parent; later calls only reposition the pop-up.
  if (IntervalPopUpForm == nullptr) IntervalPopUpForm = new TIntervalPopUpForm(screen);
  IntervalPopUpForm->Prepare(settings, screen);
  IntervalPopUpForm->exec();
  return IntervalPopUpForm->Choice;
}
