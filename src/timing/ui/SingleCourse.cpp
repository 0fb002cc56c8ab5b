#include "timing/ui/SingleCourse.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ErrorLog.h"
#include "core/FalseTimeLists.h"
#include "core/Lib.h"
#include "core/ui/Notes.h"
#include "devices/ui/Dak.h"
#include "devices/ui/TimingLogForm.h"
#include "mainwindow/ui/Main.h"
#include "platform/Dialogs.h"
#include "timing/TimingScreens.h"
#include "timing/ui/SetMinimumTime.h"

TSingleCourseForm* SingleCourseForm = nullptr;
DisplayWindowHooksType DisplayWindowHooks;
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

QTableView* MakeGrid(QWidget* parent, TextGrid& grid, const QString& name) {
  auto* view = new QTableView(parent);
  view->setObjectName(name);
  view->setModel(&grid);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setVisible(grid.FixedRows() > 0);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setFocusPolicy(Qt::StrongFocus);
  return view;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& name) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

void Guarded(int location, const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    LogCurrentException(kUnit, location);
  }
}
}  // namespace

TSingleCourseForm::TSingleCourseForm(QWidget* parent) : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SingleCourseForm"));
  setWindowTitle(QStringLiteral("Single Course Timing"));
  setMinimumSize(800, 550);
  resize(1000, 700);
  setModal(false);
  TSingleCourse& sc = SingleCourse;

  auto* root = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  root->addLayout(left, 1);
  root->addLayout(right);

  Panel2 = new QWidget(this);
  auto* startBox = new QVBoxLayout(Panel2);
  startBox->setContentsMargins(0, 0, 0, 0);
  StartGrid = MakeGrid(Panel2, sc.StartGrid, QStringLiteral("StartGrid"));
  startBox->addWidget(StartGrid);
  auto* startLabels = new QHBoxLayout;
  StartMessageLabel = new QLabel(QStringLiteral("Key in Bib Number to change Comp at start. "), Panel2);
  Label1 = new QLabel(QStringLiteral("Forerunners start with 'F' and will be removed"), Panel2);
  PressEnterLabel = new QLabel(QStringLiteral("Press [Enter]  when finished"), Panel2);
  PressEnterLabel->hide();
  startLabels->addWidget(StartMessageLabel);
  startLabels->addWidget(Label1);
  startLabels->addWidget(PressEnterLabel);
  startBox->addLayout(startLabels);
  left->addWidget(Panel2);

  Panel1 = new QWidget(this);
  auto* courseRow = new QHBoxLayout(Panel1);
  courseRow->setContentsMargins(0, 0, 0, 0);
  OnCourseGroupBox = new QGroupBox(QStringLiteral("On Course"), Panel1);
  auto* onCourseBox = new QVBoxLayout(OnCourseGroupBox);
  OnCourseGrid = MakeGrid(OnCourseGroupBox, sc.OnCourseGrid, QStringLiteral("OnCourseGrid"));
  onCourseBox->addWidget(OnCourseGrid);
  courseRow->addWidget(OnCourseGroupBox, 1);
  auto* trashBox = new QGroupBox(QStringLiteral("DNF"), Panel1);
  auto* trashLayout = new QVBoxLayout(trashBox);
  TrashGrid = MakeGrid(trashBox, sc.TrashGrid, QStringLiteral("TrashGrid"));
  trashLayout->addWidget(TrashGrid);
  courseRow->addWidget(trashBox);
  left->addWidget(Panel1);

  FinishedPanel = new QWidget(this);
  auto* finishedBox = new QVBoxLayout(FinishedPanel);
  finishedBox->setContentsMargins(0, 0, 0, 0);
  FinishedGrid = MakeGrid(FinishedPanel, sc.FinishedGrid, QStringLiteral("FinishedGrid"));
  LeadersGrid = MakeGrid(FinishedPanel, sc.LeadersGrid, QStringLiteral("LeadersGrid"));
  finishedBox->addWidget(FinishedGrid, 1);
  finishedBox->addWidget(LeadersGrid);
  left->addWidget(FinishedPanel, 1);

  auto add = [&](QWidget* w) {
    right->addWidget(w);
    return w;
  };
  CloseButton = MakeButton(this, QStringLiteral("&Close"), QStringLiteral("CloseButton"));
  add(CloseButton);
  PracticeStartButton = MakeButton(this, QStringLiteral("Practice Start [F11]"), QStringLiteral("PracticeStartButton"));
  PracticeFinishButton = MakeButton(this, QStringLiteral("Practice Finish [F12]"), QStringLiteral("PracticeFinishButton"));
  add(PracticeStartButton);
  add(PracticeFinishButton);
  FalseStartButton = MakeButton(this, QStringLiteral("False Start"), QStringLiteral("FalseStartButton"));
  UndoFSButton = MakeButton(this, QStringLiteral("Undo"), QStringLiteral("UndoFSButton"));
  FalseFinishButton = MakeButton(this, QStringLiteral("False Finish"), QStringLiteral("FalseFinishButton"));
  UndoFFButton = MakeButton(this, QStringLiteral("Undo"), QStringLiteral("UndoFFButton"));
  for (QWidget* w : {static_cast<QWidget*>(FalseStartButton), static_cast<QWidget*>(UndoFSButton),
                     static_cast<QWidget*>(FalseFinishButton), static_cast<QWidget*>(UndoFFButton)})
    add(w);
  UndoFSButton->hide();
  UndoFFButton->hide();
  FalseStartList.SetUndoButtonVisible = [this](bool v) { UndoFSButton->setVisible(v); };
  FalseFinishList.SetUndoButtonVisible = [this](bool v) { UndoFFButton->setVisible(v); };
  SpeedButton1 = MakeButton(this, QStringLiteral("Timing Log"), QStringLiteral("SpeedButton1"));
  NotesButton = MakeButton(this, QStringLiteral("Notes"), QStringLiteral("NotesButton"));
  add(SpeedButton1);
  add(NotesButton);
  MinMaxTimeButton = MakeButton(this, QStringLiteral("Minimum / Maximum Time"), QStringLiteral("MinMaxTimeButton"));
  add(MinMaxTimeButton);
  MinimumTimeLabel = new QLabel(this);
  MaximumTimeLabel = new QLabel(this);
  add(MinimumTimeLabel);
  add(MaximumTimeLabel);
  NumIntermediatesLabel = new QLabel(this);
  add(NumIntermediatesLabel);
  Label4 = new QLabel(QStringLiteral("Clicking on a racer anywhere on the left will  give options for DNF, Pass, Edit etc."), this);
  Label5 = new QLabel(QStringLiteral("Clicking a competitor in the DNF list will give you the option to put them back on course."), this);
  Label4->setWordWrap(true);
  Label5->setWordWrap(true);
  add(Label4);
  add(Label5);

  NetTimesPanel = new QGroupBox(this);
  auto* net = new QVBoxLayout(NetTimesPanel);
  net->addWidget(new QLabel(QStringLiteral("Timing managed on timer : The software will accept only net times from the timer."), NetTimesPanel));
  Timerlabel = new QLabel(NetTimesPanel);
  net->addWidget(Timerlabel);
  net->addWidget(new QLabel(QStringLiteral("There is no need to do anything on this screen except wait for times to appear"), NetTimesPanel));
  net->addWidget(new QLabel(QStringLiteral("below in the 'Finished' or 'DNF' section."), NetTimesPanel));
  RunRadio1 = new QRadioButton(QStringLiteral("1"), NetTimesPanel);
  RunRadio2 = new QRadioButton(QStringLiteral("2"), NetTimesPanel);
  RunRadio1->setChecked(true);
  net->addWidget(RunRadio1);
  net->addWidget(RunRadio2);
  NetTimesPanel->hide();
  add(NetTimesPanel);

  DakControlButton = MakeButton(this, QStringLiteral("Dak Control"), QStringLiteral("DakControlButton"));
  DakFreezeButton = MakeButton(this, QStringLiteral("Dak Finish Freeze (10)"), QStringLiteral("DakFreezeButton"));
  LeadersToDakButton = MakeButton(this, QStringLiteral("Leaders to Dak"), QStringLiteral("LeadersToDakButton"));
  add(DakControlButton);
  add(DakFreezeButton);
  add(LeadersToDakButton);
  Run1ToDakRadio = new QRadioButton(QStringLiteral("Run1"), this);
  TotalToDakRadio = new QRadioButton(QStringLiteral("Tot"), this);
  Run1ToDakRadio->setChecked(true);
  add(Run1ToDakRadio);
  add(TotalToDakRadio);
  LeadersCheckBox = new QCheckBox(QStringLiteral("Display Top 10"), this);
  LeadersCheckBox->setChecked(true);
  add(LeadersCheckBox);
  DigitalSBButton = MakeButton(this, QStringLiteral("Announcer / Digital Scoreboards"), QStringLiteral("DigitalSBButton"));
  add(DigitalSBButton);
  Results2RunsUnlimited = MakeButton(this, QStringLiteral("Results (2 runs)"), QStringLiteral("Results2RunsUnlimited"));
  ResultsUnlimitedButton = MakeButton(this, QStringLiteral("Results (unlimited)"), QStringLiteral("ResultsUnlimitedButton"));
  SKMessageButton = MakeButton(this, QStringLiteral("Real-Time Message"), QStringLiteral("SKMessageButton"));
  add(Results2RunsUnlimited);
  add(ResultsUnlimitedButton);
  add(SKMessageButton);
  LargeTextCheckBox = new QCheckBox(QStringLiteral("Larger Text"), this);
  LargeTextLabel = new QLabel(QStringLiteral("(only available if screen is wide enough)"), this);
  add(LargeTextCheckBox);
  add(LargeTextLabel);
  right->addStretch(1);
  StatusBar = new QStatusBar(this);
  for (auto& p : StatusPanel) {
    p = new QLabel(StatusBar);
    StatusBar->addWidget(p, 1);
  }
  left->addWidget(StatusBar);

  DigitalScoreboardPopup = new QMenu(this);
  DigitalScoreboardPopup->setObjectName(QStringLiteral("DigitalScoreboardPopup"));

  SingleCourseTimer = new QTimer(this);
  SingleCourseTimer->setInterval(200);
  SecondTimer = new QTimer(this);
  SecondTimer->setInterval(1000);
  connect(SingleCourseTimer, &QTimer::timeout, this, &TSingleCourseForm::SingleCourseTimerTimer);
  connect(SecondTimer, &QTimer::timeout, this, &TSingleCourseForm::SecondTimerTimer);
  SingleCourseHooks.PollingTimerRunning = [this](bool on) {
    if (on)
      SingleCourseTimer->start();
    else
      SingleCourseTimer->stop();
  };
  SingleCourseHooks.ProcessMessages = [] { QCoreApplication::processEvents(); };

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
  connect(RunRadio2, &QRadioButton::toggled, this, [](bool on) { SingleCourse.RunRadio = on ? 1 : 0; });

  for (QTableView* v : {StartGrid, OnCourseGrid, FinishedGrid, TrashGrid, LeadersGrid}) v->installEventFilter(this);
  // The racer pop-up of a start-row click comes with the racer actions; the
  // start row always ends up focused on its bib.
  connect(StartGrid, &QTableView::clicked, this, [this] {
    StartGrid->setFocus();
    StartGrid->setCurrentIndex(SingleCourse.StartGrid.index(0, 0));
    SingleCourse.StartGrid.Select(0, 1);
  });

  SingleCourse.FormCreate();
  SyncControls();
}

