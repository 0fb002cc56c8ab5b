/*
 * Puts the core object DifferentialShort on screen and feeds the user's input back to it. Button
 * clicks, bib keys and focus changes call its handlers, and SyncControls then copies its fields
 * into the controls, as it also does on the 100 ms timer. The state lives in the core, so a label
 * changed here alone is overwritten at the next sync. Showing the window seeds the core from the
 * combo and the check box and starts the timers; closing stops them before the core's FormClose.
 * The core reaches back through two hooks, which the destructor clears.
 */
#include "timing/ui/DifferentialShort.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include "core/ErrorLog.h"
#include "core/ui/Notes.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/ProgramWindowHooks.h"
#include "core/TimingScreens.h"
#include "timing/ui/DifferentialHelp.h"
#include "timing/ui/SingleCourse.h"
#include "ui_DifferentialShort.h"

TDifferentialShortForm* DifferentialShortForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("DifferentialShortForm");

// Keeps an exception from leaving a Qt slot or event handler, where Qt does not support it. The
// location number tells the callers apart in the log, so a new kind of call needs a number of its
// own.
void Guarded(int location, const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    LogCurrentException(kUnit, location);
  }
}

// Runs for many labels ten times a second, so an unchanged text is left alone.
void SetText(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}
}  // namespace

