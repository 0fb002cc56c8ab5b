// The cross-country window on the offscreen platform, and a canoe-slalom
// race timed end to end: a Timy on a socat pseudo-terminal read by the hub
// window, an ALGE board on a second one, the screen's tick taking the
// impulses, the timer's printer and the race file.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "core/RaceFile.h"
#include "core/SetDataPath.h"
#include "devices/Scoreboard.h"
#include "devices/SocatPair.h"
#include "devices/ui/TimingTest.h"
#include "mainwindow/ui/Main.h"
#include "platform/SerialPortDirectory.h"
#include "reports/ui/PrintGraphicsNew.h"
#include "support/KeyClick.h"
#include "support/TestEnvironment.h"
#include "timing/XCTimingFixture.h"
#include "timing/ui/TimingWindowSupport.h"
#include "timing/ui/XCTiming.h"

namespace {

// Runs the window against global state: the data folder, the scoreboard, the saved timing settings
// and the serial port folder in the environment. TearDown puts each of these back, so a test that
// changes another global has to restore it too.
class XCTimingWindowTest : public XCTimingFixture {
 protected:
  void SetUp() override {
    XCTimingFixture::SetUp();
    ASSERT_TRUE(folder.isValid());
    // Set before a test starts the hub, because the COM numbers are looked up in this folder when
    // the ports are opened.
    qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
    active = &XCTiming;
    ASSERT_TRUE(data.isValid());
    // The trailing slash is part of the value: file names are appended to it directly, as in
    // DataFolder + "Club Results.NorrvikReport".
    DataFolder = CurrentDataFolder = data.path() + QLatin1Char('/');
  }
  void TearDown() override {
    // The pointer is null when the test opened no window or when the main window took the screen
    // down with it. Otherwise the grids are reset before the close, since a bib left in a queue
    // would make close() ask about lost data, with no answer scripted for it.
    if (XCTimingForm != nullptr) {
      XCTiming.InitXcGrids();
      XCTimingForm->close();
      delete XCTimingForm;
    }
    for (TextGrid* g : {&XCTiming.StartDoneGrid, &XCTiming.FinishDoneGrid}) g->ClearRows(1);
    // The class choice outlives the window: one test leaves "J2" here, which would otherwise carry
    // over into the next.
    XCTiming.ClassComboText = QStringLiteral(" All Classes");
    // The hub window goes first and the global pointer to it is cleared straight after, as that
    // pointer does not own it.
    hub.reset();
    TimingTestForm = nullptr;
    Scoreboard = TScoreboard{};
    InitTimingData(Defaults.TimingData);
    DataFolder = CurrentDataFolder = QString();
    qunsetenv(kSerialPortFolderEnv);
    XCTimingFixture::TearDown();
  }
  // Opens the screen as the menu command does. Messages expected on opening have to be scripted
  // before the call. A failed ASSERT returns from this helper alone, so the calling test still
  // runs on.
  void OpenWindow() {
    XCTiming1Click();
    ASSERT_NE(XCTimingForm, nullptr);
    ASSERT_TRUE(XCTimingForm->isVisible());
    // The test runs the ticks itself.
    XCTimingForm->Timer1->stop();
    XCTimingForm->Timer2->stop();
  }
  // Enters a bib as a user would: focus, text, Return. The focus event is also sent by hand,
  // because setFocus() delivers none while the window is not the active one.
  static void Type(QLineEdit* edit, const QString& bib) {
    edit->setFocus();
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(edit, &in);
    edit->setText(bib);
    KeyClick(edit, Qt::Key_Return);
  }
  // The screen's tick, then the hub's 100 ms board checks over boardMs.
  void Tick(int boardMs = 1000) {
    // The screen takes the waiting impulses once, before the clock moves. Then each 100 ms step
    // advances the clock and checks the board, so Tick(12'000) makes 120 checks and leaves the
    // clock 12 seconds later.
    XCTimingForm->Timer1Timer();
    for (int i = 0; i < boardMs; i += 100) {
      AdvanceTestClock(100);
      Scoreboard.CheckScoreboard();
    }
  }
  void Timer(SocatPair& line, const char* text) {
    // The count is taken before sending, so that the wait ends on this impulse and not on one
    // already queued. The bytes cross a pseudo-terminal and arrive some time later; a Tick without
    // this wait could run before the impulse is there.
    const int before = TimingHub.TimeQueueCount();
    line.Send(QByteArray(text));
    ASSERT_TRUE(WaitFor([&] { return TimingHub.TimeQueueCount() > before; })) << text;
  }
  // What the program wrote to the line, once `text` is among it (or the
  // wait is over).
  static QByteArray ReceiveUntil(SocatPair& peer, const QByteArray& text) {
    // The pieces are collected and the whole is searched, since `text` may be split between two
    // reads. After a timeout the bytes received so far are still returned, which lets a failing
    // check print them.
    QByteArray got;
    WaitFor([&] {
      got += peer.Receive(1, 20);
      return got.contains(text);
    });
    return got;
  }
  // Reads through the view's model, so row 0 is the first data row; the headings come from
  // headerData instead.
  static QString ViewCell(QTableView* v, int row, int col) { return v->model()->index(row, col).data().toString(); }

