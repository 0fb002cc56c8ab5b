/*
 * Shows a two-lane timing screen and passes its clicks, keys and timer ticks to a shared logic
 * object, which holds the race state and the grid contents. Control runs one way: a widget signal
 * calls the logic inside an exception guard, then SyncControls copies the resulting state back to
 * buttons, labels and colours, while the table views read the logic's grids as models. The logic
 * reaches back through hooks that the constructor sets and the destructor clears. FormResize
 * places everything from the window width and then fits the columns, so text size and grid
 * geometry must be set before widths are measured.
 */
#include "timing/ui/DualCourse.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <vector>

#include "core/ErrorLog.h"
#include "core/FalseTimeLists.h"
#include "core/ui/Notes.h"
#include "timing/DualDSTiming.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/ProgramWindowHooks.h"
#include "timing/DualDragCourse.h"
#include "core/TimingScreens.h"
#include "timing/ui/DualCourseAnnouncer.h"
#include "timing/ui/SetMinimumTime.h"
#include "timing/ui/SingleCourse.h"
#include "timing/ui/TODFix.h"
#include "timing/ui/TimingPopUp.h"
#include "ui_DualCourse.h"

// Null until the registered Show function first creates the window. The destructor resets it, so a
// later Show builds a new window instead of using a dead pointer.
TDualCourseForm* DualCourseForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("DualCourseForm");
// A finished list keeps up to nine racers under its heading.
constexpr int kDualFinishedRows = 9;

// Runs a handler and logs whatever it throws, with a number that tells the call sites apart in the
// log. An exception must not escape into Qt's event loop. The rest of f is skipped on failure, but
// the caller's next statements still run, which is why many callers put SyncControls after the
// guard.
void Guarded(int location, const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    LogCurrentException(kUnit, location);
  }
}

// Counts the frame at top and bottom: two 16-pixel rows in a 1-pixel frame need 2 + 32 = 34
// pixels.
int GridHeight(const QTableView* view, int rows, int rowHeight) { return 2 * view->frameWidth() + rows * rowHeight; }

// A group box in its course colour; the caption white on the dark ones.
void PaintCourse(QWidget* w, int32_t rgb, bool white) {
  // A negative value means no course colour. Clearing the sheet also removes a colour painted
  // earlier.
  if (rgb < 0) {
    w->setStyleSheet(QString());
    return;
  }
  // The value is read as 0xRRGGBB, so 255 becomes "#0000ff".
  const QString colour = QColor(QRgb(uint32_t(rgb))).name();
  const QString caption = white ? QStringLiteral("white") : QStringLiteral("black");
  w->setStyleSheet(QStringLiteral("QGroupBox { background-color: %1; color: %2; } QGroupBox::title { color: %2; }")
                       .arg(colour, caption));
}
}  // namespace

// The delegated constructor does all the building, including FormCreate, before the two
// assignments in this body run. The Ui object may die at the end of the lambda because the
// controls are looked up by object name afterwards. A variant that uses the protected constructor
// does not get the sources installed here.
TDualCourseForm::TDualCourseForm(QWidget* parent)
    : TDualCourseForm(parent, DualCourse, [](QDialog* form) {
        Ui::TDualCourseForm ui;
        ui.setupUi(form);
      }) {
  InstallDualCourseSources(dc_);
  DualCourseBibOnCourse = DualScreensBibOnCourse;
}

