/*
 * Shows one reusable modal menu of clickable labels for a racer and returns the chosen action.
 * ShowTimingPopUp creates the form when there is none, lets Prepare fill it from the settings,
 * runs it and then reads puAction. Showing it resets puAction to puCancel and pauses the
 * single-course screen's polling through SingleCourseHooks; done resumes the polling. A clicked
 * entry stores its action and accepts, while CancelLabel rejects and leaves the preset value.
 */
#include "timing/ui/TimingPopUp.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include "core/ErrorLog.h"
#include "platform/ui/DesignFont.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"
#include "timing/ui/SingleCourse.h"
#include "ui_TimingPopUp.h"

TTimingPopUpForm* TimingPopUpForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("TimingPopUp");
// A dialog frame with the close box alone, as the design's dialog border
// has: on a 134-pixel window the window manager's menu, minimise and
// maximise buttons left the racer's caption "Bib - 4" as "B...".
constexpr Qt::WindowFlags kTimingPopUpWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;
}

TPopUpEntryLabel::TPopUpEntryLabel(QWidget* parent) : QLabel(parent) {
  // Its own buddy: the "&" letter is drawn underlined and becomes a shortcut.
  setBuddy(this);
}

// QLabel would answer the shortcut by moving the focus to its buddy; here it counts as a click. A
// disabled entry still swallows the key but emits nothing.
bool TPopUpEntryLabel::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut) {
    if (isEnabled()) emit clicked();
    return true;
  }
  return QLabel::event(e);
}

// Acts on the press, not the release. The base class goes first, because a slot on clicked can
// close the form.
void TPopUpEntryLabel::mousePressEvent(QMouseEvent* e) {
  QLabel::mousePressEvent(e);
  if (isEnabled()) emit clicked();
}

void TPopUpEntryLabel::enterEvent(QEnterEvent* e) {
  QLabel::enterEvent(e);
  if (Hover) setBold(true);
}

void TPopUpEntryLabel::leaveEvent(QEvent* e) {
  QLabel::leaveEvent(e);
  if (Hover) setBold(false);
}

void TPopUpEntryLabel::setBold(bool bold) {
  QFont f = font();
  f.setBold(bold);
  setFont(f);
}

TTimingPopUpForm::TTimingPopUpForm(QWidget* parent)
    : QDialog(parent, kTimingPopUpWindowFlags), ui(std::make_unique<Ui::TTimingPopUpForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  // Wider than the design's 134 pixels: the window manager's title bar puts
  // its buttons beside the caption, and the caption is the only place that
  // names the racer ("Bib - 1234").
  setFixedSize(180, 219);
  CancelLabel = ui->CancelLabel;
  DNFLabel = ui->DNFLabel;
  EditLabel = ui->EditLabel;
  PassedBibLabel = ui->PassedBibLabel;
  PassedByLabel = ui->PassedByLabel;
  SwapWithStartLabel = ui->SwapWithStartLabel;
  SwapWithFinisherLabel = ui->SwapWithFinisherLabel;
  DSQLabel = ui->DSQLabel;
  ToDak = ui->ToDak;
  TODFixLabel = ui->TODFixLabel;
  // ToDak keeps its font weight under the mouse, unlike the entries that leave Hover at its
  // default.
  ToDak->Hover = false;
  // Remembered before anything resizes the label, because FormShow switches it between this width
  // and that of DSQLabel.
  dnfWidth_ = DNFLabel->width();
  const std::pair<TPopUpEntryLabel*, int32_t> entries[] = {
      {DNFLabel, puDNF},           {EditLabel, puEdit},
      {PassedBibLabel, puPassedBib}, {PassedByLabel, puPassedBy},
      {SwapWithStartLabel, puSwapWithStart}, {SwapWithFinisherLabel, puSwapWithFinisher},
      {DSQLabel, puDSQ},           {ToDak, puToDak},
      {TODFixLabel, puTODFix}};
  for (const auto& [label, action] : entries) {
    const int32_t a = action;
    connect(label, &TPopUpEntryLabel::clicked, this, [this, a] {
      // Must be stored before accept, since ShowTimingPopUp reads it as soon as exec returns.
      puAction = a;
      accept();
    });
  }
  connect(CancelLabel, &TPopUpEntryLabel::clicked, this, &QDialog::reject);
}

