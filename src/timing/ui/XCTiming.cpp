/*
 * Shows the global XCTiming core in a modeless window. Clicks, typed bibs, keys and Timer1 go to
 * the core, and SyncControls then copies its button states, labels and status texts into the
 * widgets, while the grids read the core's models directly. The core reaches back through the
 * TimersRunning and counts-text hooks, which the constructor installs and the destructor clears.
 * RegisterXCTimingWindow gives the screen registry the means to show, test and restore the window,
 * and a close passes through closeScreen, where the core may refuse it.
 */
#include "timing/ui/XCTiming.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include "core/ErrorLog.h"
#include "core/ui/Notes.h"
#include "devices/ui/TimingLogForm.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/ProgramWindowHooks.h"
#include "core/TimingScreens.h"
#include "ui_XCTiming.h"

TXCTimingForm* XCTimingForm = nullptr;
// Only ShowTimingLog gets a default here. The code below tests the hooks before calling them,
// since an empty one would throw.
XCTimingWindowHooksType XCTimingWindowHooks = [] {
  XCTimingWindowHooksType h;
  h.ShowTimingLog = [] {
    if (TimingLogForm != nullptr) TimingLogForm->show();
  };
  return h;
}();

namespace {
const QString kUnit = QStringLiteral("XCTimingForm");

void Guarded(int location, const std::function<void()>& f) { RunLogged(kUnit, location, f); }

// Sets widths from column 0 onward; columns past the end of the list keep the width they have.
void SetWidths(QTableView* view, std::initializer_list<int> widths) {
  int c = 0;
  for (int w : widths) view->setColumnWidth(c++, w);
}

// Serves the start and the finish line alike. The parameters are all plain button pointers, so the
// compiler cannot catch two swapped arguments: keep the order in step with the calls in
// SyncControls.
void SetLineButtons(const TXCTiming::LineButtons& b, QPushButton* top, QPushButton* bottom, QPushButton* undo,
                    QPushButton* dup, QPushButton* dupPlus, QPushButton* insert, QPushButton* falseButton) {
  top->setEnabled(b.RemoveTop);
  bottom->setEnabled(b.RemoveBottom);
  undo->setEnabled(b.Undo);
  dup->setEnabled(b.Dup);
  dupPlus->setEnabled(b.DupPlus);
  insert->setEnabled(b.InsertBottom);
  falseButton->setEnabled(b.False);
}

// Bold and enabled change together, so the label of the line in use stands out from the greyed
// one.
void SetLabelActive(QLabel* label, bool active) {
  QFont f = label->font();
  f.setBold(active);
  label->setFont(f);
  label->setEnabled(active);
}

// A queue view keeps the entry matched next in sight.
void FollowBottom(QTableView* view, const TextGrid& grid) {
  // RowCount includes the fixed rows, but view rows do not: 11 rows with 1 fixed make row 9 the
  // last. A grid with nothing but fixed rows gives -1 and is left alone.
  const int row = grid.RowCount() - 1 - grid.FixedRows();
  if (row < 0) return;
  const QModelIndex at = grid.index(row, 1);
  // The current cell is set only when the row changes, while scrollTo runs on each call and brings
  // the row back after the user has scrolled away.
  if (view->currentIndex().row() != row) view->setCurrentIndex(at);
  view->scrollTo(at);
}
}  // namespace