// Shared by this window and its variants. The logic is held by reference and must outlive the
// form, since the destructor still writes to its hooks. The order matters: setupUi creates the
// controls, Take finds them, and models, hooks and signals are attached after that.
TDualCourseForm::TDualCourseForm(QWidget* parent, TDualCourse& logic, const std::function<void(QDialog*)>& setupUi,
                                 bool fullDisplayMenu)
    : TTimingScreenDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), dc_(logic), fullDisplayMenu_(fullDisplayMenu) {
  setupUi(this);
  ApplyDesignFonts(this);
  setModal(false);
  TDualCourse& dc = dc_;

  // Take searches by type and object name and leaves null when nothing matches. The Dak buttons
  // and the two Show boxes are tested for null before they are connected; the other controls must
  // exist under these names in a variant's form.
  Take(PanelLeft, "PanelLeft");
  Take(PanelRight, "PanelRight");
  Take(LeftFalseTimePanel, "LeftFalseTimePanel");
  Take(RightFalseTimePanel, "RightFalseTimePanel");
  Take(BottomPanel, "BottomPanel");
  Take(LeftStartGrid, "LeftStartGrid");
  Take(LeftOnCourseGrid, "LeftOnCourseGrid");
  Take(LeftFinishedGrid, "LeftFinishedGrid");
  Take(RightStartGrid, "RightStartGrid");
  Take(RightOnCourseGrid, "RightOnCourseGrid");
  Take(RightFinishedGrid, "RightFinishedGrid");
  Take(TrashGrid, "TrashGrid");
  Take(TrashGroupBox, "TrashGroupBox");
  // Places 1 to 3 are the left course's start, on-course and finished grids, 4 to 6 the right
  // course's. Slot 0 is null so that places index the array directly, and the box names and models
  // below must keep the same order.
  QTableView* grids[7] = {nullptr, LeftStartGrid, LeftOnCourseGrid, LeftFinishedGrid,
                          RightStartGrid, RightOnCourseGrid, RightFinishedGrid};
  const char* const boxes[7] = {nullptr, "LeftStartGroupBox", "LeftOnCourseGroupBox", "LeftFinishedGroupBox",
                                "RightStartGroupBox", "RightOnCourseGroupBox", "RightFinishedGroupBox"};
  for (int p = 0; p <= 6; ++p) {
    Grid[p] = grids[p];
    GroupBox[p] = nullptr;
    if (boxes[p] != nullptr) Take(GroupBox[p], boxes[p]);
  }
  Take(FalseStartButton[1], "LeftFalseStartButton");
  Take(FalseStartButton[2], "RightFalseStartButton");
  Take(FalseFinishButton[1], "LeftFalseFinishButton");
  Take(FalseFinishButton[2], "RightFalseFinishButton");
  Take(UndoFSButton[1], "LeftUndoFSButton");
  Take(UndoFSButton[2], "RightUndoFSButton");
  Take(UndoFFButton[1], "LeftUndoFFButton");
  Take(UndoFFButton[2], "RightUndoFFButton");
  Take(PracticeStartButton[1], "LeftPracticeStartButton");
  Take(PracticeStartButton[2], "RightPracticeStartButton");
  Take(PracticeFinishButton[1], "LeftPracticeFinishButton");
  Take(PracticeFinishButton[2], "RightPracticeFinishButton");
  // Courses are numbered 1 and 2, so the unused slot 0 of each button array is set to null rather
  // than left undefined.
  for (auto* arr : {FalseStartButton, FalseFinishButton, UndoFSButton, UndoFFButton, PracticeStartButton, PracticeFinishButton})
    arr[0] = nullptr;
  Take(CloseButton, "CloseButton");
  Take(SpeedButton1, "SpeedButton1");
  Take(SpeedButton2, "SpeedButton2");
  Take(NotesButton, "NotesButton");
  Take(LookupEditButton, "LookupEditButton");
  Take(Results2RunsUnlimited, "Results2RunsUnlimited");
  Take(ResultsUnlimitedButton, "ResultsUnlimitedButton");
  Take(DakControlButton, "DakControlButton");
  Take(DakFreezeButton, "DakFreezeButton");
  Take(LeadersToDakButton, "LeadersToDakButton");
  Take(DigitalSBButton, "DigitalSBButton");
  Take(ShowClassCheckbox, "ShowClassCheckbox");
  Take(ShowTeamCheckbox, "ShowTeamCheckbox");
  Take(LargeTextCheckBox, "LargeTextCheckBox");
  Take(MinimumTimeLabel, "MinimumTimeLabel");
  Take(MaximumTimeLabel, "MaximumTimeLabel");
  Take(StartMessageLabel, "StartMessageLabel");
  Take(Label1, "Label1");
  Take(Label4, "Label4");
  Take(Label5, "Label5");
  Take(PressEnterLabel, "PressEnterLabel");
  Take(StatusBar, "StatusBar");
  Take(StatusPanel[0], "StatusPanel0");
  Take(StatusPanel[1], "StatusPanel1");
  Take(StatusPanel[2], "StatusPanel2");
  for (QLabel* p : StatusPanel) StatusBar->addWidget(p, 1);
  PressEnterLabel->hide();

  // Hidden buttons and labels keep their places.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (qobject_cast<QPushButton*>(w) == nullptr && qobject_cast<QLabel*>(w) == nullptr) continue;
    KeepPlaceWhenHidden(w);
  }
  // Records the positions before anything has moved. FormResize works out each new x from these
  // values, not from the current one, so repeated resizing does not add up.
  for (QWidget* w : BottomPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) designX_.insert(w, w->x());
  for (int32_t c = 1; c <= 2; ++c)
    for (QPushButton* b : {FalseFinishButton[c], UndoFFButton[c]}) designX_.insert(b, b->x());

  TextGrid* models[7] = {nullptr, &dc.LeftStartGrid, &dc.LeftOnCourseGrid, &dc.LeftFinishedGrid,
                         &dc.RightStartGrid, &dc.RightOnCourseGrid, &dc.RightFinishedGrid};
  // The views do not own these models; they are members of the logic object and stay there when
  // the window is destroyed.
  for (int p = 1; p <= 6; ++p) Grid[p]->setModel(models[p]);
  // The on-course rows have no heading.
  LeftOnCourseGrid->horizontalHeader()->setVisible(false);
  RightOnCourseGrid->horizontalHeader()->setVisible(false);
  TrashGrid->setModel(&dc.TrashGrid);

  takeFalseTimeLists();
  for (int32_t c = 1; c <= 2; ++c) {
    UndoFSButton[c]->hide();
    UndoFFButton[c]->hide();
  }

  DigitalScoreboardPopup = new QMenu(this);
  DigitalScoreboardPopup->setObjectName(QStringLiteral("DigitalScoreboardPopup"));

  // Neither timer starts here. The polling timer runs when the logic asks for it through
  // PollingTimerRunning, the one-second timer from FormShow.
  DualCourseTimer = new QTimer(this);
  DualCourseTimer->setInterval(200);
  SecondTimer = new QTimer(this);
  SecondTimer->setInterval(1000);
  connect(DualCourseTimer, &QTimer::timeout, this, &TDualCourseForm::DualCourseTimerTimer);
  connect(SecondTimer, &QTimer::timeout, this, &TDualCourseForm::SecondTimerTimer);
  dc_.ScreenHooks().PollingTimerRunning = [this](bool on) {
    if (on)
      DualCourseTimer->start();
    else
      DualCourseTimer->stop();
  };
  // Handles pending events in the middle of a logic call, so clicks and timer ticks can re-enter
  // the logic before that call returns.
  dc_.ScreenHooks().ProcessMessages = [] { QCoreApplication::processEvents(); };
  dc_.ScreenHooks().ShowTimingPopUp = [this](const TimingPopUpSettings& s) {
    // The pop-up holds the polling timer while it is open.
    const bool running = DualCourseTimer->isActive();
    DualCourseTimer->stop();
    const int32_t answer = ShowTimingPopUp(s, this);
    // Restarts the timer only if it was running before, so a pop-up raised while polling is off
    // does not switch it on.
    if (running) DualCourseTimer->start();
    return answer;
  };
  dc_.ScreenHooks().TODFix = [this](int32_t who) { ShowTODFix(who, this); };
  dc_.ScreenHooks().FocusStartRow = [this](int32_t course) { focusStartRow(course); };
  // Looks for a title in order: the parent window, the program's main window, and last this window
  // itself.
  dc_.ScreenHooks().MainCaption = [this] {
    const QWidget* main = parentWidget() != nullptr ? parentWidget() : ProgramMainWindow();
    return main != nullptr ? main->windowTitle() : windowTitle();
  };

  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  for (int32_t c = 1; c <= 2; ++c) {
    connect(PracticeStartButton[c], &QPushButton::clicked, this, [this, c] {
      Guarded(20, [this, c] { dc_.PracticeStartButtonClick(c); });
      SyncControls();
    });
    connect(PracticeFinishButton[c], &QPushButton::clicked, this, [this, c] {
      Guarded(21, [this, c] { dc_.PracticeFinishButtonClick(c); });
      SyncControls();
    });
    // Wraps the false-time and undo buttons alike. Because Guarded swallows exceptions, the
    // controls are synced and the focus is handed back even when the handler fails. The practice
    // buttons above do not go through it and leave the focus alone.
    auto action = [this](QPushButton* b, std::function<void()> handler) {
      connect(b, &QPushButton::clicked, this, [this, handler = std::move(handler)] {
        Guarded(22, handler);
        SyncControls();
        dc_.SetActiveControl();
      });
    };
    action(FalseStartButton[c], [this, c] { dc_.FalseStartButtonClick(c); });
    action(FalseFinishButton[c], [this, c] { dc_.FalseFinishButtonClick(c); });
    action(UndoFSButton[c], [this, c] { dc_.UndoFSButtonClick(c); });
    action(UndoFFButton[c], [this, c] { dc_.UndoFFButtonClick(c); });
    QTableView* start = Grid[c == 1 ? 1 : 4];
    QTableView* onCourse = Grid[c == 1 ? 2 : 5];
    QTableView* finished = Grid[c == 1 ? 3 : 6];
    connect(start, &QTableView::clicked, this, [this, c](const QModelIndex& index) {
      Guarded(10, [&] { dc_.StartGridClick(c, index.column()); });
      SyncControls();
    });
    connect(onCourse, &QTableView::clicked, this, [this, c, onCourse](const QModelIndex& index) {
      Guarded(11, [&] { dc_.OnCourseGridClick(c, index.row()); });
      // Drops the highlight after the click, so the row does not stay marked once the logic has
      // acted on it.
      onCourse->clearSelection();
      SyncControls();
    });
    connect(finished, &QTableView::clicked, this, [this, c, finished](const QModelIndex& index) {
      // The view's rows start below the heading, while the logic counts heading rows too. With one
      // fixed row, a click on the first racer is view row 0 and grid row 1. The trash grid needs
      // the same shift.
      const int row = index.row() + dc_.FinishedGrid(c).FixedRows();
      Guarded(12, [&] { dc_.FinishedGridClick(c, row); });
      finished->clearSelection();
      SyncControls();
    });
  }
  connect(TrashGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
    Guarded(14, [&] { dc_.TrashGridClick(index.row() + dc_.TrashGrid.FixedRows()); });
    SyncControls();
  });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] {
    if (SingleCourseWindowHooks.ShowTimingLog) SingleCourseWindowHooks.ShowTimingLog();
    dc_.SetActiveControl();
  });
  connect(NotesButton, &QPushButton::clicked, this, [] {
    if (NotesForm != nullptr) NotesForm->show();
  });
  connect(LookupEditButton, &QPushButton::clicked, this, [this] {
    Guarded(15, [] { SingleCourse.SpeedButton3Click(); });
    dc_.SetActiveControl();
  });
  connect(Results2RunsUnlimited, &QPushButton::clicked, this, [] {
    if (SingleCourseWindowHooks.GraphicsRaceResultsFirst2Click) SingleCourseWindowHooks.GraphicsRaceResultsFirst2Click();
  });
  connect(ResultsUnlimitedButton, &QPushButton::clicked, this, [] {
    if (SingleCourseWindowHooks.GraphicsRaceResultsUnlimitedClick)
      SingleCourseWindowHooks.GraphicsRaceResultsUnlimitedClick();
  });
  connect(SpeedButton2, &QPushButton::clicked, this, &TDualCourseForm::SpeedButton2Click);
  if (DakControlButton != nullptr)
    connect(DakControlButton, &QPushButton::clicked, this, [] {
      if (SingleCourseWindowHooks.ShowDakForm) SingleCourseWindowHooks.ShowDakForm();
    });
  if (DakFreezeButton != nullptr)
    connect(DakFreezeButton, &QPushButton::clicked, this, [this] {
      Guarded(16, [this] { dc_.DakFreezeButtonClick(); });
      SyncControls();
    });
  if (LeadersToDakButton != nullptr)
    connect(LeadersToDakButton, &QPushButton::clicked, this, [this] { Guarded(17, [this] { dc_.LeadersToDakButtonClick(); }); });
  connect(DigitalSBButton, &QPushButton::released, this, &TDualCourseForm::DigitalSBButtonMouseUp);
  for (QCheckBox* box : {ShowClassCheckbox, ShowTeamCheckbox}) {
    if (box == nullptr) continue;
    // The filter lets F9 to F12 work while a check box has the focus; its other keys go on to
    // normal handling.
    box->installEventFilter(this);
    // The flags are copied first and the headings set next, because FormResize measures the
    // heading cells and the columns' texts. The rows are refreshed last, under the new layout.
    connect(box, &QCheckBox::toggled, this, [this] {
      Guarded(18, [this] {
        dc_.ShowClassCheckbox = ShowClassCheckbox->isChecked();
        dc_.ShowTeamCheckbox = ShowTeamCheckbox->isChecked();
        dc_.SetGridHeadings();
        FormResize();
        dc_.LeftStartGridExit();
        dc_.RightStartGridExit();
        dc_.RefreshFinishedRows();
        dc_.RefreshOnCourseRows();
      });
    });
  }
  connect(LargeTextCheckBox, &QCheckBox::toggled, this, [this] { FormResize(); });

  for (int p = 1; p <= 6; ++p) Grid[p]->installEventFilter(this);
  TrashGrid->installEventFilter(this);

  // Comes after the controls, timers and hooks are in place, so a hook called from here finds what
  // it needs.
  dc_.FormCreate();
  SyncControls();
}