  QTemporaryDir folder;
  QTemporaryDir data;
  // The fixture owns the hub window, while TimingTestForm just points at it. Being declared last,
  // it is also destroyed before the two folders.
  std::unique_ptr<TTimingTestForm> hub;
};

TEST_F(XCTimingWindowTest, TheCommandRefusesWhileAnotherScreenTimesAndOpensOnRunOne) {
  // Marking the single-course screen as showing is enough to make the command refuse; no such
  // window is opened. The mark is taken off again below, or OpenWindow would be refused as well.
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  DialogScript::ExpectMessage(QStringLiteral("Timing already being used"));
  XCTiming1Click();
  EXPECT_EQ(XCTimingForm, nullptr);
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);
  // A run number left over from earlier timing must not survive the opening, so it is set to
  // something other than the expected 1.
  XCTiming.RunNumber = 2;
  OpenWindow();
  EXPECT_EQ(XCTiming.RunNumber, 1);
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::XCTiming));
  EXPECT_EQ(XCTimingForm->windowTitle(), QStringLiteral("Cross Country Timing"));
  EXPECT_GE(XCTimingForm->width(), 1008);
  EXPECT_GE(XCTimingForm->height(), 682);
  // With the screen already open the command gives a different message and leaves the window as it
  // is.
  DialogScript::ExpectMessage(QStringLiteral("Already Timing!"));
  XCTiming1Click();
  EXPECT_TRUE(XCTimingForm->isVisible());
  EXPECT_FALSE(XCTimingForm->PracticeStartButton->isVisibleTo(XCTimingForm));
  EXPECT_FALSE(XCTimingForm->CanoeSlalomPanel->isVisibleTo(XCTimingForm));
  EXPECT_EQ(XCTimingForm->LoadAllButton->text(), QStringLiteral("Load Start...."));
  EXPECT_EQ(XCTimingForm->CanoeSlalomPlus2Button->text(), QStringLiteral("+2 [F2]"));
  EXPECT_EQ(XCTimingForm->SBCountCheckBox->text(),
            QStringLiteral("Display running time on scoreboard for competitors approaching intermediate/finish"));
  EXPECT_EQ(XCTimingForm->ClassCombo->itemText(0), QStringLiteral(" All Classes"));
  // "All Classes" and two classes of the race, which makes J2 the entry at index 2.
  EXPECT_EQ(XCTimingForm->ClassCombo->count(), 3);
  // An ordinary combo box would jump to the first entry beginning with the typed letter, here a
  // class.
  KeyClick(XCTimingForm->ClassCombo, Qt::Key_J, QStringLiteral("j"));
  EXPECT_EQ(XCTimingForm->ClassCombo->currentIndex(), 0) << "typing picks no class";
  XCTimingForm->ClassCombo->setCurrentIndex(2);
  EXPECT_EQ(XCTiming.ClassComboText, QStringLiteral("J2"));
  // The custom reports' pop-up: print and edit lists, none defined yet.
  XCTimingForm->CustomReportButton->click();
  QStringList items;
  for (QAction* a : XCTimingForm->CustomReportPopup->actions()) items << a->text();
  // The empty string is the text of the second action, so "New" sits at index 2 and "Edit" at
  // index 3.
  EXPECT_EQ(items, QStringList({QStringLiteral("&Print"), QString(), QStringLiteral("New"), QStringLiteral("Edit")}));
  QMenu* print = XCTimingForm->CustomReportPopup->actions().first()->menu();
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->actions().first()->text(), QStringLiteral("none found (use 'New')"));
  XCTimingForm->CustomReportPopup->hide();
  EXPECT_TRUE(XCTimingForm->close());
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::XCTiming));
}