TSingleCourseForm::~TSingleCourseForm() {
  SingleCourseHooks.PollingTimerRunning = nullptr;
  SingleCourseHooks.ProcessMessages = nullptr;
  FalseStartList.SetUndoButtonVisible = nullptr;
  FalseFinishList.SetUndoButtonVisible = nullptr;
  if (SingleCourseForm == this) SingleCourseForm = nullptr;
}

void TSingleCourseForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TSingleCourseForm::FormShow() {
  Guarded(1, [this] {
    SingleCourse.Run1ToDakRadio = Run1ToDakRadio->isChecked();
    SingleCourse.LeadersGrid.SetVisible(LeadersCheckBox->isChecked());
    SingleCourse.FormShow();
    const QWidget* main = parentWidget() != nullptr ? parentWidget() : MainForm;
    if (main != nullptr) setWindowTitle(main->windowTitle());
    SecondTimer->start();
    StartGrid->setCurrentIndex(SingleCourse.StartGrid.index(0, 0));
    StartGrid->setFocus();
    FormResize();
    SyncControls();
  });
}

void TSingleCourseForm::closeEvent(QCloseEvent* event) {
  bool close = true;
  Guarded(2, [&] { close = SingleCourse.FormClose(); });
  if (!close) {
    event->ignore();
    return;
  }
  SecondTimer->stop();
  SingleCourseTimer->stop();
  QDialog::closeEvent(event);
}

