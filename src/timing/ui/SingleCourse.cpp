/*
 * Puts the global SingleCourse state on a window and passes the user's input back to it. The grids
 * show the state's models directly, while SyncControls pulls over texts, visibility and enabled
 * flags, so it has to follow calls that change them. The constructor also installs hooks through
 * which the state controls the polling timer and opens pop-ups; the destructor removes them. One
 * timer polls every 200 ms, another ticks once a second. After a click in a grid, focus returns to
 * the start row, where the event filter builds the bib from key presses.
 */
#include "timing/ui/SingleCourse.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <numeric>
#include <vector>

#include "core/ErrorLog.h"
#include "core/FalseTimeLists.h"
#include "core/Lib.h"
#include "core/ui/Notes.h"
#include "devices/ui/Dak.h"
#include "devices/ui/TimingLogForm.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/ProgramWindowHooks.h"
#include "core/TimingScreens.h"
#include "timing/ui/EditIntervalMinTimes.h"
#include "timing/ui/IntervalPopUp.h"
#include "timing/ui/SetMinimumTime.h"
#include "timing/ui/SingleCourseAnnouncer.h"
#include "timing/ui/TODFix.h"
#include "timing/ui/TimingPopUp.h"
#include "ui_SingleCourse.h"

TSingleCourseForm* SingleCourseForm = nullptr;
// Filled during static initialisation, so the announcer's entries exist before any screen is
// built.
DisplayWindowHooksType DisplayWindowHooks = [] {
  DisplayWindowHooksType h;
  h.Announcer.Showing = SingleCourseAnnouncerShowing;
  h.Announcer.Toggle = ToggleSingleCourseAnnouncer;
  return h;
}();
// Presets the hooks for the log and Dak windows, which show a window only if it has been created.
// A button whose hook is empty does nothing.
SingleCourseWindowHooksType SingleCourseWindowHooks = [] {
  SingleCourseWindowHooksType h;
  h.ShowTimingLog = [] {
    if (TimingLogForm != nullptr) TimingLogForm->show();
  };
  h.ShowDakForm = [] {
    if (DakForm != nullptr) DakForm->show();
  };
  return h;
}();

namespace {
const QString kUnit = QStringLiteral("SingleCourseForm");

// Hands f to RunLogged under this unit's name; the number marks the place of the call, such as 3
// for the polling timer.
void Guarded(int location, const std::function<void()>& f) { RunLogged(kUnit, location, f); }

// A grid exactly as high as its rows (the heading row counts as one), so
// that no row hides behind the frame and no scroll bar shows.
int GridHeight(const QTableView* view, int rows, int rowHeight) { return 2 * view->frameWidth() + rows * rowHeight; }
}  // namespace