TEST_F(XCTimingWindowTest, TheMainWindowsTimingMenuOpensTheScreenAndItsTickCopiesTheCounts) {
  auto main = std::make_unique<TMainForm>();
  // The main window's own timer is stopped, so the counts are passed on just when the test calls
  // Timer1Timer().
  main->Timer1->stop();
  auto* item = main->findChild<QAction*>(QStringLiteral("XCTiming1"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("XC/MTB/Running Timing"));
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  // The race type takes effect on the menu item when the availability is worked out again, hence
  // the call after each change.
  main->SetTimingMenuAvailability();
  EXPECT_FALSE(item->isEnabled());
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  main->SetTimingMenuAvailability();
  ASSERT_TRUE(item->isEnabled());
  // Again a stale run number, this time for the menu's way in.
  XCTiming.RunNumber = 3;
  item->trigger();
  ASSERT_NE(XCTimingForm, nullptr);
  EXPECT_TRUE(XCTimingForm->isVisible());
  EXPECT_EQ(XCTiming.RunNumber, 1);
  XCTimingForm->Timer1->stop();
  XCTimingForm->Timer2->stop();
  // The main window's once-a-second counts reach the screen's middle panel.
  Run1(QStringLiteral("12")).Status = StatusTime;
  Run1(QStringLiteral("15")).Status = StatusDSQ;
  main->Timer1Timer();
  // Two of the five competitors have a result, 12 a time and 15 a disqualification, so 5 - 2 = 3
  // haven't started.
  EXPECT_EQ(XCTimingForm->StatusPanel[1]->text(),
            QStringLiteral("5 Competitors,  3 haven't started,  0 DNFs,  1 DSQ,  1 with a time"));
  // The custom reports' pop-up lists the data folder's report files as the
  // main window's menus do; "New" opens the report editor.
  QFile report(DataFolder + QStringLiteral("Club Results.NorrvikReport"));
  // Opening and closing leaves an empty file. That is enough, as the menus are expected to show
  // its name without the extension.
  ASSERT_TRUE(report.open(QIODevice::WriteOnly));
  report.close();
  XCTimingForm->CustomReportButton->click();
  const QList<QAction*> popup = XCTimingForm->CustomReportPopup->actions();
  ASSERT_EQ(popup.size(), 4);
  // Print and Edit each carry a submenu of report names; index 2, "New", is triggered further
  // down.
  for (QAction* sub : {popup[0], popup[3]}) {
    ASSERT_NE(sub->menu(), nullptr);
    QStringList names;
    for (QAction* a : sub->menu()->actions()) names << a->text();
    EXPECT_EQ(names, QStringList{QStringLiteral("Club Results")}) << sub->text().toStdString();
  }
  QString opened;
  // Stands in for running the dialog, which would otherwise wait for a user. It notes which dialog
  // was asked for and answers as if it had been cancelled. The lambda holds a reference to
  // `opened`, so the hook is cleared as soon as the trigger has returned.
  ExecReportDialog = [&](QDialog& dialog) {
    opened = dialog.objectName();
    return int(QDialog::Rejected);
  };
  popup[2]->trigger();
  ExecReportDialog = nullptr;
  EXPECT_EQ(opened, QStringLiteral("EditCustomReportForm"));
  XCTimingForm->CustomReportPopup->hide();
  DialogScript::ExpectMessage(QStringLiteral("Already Timing!"));
  item->trigger();
  XCTimingForm->close();
  // The closed screen still exists until here. Its pointer is null afterwards, so TearDown does
  // not delete it a second time.
  main.reset();
  EXPECT_EQ(XCTimingForm, nullptr) << "the screen goes with the main window";
}

// Escape closes the screen as Close does, asking first while a queue holds
// something, and never hides a screen that still times.
TEST_F(XCTimingWindowTest, EscapeClosesTheScreenAsCloseDoesOrNotAtAll) {
  OpenWindow();
  // One bib in the start queue is enough to make the close ask.
  Type(XCTimingForm->StartBibEdit, QStringLiteral("12"));
  DialogScript::ExpectMessage(QStringLiteral("Data may be lost!\r\r- The start queue is not empty\r\r\r"
                                             "Are you sure you want to close?"),
                              mrNo);
  // Answered with No, Escape has to leave the window visible and still marked as the timing
  // screen.
  KeyClick(XCTimingForm->CloseButton, Qt::Key_Escape);
  EXPECT_TRUE(XCTimingForm->isVisible());
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::XCTiming));
  // OpenWindow stopped this timer. It is started again so that the last check proves the close
  // stops it; otherwise it would be inactive whatever the close did.
  XCTimingForm->Timer2->start();
  DialogScript::ExpectMessage(QStringLiteral("Data may be lost!\r\r- The start queue is not empty\r\r\r"
                                             "Are you sure you want to close?"),
                              mrYes);
  KeyClick(XCTimingForm->CloseButton, Qt::Key_Escape);
  EXPECT_FALSE(XCTimingForm->isVisible());
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::XCTiming)) << "hidden means closed";
  EXPECT_FALSE(XCTimingForm->Timer2->isActive());
}