// The hooks and the list callbacks capture this, and the objects holding them live on after the
// window. Leaving one set would let the logic call into a destroyed form.
TDualCourseForm::~TDualCourseForm() {
  dc_.ScreenHooks().PollingTimerRunning = nullptr;
  dc_.ScreenHooks().ProcessMessages = nullptr;
  dc_.ScreenHooks().ShowTimingPopUp = nullptr;
  dc_.ScreenHooks().TODFix = nullptr;
  dc_.ScreenHooks().FocusStartRow = nullptr;
  dc_.ScreenHooks().MainCaption = nullptr;
  for (auto* l : {&LeftFalseStartList, &LeftFalseFinishList, &RightFalseStartList, &RightFalseFinishList})
    l->SetUndoButtonVisible = nullptr;
  if (DualCourseForm == this) DualCourseForm = nullptr;
}

// The two dual screens share the false-time lists: the one showing shows
// their undo buttons.
void TDualCourseForm::takeFalseTimeLists() {
  // The latest caller's buttons win, since each assignment replaces the previous callback. That is
  // why it runs again at each FormShow and not just in the constructor.
  LeftFalseStartList.SetUndoButtonVisible = [this](bool v) { UndoFSButton[1]->setVisible(v); };
  LeftFalseFinishList.SetUndoButtonVisible = [this](bool v) { UndoFFButton[1]->setVisible(v); };
  RightFalseStartList.SetUndoButtonVisible = [this](bool v) { UndoFSButton[2]->setVisible(v); };
  RightFalseFinishList.SetUndoButtonVisible = [this](bool v) { UndoFFButton[2]->setVisible(v); };
}