TSingleCourseForm::TSingleCourseForm(QWidget* parent)
    : TTimingScreenDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), ui(std::make_unique<Ui::TSingleCourseForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  setModal(false);
  TSingleCourse& sc = SingleCourse;

  StartGrid = ui->StartGrid;
  OnCourseGrid = ui->OnCourseGrid;
  FinishedGrid = ui->FinishedGrid;
  TrashGrid = ui->TrashGrid;
  LeadersGrid = ui->LeadersGrid;
  OnCourseGroupBox = ui->OnCourseGroupBox;
  TrashGroupBox = ui->TrashGroupBox;
  Panel1 = ui->Panel1;
  Panel2 = ui->Panel2;
  FinishedPanel = ui->FinishedPanel;
  CloseButton = ui->CloseButton;
  PracticeStartButton = ui->PracticeStartButton;
  PracticeFinishButton = ui->PracticeFinishButton;
  SpeedButton1 = ui->SpeedButton1;
  SpeedButton3 = ui->SpeedButton3;
  NotesButton = ui->NotesButton;
  LargeTextCheckBox = ui->LargeTextCheckBox;
  LargeTextLabel = ui->LargeTextLabel;
  MinMaxTimeButton = ui->MinMaxTimeButton;
  MinimumTimeLabel = ui->MinimumTimeLabel;
  MaximumTimeLabel = ui->MaximumTimeLabel;
  FalseStartButton = ui->FalseStartButton;
  FalseFinishButton = ui->FalseFinishButton;
  UndoFSButton = ui->UndoFSButton;
  UndoFFButton = ui->UndoFFButton;
  StartMessageLabel = ui->StartMessageLabel;
  Label1 = ui->Label1;
  PressEnterLabel = ui->PressEnterLabel;
  Label4 = ui->Label4;
  Label5 = ui->Label5;
  NumIntermediatesLabel = ui->NumIntermediatesLabel;
  IntermediatesMinTimesLabel1 = ui->IntermediatesMinTimesLabel1;
  IntermediatesMinTimesLabel2 = ui->IntermediatesMinTimesLabel2;
  IntermediatesMinTimesButton = ui->IntermediatesMinTimesButton;
  NetTimesPanel = ui->NetTimesPanel;
  RunRadio = ui->RunRadio;
  Timerlabel = ui->Timerlabel;
  RunRadio1 = ui->RunRadio1;
  RunRadio2 = ui->RunRadio2;
  DakControlButton = ui->DakControlButton;
  DakFreezeButton = ui->DakFreezeButton;
  LeadersToDakButton = ui->LeadersToDakButton;
  Run1ToDakRadio = ui->Run1ToDakRadio;
  TotalToDakRadio = ui->TotalToDakRadio;
  LeadersCheckBox = ui->LeadersCheckBox;
  DigitalSBButton = ui->DigitalSBButton;
  Results2RunsUnlimited = ui->Results2RunsUnlimited;
  ResultsUnlimitedButton = ui->ResultsUnlimitedButton;
  SKMessageButton = ui->SKMessageButton;
  StatusBar = ui->StatusBar;
  StatusPanel[0] = ui->StatusPanel0;
  StatusPanel[1] = ui->StatusPanel1;
  StatusPanel[2] = ui->StatusPanel2;
  // Equal stretch factors share the bar's width among the panels.
  for (QLabel* p : StatusPanel) StatusBar->addWidget(p, 1);

  // The views get the state's own grids, not copies, so SyncControls has no cell contents to carry
  // over.
  StartGrid->setModel(&sc.StartGrid);
  OnCourseGrid->setModel(&sc.OnCourseGrid);
  FinishedGrid->setModel(&sc.FinishedGrid);
  TrashGrid->setModel(&sc.TrashGrid);
  LeadersGrid->setModel(&sc.LeadersGrid);

  // The buttons and labels right of the grids keep their distance from the
  // right edge as the window grows.
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w != Panel1 && w != Panel2 && w != FinishedPanel && w != StatusBar) rightDistance_.insert(w, width() - w->x());
  // Measured against Panel1, not the window, because FormResize places each control by its
  // parent's width. A control at x = 640 in a parent 800 wide has distance 160 and moves to 840
  // when the parent is 1000 wide.
  rightDistance_.insert(TrashGroupBox, Panel1->width() - TrashGroupBox->x());

  // These functions capture the window, so the destructor has to clear them.
  FalseStartList.SetUndoButtonVisible = [this](bool v) { UndoFSButton->setVisible(v); };
  FalseFinishList.SetUndoButtonVisible = [this](bool v) { UndoFFButton->setVisible(v); };

  DigitalScoreboardPopup = new QMenu(this);
  DigitalScoreboardPopup->setObjectName(QStringLiteral("DigitalScoreboardPopup"));

  SingleCourseTimer = new QTimer(this);
  SingleCourseTimer->setInterval(200);
  SecondTimer = new QTimer(this);
  SecondTimer->setInterval(1000);
  connect(SingleCourseTimer, &QTimer::timeout, this, &TSingleCourseForm::SingleCourseTimerTimer);
  connect(SecondTimer, &QTimer::timeout, this, &TSingleCourseForm::SecondTimerTimer);
  // The polling timer is not started with the window: it runs only when this hook is called with
  // true.
  SingleCourseHooks.PollingTimerRunning = [this](bool on) {
    if (on)
      SingleCourseTimer->start();
    else
      SingleCourseTimer->stop();
  };
  // Pending events are handled inside this call, so timers and clicks can reach the state while
  // the caller is still in the middle of its step.
  SingleCourseHooks.ProcessMessages = [] { QCoreApplication::processEvents(); };
  SingleCourseHooks.ShowTimingPopUp = [this](const TimingPopUpSettings& s) { return ShowTimingPopUp(s, this); };
  SingleCourseHooks.ShowIntervalPopUp = [this](const IntervalPopUpSettings& s) { return ShowIntervalPopUp(s, this); };
  SingleCourseHooks.TODFix = [this](int32_t who) { ShowTODFix(who, this); };
  // The display windows' hooks may have been set afresh since start-up.
  DisplayWindowHooks.Announcer.Showing = SingleCourseAnnouncerShowing;
  DisplayWindowHooks.Announcer.Toggle = ToggleSingleCourseAnnouncer;

  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  connect(PracticeStartButton, &QPushButton::clicked, this, [this] {
    SingleCourse.PracticeStartButtonClick();
    SyncControls();
  });
  connect(PracticeFinishButton, &QPushButton::clicked, this, [this] {
    SingleCourse.PracticeFinishButtonClick();
    SyncControls();
  });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] {
    if (SingleCourseWindowHooks.ShowTimingLog) SingleCourseWindowHooks.ShowTimingLog();
    // Focus returns to the start row so that the next keys go into the bib.
    StartGrid->setFocus();
  });
  connect(NotesButton, &QPushButton::clicked, this, [] {
    if (NotesForm != nullptr) NotesForm->show();
  });
  connect(LargeTextCheckBox, &QCheckBox::toggled, this, [this] { FormResize(); });
  connect(MinMaxTimeButton, &QPushButton::clicked, this, &TSingleCourseForm::MinMaxTimeButtonClick);
  connect(DakControlButton, &QPushButton::clicked, this, [] {
    if (SingleCourseWindowHooks.ShowDakForm) SingleCourseWindowHooks.ShowDakForm();
  });
  connect(DakFreezeButton, &QPushButton::clicked, this, [this] {
    SingleCourse.DakFreezeButtonClick();
    SyncControls();
  });
  connect(LeadersToDakButton, &QPushButton::clicked, this, [this] {
    // The radio button has no handler of its own; the state learns its setting here and in
    // FormShow.
    SingleCourse.Run1ToDakRadio = Run1ToDakRadio->isChecked();
    SingleCourse.LeadersToDakButtonClick();
  });
  connect(LeadersCheckBox, &QCheckBox::toggled, this, [this](bool on) {
    SingleCourse.LeadersCheckBoxClick(on);
    SyncControls();
  });
  connect(Results2RunsUnlimited, &QPushButton::clicked, this, [] {
    if (SingleCourseWindowHooks.GraphicsRaceResultsFirst2Click) SingleCourseWindowHooks.GraphicsRaceResultsFirst2Click();
  });
  connect(ResultsUnlimitedButton, &QPushButton::clicked, this, [] {
    if (SingleCourseWindowHooks.GraphicsRaceResultsUnlimitedClick)
      SingleCourseWindowHooks.GraphicsRaceResultsUnlimitedClick();
  });
  connect(SKMessageButton, &QPushButton::clicked, this, [] {
    if (SingleCourseWindowHooks.ShowRTMessageForm) SingleCourseWindowHooks.ShowRTMessageForm();
  });
  connect(DigitalSBButton, &QPushButton::released, this, &TSingleCourseForm::DigitalSBButtonMouseUp);
  // Switching button 2 off stores 0, so the other button of the pair needs no connection.
  connect(RunRadio2, &QRadioButton::toggled, this, [](bool on) { SingleCourse.RunRadio = on ? 1 : 0; });

  // The filter sees keys before the grids do: F11 and F12 are caught in all five, bib entry in
  // StartGrid alone.
  for (QTableView* v : {StartGrid, OnCourseGrid, FinishedGrid, TrashGrid, LeadersGrid}) v->installEventFilter(this);
  // The grids' clicks open the racer pop-up (the trash grid: undo DNF); the
  // start row always ends up focused on its bib.
  connect(StartGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
    Guarded(10, [&] { SingleCourse.StartGridClick(index.column()); });
    focusStartRow();
  });
  connect(OnCourseGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
    Guarded(11, [&] { SingleCourse.OnCourseGridClick(index.row()); });
    // Leaves no row highlighted once the click has been dealt with.
    OnCourseGrid->clearSelection();
    focusStartRow();
  });
  connect(FinishedGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
    // The view's rows start below the heading, the grid's rows include it: with one fixed row,
    // view row 2 is grid row 3.
    const int row = index.row() + SingleCourse.FinishedGrid.FixedRows();
    // Stored in the grid before the handler runs; the click on LeadersGrid below reads this row
    // back.
    SingleCourse.FinishedGrid.Select(index.column(), row);
    Guarded(12, [&] { SingleCourse.FinishedGridClick(row); });
    FinishedGrid->clearSelection();
    focusStartRow();
  });
  connect(LeadersGrid, &QTableView::clicked, this, [this] {
    Guarded(13, [&] { SingleCourse.FinishedGridClick(SingleCourse.FinishedGrid.Row()); });
    focusStartRow();
  });
  connect(TrashGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
    // The same step from view row to grid row as for FinishedGrid.
    Guarded(14, [&] { SingleCourse.TrashGridClick(index.row() + SingleCourse.TrashGrid.FixedRows()); });
    focusStartRow();
  });
  // Connects a button to a member function of the state, then lets focusStartRow update the
  // controls and return the focus. The buttons wired this way share location 15.
  auto action = [this](QPushButton* button, void (TSingleCourse::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] {
      Guarded(15, [&] { (SingleCourse.*handler)(); });
      focusStartRow();
    });
  };
  action(FalseStartButton, &TSingleCourse::FalseStartButtonClick);
  action(FalseFinishButton, &TSingleCourse::FalseFinishButtonClick);
  action(UndoFSButton, &TSingleCourse::UndoFSButtonClick);
  action(UndoFFButton, &TSingleCourse::UndoFFButtonClick);
  action(SpeedButton3, &TSingleCourse::SpeedButton3Click);
  connect(IntermediatesMinTimesButton, &QPushButton::clicked, this, [this] {
    Guarded(16, [this] { IntermediatesMinTimesButtonClick(this); });
    // The dialog writes to the race, not to the labels, so their texts are made anew, after Cancel
    // too. This comes before focusStartRow, whose SyncControls brings them to the window.
    SingleCourse.ShowSplitSettings();
    focusStartRow();
  });

  // Comes last, when the hooks, models and connections are in place; the sync then shows the state
  // it leaves.
  SingleCourse.FormCreate();
  SyncControls();
}