TTimingPopUpForm::~TTimingPopUpForm() {
  // Leaves no dangling global when the parent window deletes the form; the next ShowTimingPopUp
  // then creates a new one.
  if (TimingPopUpForm == this) TimingPopUpForm = nullptr;
}

void TTimingPopUpForm::Prepare(const TimingPopUpSettings& s, const QWidget* screen) {
  setWindowTitle(s.Caption);
  DNFLabel->setEnabled(s.DNFEnabled);
  EditLabel->setEnabled(s.EditEnabled);
  PassedBibLabel->setEnabled(s.PassedBibEnabled);
  PassedByLabel->setEnabled(s.PassedByEnabled);
  SwapWithStartLabel->setEnabled(s.SwapWithStartEnabled);
  SwapWithFinisherLabel->setEnabled(s.SwapWithFinisherEnabled);
  DSQLabel->setEnabled(s.DSQEnabled);
  TODFixLabel->setEnabled(s.TODFixEnabled);
  ToDak->setVisible(s.ToDakVisible);
  PassedBibLabel->setText(s.PassedBibCaption);
  PassedByLabel->setText(s.PassedByCaption);
  DSQLabel->setText(s.DSQCaption);
  // Left and Top count from the screen window's frame: 30 and 40 on a window at (100, 200) give
  // (130, 240). Without a window they count from the desktop origin. PlaceOnTimingMonitor may
  // still move the result.
  const QPoint corner = screen != nullptr ? screen->frameGeometry().topLeft() : QPoint();
  move(corner + QPoint(s.Left, s.Top));
}

void TTimingPopUpForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TTimingPopUpForm::FormShow() {
  try {
    // The hook is tested because calling an empty std::function throws.
    if (TimingScreenShowing(TimingScreen::SingleCourse) && SingleCourseHooks.PollingTimerRunning)
      SingleCourseHooks.PollingTimerRunning(false);
    // isHidden reflects the setVisible call in Prepare, whatever the parent's state. The width is
    // set both ways, as the reused form may still have the other one from its last showing.
    DNFLabel->resize(ToDak->isHidden() ? DSQLabel->width() : dnfWidth_, DNFLabel->height());
    // The form is reused, so without this a cancelled pop-up would return the previous choice.
    puAction = puCancel;
    PlaceOnTimingMonitor();
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

// Looks for the monitor of the visible single-course window, then the one under the mouse, then
// the primary one. With none of them the position from Prepare stays.
void TTimingPopUpForm::PlaceOnTimingMonitor() {
  QScreen* monitor = nullptr;
  if (SingleCourseForm != nullptr && SingleCourseForm->isVisible()) monitor = SingleCourseForm->screen();
  if (monitor == nullptr) monitor = QGuiApplication::screenAt(QCursor::pos());
  if (monitor == nullptr) monitor = QGuiApplication::primaryScreen();
  if (monitor != nullptr) {
    // The frame size is used so that the title bar counts in the placement, not just the client
    // area.
    const QRect placed = ClampToWorkArea(QRect(pos(), frameGeometry().size()), monitor->availableGeometry());
    move(placed.topLeft());
  }
  raise();
  activateWindow();
}

void TTimingPopUpForm::done(int result) {
  // Whatever closes it (an entry, Cancel, the close box), the screen polls
  // again and its start row takes the keys.
  QDialog::done(result);
  try {
    // By now the base class has hidden the dialog, so the focus can go back to the screen's grid.
    if (TimingScreenShowing(TimingScreen::SingleCourse)) {
      if (SingleCourseHooks.PollingTimerRunning) SingleCourseHooks.PollingTimerRunning(true);
      if (SingleCourseForm != nullptr) SingleCourseForm->StartGrid->setFocus();
    }
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

int32_t ShowTimingPopUp(const TimingPopUpSettings& settings, QWidget* screen) {
  // The first caller's window stays the Qt parent; later calls use their own window only for the
  // position.
  if (TimingPopUpForm == nullptr) TimingPopUpForm = new TTimingPopUpForm(screen);
  TimingPopUpForm->Prepare(settings, screen);
  TimingPopUpForm->exec();
  return TimingPopUpForm->puAction;
}