TDifferentialShortForm::TDifferentialShortForm(QWidget* parent)
    : TTimingScreenDialog(parent, Qt::Window), ui(std::make_unique<Ui::TDifferentialShortForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  setModal(false);

  // The first index is the lane, 1 or 2 as in the core, so row 0 of these arrays stays null and
  // must not be used.
  BibEdit[1][0] = ui->LeftBibEdit;
  BibEdit[2][0] = ui->RightBibEdit;
  BibEdit[1][1] = ui->LeftNext1BibEdit;
  BibEdit[2][1] = ui->RightNext1BibEdit;
  BibEdit[1][2] = ui->LeftNext2BibEdit;
  BibEdit[2][2] = ui->RightNext2BibEdit;
  LaneLabel[1] = ui->LeftLabel;
  LaneLabel[2] = ui->RightLabel;
  BibLabel[1] = ui->LeftBibLabel;
  BibLabel[2] = ui->RightBibLabel;
  CompLabel[1] = ui->LeftCompLabel;
  CompLabel[2] = ui->RightCompLabel;
  TimeLabel[1] = ui->LeftTimeLabel;
  TimeLabel[2] = ui->RightTimeLabel;
  CompNextLabel[1][1] = ui->LeftCompNext1Label;
  CompNextLabel[2][1] = ui->RightCompNext1Label;
  CompNextLabel[1][2] = ui->LeftCompNext2Label;
  CompNextLabel[2][2] = ui->RightCompNext2Label;
  DakLabel[1] = ui->DakLeftLabel;
  DakLabel[2] = ui->DakRightLabel;
  DNFButton[1] = ui->LeftDNFButton;
  DNFButton[2] = ui->RightDNFButton;
  FalseFinishButton[1] = ui->LeftFalseFinishButton;
  FalseFinishButton[2] = ui->RightFalseFinishButton;
  ReadyLabel = ui->ReadyLabel;
  PressEnterLabel = ui->PressEnterLabel;
  Next1Label = ui->Next1Label;
  Next2Label = ui->Next2Label;
  FinishedGrid = ui->FinishedGrid;
  DisplayTimeCombo = ui->DisplayTimeCombo;
  DakSendCheckBox = ui->DakSendCheckBox;
  CloseButton = ui->CloseButton;
  TimingLogButton = ui->TimingLogButton;
  NotesButton = ui->NotesButton;
  DakControlButton = ui->DakControlButton;
  StatusBar = ui->StatusBar;
  StatusPanel[0] = ui->StatusPanel0;
  StatusPanel[1] = ui->StatusPanel1;
  StatusBar->addWidget(StatusPanel[0]);
  StatusBar->addWidget(StatusPanel[1]);
  PressEnterLabel->hide();
  // Set before the signals are connected, so this choice does not reach the core from here;
  // FormShow passes it on.
  DisplayTimeCombo->setCurrentIndex(DisplayTimeCombo->findText(QStringLiteral("3")));

  // Hidden controls keep their places.
  for (QWidget* w : findChildren<QWidget*>()) {
    KeepPlaceWhenHidden(w);
    // Just the direct children are recorded, since a nested control moves with its parent. The
    // positions are taken before any layout, and FormResize works from them each time, so repeated
    // resizing does not add up errors.
    if (w->parentWidget() == this) designPos_.insert(w, w->pos());
  }

  FinishedGrid->setModel(&DifferentialShort.FinishedGrid);
  FinishedGrid->verticalHeader()->setVisible(false);
  ApplyGridDesign(FinishedGrid, 8, 16);

  // Both timers are only set up here; FormShow starts them and closeScreen stops them.
  DifferentialTimer = new QTimer(this);
  DifferentialTimer->setInterval(100);
  DakTimer = new QTimer(this);
  DakTimer->setInterval(333);
  connect(DifferentialTimer, &QTimer::timeout, this, &TDifferentialShortForm::DifferentialTimerTimer);
  connect(DakTimer, &QTimer::timeout, this, [] { Guarded(2, [] { DifferentialShort.DakTimerTimer(); }); });
  // The hooks capture this window, so they must not outlive it.
  DifferentialShortHooks.FocusBibField = [this](int32_t lane, int32_t level) { focusBibField(lane, level); };
  DifferentialShortHooks.MainCaption = [this] {
    const QWidget* main = parentWidget() != nullptr ? parentWidget() : ProgramMainWindow();
    return main != nullptr ? main->windowTitle() : windowTitle();
  };

  for (int32_t lane = 1; lane <= 2; ++lane) {
    for (int32_t level = 0; level <= 2; ++level) {
      QLineEdit* e = BibEdit[lane][level];
      e->installEventFilter(this);
      // Keeps the core's copy of the field current however the text changes. When SyncControls
      // sets the text, this writes back the value it came from, so the two do not chase each
      // other.
      connect(e, &QLineEdit::textChanged, this,
              [lane, level](const QString& text) { DifferentialShort.BibEdit[size_t(lane)][size_t(level)] = text; });
    }
    auto click = [this](QPushButton* b, const std::function<void()>& f) {
      // The function is captured by value because the argument is a temporary that is gone when
      // the click comes.
      connect(b, &QPushButton::clicked, this, [this, f] {
        Guarded(3, f);
        // Stands outside the guard, so the controls follow the core even when the handler threw
        // halfway.
        SyncControls();
      });
    };
    click(DNFButton[lane], [lane] { DifferentialShort.DNFButtonClick(lane); });
    click(FalseFinishButton[lane], [lane] { DifferentialShort.FalseFinishButtonClick(lane); });
    click(lane == 1 ? ui->DakLeftWinsButton : ui->DakRightWinsButton, [lane] { DifferentialShort.DakWinsButtonClick(lane); });
    click(lane == 1 ? ui->DakLeftAdvancesButton : ui->DakRightAdvancesButton,
          [lane] { DifferentialShort.DakAdvancesButtonClick(lane); });
  }
  connect(ui->DakClearTimeButton, &QPushButton::clicked, this, [this] {
    DifferentialShort.DakClearTimeButtonClick();
    SyncControls();
  });
  connect(ui->ClearBoards, &QPushButton::clicked, this, [] { Guarded(4, [] { DifferentialShort.ClearBoardsClick(); }); });
  connect(DakSendCheckBox, &QCheckBox::toggled, this, [](bool on) { DifferentialShort.DakSendChecked = on; });
  connect(DisplayTimeCombo, &QComboBox::currentTextChanged, this,
          [](const QString& text) { DifferentialShort.DisplayTimeText = text; });
  // The event filter swallows this combo's keys, so typing cannot change the number of digits by
  // accident.
  DisplayTimeCombo->installEventFilter(this);
  connect(DakControlButton, &QPushButton::clicked, this, [] {
    if (SingleCourseWindowHooks.ShowDakForm) SingleCourseWindowHooks.ShowDakForm();
  });
  connect(TimingLogButton, &QPushButton::clicked, this, [] {
    if (SingleCourseWindowHooks.ShowTimingLog) SingleCourseWindowHooks.ShowTimingLog();
    // Opening the log takes the focus from the bib fields, so the core is asked to give it back.
    DifferentialShort.FocusActiveLane();
  });
  connect(NotesButton, &QPushButton::clicked, this, [] {
    if (NotesForm != nullptr) NotesForm->show();
  });
  connect(ui->DifferentialHelpButton, &QPushButton::clicked, this, [this] { ShowDifferentialHelp(this); });
  ui->DifferentialHelpLabel->installEventFilter(this);
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  SyncControls();
}

TDifferentialShortForm::~TDifferentialShortForm() {
  // An empty hook replaces the lambda that points to this window, which would otherwise be called
  // after its deletion.
  DifferentialShortHooks.FocusBibField = nullptr;
  DifferentialShortHooks.MainCaption = nullptr;
  if (DifferentialShortForm == this) DifferentialShortForm = nullptr;
}

void TDifferentialShortForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for instance on restoring a minimised window.
  // It must not start the screen afresh.
  if (!event->spontaneous()) FormShow();
}