void TSingleCourseForm::SingleCourseTimerTimer() {
  Guarded(3, [this] {
    SingleCourse.SingleCourseTimerTimer();
    SyncControls();
  });
}

void TSingleCourseForm::SecondTimerTimer() {
  Guarded(4, [] { SingleCourse.SecondTimerTimer(); });
}

void TSingleCourseForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TSingleCourseForm::FormResize() {
  Guarded(5, [this] {
    const int extra = width() - 800;
    const SingleCrsColWidthsDataType widths = SpreadColumnWidths(SingleCourse.ColWidthsDefault, extra);
    for (QTableView* v : {StartGrid, OnCourseGrid, FinishedGrid, LeadersGrid})
      for (int c = 0; c < 10; ++c) v->setColumnWidth(c, widths[size_t(c)]);
    LargeTextCheckBox->setEnabled(width() > 1200);
    const bool large = LargeTextCheckBox->isEnabled() && LargeTextCheckBox->isChecked();
    QFont f = font();
    f.setPointSize(large ? 11 : 8);
    for (QTableView* v : {StartGrid, OnCourseGrid, FinishedGrid, TrashGrid, LeadersGrid}) {
      v->setFont(f);
      v->verticalHeader()->setDefaultSectionSize(large ? 19 : 16);
    }
    Panel2->setFixedHeight(large ? 70 : 58);
    Panel1->setFixedHeight(large ? 286 : 241);
    LeadersGrid->setMaximumHeight(std::min(192, FinishedPanel->height() / 2));
    for (int c = 0; c < 3; ++c) TrashGrid->setColumnWidth(c, SingleCourse.TrashGrid.ColWidth(c));
  });
}