void TDualCourseForm::focusStartRow(int32_t course) {
  QTableView* v = course == 1 ? LeftStartGrid : RightStartGrid;
  v->setFocus();
  // The view's row 0 is the grid's row 1, because the grid counts its heading as row 0. Both calls
  // therefore mean the bib cell of the row below the heading.
  v->setCurrentIndex(dc_.StartGrid(course).index(0, 0));
  dc_.StartGrid(course).Select(0, 1);
}

void TDualCourseForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. They must not run the opening steps again and move the focus.
  if (!event->spontaneous()) FormShow();
}

void TDualCourseForm::FormShow() {
  // The check box states go to the logic before its own FormShow, and the caption is read after
  // it. Focus goes to the left start row last, once the layout is done.
  Guarded(1, [this] {
    takeFalseTimeLists();
    if (ShowClassCheckbox != nullptr) dc_.ShowClassCheckbox = ShowClassCheckbox->isChecked();
    if (ShowTeamCheckbox != nullptr) dc_.ShowTeamCheckbox = ShowTeamCheckbox->isChecked();
    dc_.FormShow();
    setWindowTitle(dc_.Caption);
    SecondTimer->start();
    FormResize();
    SyncControls();
    focusStartRow(1);
  });
}

bool TDualCourseForm::closeScreen() {
  // Starts as true so that an exception in FormClose does not keep the window open. A refusal
  // returns before the timers are stopped, so timing carries on.
  bool close = true;
  Guarded(2, [&] { close = dc_.FormClose(); });
  if (!close) return false;
  SecondTimer->stop();
  DualCourseTimer->stop();
  return true;
}