void TDifferentialShortForm::FormShow() {
  Guarded(1, [this] {
    // The change signals report later changes alone, so the present values are handed over here,
    // before the core's FormShow can use them.
    DifferentialShort.DisplayTimeText = DisplayTimeCombo->currentText();
    DifferentialShort.DakSendChecked = DakSendCheckBox->isChecked();
    DifferentialShort.FormShow();
    // The caption is read after the core's FormShow, so that what this sets is what the window
    // shows.
    setWindowTitle(DifferentialShort.Caption);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
    DifferentialTimer->start();
    DakTimer->start();
    FormResize();
    SyncControls();
    focusBibField(1, 0);
  });
}

bool TDifferentialShortForm::closeScreen() {
  // The timers stop first, so no tick reaches the core after its FormClose. The window may be
  // shown again, and FormShow restarts them.
  DakTimer->stop();
  DifferentialTimer->stop();
  Guarded(5, [] { DifferentialShort.FormClose(); });
  return true;
}

void TDifferentialShortForm::DifferentialTimerTimer() {
  Guarded(6, [this] {
    DifferentialShort.DifferentialTimerTimer();
    SyncControls();
  });
}

void TDifferentialShortForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TDifferentialShortForm::FormResize() {
  Guarded(7, [this] {
    // The design size is 800 by 550. At 1000 by 650, e is 100 and down is 100: a control in the
    // upper part moves 100 right to stay centred, and one at y 460 or below moves 100 down. In a
    // window smaller than the design both values are negative.
    const int e = (width() - 800) / 2;
    const int down = height() - 550;
    // Distance from the right edge of the controls that stay with it.
    const QHash<QWidget*, int> fromRight = {{CloseButton, 93},      {TimingLogButton, 187}, {NotesButton, 263},
                                            {DakSendCheckBox, 255}, {DakControlButton, 136}};
    for (auto it = designPos_.cbegin(); it != designPos_.cend(); ++it) {
      QWidget* w = it.key();
      const QPoint p = it.value();
      // These two are stretched as well as moved, so they get their geometry after the loop.
      if (w == FinishedGrid || w == StatusBar) continue;
      const bool bottom = p.y() >= 460;
      // The distance from the right edge wins over the other rules: at width 1000 CloseButton
      // lands at 1000 - 93 = 907. Other bottom controls keep their x, and the rest shift by e.
      const int x = fromRight.contains(w) ? width() - fromRight.value(w) : bottom ? p.x() : p.x() + e;
      w->move(x, p.y() + (bottom ? down : 0));
    }
    // The grid takes up the added height: 186 in the design, 286 when down is 100.
    FinishedGrid->setGeometry(0, designPos_.value(FinishedGrid).y(), width(), 186 + down);
    StatusBar->setGeometry(0, height() - StatusBar->height(), width(), StatusBar->height());
    // A window narrower than 100 would give a negative width, so it stops at 0.
    StatusPanel[0]->setFixedWidth(std::max(0, width() - 100));
    StatusPanel[1]->setFixedWidth(100);
    const auto widths = TDifferentialShort::LayoutColWidths(width());
    for (int c = 0; c < kDiffGridColumns; ++c) FinishedGrid->setColumnWidth(c, widths[size_t(c)]);
  });
}

void TDifferentialShortForm::SyncControls() {
  const TDifferentialShort& d = DifferentialShort;
  for (int32_t lane = 1; lane <= 2; ++lane) {
    const size_t l = size_t(lane);
    SetText(BibLabel[lane], d.BibLabel[l]);
    SetText(CompLabel[lane], d.CompLabel[l]);
    SetText(TimeLabel[lane], d.TimeLabel[l]);
    SetText(DakLabel[lane], d.DakLabel[l]);
    for (int level = 1; level <= 2; ++level) SetText(CompNextLabel[lane][level], d.CompNextLabel[l][size_t(level)]);
    for (int level = 0; level <= 2; ++level) {
      QLineEdit* e = BibEdit[lane][level];
      // Setting a text moves the cursor to the end, so an equal text is left alone; otherwise each
      // timer tick would disturb someone typing.
      if (e->text() != d.BibEdit[l][size_t(level)]) e->setText(d.BibEdit[l][size_t(level)]);
      // Tab moves between the two fields of the pairing last entered.
      e->setFocusPolicy(level == d.TabLevel ? Qt::StrongFocus : Qt::ClickFocus);
    }
    DNFButton[lane]->setEnabled(d.DNFButtonEnabled[l]);
    DNFButton[lane]->setText(d.DNFButtonCaption[l]);
    FalseFinishButton[lane]->setEnabled(d.FalseFinishButtonEnabled[l]);
    LaneLabel[lane]->setStyleSheet(d.LaneRed[l] ? QStringLiteral("color: red;") : QStringLiteral("color: blue;"));
  }
  // A waiting level is shown or hidden as a whole: both fields, both names and its heading.
  for (QWidget* w : {static_cast<QWidget*>(BibEdit[1][1]), static_cast<QWidget*>(BibEdit[2][1]),
                     static_cast<QWidget*>(CompNextLabel[1][1]), static_cast<QWidget*>(CompNextLabel[2][1]),
                     static_cast<QWidget*>(Next1Label)})
    w->setVisible(d.Next1Visible);
  for (QWidget* w : {static_cast<QWidget*>(BibEdit[1][2]), static_cast<QWidget*>(BibEdit[2][2]),
                     static_cast<QWidget*>(CompNextLabel[1][2]), static_cast<QWidget*>(CompNextLabel[2][2]),
                     static_cast<QWidget*>(Next2Label)})
    w->setVisible(d.Next2Visible);
  ReadyLabel->setVisible(d.ReadyVisible);
  PressEnterLabel->setVisible(d.PressEnterVisible);
  SetText(StatusPanel[1], d.StatusBarPanel2);
}

