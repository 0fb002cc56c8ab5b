/*
 * Puts a modal dialog, with a second one for choosing the run, in front of the global TODFix core,
 * whose fields and grid model are what the controls show. A user action goes to a core method
 * inside Guarded, and SyncControls then copies the core's state back into the widgets. ShowTODFix
 * sets Who before exec, because the show event runs FormShow, which hands Who to the core.
 * Accepting and rejecting both end in done, which lets the core close once per showing.
 */
#include "timing/ui/TODFix.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "platform/ui/DesignFont.h"
#include "timing/TODFix.h"
#include "ui_TODFix.h"
#include "ui_TODFixSelectRun.h"

TTODFixForm* TODFixForm = nullptr;
// The active window is looked up when the hook is called, not when this initialiser runs at
// program start.
TODFixHooksType TODFixHooks = [] {
  TODFixHooksType h;
  h.TODFixButtonClick = [](int32_t who) { ShowTODFix(who, QApplication::activeWindow()); };
  return h;
}();

namespace {
const QString kUnit = QStringLiteral("TODFixForm");
constexpr int kRowHeight = 18;

// Keeps exceptions from leaving a slot or event handler into Qt's event loop; location tells the
// log where it happened. The rest of f is skipped after a throw, but code after the Guarded call
// still runs.
void Guarded(int location, const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    LogCurrentException(kUnit, location);
  }
}

// ButtonFace leaves the switch and takes the application palette's button colour, so it follows
// the desktop theme instead of a fixed RGB value.
QColor PanelColorOf(TODPanelColor c) {
  switch (c) {
    case TODPanelColor::Aqua: return QColor(0, 255, 255);
    case TODPanelColor::MoneyGreen: return QColor(0xC0, 0xDC, 0xC0);
    case TODPanelColor::ButtonFace: break;
  }
  return QApplication::palette().color(QPalette::Button);
}
}  // namespace

// ---------------------------------------------------------------- run choice

TTODFixSelectRunForm::TTODFixSelectRunForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TTODFixSelectRunForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Panel1 = ui->Panel1;
  RunRadio = ui->RunRadio;
  group_ = new QButtonGroup(this);
  connect(group_, &QButtonGroup::idClicked, this, &TTODFixSelectRunForm::RunRadioClick);
}

TTODFixSelectRunForm::~TTODFixSelectRunForm() = default;

// The ids are the positions given in FormShow, so the result is an index into the list of run
// choices.
int32_t TTODFixSelectRunForm::ItemIndex() const { return group_->checkedId(); }

void TTODFixSelectRunForm::FormShow() {
  // buttons() returns a copy of the list, so removing inside the loop is fine. Deleting a button
  // also takes it out of RunRadio's layout, whose count the fix dialog tests.
  for (QAbstractButton* b : group_->buttons()) {
    group_->removeButton(b);
    delete b;
  }
  Panel1->clear();
  const QStringList items = TODFixRunChoices(Who, TODFix.FixComp);
  if (items.isEmpty()) return;
  // Each choice adds 22 pixels to a base of 66, so three runs give a height of 132.
  setFixedHeight(22 * int(items.size()) + 66);
  Panel1->setText(FormatCompName(TODFix.FixComp));
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items.at(i), RunRadio);
    b->setFont(DesignFont(QStringLiteral("Courier New"), 8));
    RunRadio->layout()->addWidget(b);
    group_->addButton(b, i);
  }
}

// The first click on a run closes the dialog, so choosing and confirming are one step.
void TTODFixSelectRunForm::RunRadioClick(int) { accept(); }

// ---------------------------------------------------------------- the fix