TXCTimingForm::TXCTimingForm(QWidget* parent)
    : TTimingScreenDialog(parent, Qt::Window), ui(std::make_unique<Ui::TXCTimingForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  setModal(false);
  TXCTiming& xc = XCTiming;

  // These pointers are shortcuts to the designer's widgets, which the window's widget tree owns;
  // the form must not delete them.
  StartGroup = ui->StartGroup;
  FinishGroup = ui->FinishGroup;
  StartQueueGrid = ui->StartQueueGrid;
  FinishQueueGrid = ui->FinishQueueGrid;
  StartDoneGrid = ui->StartDoneGrid;
  FinishDoneGrid = ui->FinishDoneGrid;
  LeadersGrid = ui->LeadersGrid;
  StartBibEdit = ui->StartBibEdit;
  FinishBibEdit = ui->FinishBibEdit;
  StartBibLabel = ui->StartBibLabel;
  FinishBibLabel = ui->FinishBibLabel;
  StartRemoveTop = ui->StartRemoveTop;
  StartRemoveBottom = ui->StartRemoveBottom;
  UndoStartButton = ui->UndoStartButton;
  StartDupButton = ui->StartDupButton;
  StartDupPlusButton = ui->StartDupPlusButton;
  StartInsertBottomButton = ui->StartInsertBottomButton;
  FalseStartButton = ui->FalseStartButton;
  PracticeStartButton = ui->PracticeStartButton;
  FinishRemoveTop = ui->FinishRemoveTop;
  FinishRemoveBottom = ui->FinishRemoveBottom;
  UndoFinishButton = ui->UndoFinishButton;
  FinishDupButton = ui->FinishDupButton;
  FinishDupPlusButton = ui->FinishDupPlusButton;
  FinishInsertBottomButton = ui->FinishInsertBottomButton;
  FalseFinishButton = ui->FalseFinishButton;
  PracticeFinishButton = ui->PracticeFinishButton;
  CanoeSlalomPanel = ui->CanoeSlalomPanel;
  CanoeSlalomBibLabel = ui->CanoeSlalomBibLabel;
  CanoeSlalomPenaltyLabel = ui->CanoeSlalomPenaltyLabel;
  CanoeSlalomPlus2Button = ui->CanoeSlalomPlus2Button;
  CanoeSlalomPlus50Button = ui->CanoeSlalomPlus50Button;
  CanoeSlalomMinus2Button = ui->CanoeSlalomMinus2Button;
  CanoeSlalomMinus50Button = ui->CanoeSlalomMinus50Button;
  LoadAllButton = ui->LoadAllButton;
  TimingLobButton = ui->TimingLobButton;
  CustomReportButton = ui->CustomReportButton;
  NotesButton = ui->NotesButton;
  CloseButton = ui->CloseButton;
  Memo1 = ui->Memo1;
  SBCountCheckBox = ui->SBCountCheckBox;
  SBStopOnIntermediateCheckBox = ui->SBStopOnIntermediateCheckBox;
  CustomSBRadio = ui->CustomSBRadio;
  CustomSBRadio0 = ui->CustomSBRadio0;
  CustomSBRadio1 = ui->CustomSBRadio1;
  LeadersGroup = ui->LeadersGroup;
  ClassCombo = ui->ClassCombo;
  StatusBar = ui->StatusBar;
  StatusPanel[0] = ui->StatusPanel0;
  StatusPanel[1] = ui->StatusPanel1;
  StatusPanel[2] = ui->StatusPanel2;
  // The numbers are stretch factors: the panels share spare width as 4 to 5 to 1.
  StatusBar->addWidget(StatusPanel[0], 4);
  StatusBar->addWidget(StatusPanel[1], 5);
  StatusBar->addWidget(StatusPanel[2], 1);

  // setModel does not take ownership. The grids stay in the core and keep their contents when the
  // window is destroyed.
  StartQueueGrid->setModel(&xc.StartQueueGrid);
  FinishQueueGrid->setModel(&xc.FinishQueueGrid);
  StartDoneGrid->setModel(&xc.StartDoneGrid);
  FinishDoneGrid->setModel(&xc.FinishDoneGrid);
  LeadersGrid->setModel(&xc.LeadersGrid);
  for (QTableView* v : {StartQueueGrid, FinishQueueGrid, StartDoneGrid, FinishDoneGrid, LeadersGrid}) {
    ApplyGridDesign(v, 8, 16);
    v->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  // Every column in sight: the widths add up to less than the grid.
  SetWidths(StartQueueGrid, {50, 86, 180, 50, 100});
  SetWidths(StartDoneGrid, {44, 86, 176, 60, 100});
  SetWidths(FinishDoneGrid, {44, 86, 176, 60, 100});
  SetWidths(LeadersGrid, {40, 86, 170, 54, 100});
  // The finish queue changes its columns with what it holds.
  auto finishWidths = [this] { SetWidths(FinishQueueGrid, {50, 86, 64, 150, 50, 60}); };
  // A reset may bring other columns, so the widths are applied again after each one; the direct
  // call below covers the columns already there.
  connect(&xc.FinishQueueGrid, &QAbstractItemModel::modelReset, this, finishWidths);
  finishWidths();

  CustomReportPopup = new QMenu(this);
  CustomReportPopup->setObjectName(QStringLiteral("CustomReportPopup"));

  // Both timers are created stopped. They start when the core calls TimersRunning, Timer1 then
  // firing five times a second and Timer2 every two seconds.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(200);
  Timer2 = new QTimer(this);
  Timer2->setObjectName(QStringLiteral("Timer2"));
  Timer2->setInterval(2000);
  connect(Timer1, &QTimer::timeout, this, &TXCTimingForm::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &TXCTimingForm::Timer2Timer);
  // The hook captures this form, so it has to be cleared before the form is gone. Starting a timer
  // that already runs restarts its interval.
  XCTimingHooks.TimersRunning = [this](bool on) {
    for (QTimer* t : {Timer1, Timer2}) {
      if (on)
        t->start();
      else
        t->stop();
    }
  };
  // SetCompCountsText decides whether the panel changes; on false the old text stays.
  XCTimingCountsTextHook = [this](const QString& text) {
    if (XCTiming.SetCompCountsText(text)) StatusPanel[1]->setText(text);
  };

  // Wires a button to a core action. SyncControls is outside Guarded, so the controls show the
  // core's real state even after an action has thrown. The lambda holds f by value, because the
  // argument is gone once act returns.
  auto act = [this](QPushButton* b, const std::function<void()>& f) {
    connect(b, &QPushButton::clicked, this, [this, f] {
      Guarded(1, f);
      SyncControls();
    });
  };
  act(StartRemoveTop, [] { XCTiming.StartRemoveTopClick(); });
  act(StartRemoveBottom, [] { XCTiming.StartRemoveBottomClick(); });
  act(UndoStartButton, [] { XCTiming.UndoStartButtonClick(); });
  act(StartDupButton, [] { XCTiming.StartDupButtonClick(); });
  act(StartDupPlusButton, [] { XCTiming.StartDupPlusButtonClick(); });
  act(StartInsertBottomButton, [] { XCTiming.StartInsertBottomButtonClick(); });
  act(FalseStartButton, [] { XCTiming.FalseStartButtonClick(); });
  act(PracticeStartButton, [] { XCTiming.PracticeStartButtonClick(); });
  act(FinishRemoveTop, [] { XCTiming.FinishRemoveTopClick(); });
  act(FinishRemoveBottom, [] { XCTiming.FinishRemoveBottomClick(); });
  act(UndoFinishButton, [] { XCTiming.UndoFinishButtonClick(); });
  act(FinishDupButton, [] { XCTiming.FinishDupButtonClick(); });
  act(FinishDupPlusButton, [] { XCTiming.FinishDupPlusButtonClick(); });
  act(FinishInsertBottomButton, [] { XCTiming.FinishInsertBottomButtonClick(); });
  act(FalseFinishButton, [] { XCTiming.FalseFinishButtonClick(); });
  act(PracticeFinishButton, [] { XCTiming.PracticeFinishButtonClick(); });
  act(LoadAllButton, [] { XCTiming.LoadAllButtonClick(); });
  // One core method handles both directions: the plus button passes 50 and the minus button -50.
  const std::pair<QPushButton*, int32_t> penalties[] = {{CanoeSlalomPlus2Button, 2},
                                                        {CanoeSlalomPlus50Button, 50},
                                                        {CanoeSlalomMinus2Button, -2},
                                                        {CanoeSlalomMinus50Button, -50}};
  for (const auto& [button, seconds] : penalties)
    act(button, [this, s = seconds] {
      XCTiming.AdjustXcPenalty(s);
      // The core's label texts have to be rebuilt first, because SyncControls only copies them.
      XCTiming.RefreshCanoeSlalomLabels();
      // Puts the cursor back where the next finish bib is typed, so a penalty click does not
      // interrupt the typing.
      FinishBibEdit->setFocus();
    });
  act(TimingLobButton, [] {
    if (XCTimingWindowHooks.ShowTimingLog) XCTimingWindowHooks.ShowTimingLog();
  });
  act(NotesButton, [] {
    if (NotesForm != nullptr) NotesForm->show();
  });
  connect(CustomReportButton, &QPushButton::clicked, this, &TXCTimingForm::CustomReportButtonClick);
  // close runs through the base class's closeEvent and reject, so closeScreen can still keep the
  // window open.
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);

  // A bib typed at a line: the edit is emptied before the bib is handled,
  // so a warning that takes the focus away cannot hand the same bib in again.
  auto bibEdit = [this](QLineEdit* edit, bool start) {
    // editingFinished comes on Return and again when the focus leaves. The empty test ignores the
    // second signal and also a mere tab through the edit.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, start] {
      const QString text = edit->text();
      if (text.isEmpty()) return;
      edit->clear();
      Guarded(2, [&] {
        if (start)
          XCTiming.StartBibEditExit(text);
        else
          XCTiming.FinishBibEditExit(text);
      });
      SyncControls();
    });
    edit->installEventFilter(this);
  };
  bibEdit(StartBibEdit, true);
  bibEdit(FinishBibEdit, false);

  // The flag is stored before the clock is restarted, so the restart already sees the new value.
  connect(SBCountCheckBox, &QCheckBox::toggled, this, [](bool on) {
    XCTiming.SBCountCheckBox = on;
    XCTiming.RestartXcRunningClock();
  });
  connect(SBStopOnIntermediateCheckBox, &QCheckBox::toggled, this,
          [](bool on) { XCTiming.SBStopOnIntermediateCheckBox = on; });
  // Switching the choice toggles both buttons, one off and one on; testing on passes just the
  // newly chosen one to the core.
  connect(CustomSBRadio0, &QRadioButton::toggled, this, [](bool on) {
    if (on) XCTiming.CustomSBRadioClick(0);
  });
  connect(CustomSBRadio1, &QRadioButton::toggled, this, [](bool on) {
    if (on) XCTiming.CustomSBRadioClick(1);
  });
  // This signal also fires when code changes the list, which is why fillClassCombo blocks it while
  // refilling.
  connect(ClassCombo, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    Guarded(3, [&] { XCTiming.ClassComboChange(text); });
    SyncControls();
  });

  // The column given to EditXcCompetitor is fixed per grid, 1 for the two queues and 0 for the
  // others, whichever cell was double-clicked.
  const struct {
    QTableView* view;
    TextGrid* grid;
    int column;
  } editable[] = {{LeadersGrid, &xc.LeadersGrid, 0},       {StartQueueGrid, &xc.StartQueueGrid, 1},
                  {FinishQueueGrid, &xc.FinishQueueGrid, 1}, {StartDoneGrid, &xc.StartDoneGrid, 0},
                  {FinishDoneGrid, &xc.FinishDoneGrid, 0}};
  for (const auto& e : editable) {
    connect(e.view, &QTableView::doubleClicked, this,
            [this, view = e.view, grid = e.grid, column = e.column](const QModelIndex& at) {
              doubleClicked(view, *grid, column, at);
            });
    // With the filter, keys pressed while a grid has the focus reach FormKeyDown before the view
    // uses them.
    e.view->installEventFilter(this);
  }
  // A widget with a tool tip gets the filter again in the loop below; Qt then moves it to the
  // front instead of calling it twice.
  for (QWidget* w : std::initializer_list<QWidget*>{SBCountCheckBox, ClassCombo}) w->installEventFilter(this);
  // The left panel of the status bar shows the hint of the control under the mouse.
  for (QWidget* w : findChildren<QWidget*>())
    if (!w->toolTip().isEmpty()) w->installEventFilter(this);

  SyncControls();
}