void TSingleCourseForm::focusStartRow() {
  SyncControls();
  StartGrid->setFocus();
  // Row 0 of the view and row 1 of the grid are the same cell, as the grid counts its heading.
  // Both are set so that the view's current cell and the grid's selection agree.
  StartGrid->setCurrentIndex(SingleCourse.StartGrid.index(0, 0));
  SingleCourse.StartGrid.Select(0, 1);
}

TSingleCourseForm::~TSingleCourseForm() {
  // The timer and pop-up hooks capture this window; left set, a later call would reach a destroyed
  // object.
  SingleCourseHooks.PollingTimerRunning = nullptr;
  SingleCourseHooks.ShowTimingPopUp = nullptr;
  SingleCourseHooks.ShowIntervalPopUp = nullptr;
  SingleCourseHooks.TODFix = nullptr;
  SingleCourseHooks.ProcessMessages = nullptr;
  FalseStartList.SetUndoButtonVisible = nullptr;
  FalseFinishList.SetUndoButtonVisible = nullptr;
  if (SingleCourseForm == this) SingleCourseForm = nullptr;
}

void TSingleCourseForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring a minimized window sends a spontaneous event and must not start the screen afresh.
  if (!event->spontaneous()) FormShow();
}

void TSingleCourseForm::FormShow() {
  Guarded(1, [this] {
    // The two control settings are handed over before the state's own FormShow runs.
    SingleCourse.Run1ToDakRadio = Run1ToDakRadio->isChecked();
    SingleCourse.LeadersGrid.SetVisible(LeadersCheckBox->isChecked());
    SingleCourse.FormShow();
    // The title is borrowed from the parent or, failing that, the program's main window; with
    // neither it stays as it is.
    const QWidget* main = parentWidget() != nullptr ? parentWidget() : ProgramMainWindow();
    if (main != nullptr) setWindowTitle(main->windowTitle());
    // Only the one-second timer starts here; polling is left to the PollingTimerRunning hook.
    SecondTimer->start();
    StartGrid->setCurrentIndex(SingleCourse.StartGrid.index(0, 0));
    StartGrid->setFocus();
    FormResize();
    SyncControls();
  });
}