// SyncControls sits inside the guard here, so a tick that fails leaves the controls as they were
// until the next sync.
void TDualCourseForm::DualCourseTimerTimer() {
  Guarded(3, [this] {
    dc_.DualCourseTimerTimer();
    SyncControls();
  });
}

void TDualCourseForm::SecondTimerTimer() {
  Guarded(4, [this] { dc_.SecondTimerTimer(); });
}

void TDualCourseForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TDualCourseForm::FormResize() {
  Guarded(5, [this] {
    // Half the width beyond 800 pixels, which is each course's share of the extra. At 1008 pixels
    // it is 104, the value of kDesignE, so every shift below is zero at the design width; at 1200
    // it is 200.
    const int e = (width() - 800) / 2;
    constexpr int kDesignE = 104;  // the design's 1008 pixels
    LargeTextCheckBox->setVisible(width() > 1200);
    // At 1200 pixels or less the box is hidden and small text is used even if it is checked. The
    // check mark is kept, so large text returns when the window is widened.
    const bool large = LargeTextCheckBox->isVisible() && LargeTextCheckBox->isChecked();
    const int pt = large ? 13 : 8, rowHeight = large ? 22 : 16;
    const int startBox = large ? 70 : 56, startGrid = large ? 50 : 38, onCourseBox = large ? 235 : 175;

    // Stacks from the bottom up: status bar, bottom panel, false-time panels. The course panels
    // take the height that is left above falseTop.
    const int status = StatusBar->height();
    StatusBar->setGeometry(0, height() - status, width(), status);
    BottomPanel->setGeometry(0, StatusBar->y() - BottomPanel->height(), width(), BottomPanel->height());
    const int falseTop = BottomPanel->y() - LeftFalseTimePanel->height();
    LeftFalseTimePanel->setGeometry(0, falseTop, 393 + e, LeftFalseTimePanel->height());
    RightFalseTimePanel->setGeometry(396 + e, falseTop, 390 + e, RightFalseTimePanel->height());
    // These buttons move by half their panel's growth: at 1200 pixels wide by (200 - 104) / 2 =
    // 48.
    for (int32_t c = 1; c <= 2; ++c)
      for (QPushButton* b : {FalseFinishButton[c], UndoFFButton[c]}) b->move(designX_.value(b) + (e - kDesignE) / 2, b->y());
    PanelLeft->setGeometry(0, 0, 396 + e, falseTop);
    PanelRight->setGeometry(396 + e, 0, width() - 396 - e, falseTop);

    const DualColWidthsDataType widths = dc_.LayoutColWidths(width());
    for (int32_t c = 1; c <= 2; ++c) {
      QWidget* panel = c == 1 ? PanelLeft : PanelRight;
      // The left boxes stop 3 pixels short of their panel, which leaves a gap between the courses.
      const int boxWidth = panel->width() - (c == 1 ? 3 : 0);
      QGroupBox* start = GroupBox[c == 1 ? 1 : 4];
      QGroupBox* onCourse = GroupBox[c == 1 ? 2 : 5];
      QGroupBox* finished = GroupBox[c == 1 ? 3 : 6];
      start->setGeometry(0, 0, boxWidth, startBox);
      onCourse->setGeometry(0, startBox, boxWidth, onCourseBox);
      // Takes what the two fixed boxes leave: with small text a panel 500 pixels high gives 500 -
      // 56 - 175 = 269. A window too short for them gives zero instead of a negative height.
      finished->setGeometry(0, startBox + onCourseBox, boxWidth, std::max(0, panel->height() - startBox - onCourseBox));
      const int inset = 4, top = large ? 16 : 15;
      QTableView* sg = Grid[c == 1 ? 1 : 4];
      QTableView* og = Grid[c == 1 ? 2 : 5];
      QTableView* fg = Grid[c == 1 ? 3 : 6];
      // Sets text size and row height first, since FitDualCourseColumns measures text with these
      // views.
      for (QTableView* v : {sg, og, fg}) ApplyGridDesign(v, pt, rowHeight);
      sg->setGeometry(inset, top, boxWidth - 2 * inset, std::max(startGrid, GridHeight(sg, 2, rowHeight)));
      og->setGeometry(inset, top, boxWidth - 2 * inset, GridHeight(og, kDualOnCourseRows, rowHeight));
      fg->setGeometry(inset, top, boxWidth - 2 * inset, std::max(0, finished->height() - top - inset));
      // Needs the geometry set just above, because the room for columns is taken from each view's
      // viewport size and height.
      FitDualCourseColumns(dc_, c, widths, {sg, og, fg}, rowHeight);
    }
    ApplyGridDesign(TrashGrid, pt, rowHeight);
    // The design's widths, but never narrower than a heading: the drag
    // screen's "Number" does not fit the bib column's 25 pixels.
    for (int col = 0; col < 3; ++col)
      TrashGrid->setColumnWidth(col,
                                std::max(dc_.TrashGrid.ColWidth(col), HeadingTextWidth(TrashGrid, dc_.TrashGrid.Cell(col, 0))));

    // The bottom panel: controls right of the middle move with it, the trash
    // box and its help label twice as far.
    for (auto it = designX_.cbegin(); it != designX_.cend(); ++it) {
      QWidget* w = it.key();
      if (w->parentWidget() != BottomPanel) continue;
      int x = it.value();
      // Twice the shift equals the whole growth in width, so these two keep their distance from
      // the right edge: at 1200 pixels they move 2 * 96 = 192. Another control with design x 600
      // moves by 96 to 696, and one at 300 stays, being left of 504.
      if (w == TrashGroupBox || w == Label5)
        x += 2 * (e - kDesignE);
      else if (x >= 400 + kDesignE)
        x += e - kDesignE;
      w->move(x, w->y());
    }
    // Placed after the loop because they hang on the Close button's final position; this replaces
    // the x the loop gave them.
    Results2RunsUnlimited->move(CloseButton->x() + 93, Results2RunsUnlimited->y());
    ResultsUnlimitedButton->move(CloseButton->x() + 197, ResultsUnlimitedButton->y());
    LargeTextCheckBox->move(CloseButton->x() + 310, LargeTextCheckBox->y());
  });
}