TTODFixForm::TTODFixForm(QWidget* parent)
    : QDialog(parent, Qt::Tool), ui(std::make_unique<Ui::TTODFixForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  setFixedSize(496, 583);
  CompLabel = ui->CompLabel;
  RunLabel = ui->RunLabel;
  ChangeRunButton = ui->ChangeRunButton;
  StartLabel = ui->StartLabel;
  FinishLabel = ui->FinishLabel;
  ElapsedLabel = ui->ElapsedLabel;
  Up100Button = ui->Up100Button;
  Up10Button = ui->Up10Button;
  Up1Button = ui->Up1Button;
  Down1Button = ui->Down1Button;
  Down10Button = ui->Down10Button;
  Down100Button = ui->Down100Button;
  TODGrid = ui->TODGrid;
  PositionPanel = ui->PositionPanel;
  Panel1 = ui->Panel1;
  PLabel1 = ui->PLabel1;
  PLabel2 = ui->PLabel2;
  PLabel3 = ui->PLabel3;
  OKButton = ui->OKButton;
  SelectRunForm = new TTODFixSelectRunForm(this);

  // The view reads the core's own model, so cell contents are not copied in SyncControls.
  TODGrid->setModel(&TODFix.TODGrid);
  ApplyGridDesign(TODGrid, 8, kRowHeight);
  TODGrid->setColumnWidth(0, 70);
  TODGrid->setColumnWidth(1, 400);
  // Without tracking, moves arrive only while a mouse button is held, and hovering would not
  // select rows.
  TODGrid->setMouseTracking(true);
  // Mouse events go to the viewport and key events to the view itself, so both need the filter.
  TODGrid->viewport()->installEventFilter(this);
  TODGrid->installEventFilter(this);
  QPalette bar = PositionPanel->palette();
  bar.setColor(QPalette::Window, Qt::blue);
  PositionPanel->setPalette(bar);

  // FormShow runs inside the show event, before exec has started its loop. The timer puts reject
  // off until that loop is running.
  Timer1 = new QTimer(this);
  Timer1->setInterval(1);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, [this] { reject(); });

  const std::pair<QPushButton*, int32_t> moves[] = {{Up100Button, -100}, {Up10Button, -10}, {Up1Button, -1},
                                                    {Down1Button, 1},    {Down10Button, 10}, {Down100Button, 100}};
  for (const auto& [button, delta] : moves) {
    // A plain copy, because C++17 does not let a lambda capture a structured binding.
    const int32_t d = delta;
    connect(button, &QPushButton::clicked, this, [this, d] {
      Guarded(1, [d] { TODFix.MoveLogStart(d); });
      SyncControls();
    });
  }
  connect(ChangeRunButton, &QPushButton::clicked, this, [this] {
    Guarded(2, [] { TODFix.ChangeRunButtonClick(); });
    SyncControls();
  });
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TTODFixForm::~TTODFixForm() {
  // The parent may delete the dialog; clearing the global makes the next ShowTODFix create a new
  // one.
  if (TODFixForm == this) TODFixForm = nullptr;
}

void TTODFixForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, such as a restore after minimising, and must
  // not start the fix over.
  if (!event->spontaneous()) FormShow();
}

void TTODFixForm::FormShow() {
  Guarded(3, [this] {
    Timer1->stop();
    closed_ = false;
    TODFix.Who = Who;
    // The core calls this when it needs a run. It gets -1 when there are no choices, and also when
    // the dialog is closed without one, since the new buttons start unchecked.
    TODFix.ChooseRun = [this]() -> int32_t {
      SelectRunForm->Who = Who;
      SelectRunForm->FormShow();
      if (SelectRunForm->RunRadio->layout()->count() == 0) return -1;
      SelectRunForm->exec();
      return SelectRunForm->ItemIndex();
    };
    const bool open = TODFix.FormShow();
    SyncControls();
    // Nothing to fix: the dialog closes itself as soon as it is up.
    if (!open) Timer1->start();
  });
}