bool TSingleCourseForm::closeScreen() {
  bool close = true;
  // close starts as true, so only a false from FormClose keeps the window open, with both timers
  // left as they are.
  Guarded(2, [&] { close = SingleCourse.FormClose(); });
  if (!close) return false;
  SecondTimer->stop();
  SingleCourseTimer->stop();
  return true;
}

void TSingleCourseForm::SingleCourseTimerTimer() {
  Guarded(3, [this] {
    // The state moves on first, so that the sync shows this tick's result.
    SingleCourse.SingleCourseTimerTimer();
    SyncControls();
  });
}

void TSingleCourseForm::SecondTimerTimer() {
  // There is no sync here: what this tick changes in labels or buttons appears with the next
  // SyncControls.
  Guarded(4, [] { SingleCourse.SecondTimerTimer(); });
}

void TSingleCourseForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

namespace {
// Positions in the width tables, counted from 0.
constexpr size_t kTeamColumn = 3, kNameColumn = 4;
}

// Lays out the window from top to bottom: start row, on course, finished with leaders, status bar.
// Later steps read positions set by earlier ones, so the order has to stay.
void TSingleCourseForm::FormResize() {
  Guarded(5, [this] {
    // The width beyond the design's 800 pixels: 200 for a window of 1000, negative for a narrower
    // one.
    const int extra = width() - 800;
    // At 1200 pixels or less the box is disabled and the text small, but its check mark stays, so
    // large text returns when the window is widened.
    LargeTextCheckBox->setEnabled(width() > 1200);
    const bool large = LargeTextCheckBox->isEnabled() && LargeTextCheckBox->isChecked();
    const int rowHeight = large ? 19 : 16;
    // Font and row height go on first, because text widths are measured on StartGrid below.
    for (QTableView* v : {StartGrid, OnCourseGrid, FinishedGrid, TrashGrid, LeadersGrid})
      ApplyGridDesign(v, large ? 11 : 8, rowHeight);
    const SingleCrsColWidthsDataType spread = SpreadColumnWidths(SingleCourse.ColWidthsDefault, extra);
    // A club's name ("IFK Norrvik") stays whole from the design size up; the
    // racer's name column gives up what the team column needs.
    std::vector<int32_t> base(spread.begin(), spread.end()), need(base.size(), 0);
    std::vector<bool> flexible(base.size(), false);
    // The team column needs the wider of the sample name and its own heading.
    need[kTeamColumn] = std::max(CellTextWidth(StartGrid, QStringLiteral("IFK Norrvik")),
                                 HeadingTextWidth(StartGrid, SingleCourse.StartGrid.Cell(int(kTeamColumn), 0)));
    flexible[kNameColumn] = true;
    // The total asked for is the sum of the spread widths, so what the team column gains is to
    // come from the flexible one.
    const std::vector<int32_t> widths =
        FitColumnWidths(base, need, std::vector<int32_t>(base.size(), 0), flexible, std::accumulate(base.begin(), base.end(), 0));
    for (QTableView* v : {StartGrid, OnCourseGrid, FinishedGrid, LeadersGrid})
      for (int c = 0; c < 10; ++c) v->setColumnWidth(c, widths[size_t(c)]);
    // The trash grid keeps the state's widths and takes no share of the extra space.
    for (int c = 0; c < 3; ++c) TrashGrid->setColumnWidth(c, SingleCourse.TrashGrid.ColWidth(c));

    const int status = StatusBar->height();
    StatusBar->setGeometry(0, height() - status, width(), status);

    // The start row: its heading and the racer at the start, the help
    // labels under it.
    Panel2->setGeometry(0, 0, width(), large ? 70 : 58);
    // Two rows, heading and racer: with a frame of 1 pixel the height is 2 * 1 + 2 * 16 = 34, or
    // 40 with large text.
    StartGrid->setGeometry(StartGrid->x(), StartGrid->y(), 564 + extra, GridHeight(StartGrid, 2, rowHeight));
    // QRect's bottom is the last row of pixels inside the rectangle, so adding 4 leaves a gap of
    // 3.
    const int labelsTop = StartGrid->geometry().bottom() + 4;
    for (QLabel* l : {StartMessageLabel, Label1, PressEnterLabel}) l->move(l->x(), labelsTop);

    // On course: all thirteen rows without scrolling.
    Panel1->setGeometry(0, Panel2->height(), width(), large ? 286 : 241);
    OnCourseGroupBox->setGeometry(OnCourseGroupBox->x(), 0, 568 + extra, Panel1->height());
    // Takes the same rectangle as the on-course box; SyncControls switches it on and off.
    NetTimesPanel->setGeometry(OnCourseGroupBox->geometry());
    const int inset = OnCourseGrid->x();
    // The inset is repeated on the right. With a frame of 1 pixel thirteen rows need 2 + 13 * 16 =
    // 210 of the panel's 241 pixels, or 249 of 286 with large text.
    OnCourseGrid->setGeometry(inset, OnCourseGrid->y(), OnCourseGroupBox->width() - 2 * inset,
                              GridHeight(OnCourseGrid, 13, rowHeight));

    // Finished, with the leaders under them.
    const int finishedTop = Panel1->geometry().bottom() + 1;
    FinishedPanel->setGeometry(FinishedPanel->x(), finishedTop, 568 + extra,
                               std::max(0, StatusBar->y() - finishedTop - 2));
    // The leaders get half the panel but no more than 192 pixels: a height of 300 gives them 150.
    // At 500 they get 192, which leaves 500 - 192 - 4 = 304 for the finished grid.
    const int leaders = std::min(192, FinishedPanel->height() / 2);
    LeadersGrid->setGeometry(0, FinishedPanel->height() - leaders, FinishedPanel->width(), leaders);
    // Set after LeadersGrid, whose new top edge limits it.
    FinishedGrid->setGeometry(0, 0, FinishedPanel->width(), std::max(0, LeadersGrid->y() - 4));

    // Last, once the panels have their new widths.
    for (auto it = rightDistance_.cbegin(); it != rightDistance_.cend(); ++it)
      it.key()->move(it.key()->parentWidget()->width() - it.value(), it.key()->y());
  });
}