// Every heading, bib, run count and result stays whole at both text sizes:
// those columns get their spread width or what their widest text needs,
// and the names, classes and teams share the rest of the grid, so nothing
// is cut while the grid's right end stands empty.
void FitDualCourseColumns(const TDualCourse& dc, int32_t course, const DualColWidthsDataType& spread,
                          const std::array<QTableView*, 3>& grids, int rowHeight) {
  // Each column gets three figures: its spread width, the width it needs, and for flexible columns
  // the width it would like. FitColumnWidths settles them against the finished grid's room, and
  // the result is applied to all three views so that their columns line up.
  const int cols = dc.ColumnCount();
  const TextGrid& headings = dc.FinishedGrid(course);
  QTableView* fg = grids[2];
  const size_t n = static_cast<size_t>(cols);
  std::vector<int32_t> base(n), need(n);
  std::vector<bool> flexible(n);
  std::vector<int32_t> want(n, 0);
  for (int col = 0; col < cols; ++col) {
    const QString sample = dc.ColumnSample(col);
    base[size_t(col)] = spread[size_t(col)];
    // A column without a sample text is one whose content varies freely, so it may give up or take
    // space. The others must hold both their heading and their sample.
    flexible[size_t(col)] = sample.isEmpty();
    need[size_t(col)] = std::max(HeadingTextWidth(fg, headings.Cell(col, 0)), CellTextWidth(fg, sample));
  }
  // The widest name, class and team of the race's competitors.
  for (int32_t i = 1; i <= Race.NumComps; ++i)
    for (int col = 0; col < cols; ++col)
      if (flexible[size_t(col)])
        want[size_t(col)] = std::max(want[size_t(col)], CellTextWidth(fg, dc.ColumnText(col, Race.Comps[size_t(i)])));
  // The finished list grows to nine racers; where they do not all fit, its
  // vertical scroll bar takes its width from the columns.
  auto room = [&](QTableView* v, int rows) {
    const int header = v->horizontalHeader()->isHidden() ? 0 : rowHeight;
    // Compares the height of heading and rows with the inside of the frame. With 16-pixel rows,
    // nine racers and a heading need 160 pixels; in 150 the scroll bar's width is taken off.
    // maximumViewportSize is the size without scroll bars, so a bar already showing is not
    // subtracted twice.
    const bool scrolls = header + rows * rowHeight > v->height() - 2 * v->frameWidth();
    return v->maximumViewportSize().width() -
           (scrolls ? v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v) : 0);
  };
  const int finishedRoom = room(fg, kDualFinishedRows);
  const std::vector<int32_t> widths = FitColumnWidths(base, need, want, flexible, finishedRoom);
  // Stays -1 when no column is flexible, and then no view gets extra width.
  int firstFlexible = -1;
  for (int col = 0; col < cols && firstFlexible < 0; ++col)
    if (flexible[size_t(col)]) firstFlexible = col;
  for (QTableView* v : grids) {
    const int shown = v->model()->columnCount();
    // The start and on-course grids never scroll: the name takes the
    // finished grid's scroll bar width, so no grid ends in an empty strip.
    const int more =
        shown == cols && firstFlexible >= 0 && v != fg ? std::max(0, room(v, 0) - finishedRoom) : 0;
    // If the finished grid has 480 pixels left beside a 17-pixel scroll bar and the start grid has
    // 497, the first flexible column is 17 wider in the start grid. A view showing a different
    // number of columns gets no such extra.
    for (int col = 0; col < cols; ++col)
      v->setColumnWidth(col, widths[size_t(col)] + (col == firstFlexible ? more : 0));
  }
}