void TSingleCourseForm::MinMaxTimeButtonClick() {
  Guarded(6, [this] {
    TSetMinimumTimeForm dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
      const QString minimum = dialog.MinimumEdit->text();
      const QString maximum = dialog.MaximumEdit->text();
      SingleCourse.SetMinMaxTimes(minimum, maximum);
    }
    SingleCourse.ShowMinMaxTimes();
    SyncControls();
    StartGrid->setFocus();
  });
}

void TSingleCourseForm::prepareDisplayMenu() {
  DigitalScoreboardPopup->clear();
  auto window = [this](const QString& title, DisplayWindowHooksType::Window& w, bool enableByState) {
    QMenu* sub = DigitalScoreboardPopup->addMenu(title);
    const bool showing = w.Showing && w.Showing();
    QAction* display = sub->addAction(QStringLiteral("Display"));
    QAction* hide = sub->addAction(QStringLiteral("Hide"));
    const bool known = bool(w.Toggle);
    display->setEnabled(known && (!enableByState || !showing));
    hide->setEnabled(known && (!enableByState || showing));
    auto toggle = w.Toggle;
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
    const QPoint at = DigitalSBButton->mapToGlobal(QPoint(8, -65));
    DigitalScoreboardPopup->popup(at);
  });
}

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
  if (watched != StartGrid) return QDialog::eventFilter(watched, event);
  TSingleCourse& sc = SingleCourse;
  bool handled = false;
  Guarded(8, [&] {
    const int k = key->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      startTyping_ = false;
      sc.StartGridExit();
      handled = true;
    } else if (k == Qt::Key_Backspace || k == Qt::Key_Tab || (!key->text().isEmpty() && key->text().at(0).isLetterOrNumber())) {
      // The first key replaces the bib shown; the next ones add to it.
      QString cell = startTyping_ ? sc.StartGrid.Cell(0, 1) : QString();
      if (k == Qt::Key_Backspace)
        cell.chop(1);
      else if (k != Qt::Key_Tab)
        cell += key->text().toUpper();
      startTyping_ = true;
      sc.StartEditing = true;
      sc.StartGrid.SetCell(0, 1, cell);
      handled = true;
    } else {
      handled = true;  // every other key is dropped
    }
    SyncControls();
  });
  return handled;
}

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
  Label4->setVisible(!sc.IntermediateLabelsVisible);
  Label5->setVisible(!sc.IntermediateLabelsVisible);
  NumIntermediatesLabel->setVisible(sc.IntermediateLabelsVisible);
  NumIntermediatesLabel->setText(sc.NumIntermediatesLabel);
  MinimumTimeLabel->setText(sc.MinimumTimeLabel);
  MaximumTimeLabel->setText(sc.MaximumTimeLabel);
  SKMessageButton->setEnabled(sc.SKMessageButtonEnabled);
  DakFreezeButton->setText(sc.DakFreezeButtonCaption);
  LeadersGrid->setVisible(sc.LeadersGrid.Visible());
  if (StatusPanel[2]->text() != sc.StatusBarPanel2) StatusPanel[2]->setText(sc.StatusBarPanel2);
  for (QTableView* v : {StartGrid, FinishedGrid, TrashGrid, LeadersGrid})
    v->horizontalHeader()->setVisible(static_cast<TextGrid*>(v->model())->FixedRows() > 0);
}

void SingleCourseTiming1Click(QWidget* parent) {
  try {
    if (TimingScreenShowing(TimingScreen::DualCourse) || TimingScreenShowing(TimingScreen::DifferentialShort) ||
        TimingScreenShowing(TimingScreen::XCTiming)) {
      MessageDlg(QStringLiteral("Timing already being used"), TMsgDlgType::mtError, mbOK);
      return;
    }
    if (SingleCourseForm != nullptr && SingleCourseForm->isVisible()) {
      MessageDlg(QStringLiteral("Already Timing!"), TMsgDlgType::mtInformation, mbOK);
      if (SingleCourseForm->isMinimized()) SingleCourseForm->showNormal();
      return;
    }
    if (SingleCourseForm == nullptr) SingleCourseForm = new TSingleCourseForm(parent != nullptr ? parent : MainForm);
    SingleCourseForm->show();
  } catch (...) {
    LogCurrentException(kUnit, 9);
  }
}