// Walks one racer through the queues: two bibs typed, one start impulse, a wait at the finish and
// a false start. The impulse is put straight into the hub's queue, so no serial line is needed.
TEST_F(XCTimingWindowTest, TypedBibsAndHubImpulsesShowInTheQueuesAndLists) {
  OpenWindow();
  TXCTimingForm* f = XCTimingForm;
  Type(f->StartBibEdit, QStringLiteral("12"));
  Type(f->StartBibEdit, QStringLiteral("15"));
  EXPECT_TRUE(f->StartBibEdit->text().isEmpty());
  EXPECT_TRUE(f->StartBibLabel->font().bold());
  EXPECT_FALSE(f->FinishBibLabel->isEnabled());
  QAbstractItemModel* queue = f->StartQueueGrid->model();
  EXPECT_EQ(queue->headerData(0, Qt::Horizontal).toString(), QStringLiteral("2 Comps"));
  // The newest bib goes on top and the next to start is at the bottom: 12 was typed first and is
  // in row 1, 15 in row 0.
  EXPECT_EQ(ViewCell(f->StartQueueGrid, 0, 1), QStringLiteral("15"));
  EXPECT_EQ(ViewCell(f->StartQueueGrid, 1, 1), QStringLiteral("12"));
  EXPECT_EQ(f->StartQueueGrid->currentIndex().row(), 1) << "the next to start is selected";
  EXPECT_TRUE(f->StartInsertBottomButton->isEnabled());
  EXPECT_FALSE(f->UndoStartButton->isEnabled());
  // The impulse just waits in the hub until the screen's tick takes it. It then goes to 12, the
  // bottom bib, and leaves 15 as the one competitor in the queue.
  TimingHub.AddTimeImpulse(1, 1, 1, kXc10h, QString(), 0);
  f->Timer1Timer();
  EXPECT_EQ(queue->headerData(0, Qt::Horizontal).toString(), QStringLiteral("1 Comp"));
  EXPECT_EQ(ViewCell(f->StartDoneGrid, 0, 0), QStringLiteral("12"));
  EXPECT_EQ(ViewCell(f->StartDoneGrid, 0, 1), MsToTimeText(kXc10h, 12, 3));
  EXPECT_TRUE(f->UndoStartButton->isEnabled());
  EXPECT_TRUE(f->StartDupPlusButton->isEnabled());
  EXPECT_EQ(f->StatusPanel[2]->text(), QStringLiteral("10:00:00 am      "));
  // At the finish, the elapsed column counts from the start.
  Type(f->FinishBibEdit, QStringLiteral("12"));
  EXPECT_TRUE(f->FinishBibLabel->font().bold());
  // 75 seconds after the start at ten o'clock the elapsed column reads 1:15. The clock has not
  // moved since the impulse, as f->Timer1Timer() is called here and not Tick().
  AdvanceTestClock(75'000);
  f->Timer1Timer();
  EXPECT_EQ(f->FinishQueueGrid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral(" Elapsed"));
  EXPECT_EQ(ViewCell(f->FinishQueueGrid, 0, 2).trimmed(), QStringLiteral("1:15"));
  // Takes back the start of 12, which returns to the bottom row and is next to start again.
  f->FalseStartButton->click();
  EXPECT_EQ(ViewCell(f->StartQueueGrid, 1, 1), QStringLiteral("12")) << "12 back below 15";
}

TEST_F(XCTimingWindowTest, TheStatusBarShowsTheMainWindowsCountsWhileTheScreenShows) {
  // The fixture's competitors are removed, so the counts come from the three added here.
  ClearRace(Race);
  const struct {
    const char* bib;
    int32_t status;  // -1: no run
  } comps[] = {{"1", StatusTime}, {"2", StatusDNF}, {"3", -1}};
  for (const auto& c : comps) {
    int32_t slot = 0;
    AddCompetitor(QString::fromLatin1(c.bib), slot);
    // Bib 3 keeps an empty result list and is thereby the one who hasn't started.
    if (c.status < 0) continue;
    TimeType run;
    run.Status = c.status;
    // AddCompetitor reports through `slot` where the competitor was put; the run is added at that
    // index.
    Race.Comps[slot].Results.push_back(run);
  }
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  OpenWindow();
  ASSERT_TRUE(XCTimingCountsTextHook);
  XCTimingCountsTextHook(TMainForm::CompetitorCountsText());
  EXPECT_EQ(XCTimingForm->StatusPanel[1]->text(),
            QStringLiteral("3 Competitors,  1 haven't started,  1 DNF,  0 DSQs,  1 with a time"));
  // Closing hides the window without destroying it, so the hook can still be called and the panel
  // still read. The new text must not get through to it.
  XCTimingForm->close();
  XCTimingCountsTextHook(QStringLiteral("4 Competitors"));
  EXPECT_EQ(XCTimingForm->StatusPanel[1]->text(),
            QStringLiteral("3 Competitors,  1 haven't started,  1 DNF,  0 DSQs,  1 with a time"))
      << "not while the screen is closed";
}

// True when no two of the widgets overlap.
void ExpectNoOverlaps(const QList<QWidget*>& widgets) {
  // The inner loop starts at i + 1, so each pair is compared once and no widget with itself.
  // geometry() is relative to the parent, so the widgets handed in must all have the same parent.
  for (int i = 0; i < widgets.size(); ++i)
    for (int j = i + 1; j < widgets.size(); ++j)
      EXPECT_FALSE(widgets[i]->geometry().intersects(widgets[j]->geometry()))
          << widgets[i]->objectName().toStdString() << " overlaps " << widgets[j]->objectName().toStdString();
}

// Opens the same window twice, first with the canoe panel and practice buttons shown and then
// without, and compares the place of every child widget. Controls that come and go must not push
// the others about.
TEST_F(XCTimingWindowTest, ControlsKeepTheirPlacesWhenTheCanoePanelAndPracticeButtonsComeAndGo) {
  // Without a timer the screen opens in practice mode and says so. The message is scripted before
  // OpenWindow, while the second opening has a timer and expects none.
  UseTimer(0, 0);
  RaceOptions.CanoeSlalomCheckBox = true;
  DialogScript::ExpectMessagePrefix(QStringLiteral("Practice Mode\r\r"));
  OpenWindow();
  TXCTimingForm* f = XCTimingForm;
  EXPECT_TRUE(f->CanoeSlalomPanel->isVisible());
  EXPECT_TRUE(f->PracticeFinishButton->isVisible());
  // Keyed by widget pointer, which works because the close leaves the form and its children alive.
  // The second opening has to show this same form for `f` and the keys to stay valid.
  QHash<QWidget*, QRect> before;
  for (QWidget* w : f->findChildren<QWidget*>()) before.insert(w, w->geometry());
  f->close();
  RaceOptions.CanoeSlalomCheckBox = false;
  UseTimer(15, 3);
  OpenWindow();
  EXPECT_FALSE(f->CanoeSlalomPanel->isVisible());
  EXPECT_FALSE(f->PracticeFinishButton->isVisible());
  // The status bar's own children are left out of the comparison.
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    if (it.key()->parentWidget() != f->StatusBar) {
      EXPECT_EQ(it.key()->geometry(), it.value()) << it.key()->objectName().toStdString();
    }
  // Every control inside its group, none over another; the grids' columns fit.
  for (QGroupBox* g : {f->StartGroup, f->FinishGroup, f->LeadersGroup, f->CustomSBRadio}) {
    // Direct children alone, since their geometry is relative to the group and can be compared
    // with its rect; a grandchild's would be relative to something else.
    QList<QWidget*> kids = g->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* k : kids) EXPECT_TRUE(g->rect().contains(k->geometry())) << k->objectName().toStdString();
    // The comma makes both removals depend on the `if`. The canoe panel and the finish bib edit
    // are left out of the general overlap check; the last line of the test compares them by their
    // horizontal positions.
    if (g == f->FinishGroup) kids.removeAll(f->CanoeSlalomPanel), kids.removeAll(f->FinishBibEdit);
    ExpectNoOverlaps(kids);
  }
  ExpectNoOverlaps(QList<QWidget*>{f->StartGroup, f->FinishGroup, f->LeadersGroup, f->LoadAllButton, f->TimingLobButton,
                    f->CustomReportButton, f->NotesButton, f->CloseButton, f->Memo1, f->SBCountCheckBox,
                    f->SBStopOnIntermediateCheckBox, f->CustomSBRadio});
  EXPECT_LE(f->CustomSBRadio->geometry().bottom(), f->StatusBar->y());
  for (QTableView* v : {f->StartQueueGrid, f->FinishQueueGrid, f->StartDoneGrid, f->FinishDoneGrid}) {
    int sum = 0;
    for (int c = 0; c < v->model()->columnCount(); ++c) sum += v->columnWidth(c);
    // Columns no wider together than the viewport need no horizontal scrolling.
    EXPECT_LE(sum, v->viewport()->width()) << v->objectName().toStdString();
  }
  // The canoe panel does not cover the finish bib edit.
  EXPECT_LT(f->FinishBibEdit->geometry().right(), f->CanoeSlalomPanel->x());
}