void TDualCourseForm::SpeedButton2Click() {
  Guarded(6, [this] {
    TSetMinimumTimeForm dialog(this);
    // Cancelling leaves the limits unchanged, but the labels and the focus are still refreshed.
    // Unlike the timing pop-up, this dialog does not stop the polling timer, so ticks go on while
    // it is open.
    if (dialog.exec() == QDialog::Accepted) dc_.SetMinMaxTimes(dialog.MinimumEdit->text(), dialog.MaximumEdit->text());
    dc_.ShowMinMaxTimes();
    SyncControls();
    dc_.SetActiveControl();
  });
}

void TDualCourseForm::PrepareDisplayMenu() {
  // The menu is rebuilt each time it opens, so its enabled entries match the windows showing at
  // that moment.
  DigitalScoreboardPopup->clear();
  auto window = [this](const QString& title, const std::function<bool()>& showing, const std::function<void()>& toggle,
                       bool enableByState) {
    QMenu* sub = DigitalScoreboardPopup->addMenu(title);
    const bool shows = showing && showing();
    QAction* display = sub->addAction(QStringLiteral("Display"));
    QAction* hide = sub->addAction(QStringLiteral("Hide"));
    // Display and Hide both call the same toggle, so with enableByState just the one that fits the
    // current state is enabled: a showing window has Hide on and Display off. Without it both are
    // enabled. A window with no toggle hook has both greyed out.
    display->setEnabled(bool(toggle) && (!enableByState || !shows));
    hide->setEnabled(bool(toggle) && (!enableByState || shows));
    for (QAction* a : {display, hide}) connect(a, &QAction::triggered, this, [toggle] {
        if (toggle) toggle();
      });
    return sub;
  };
  auto extra = [this](QMenu* sub, const QString& title, const std::function<void()>& f) {
    QAction* a = sub->addAction(title);
    a->setEnabled(bool(f));
    connect(a, &QAction::triggered, this, [f] {
      if (f) f();
    });
    return a;
  };
  DisplayWindowHooksType& h = DisplayWindowHooks;
  window(QStringLiteral("Announcer Screen"), DualCourseAnnouncerShowing, ToggleDualCourseAnnouncer, true);
  QMenu* ds = window(QStringLiteral("Digital Scoreboard"), h.DigitalScoreboard.Showing, h.DigitalScoreboard.Toggle, false);
  // The doubled ampersand shows as a single one; one alone would mark a shortcut letter.
  QAction* swap = ds->addAction(QStringLiteral("Swap Left && Right"));
  swap->setCheckable(true);
  swap->setChecked(dc_.SwapLeftRightChecked);
  // Uses triggered, which fires on a user's choice and not on the setChecked above. The flag in
  // the logic is flipped before SwapSides is called.
  connect(swap, &QAction::triggered, this, [this] {
    dc_.SwapLeftRightChecked = !dc_.SwapLeftRightChecked;
    DualDSTiming.SwapSides();
  });
  if (fullDisplayMenu_) extra(ds, QStringLiteral("Display Image instead of Rankings"), h.DisplayImageInsteadOfRankings);
  QMenu* posting = window(QStringLiteral("Posting Board"), h.PostingBoard.Showing, h.PostingBoard.Toggle, true);
  QAction* team = posting->addAction(QStringLiteral("Team instead of Class"));
  team->setCheckable(true);
  team->setEnabled(bool(h.TeamInsteadOfClass));
  connect(team, &QAction::toggled, this, [](bool on) {
    if (DisplayWindowHooks.TeamInsteadOfClass) DisplayWindowHooks.TeamInsteadOfClass(on);
  });
  QMenu* tod = window(QStringLiteral("Time of Day (with optional text)"), h.TimeOfDay.Showing, h.TimeOfDay.Toggle, true);
  tod->addAction(QStringLiteral("Edit Text on Display"));  // no action on this screen
  if (fullDisplayMenu_)
    extra(window(QStringLiteral("Display Logos"), h.Logos.Showing, h.Logos.Toggle, false),
          QStringLiteral("Information / Display Time"), h.LogoInformation);
}

void TDualCourseForm::DigitalSBButtonMouseUp() {
  Guarded(7, [this] {
    PrepareDisplayMenu();
    DigitalScoreboardPopup->popup(DigitalSBButton->mapToGlobal(QPoint(8, -65)));
  });
}

bool TDualCourseForm::GridKeyPress(int key) {
  TDualCourse& dc = dc_;
  // Relies on Qt numbering the function keys in sequence. A key in this range counts as taken even
  // if its handler fails, so it does not reach the grid as well.
  if (key < Qt::Key_F9 || key > Qt::Key_F12) return false;
  Guarded(9, [&] {
    if (key == Qt::Key_F9) dc.PracticeStartButtonClick(1);
    if (key == Qt::Key_F10) dc.PracticeFinishButtonClick(1);
    if (key == Qt::Key_F11) dc.PracticeStartButtonClick(2);
    if (key == Qt::Key_F12) dc.PracticeFinishButtonClick(2);
  });
  SyncControls();
  return true;
}