void TDifferentialShortForm::focusBibField(int32_t lane, int32_t level) {
  // The core calls this through a hook and bibKey with a computed level, so the range is checked
  // before the array is indexed.
  if (lane < 1 || lane > 2 || level < 0 || level > 2) return;
  QLineEdit* e = BibEdit[lane][level];
  // A waiting level that is hidden does not take the focus.
  if (e->isVisible()) e->setFocus();
}

// Returns true when the key has been dealt with and the field must not see it. False lets the line
// edit handle it as usual.
bool TDifferentialShortForm::bibKey(int32_t lane, int32_t level, QKeyEvent* key) {
  TDifferentialShort& d = DifferentialShort;
  if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
    // The waiting rows are refreshed and synced before the focus moves, because focusBibField
    // refuses a field that is still hidden.
    d.UpdateNextRows();
    SyncControls();
    // Up goes to the higher level: from 0 to 1, then to 2. Up from 2 gives 3, which moves nothing,
    // though the key is still swallowed.
    const int target = key->key() == Qt::Key_Up ? level + 1 : level - 1;
    if (target >= 0 && target <= 2) focusBibField(lane, target);
    return true;
  }
  QString text = key->text();
  // Both Enter keys become the same single character, so the core has one case to handle.
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) text = QStringLiteral("\r");
  // Keys that give no single character, such as Left or Home, stay with the field.
  if (text.size() != 1) return false;
  const QChar typed = text[0];
  // The core answers with the character to enter. A null means it is used up, a different one is
  // inserted in place of the typed one, and the same one goes on to the field.
  const QChar taken = d.BibEditKeyPress(lane, level, typed);
  SyncControls();
  if (taken.isNull()) return true;
  if (taken != typed) {
    BibEdit[lane][level]->insert(QString(taken));
    return true;
  }
  return false;
}

bool TDifferentialShortForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DisplayTimeCombo && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    return true;
  if (watched == ui->DifferentialHelpLabel && event->type() == QEvent::MouseButtonRelease) {
    ShowDifferentialHelp(this);
    return true;
  }
  for (int32_t lane = 1; lane <= 2; ++lane)
    for (int32_t level = 0; level <= 2; ++level) {
      if (watched != BibEdit[lane][level]) continue;
      // Stays false for focus events, which the field still needs for itself, and also when the
      // handler throws before it returns.
      bool swallowed = false;
      Guarded(8, [&] {
        if (event->type() == QEvent::KeyPress)
          swallowed = bibKey(lane, level, static_cast<QKeyEvent*>(event));
        else if (event->type() == QEvent::FocusIn)
          DifferentialShort.BibEditEnter(lane, level);
        else if (event->type() == QEvent::FocusOut && !DifferentialShort.BusyWorking)
          DifferentialShort.BibEditExit(lane, level);
        else
          return;
        SyncControls();
      });
      return swallowed;
    }
  return QDialog::eventFilter(watched, event);
}

void RegisterDifferentialShortWindow(QWidget* parent) {
  // The pointer turns null if the parent is deleted before the first Show, which then falls back
  // to the program's main window.
  QPointer<QWidget> owner(parent);
  TimingScreenWindow w;
  w.Show = [owner] {
    if (DifferentialShortForm == nullptr)
      DifferentialShortForm = new TDifferentialShortForm(owner ? owner.data() : ProgramMainWindow());
    DifferentialShortForm->show();
  };
  // The window may not have been opened yet, and asking about it or restoring it must not create
  // it.
  w.Minimized = [] { return DifferentialShortForm != nullptr && DifferentialShortForm->isMinimized(); };
  w.Restore = [] {
    if (DifferentialShortForm != nullptr) DifferentialShortForm->showNormal();
  };
  RegisterTimingScreenWindow(TimingScreen::DifferentialShort, std::move(w));
}