void TSingleCourseForm::MinMaxTimeButtonClick() {
  Guarded(6, [this] {
    TSetMinimumTimeForm dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
      const QString minimum = dialog.MinimumEdit->text();
      const QString maximum = dialog.MaximumEdit->text();
      // The texts go on as typed; reading them as times is left to the state.
      SingleCourse.SetMinMaxTimes(minimum, maximum);
    }
    // Runs after Cancel too, and before the sync that carries the label texts to the window.
    SingleCourse.ShowMinMaxTimes();
    SyncControls();
    StartGrid->setFocus();
  });
}

void TSingleCourseForm::prepareDisplayMenu() {
  // The menu is built anew for each opening, so its entries follow the hooks and windows as they
  // are at that moment.
  DigitalScoreboardPopup->clear();
  // Adds a submenu with Display and Hide. Both call the same Toggle, so with enableByState only
  // the one that fits is enabled: Hide while the window shows, Display otherwise. Without it both
  // are enabled, provided that Toggle is set.
  auto window = [this](const QString& title, DisplayWindowHooksType::Window& w, bool enableByState) {
    QMenu* sub = DigitalScoreboardPopup->addMenu(title);
    const bool showing = w.Showing && w.Showing();
    QAction* display = sub->addAction(QStringLiteral("Display"));
    QAction* hide = sub->addAction(QStringLiteral("Hide"));
    const bool known = bool(w.Toggle);
    display->setEnabled(known && (!enableByState || !showing));
    hide->setEnabled(known && (!enableByState || showing));
    // The actions keep a copy of the hook as it was when the menu was built.
    auto toggle = w.Toggle;
    for (QAction* a : {display, hide}) connect(a, &QAction::triggered, this, [toggle] {
        if (toggle) toggle();
      });
    return sub;
  };
  // Adds one more entry to a submenu, greyed out while its hook is empty.
  auto extra = [this](QMenu* sub, const QString& title, const std::function<void()>& f) {
    QAction* a = sub->addAction(title);
    a->setEnabled(bool(f));
    connect(a, &QAction::triggered, this, [f] {
      if (f) f();
    });
    return a;
  };
  DisplayWindowHooksType& h = DisplayWindowHooks;
  window(QStringLiteral("Announcer Screen"), h.Announcer, true);
  extra(window(QStringLiteral("Digital Scoreboard"), h.DigitalScoreboard, true),
        QStringLiteral("Display Image instead of Rankings"), h.DisplayImageInsteadOfRankings);
  QMenu* posting = window(QStringLiteral("Posting Board"), h.PostingBoard, true);
  QAction* team = posting->addAction(QStringLiteral("Team instead of Class"));
  team->setCheckable(true);
  team->setEnabled(bool(h.TeamInsteadOfClass));
  connect(team, &QAction::toggled, this, [](bool on) {
    if (DisplayWindowHooks.TeamInsteadOfClass) DisplayWindowHooks.TeamInsteadOfClass(on);
  });
  extra(window(QStringLiteral("Time of Day (with optional text)"), h.TimeOfDay, true),
        QStringLiteral("Edit Text on Display"), h.EditTextOnDisplay);
  extra(window(QStringLiteral("Display Logos"), h.Logos, false), QStringLiteral("Information / Display Time"),
        h.LogoInformation);
}