TEST_F(XCTimingWindowTest, ACanoeSlalomRaceTimedFromASerialTimerToTheBoardThePrinterAndTheRaceFile) {
  NORRVIK_REQUIRE_TOOL("socat");
  // Both lines are started before the hub, which opens its ports as it initialises. COM5 carries
  // the timer and COM6 the board, matching the numbers given to StartTestHub.
  SocatPair line(folder.path(), 5);
  ASSERT_TRUE(line.Start());
  SocatPair boardLine(folder.path(), 6);
  ASSERT_TRUE(boardLine.Start());
  hub = StartTestHub(5, 15, 6, 2);
  ASSERT_TRUE(hub->TimerSerial->isOpen());
  RaceOptions.CanoeSlalomCheckBox = true;
  // Two intermediates mean that a racer passes three times: the first two impulses become Int1 and
  // Int2, the third the finish.
  RaceOptions.IntermediatesComboBox = QStringLiteral("2 Intermediates");
  Scoreboard.ResetScoreboardDisplays();
  XCTimingHooks = DefaultXCTimingHooks();
  OpenWindow();
  TXCTimingForm* f = XCTimingForm;
  f->SBStopOnIntermediateCheckBox->setChecked(true);
  ClearLog();

  // 12 typed before its start, 15 after its impulse.
  Type(f->StartBibEdit, QStringLiteral("12"));
  // In these lines c0 is a start and c1 a finish, as the log below shows. Bib 12 is waiting, so
  // the first start goes to it at once. The second finds an empty queue and is kept until 15 is
  // typed.
  Timer(line, "c0  10:00:00.000");
  Tick();
  Timer(line, "c0  10:00:30.000");
  Tick();
  Type(f->StartBibEdit, QStringLiteral("15"));
  EXPECT_EQ(Run1(QStringLiteral("12")).Start, kXc10h);
  EXPECT_EQ(Run1(QStringLiteral("15")).Start, kXc10h + 30'000);

  // 12 is typed once at the finish and passes it three times; two seconds
  // of penalty on the way.
  Type(f->FinishBibEdit, QStringLiteral("12"));
  // Pressed while 12 waits in the finish queue. The label counts in seconds, the run in
  // milliseconds, so 2 becomes a Penalty of 2'000.
  f->CanoeSlalomPlus2Button->click();
  EXPECT_EQ(f->CanoeSlalomPenaltyLabel->text(), QStringLiteral("Penalty: 2"));
  Timer(line, "c1  10:01:00.000");
  // Twelve seconds of board checks follow each pass, giving the board time to show that stage
  // before the next impulse comes.
  Tick(12'000);
  Timer(line, "c1  10:02:00.000");
  Tick(12'000);
  EXPECT_EQ(ViewCell(f->FinishQueueGrid, 0, 1), QStringLiteral("12")) << "still next to finish";
  Timer(line, "c1  10:03:00.500");
  Tick(12'000);
  // The third pass is the finish, and it takes 12 out of the queue.
  EXPECT_EQ(f->FinishQueueGrid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("empty"));

  const TimeType& run = Run1(QStringLiteral("12"));
  EXPECT_EQ(run.Int1, kXc10h + 60'000);
  EXPECT_EQ(run.Int2, kXc10h + 120'000);
  EXPECT_EQ(run.Finish, kXc10h + 180'500);
  EXPECT_EQ(run.Penalty, 2'000);
  EXPECT_EQ(run.Status, StatusTime);
  // Finish less start is 180'500 ms, and the penalty of 2'000 makes 182'500. The penalty is added
  // in the result and leaves the recorded finish time untouched.
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("12")), 1), 182'500);
  // The whole log is compared, so order counts: the start of 10:00:30 is received first and
  // assigned later, when 15 is typed. The first two finish impulses are logged as received at the
  // finish and then assigned as intermediates.
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Start received  10:00:00.000"),
                                QStringLiteral("Start  10:00:00.000 assigned to Bib 12"),
                                QStringLiteral("Start received  10:00:30.000"),
                                QStringLiteral("Start  10:00:30.000 assigned to Bib 15"),
                                QStringLiteral("Finish received  10:01:00.000"),
                                QStringLiteral("Assigning Intermediate 1 of 10:01:00.000 Bib 12"),
                                QStringLiteral("Finish received  10:02:00.000"),
                                QStringLiteral("Assigning Intermediate 2 of 10:02:00.000 Bib 12"),
                                QStringLiteral("Finish received  10:03:00.500"),
                                QStringLiteral("Finish 10:03:00.500 assigned to Bib 12 elapsed of ") +
                                    FormatResult(Comp(QStringLiteral("12")), 1) + QStringLiteral(" (1)")}));
  // The board showed the stage letters after the bib: A, B, then C.
  const QByteArray board = ReceiveUntil(boardLine, " 12C");
  // indexOf gives -1 for a missing text. With A at 0 or later and each next letter strictly
  // further on, all three are present and in order.
  const qsizetype a = board.indexOf(" 12A"), b = board.indexOf(" 12B"), c = board.indexOf(" 12C");
  EXPECT_GE(a, 0) << board.toStdString();
  EXPECT_GT(b, a) << board.toStdString();
  EXPECT_GT(c, b) << board.toStdString();
  // The timer printed each assignment.
  const QByteArray printed = ReceiveUntil(line, "DTPAssign Fin");
  // Nothing has read this line earlier in the test, so one read holds the printing for the starts,
  // the intermediates and the finish alike.
  EXPECT_TRUE(printed.contains("DTP12 Kari Skier12       J1\r")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("DTPAssign Int 10:01:00.000\r")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("DTPAssign Fin 10:03:00.500\r")) << printed.toStdString();

  // Both queues are empty by now, so the close asks nothing and no answer is scripted.
  EXPECT_TRUE(f->close());
  const QString file = data.path() + QStringLiteral("/race.xml");
  ASSERT_TRUE(SaveRace(QString(), file));
  // The race is emptied before loading, so the values checked below can come from the file alone.
  // `run` refers into the old race and must not be used after this.
  ClearRace(Race);
  ASSERT_TRUE(OpenRace(file, 1));
  // The result is worked out again from the loaded run, so start, finish and penalty all have to
  // survive the saving.
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("12")), 1), 182'500);
  EXPECT_EQ(Comp(QStringLiteral("12")).Results[0].Int2, kXc10h + 120'000);
  // 15 started but never reached the finish, and that state is kept in the file too.
  EXPECT_EQ(Comp(QStringLiteral("15")).Results[0].Status, StatusUnderWaySingle);
}

// One racer starts 20 seconds before midnight and passes twice after it. The timer sends plain
// times of day, which begin again at 00:00:00, so the passes must be stored with a day added or
// they would come before the start.
TEST_F(XCTimingWindowTest, ANightRaceAcrossMidnightKeepsItsIntermediateAndFinishAfterTheStart) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair line(folder.path(), 5);
  ASSERT_TRUE(line.Start());
  hub = StartTestHub(5, 15);
  ASSERT_TRUE(hub->TimerSerial->isOpen());
  // The clock is set to the moment of the start before the window opens, since the elapsed column
  // is counted by it.
  SetTestClock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 40)));
  RaceOptions.IntermediatesComboBox = QStringLiteral("1 Intermediate");
  OpenWindow();
  TXCTimingForm* f = XCTimingForm;
  ClearLog();

  Type(f->StartBibEdit, QStringLiteral("12"));
  Timer(line, "c0  23:59:40.000");
  Tick();
  Type(f->FinishBibEdit, QStringLiteral("12"));
  // Waiting at the finish, its elapsed time counts on past midnight.
  AdvanceTestClock(24'000);
  f->Timer1Timer();
  EXPECT_EQ(ViewCell(f->FinishQueueGrid, 0, 2), MsToTimeText(25'000, 7, 0));
  Timer(line, "c1  00:00:05.000");
  Tick();
  // The segment from the start to the intermediate: 25 s.
  const QString segment = ViewCell(f->FinishDoneGrid, 0, 1);
  // From 23:59:40 to 00:00:05 is 20 + 5 = 25 seconds. Without the added day the difference would
  // be negative.
  EXPECT_TRUE(segment.startsWith(QStringLiteral("Int1=")) && segment.contains(QStringLiteral("25")))
      << segment.toStdString();
  // The bib is typed again for the second pass. In the canoe-slalom race above, one typing lasts
  // for all the passes.
  Type(f->FinishBibEdit, QStringLiteral("12"));
  Timer(line, "c1  00:00:25.250");
  Tick();

  // The passes after midnight come after the start, as on the single course.
  constexpr int32_t kDay = 86'400'000;
  const TimeType& run = Run1(QStringLiteral("12"));
  // 23:59:40 is 86'380'000 ms after midnight, that is kDay - 20'000. The later passes lie above
  // kDay, and the result is 20'000 + 25'250 = 45'250.
  EXPECT_EQ(run.Start, kDay - 20'000);
  EXPECT_EQ(run.Int1, kDay + 5'000);
  EXPECT_EQ(run.Finish, kDay + 25'250);
  EXPECT_EQ(run.Status, StatusTime);
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("12")), 1), 45'250);
  // The log gives the timer's own time of day, 00:00:25.250, and not the stored value with the day
  // added.
  EXPECT_EQ(Log().last().toStdString(), (QStringLiteral("Finish ") + MsToTimeText(25'250, 12, 3) +
                                          QStringLiteral(" assigned to Bib 12 elapsed of ") +
                                          FormatResult(Comp(QStringLiteral("12")), 1) + QStringLiteral(" (1)"))
                                             .toStdString());
  EXPECT_EQ(ViewCell(f->LeadersGrid, 0, 0), QStringLiteral("12"));

  // Undone, the finish waits with the timer's time of day and goes back
  // to the racer as before.
  f->UndoFinishButton->click();
  // The impulse waits in the column where a bib would stand. The run's finish is back to 0, which
  // `run` shows because it is a reference into the race.
  EXPECT_EQ(ViewCell(f->FinishQueueGrid, 0, 1), MsToTimeText(25'250, 12, 3));
  EXPECT_EQ(run.Finish, 0);
  Type(f->FinishBibEdit, QStringLiteral("12"));
  // Typing the bib hands the waiting impulse back to 12. The day is added once more to the plain
  // time of day, so the stored finish and the result are the same as before the undo.
  EXPECT_EQ(run.Finish, kDay + 25'250);
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("12")), 1), 45'250);
}

}  // namespace