TXCTimingForm::~TXCTimingForm() {
  // Both hooks captured this form, and a later call would use a deleted object.
  XCTimingHooks.TimersRunning = nullptr;
  XCTimingCountsTextHook = nullptr;
  if (XCTimingForm == this) XCTimingForm = nullptr;
}

void TXCTimingForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring the minimised window sends a spontaneous show. Running FormShow then would empty the
  // bib edits and start the core's screen again.
  if (!event->spontaneous()) FormShow();
}

void TXCTimingForm::FormShow() {
  Guarded(4, [this] {
    TXCTiming& xc = XCTiming;
    // The check boxes are copied before the core's FormShow, so it starts with the settings the
    // window displays.
    xc.SBCountCheckBox = SBCountCheckBox->isChecked();
    xc.SBStopOnIntermediateCheckBox = SBStopOnIntermediateCheckBox->isChecked();
    xc.FormShow();
    // Comes after the core's FormShow, so the list is built from the class items as that call
    // leaves them.
    fillClassCombo();
    StartBibEdit->clear();
    FinishBibEdit->clear();
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    // Centres the window on its monitor's free area: an area of 1920 by 1040 and a window of 800
    // by 600 give (560, 220).
    if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());
    StartBibEdit->setFocus();
    SyncControls();
  });
}