void TSingleCourseForm::DigitalSBButtonMouseUp() {
  Guarded(7, [this] {
    prepareDisplayMenu();
    // The menu's corner is placed 65 pixels above the button's top edge and 8 pixels in from its
    // left.
    const QPoint at = DigitalSBButton->mapToGlobal(QPoint(8, -65));
    DigitalScoreboardPopup->popup(at);
  });
}

// Returns true if the key was used, which stops it from reaching the grid. Both keys do the same
// as the practice buttons.
bool TSingleCourseForm::GridKeyPress(int key) {
  TSingleCourse& sc = SingleCourse;
  if (key == Qt::Key_F11) {
    sc.PracticeStartButtonClick();
    SyncControls();
    return true;
  }
  if (key == Qt::Key_F12) {
    sc.PracticeFinishButtonClick();
    SyncControls();
    return true;
  }
  return false;
}

bool TSingleCourseForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (GridKeyPress(key->key())) return true;
  // Past the function keys, the other grids keep their normal key handling; only the start row has
  // its own.
  if (watched != StartGrid) return QDialog::eventFilter(watched, event);
  TSingleCourse& sc = SingleCourse;
  bool handled = false;
  Guarded(8, [&] {
    const int k = key->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      // Enter ends the entry, so the next character begins a new bib.
      startTyping_ = false;
      sc.StartGridExit();
      handled = true;
    } else if (k == Qt::Key_Backspace || k == Qt::Key_Tab || (!key->text().isEmpty() && key->text().at(0).isLetterOrNumber())) {
      // The first key replaces the bib shown; the next ones add to it.
      QString cell = startTyping_ ? sc.StartGrid.Cell(0, 1) : QString();
      // While typing, "12" and then "3" gives "123", and Backspace turns "12" into "1". As the
      // first key, Backspace or Tab leaves the cell empty, since the old bib was not taken over;
      // later a Tab keeps the text.
      if (k == Qt::Key_Backspace)
        cell.chop(1);
      else if (k != Qt::Key_Tab)
        cell += key->text().toUpper();
      startTyping_ = true;
      // SyncControls reads this flag to hide the false-start button and show the prompt to press
      // Enter.
      sc.StartEditing = true;
      sc.StartGrid.SetCell(0, 1, cell);
      handled = true;
    } else {
      // This includes the arrows and Escape, so the current cell stays on the bib and Escape does
      // not reject the dialog from here.
      handled = true;  // every other key is dropped
    }
    SyncControls();
  });
  return handled;
}