bool TDualCourseForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // The practice keys come first and work from each filtered control. After them, just the two
  // start grids have typing of their own; other controls get Qt's normal handling.
  if (GridKeyPress(key->key())) return true;
  const int32_t course = watched == LeftStartGrid ? 1 : (watched == RightStartGrid ? 2 : 0);
  if (course == 0) return QDialog::eventFilter(watched, event);
  TDualCourse& dc = dc_;
  Guarded(8, [&] {
    const int k = key->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      // Ends the entry before the logic takes the bib, so the next key typed starts a new bib
      // instead of adding to this one.
      startTyping_[course] = false;
      dc.StartGridEnter(course);
    } else if (k == Qt::Key_Backspace || k == Qt::Key_Tab ||
               (!key->text().isEmpty() && key->text().at(0).isLetterOrNumber())) {
      // The first key replaces the bib shown; the next ones add to it.
      QString cell = startTyping_[course] ? dc.StartGrid(course).Cell(0, 1) : QString();
      // With 45 showing, typing 1 gives "1", then 2 gives "12", and Backspace gives "1". As the
      // first key, Backspace or Tab just empties the cell; a later Tab leaves the text as it is.
      // Chopping an empty string does nothing.
      if (k == Qt::Key_Backspace)
        cell.chop(1);
      else if (k != Qt::Key_Tab)
        cell += key->text().toUpper();
      // startTyping_ is kept for each course, while the logic has one editing flag and the course
      // typed in last. SyncControls uses those two to choose the messages and the false start
      // button to hide.
      startTyping_[course] = true;
      dc.StartEditing = true;
      dc.StartEditingCourse = course;
      dc.StartGrid(course).SetCell(0, 1, cell);
    }
    SyncControls();
  });
  // Other keys pressed in a start grid, such as the arrows, are swallowed too, so the view cannot
  // move its selection and Tab does not move the focus.
  return true;
}

// Copies state from the logic to the widgets and changes nothing in the logic, so it can be called
// at any time and as often as needed. New state that should appear on a control belongs here, not
// in the separate handlers.
void TDualCourseForm::SyncControls() {
  const TDualCourse& dc = dc_;
  for (int32_t c = 1; c <= 2; ++c) {
    PracticeStartButton[c]->setVisible(dc.PracticeMode);
    PracticeFinishButton[c]->setVisible(dc.PracticeMode);
    FalseStartButton[c]->setEnabled(c == 1 ? dc.LeftFalseStartButtonEnabled : dc.RightFalseStartButtonEnabled);
    FalseFinishButton[c]->setEnabled(c == 1 ? dc.LeftFalseFinishButtonEnabled : dc.RightFalseFinishButtonEnabled);
    // Hidden for the course whose bib is being typed; the other course's button stays visible.
    FalseStartButton[c]->setVisible(!(dc.StartEditing && dc.StartEditingCourse == c));
    const int32_t rgb = dc.CourseColour[size_t(c)];
    const bool white = dc.CaptionWhite[size_t(c)];
    for (int p = c == 1 ? 1 : 4, n = 0; n < 3; ++p, ++n) PaintCourse(GroupBox[p], rgb, white);
    QWidget* panel = c == 1 ? LeftFalseTimePanel : RightFalseTimePanel;
    // The selector names the panel itself, so the background does not spread to the buttons inside
    // it.
    panel->setStyleSheet(rgb < 0 ? QString() : QStringLiteral("QWidget#%1 { background-color: %2; }")
                                                   .arg(panel->objectName(), QColor(QRgb(uint32_t(rgb))).name()));
    const QString caption = rgb < 0 ? QString() : QStringLiteral("color: %1;").arg(QColor(QRgb(uint32_t(rgb))).name());
    FalseStartButton[c]->setStyleSheet(caption);
    FalseFinishButton[c]->setStyleSheet(caption);
  }
  StartMessageLabel->setVisible(!dc.StartEditing);
  Label1->setVisible(!dc.StartEditing);
  Label4->setVisible(!dc.StartEditing);
  PressEnterLabel->setVisible(dc.StartEditing);
  MinimumTimeLabel->setText(dc.MinimumTimeLabel);
  MaximumTimeLabel->setText(dc.MaximumTimeLabel);
  if (DakFreezeButton != nullptr) DakFreezeButton->setText(dc.DakFreezeButtonCaption);
  StatusPanel[2]->setText(dc.StatusBarPanel2);
}

void RegisterDualCourseWindow(QWidget* parent) {
  // Show may run long after registration. The QPointer turns null if the parent has been destroyed
  // by then, and the main window takes its place.
  QPointer<QWidget> owner(parent);
  TimingScreenWindow w;
  w.Show = [owner] {
    if (DualCourseForm == nullptr) DualCourseForm = new TDualCourseForm(owner ? owner.data() : ProgramMainWindow());
    DualCourseForm->show();
  };
  // Without a window this reports not minimized, and Restore does nothing, so neither creates the
  // form.
  w.Minimized = [] { return DualCourseForm != nullptr && DualCourseForm->isMinimized(); };
  w.Restore = [] {
    if (DualCourseForm != nullptr) DualCourseForm->showNormal();
  };
  RegisterTimingScreenWindow(TimingScreen::DualCourse, std::move(w));
}

void DualCourseTiming1Click(QWidget* parent) {
  // Registers before opening, so the opener has a Show function for this screen even on the first
  // use of the command.
  RegisterDualCourseWindow(parent);
  OpenTimingScreen(TimingScreen::DualCourse);
}