void TXCTimingForm::fillClassCombo() {
  // Copied before the refill, so the class chosen earlier can be looked up in the new list.
  const QString keep = XCTiming.ClassComboText;
  {
    // Blocked because clearing and refilling pass through other texts, and each would reach
    // ClassComboChange as if the user had chosen it.
    const QSignalBlocker quiet(ClassCombo);
    ClassCombo->clear();
    ClassCombo->addItems(XCTiming.ClassComboItems);
    const int at = ClassCombo->findText(keep);
    // A class no longer in the list falls back to the first entry. With an empty list nothing
    // becomes current and the text is empty.
    ClassCombo->setCurrentIndex(at >= 0 ? at : 0);
  }
  // Written back by hand, since the blocked signal did not tell the core about a changed choice.
  XCTiming.ClassComboText = ClassCombo->currentText();
}

// The core is asked first; a refusal returns before anything is stopped, so timing goes on.
// Because close starts as true, a query that throws does not keep the window open.
bool TXCTimingForm::closeScreen() {
  bool close = true;
  Guarded(5, [&] { close = XCTiming.FormCloseQuery(); });
  if (!close) return false;
  Guarded(6, [] { XCTiming.FormClose(); });
  // Outside Guarded, so the timers stop even when the core's FormClose throws.
  Timer1->stop();
  Timer2->stop();
  SyncControls();
  return true;
}