void TTODFixForm::SyncControls() {
  const TTODFix& f = TODFix;
  CompLabel->setText(f.CompLabel);
  RunLabel->setText(f.RunLabel);
  StartLabel->setText(f.StartLabel);
  FinishLabel->setText(f.FinishLabel);
  ElapsedLabel->setText(f.ElapsedLabel);
  ChangeRunButton->setEnabled(f.ChangeRunButtonEnabled);
  for (QPushButton* b : {Up100Button, Up10Button, Up1Button}) b->setEnabled(f.UpEnabled);
  for (QPushButton* b : {Down1Button, Down10Button, Down100Button}) b->setEnabled(f.DownEnabled);
  // Scales the bar from the core's grid height to the widget's: 50 of 200 on a 400-pixel grid
  // gives 100. The lower bound of 1 prevents a division by zero.
  PositionPanel->resize(PositionPanel->width(), f.PositionBarHeight * TODGrid->height() / std::max(1, f.GridHeight));
  Panel1->setVisible(f.PanelVisible);
  if (f.PanelVisible) {
    PLabel1->setText(f.PLabel1);
    PLabel2->setText(f.PLabel2);
    PLabel3->setText(f.PLabel3);
    PLabel2->setVisible(!f.PLabel2.isEmpty());
    PLabel3->setVisible(!f.PLabel3.isEmpty());
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, PanelColorOf(f.PanelColor));
    Panel1->setPalette(p);
    const int row = f.SelectedRow;
    // A row takes 18 pixels plus a grid line, below a header of 18. Row 3 puts the panel 57 + 18 +
    // 2 = 77 pixels under the grid's top.
    Panel1->setGeometry(280, TODGrid->y() + (kRowHeight + 1) * row + kRowHeight + 2, Panel1->width(), f.PanelHeight);
    Panel1->raise();
  }
}

void TTODFixForm::GridMouseMove(int y) {
  Guarded(4, [&] {
    const int row = TODGrid->rowAt(y);
    // rowAt gives -1 below the last row. Moves within the selected row are dropped, so the core is
    // not called for each pixel.
    if (row < 0 || row == TODFix.SelectedRow) return;
    TODFix.HoverRow(row);
    // The current cell follows the mouse, so an arrow key pressed next starts from the hovered
    // row.
    TODGrid->setCurrentIndex(TODFix.TODGrid.index(row, 1));
    SyncControls();
  });
}

void TTODFixForm::GridMouseDown(int y) {
  Guarded(5, [&] {
    const int row = TODGrid->rowAt(y);
    if (row < 0) return;
    TODFix.SelectedRow = row;
    TODFix.ApplyRow(row);
    SyncControls();
  });
}

bool TTODFixForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TODGrid->viewport()) {
    if (event->type() == QEvent::MouseMove) GridMouseMove(int(static_cast<QMouseEvent*>(event)->position().y()));
    if (event->type() == QEvent::MouseButtonPress) GridMouseDown(int(static_cast<QMouseEvent*>(event)->position().y()));
  } else if (watched == TODGrid && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      const int row = TODGrid->currentIndex().isValid() ? TODGrid->currentIndex().row() : 0;
      // Arrow keys inside the grid stay with the view. Up on row 0, Down on the last row and the
      // page keys go to the core, and returning true keeps the view from handling them as well.
      const bool scrolls = (key == Qt::Key_Up && row == 0) || (key == Qt::Key_Down && row == kTODGridRows - 1) ||
                           key == Qt::Key_PageUp || key == Qt::Key_PageDown;
      if (scrolls) {
        Guarded(6, [&] { TODFix.GridKey(key, row); });
        SyncControls();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TTODFixForm::done(int result) {
  // OK, the close box or the self-closing timer: the fix goes back into
  // the race the same way (the core writes only a valid run).
  if (!closed_) {
    // Set before the core is called, so a second done, even one reached from inside FormClose,
    // does not close the core again.
    closed_ = true;
    Guarded(7, [] { TODFix.FormClose(); });
  }
  QDialog::done(result);
}

void ShowTODFix(int32_t who, QWidget* parent) {
  try {
    // The dialog is kept and reused, so parent matters only on the call that creates it.
    if (TODFixForm == nullptr) TODFixForm = new TTODFixForm(parent);
    TODFixForm->Who = who;
    TODFixForm->exec();
  } catch (...) {
    LogCurrentException(kUnit, 8);
  }
}