// Copies one way, from the state to the widgets. It sets no check box or radio button, so it
// cannot set off their handlers.
void TSingleCourseForm::SyncControls() {
  const TSingleCourse& sc = SingleCourse;
  PracticeStartButton->setVisible(sc.PracticeMode);
  PracticeFinishButton->setVisible(sc.PracticeMode);
  FalseStartButton->setEnabled(sc.FalseStartButtonEnabled);
  FalseStartButton->setVisible(!sc.StartEditing);
  FalseFinishButton->setEnabled(sc.FalseFinishButtonEnabled);
  StartMessageLabel->setVisible(!sc.StartEditing);
  Label1->setVisible(!sc.StartEditing);
  PressEnterLabel->setVisible(sc.StartEditing);
  NetTimesPanel->setVisible(sc.NetTimesPanelVisible);
  Timerlabel->setText(sc.TimerLabel);
  // These two labels and the intermediates' controls take turns: one set shows while the other is
  // hidden.
  Label4->setVisible(!sc.IntermediateLabelsVisible);
  Label5->setVisible(!sc.IntermediateLabelsVisible);
  NumIntermediatesLabel->setVisible(sc.IntermediateLabelsVisible);
  NumIntermediatesLabel->setText(sc.NumIntermediatesLabel);
  for (QWidget* w : {static_cast<QWidget*>(IntermediatesMinTimesLabel1), static_cast<QWidget*>(IntermediatesMinTimesLabel2),
                     static_cast<QWidget*>(IntermediatesMinTimesButton)})
    w->setVisible(sc.IntermediateLabelsVisible);
  IntermediatesMinTimesLabel1->setText(sc.IntermediatesMinTimesLabel1);
  IntermediatesMinTimesLabel2->setText(sc.IntermediatesMinTimesLabel2);
  MinimumTimeLabel->setText(sc.MinimumTimeLabel);
  MaximumTimeLabel->setText(sc.MaximumTimeLabel);
  SKMessageButton->setEnabled(sc.SKMessageButtonEnabled);
  DakFreezeButton->setText(sc.DakFreezeButtonCaption);
  LeadersGrid->setVisible(sc.LeadersGrid.Visible());
  // Written only when it differs, as this runs with each poll.
  if (StatusPanel[2]->text() != sc.StatusBarPanel2) StatusPanel[2]->setText(sc.StatusBarPanel2);
  // A grid without fixed rows has no heading to show. The cast relies on the constructor having
  // set a TextGrid as the model; a proxy model in between would break it.
  for (QTableView* v : {StartGrid, FinishedGrid, TrashGrid, LeadersGrid})
    v->horizontalHeader()->setVisible(static_cast<TextGrid*>(v->model())->FixedRows() > 0);
}

void RegisterSingleCourseWindow(QWidget* parent) {
  // Becomes null if the parent is destroyed before the first show, in which case the main window
  // is used.
  QPointer<QWidget> owner(parent);
  TimingScreenWindow w;
  w.Show = [owner] {
    // The window is created on the first show and reused; the destructor clears the pointer, so a
    // later show can create it again.
    if (SingleCourseForm == nullptr) SingleCourseForm = new TSingleCourseForm(owner ? owner.data() : ProgramMainWindow());
    SingleCourseForm->show();
  };
  w.Minimized = [] { return SingleCourseForm != nullptr && SingleCourseForm->isMinimized(); };
  w.Restore = [] {
    if (SingleCourseForm != nullptr) SingleCourseForm->showNormal();
  };
  RegisterTimingScreenWindow(TimingScreen::SingleCourse, std::move(w));
}

void SingleCourseTiming1Click(QWidget* parent) {
  // The opener needs its callbacks before it is asked to open the screen. The parent given here
  // counts only if the window has yet to be created.
  RegisterSingleCourseWindow(parent);
  OpenTimingScreen(TimingScreen::SingleCourse);
}