// The regular refresh: changes the core makes without a click show up at the next tick. If the
// tick throws, that refresh is skipped.
void TXCTimingForm::Timer1Timer() {
  Guarded(7, [this] {
    XCTiming.Timer1Timer();
    SyncControls();
  });
}

// Does not refresh the controls itself; while Timer1 runs, its next tick does so within about 200
// milliseconds.
void TXCTimingForm::Timer2Timer() {
  Guarded(8, [] { XCTiming.Timer2Timer(); });
}

// The menu is rebuilt on each click, so it offers the reports that exist at that moment.
void TXCTimingForm::CustomReportButtonClick() {
  Guarded(9, [this] {
    CustomReportPopup->clear();
    QMenu* print = CustomReportPopup->addMenu(QStringLiteral("&Print"));
    CustomReportPopup->addSeparator();
    // The action fires after this method has returned and its Guarded is over, so the lambda needs
    // one of its own.
    connect(CustomReportPopup->addAction(QStringLiteral("New")), &QAction::triggered, this, [] {
      Guarded(12, [] {
        if (XCTimingWindowHooks.NewCustomReport) XCTimingWindowHooks.NewCustomReport();
      });
    });
    QMenu* edit = CustomReportPopup->addMenu(QStringLiteral("Edit"));
    // Without the hook both submenus stay empty, and the loop below gives each a disabled line in
    // place of a blank menu.
    if (XCTimingWindowHooks.PopulateCustomReportMenus) XCTimingWindowHooks.PopulateCustomReportMenus(print, edit);
    for (QMenu* m : {print, edit})
      if (m->isEmpty()) m->addAction(QStringLiteral("none found (use 'New')"))->setEnabled(false);
    // popup returns at once, without waiting for a choice. The menu opens at the button's top
    // right corner.
    CustomReportPopup->popup(CustomReportButton->mapToGlobal(QPoint(CustomReportButton->width(), 0)));
  });
}

void TXCTimingForm::doubleClicked(QTableView* view, TextGrid& grid, int column, const QModelIndex& at) {
  Guarded(10, [&] {
    if (!at.isValid()) return;
    // The view's rows leave out the fixed ones, but Select counts them: view row 4 with one fixed
    // row is grid row 5.
    grid.Select(at.column(), at.row() + grid.FixedRows());
    XCTiming.EditXcCompetitor(grid, column);
    view->setFocus();
    SyncControls();
  });
}

// Tells whether the core used the key. If the core throws, the answer stays false and the key goes
// on to the widget.
bool TXCTimingForm::FormKeyDown(int key) {
  bool taken = false;
  Guarded(11, [&] { taken = XCTiming.KeyDown(key); });
  if (taken) SyncControls();
  return taken;
}

bool TXCTimingForm::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  switch (event->type()) {
    // The core sees a key before the focused widget, the bib edits included, and one it takes goes
    // no further. In the class list keys that carry text are dropped too, while arrow keys have
    // none and still move through it.
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (FormKeyDown(key->key())) return true;
      // The class is chosen from the list only: typing does not pick one.
      if (watched == ClassCombo && !key->text().isEmpty()) return true;
      break;
    }
    // Entering a bib edit tells the core which line is in use, and the sync then marks its label.
    // The event is not consumed, so the edit still gets its cursor.
    case QEvent::FocusIn:
      if (watched == StartBibEdit || watched == FinishBibEdit) {
        if (watched == StartBibEdit)
          XCTiming.StartBibEditEnter();
        else
          XCTiming.FinishBibEditEnter();
        SyncControls();
      }
      break;
    case QEvent::Enter:
      if (w != nullptr && !w->toolTip().isEmpty()) StatusPanel[0]->setText(w->toolTip());
      break;
    case QEvent::Leave:
      if (w != nullptr && !w->toolTip().isEmpty()) StatusPanel[0]->clear();
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// Runs after actions and on each Timer1 tick, so it must stay cheap: most texts are compared first
// and set only when they differ.
void TXCTimingForm::SyncControls() {
  const TXCTiming& xc = XCTiming;
  PracticeStartButton->setVisible(xc.PracticeMode);
  PracticeFinishButton->setVisible(xc.PracticeMode);
  SetLineButtons(xc.StartButtons, StartRemoveTop, StartRemoveBottom, UndoStartButton, StartDupButton,
                 StartDupPlusButton, StartInsertBottomButton, FalseStartButton);
  SetLineButtons(xc.FinishButtons, FinishRemoveTop, FinishRemoveBottom, UndoFinishButton, FinishDupButton,
                 FinishDupPlusButton, FinishInsertBottomButton, FalseFinishButton);
  CanoeSlalomPanel->setVisible(xc.CanoeSlalomPanelVisible);
  if (CanoeSlalomBibLabel->text() != xc.CanoeSlalomBibLabel) CanoeSlalomBibLabel->setText(xc.CanoeSlalomBibLabel);
  if (CanoeSlalomPenaltyLabel->text() != xc.CanoeSlalomPenaltyLabel)
    CanoeSlalomPenaltyLabel->setText(xc.CanoeSlalomPenaltyLabel);
  // When the core marks neither line, the labels keep their look, so the line used last stays
  // highlighted.
  if (xc.StartBibLabelActive || xc.FinishBibLabelActive) {
    SetLabelActive(StartBibLabel, xc.StartBibLabelActive);
    SetLabelActive(FinishBibLabel, xc.FinishBibLabelActive);
  }
  // An empty text means no change here: the panel keeps what it shows, for example counts written
  // by the hook.
  if (!xc.StatusBarPanel1.isEmpty() && StatusPanel[1]->text() != xc.StatusBarPanel1)
    StatusPanel[1]->setText(xc.StatusBarPanel1);
  if (StatusPanel[2]->text() != xc.StatusBarPanel2) StatusPanel[2]->setText(xc.StatusBarPanel2);
  FollowBottom(StartQueueGrid, xc.StartQueueGrid);
  FollowBottom(FinishQueueGrid, xc.FinishQueueGrid);
}

void ShowXCTimingWindow(QWidget* parent) {
  if (XCTimingForm == nullptr) XCTimingForm = new TXCTimingForm(parent != nullptr ? parent : ProgramMainWindow());
  // Set before show, because showing the window runs the core's FormShow. If the window is already
  // visible, show does nothing and FormShow does not run again.
  XCTiming.RunNumber = 1;
  XCTimingForm->show();
}

void RegisterXCTimingWindow(QWidget* parent) {
  // The registered lambda outlives this call. QPointer turns null if the parent is deleted, and
  // ShowXCTimingWindow then uses the main window.
  QPointer<QWidget> owner(parent);
  TimingScreenWindow w;
  w.Show = [owner] { ShowXCTimingWindow(owner.data()); };
  // The form is looked up on each call, as it may not exist yet or may be gone; a missing form
  // counts as not minimised.
  w.Minimized = [] { return XCTimingForm != nullptr && XCTimingForm->isMinimized(); };
  w.Restore = [] {
    if (XCTimingForm != nullptr) XCTimingForm->showNormal();
  };
  RegisterTimingScreenWindow(TimingScreen::XCTiming, std::move(w));
}

void XCTiming1Click(QWidget* parent) {
  try {
    // Registration comes first, so the registry already has this window's functions when the
    // screen is opened.
    RegisterXCTimingWindow(parent);
    OpenTimingScreen(TimingScreen::XCTiming);
  } catch (...) {
    LogCurrentException(kUnit, 12);
  }
}
