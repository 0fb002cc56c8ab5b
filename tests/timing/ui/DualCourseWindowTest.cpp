// The dual-course window on the offscreen platform, and a dual race timed
// end to end: a Timy on a socat pseudo-terminal read by the hub window, an
// ALGE board on a second one, the Daktronics frames over UDP on 127.0.0.1.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QScrollBar>
#include <QUdpSocket>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/FalseTimeLists.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/SetDataPath.h"
#include "devices/DakDriver.h"
#include "timing/DualDSTiming.h"
#include "devices/Scoreboard.h"
#include "devices/SocatPair.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "devices/ui/Dak.h"
#include "devices/ui/TimingTest.h"
#include "mainwindow/ui/Main.h"
#include "platform/Clock.h"
#include "platform/SerialPortDirectory.h"
#include "support/DialogScript.h"
#include "support/KeyClick.h"
#include "support/TestEnvironment.h"
#include "timing/DualCourse.h"
#include "core/TimingScreens.h"
#include "timing/ui/DualCourse.h"
#include "timing/ui/DualCourseAnnouncer.h"
#include "timing/ui/TimingWindowSupport.h"
#include "timing/ui/WholeTexts.h"

namespace {

// Each test gets an empty dual race with bibs 1 to 4 and drives the window by hand: Timer puts an
// impulse into the hub's queue, and Tick lets the window work the queue off. The hub and
// Daktronics windows are built only by the test that needs them; without a hub the dual-course
// window opens in practice mode.
class DualCourseWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(data.isValid());
    // Points the serial port lookup at the temporary folder, the same one the socat pairs are
    // created in. It has to be set before StartHub opens a port.
    qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
    DataFolder = CurrentDataFolder = data.path() + QLatin1Char('/');
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeDual;
    SettingsControls = SettingsControlsType{};
    ClearLog();
    // The hub is a global and outlives a test. Impulses left in its queue, or a common start left
    // on, would start racers nobody entered here.
    TimingHub.TimeQueueClear();
    TimingHub.CommonStart = false;
    DualCourseHooks = DefaultDualCourseHooks();
    for (int i = 1; i <= 4; ++i) {
      int32_t slot = 0;
      AddCompetitor(QString::number(i), slot);
      Race.Comps[slot].FirstName = QStringLiteral("Ann");
      Race.Comps[slot].LastName = QStringLiteral("Racer") + QString::number(i);
    }
  }
  // The window is taken down first, then the hub, then the data they work on.
  void TearDown() override {
    if (DualCourseForm != nullptr) {
      // A window with racers on course refuses to close and shows a message instead. Emptying both
      // grids lets it close also after a test that stopped halfway.
      DualCourse.LeftOnCourseGrid.ClearRows(0);
      DualCourse.RightOnCourseGrid.ClearRows(0);
      DualCourseForm->close();
      delete DualCourseForm;
    }
    delete DualCourseAnnouncerForm;
    StopTestHubAndDak(hub, dak);
    InitTimingData(TimingHub.TimingData);
    TimingHub.TimeQueueClear();
    TimingHub.CommonStart = false;
    DualCourseHooks = DefaultDualCourseHooks();
    ClearLog();
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    SettingsControls = SettingsControlsType{};
    DataFolder = CurrentDataFolder = QString();
    qunsetenv(kSerialPortFolderEnv);
    ClearTestClock();
  }
  // The chosen ports and types go into Defaults and from there into the hub's own data before
  // Initialize, which opens the timer's port. The values are narrowed to eight bits, so they must
  // stay small.
  void StartHub(int port, int type, int boardPort, int boardType) {
    InitTimingData(Defaults.TimingData);
    Defaults.TimingData.Port = int8_t(port);
    Defaults.TimingData.Index = int8_t(type);
    Defaults.TimingData.SBPort = int8_t(boardPort);
    Defaults.TimingData.SBIndex = int8_t(boardType);
    SetDefaultInputMaps(Defaults.TimingData);
    hub = std::make_unique<TTimingTestForm>();
    TimingTestForm = hub.get();
    // Both of the hub window's timers are stopped, so that no background pass gets between the
    // steps of a test.
    hub->PortManagerTimer->stop();
    TimingHub.TimingData = Defaults.TimingData;
    hub->Initialize();
    hub->TimingTestTimer1->stop();
  }
  // Expects any practice mode message to be scripted already, as it appears while the window
  // opens. The window's timer is stopped afterwards, which leaves Tick as the one that drives it.
  void Open() {
    DualCourseTiming1Click();
    ASSERT_NE(DualCourseForm, nullptr);
    ASSERT_TRUE(DualCourseForm->isVisible());
    DualCourseForm->DualCourseTimer->stop();
  }
  // One pass of the window's timer, then the test clock moves in steps of 100 ms with a scoreboard
  // check at each. The default makes ten checks, Tick(12'000) makes 120, and Tick(0) handles the
  // queue without moving the clock.
  void Tick(int boardMs = 1000) {
    DualCourseForm->DualCourseTimerTimer();
    for (int i = 0; i < boardMs; i += 100) {
      AdvanceTestClock(100);
      Scoreboard.CheckScoreboard();
    }
  }
  void Timer(SocatPair& line, const char* text) {
    // Counted before sending, as the impulse may arrive at any time afterwards. Waiting for the
    // queue to grow keeps impulses in the order sent; the window does not see them until the next
    // Tick.
    const int before = TimingHub.TimeQueueCount();
    line.Send(QByteArray(text));
    ASSERT_TRUE(WaitFor([&] { return TimingHub.TimeQueueCount() > before; })) << text;
  }
  // Takes column before row, like the Cell calls, and swaps them for the model. Start and finished
  // views leave out the grid's row 0, so view row 0 is Cell row 1; the on-course views use the
  // same row numbers as their grids.
  static QString View(QTableView* v, int col, int row) { return v->model()->index(row, col).data().toString(); }
  // The lookup's result is not checked, so the bib must exist. The reference points into the race
  // itself, not at a copy.
  static CompType& Comp(const QString& bib) {
    int32_t slot = 0;
    FindCompetitorByBib(bib, slot);
    return Race.Comps[slot];
  }
  // The list may be longer than the log; TimingLogCount says how many lines count. Cutting there
  // makes last() the newest entry.
  static QStringList Log() { return TimingLogLines.mid(0, TimingLogCount); }

  QTemporaryDir folder, data;
  std::unique_ptr<TTimingTestForm> hub;
  std::unique_ptr<TDakForm> dak;
};

// Follows one practice session from the design size through larger text, practice starts, a typed
// bib and column choice to the display menu. The steps build on one another: the announcer, for
// example, shows the forerunner started earlier with F9.
TEST_F(DualCourseWindowTest, TheWindowShowsBothCoursesInTheirColours) {
  DialogScript::ExpectMessagePrefix(QStringLiteral("Practice Mode\r\r"));
  Open();
  TDualCourseForm* f = DualCourseForm;
  EXPECT_EQ(f->size(), QSize(1008, 682));
  EXPECT_TRUE(f->PracticeStartButton[1]->isVisibleTo(f));
  // The practice forerunners FA and FB wait at the top of the start rows although the race holds
  // only bibs 1 to 4.
  EXPECT_EQ(View(f->LeftStartGrid, 0, 0), QStringLiteral("FA"));
  EXPECT_EQ(View(f->RightStartGrid, 0, 0), QStringLiteral("FB"));
  EXPECT_EQ(f->LeftStartGrid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral(">> Red <<"));
  EXPECT_EQ(f->RightStartGrid->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral(">> Blue <<"));
  EXPECT_TRUE(f->GroupBox[1]->styleSheet().contains(QStringLiteral("#ff0000")));
  EXPECT_TRUE(f->GroupBox[6]->styleSheet().contains(QStringLiteral("#0000ff")));
  // The panels split the window at 396 + E; no grid scrolls.
  EXPECT_EQ(f->PanelLeft->width(), 396 + 104);
  EXPECT_EQ(f->PanelRight->x(), 500);
  EXPECT_FALSE(f->LargeTextCheckBox->isVisible()) << "not below 1201 pixels";
  for (int p = 1; p <= 6; ++p) EXPECT_FALSE(f->Grid[p]->verticalScrollBar()->isVisible()) << p;
  EXPECT_GE(f->LeftOnCourseGrid->height(), 9 * 16);
  int total = 0;
  for (int c = 0; c < 8; ++c) total += f->LeftStartGrid->columnWidth(c);
  EXPECT_EQ(total, f->LeftStartGrid->viewport()->width()) << "the columns reach the grid's right edge";
  // "Bib" fits the trash grid's design widths, which stay as they are.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(f->TrashGrid->columnWidth(c), (std::array<int, 3>{10, 25, 80})[size_t(c)]) << c;

  // Wider than 1200 pixels the larger text shows; narrower it never does.
  f->resize(1300, 800);
  EXPECT_TRUE(f->LargeTextCheckBox->isVisible());
  EXPECT_EQ(f->LeftOnCourseGrid->verticalHeader()->defaultSectionSize(), 22);
  EXPECT_EQ(f->GroupBox[4]->height(), 70);
  EXPECT_EQ(f->GroupBox[5]->height(), 235);
  EXPECT_EQ(f->PanelLeft->width(), 396 + 250);
  if (!qEnvironmentVariableIsEmpty("NORRVIK_SHOTS"))
    f->grab().save(qEnvironmentVariable("NORRVIK_SHOTS") + QStringLiteral("/DualCourseLarge.png"));
  // Going back to the design size must undo the larger rows by itself, 22 pixels to 16, without
  // the check box being touched.
  f->resize(1008, 682);
  EXPECT_FALSE(f->LargeTextCheckBox->isVisible());
  EXPECT_EQ(f->LeftOnCourseGrid->verticalHeader()->defaultSectionSize(), 16);

  // F9 is the left practice start; the clicks are the practice buttons'.
  KeyClick(f->LeftStartGrid, Qt::Key_F9);
  // Row 7 is the place of the racer next to finish, so a lone starter lands there.
  EXPECT_EQ(View(f->LeftOnCourseGrid, 0, 7), QStringLiteral("FA"));
  f->PracticeStartButton[2]->click();
  EXPECT_EQ(View(f->RightOnCourseGrid, 0, 7), QStringLiteral("FB"));

  // Typing a new bib and Enter adds it and moves to the other start row.
  for (char c : {'4', '2'}) KeyClick(f->LeftStartGrid, c);
  EXPECT_TRUE(f->PressEnterLabel->isVisibleTo(f));
  KeyClick(f->LeftStartGrid, Qt::Key_Return);
  EXPECT_EQ(DualCourse.LeftStartBibKeep, QStringLiteral("42"));
  EXPECT_EQ(DualCourse.ActiveCourse, 2);
  EXPECT_FALSE(f->PressEnterLabel->isVisibleTo(f));

  // Both boxes off: six columns, the runs column is column 2.
  f->ShowClassCheckbox->setChecked(false);
  f->ShowTeamCheckbox->setChecked(false);
  // With both boxes on there are eight columns, with class and team at 2 and 3. Without them six
  // remain, and the runs move from column 4 to 2.
  EXPECT_EQ(f->LeftStartGrid->model()->columnCount(), 6);
  EXPECT_EQ(f->LeftStartGrid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Runs"));

  // The display menu: the announcer's entries follow its window.
  f->PrepareDisplayMenu();
  QMenu* announcer = f->DigitalScoreboardPopup->actions().value(0)->menu();
  ASSERT_NE(announcer, nullptr);
  EXPECT_TRUE(announcer->actions().value(0)->isEnabled());
  announcer->actions().value(0)->trigger();
  ASSERT_TRUE(DualCourseAnnouncerShowing());
  DualCourseAnnouncerForm->Timer1Timer();
  EXPECT_EQ(DualCourseAnnouncerForm->Copy[2].Cell(0, 7), QStringLiteral("FA"));
  EXPECT_EQ(DualCourseAnnouncerForm->size(), QSize(1264, 761));
  // "Swap Left && Right" keeps its check for the dual digital scoreboard.
  QMenu* ds = f->DigitalScoreboardPopup->actions().value(1)->menu();
  ASSERT_NE(ds, nullptr);
  QAction* swap = ds->actions().value(2);
  // The entry was picked by position, so its text is confirmed before it is triggered. The doubled
  // ampersand is Qt's way of writing a plain one in a menu.
  ASSERT_EQ(swap->text(), QStringLiteral("Swap Left && Right"));
  swap->trigger();
  EXPECT_TRUE(TDualDSTiming::Swapped());
  f->PrepareDisplayMenu();
  EXPECT_TRUE(f->DigitalScoreboardPopup->actions().value(1)->menu()->actions().value(2)->isChecked());
  // Triggered a second time to put the swap back, since TearDown does not touch it. The submenu is
  // fetched anew after PrepareDisplayMenu instead of using the earlier pointer.
  f->DigitalScoreboardPopup->actions().value(1)->menu()->actions().value(2)->trigger();
  EXPECT_FALSE(TDualDSTiming::Swapped());
  announcer = f->DigitalScoreboardPopup->actions().value(0)->menu();
  EXPECT_FALSE(announcer->actions().value(0)->isEnabled());
  EXPECT_TRUE(announcer->actions().value(1)->isEnabled());

  if (!qEnvironmentVariableIsEmpty("NORRVIK_SHOTS")) {
    f->grab().save(qEnvironmentVariable("NORRVIK_SHOTS") + QStringLiteral("/DualCourse.png"));
    DualCourseAnnouncerForm->grab().save(qEnvironmentVariable("NORRVIK_SHOTS") + QStringLiteral("/DualCourseAnnouncer.png"));
  }
}

// A course's twelfth racer reads "1:05.55 (12)"; with the final result and
// every heading it stays whole at both text sizes from the design size up,
// and the names and teams take the width that is left.
TEST_F(DualCourseWindowTest, RunsRanksFinalResultsAndHeadingsShowWholeAtEverySize) {
  DialogScript::ExpectMessagePrefix(QStringLiteral("Practice Mode\r\r"));
  // Twelve racers with a run on each course, a second apart in time. Bib 112 has the slowest,
  // 65,550 ms or 1:05.55, which makes it twelfth and gives the widest text; bib 101 has 54,550.
  // The second course is 10 ms quicker throughout.
  for (int i = 1; i <= 12; ++i) {
    int32_t slot = 0;
    AddCompetitor(QString::number(100 + i), slot);
    CompType& c = Race.Comps[slot];
    c.FirstName = QStringLiteral("Fränzi");
    c.LastName = QStringLiteral("Lindqvist-Bergström");
    c.Class = QStringLiteral("U16W");
    c.Team = QStringLiteral("Sälen SLK");
    for (int32_t course : {0, 1}) {
      TimeType run;
      run.Course = course;
      run.Status = StatusTime;
      run.Start = 36'000'000 + i * 60'000 + course * 3'600'000;
      run.Finish = run.Start + 65'550 - (12 - i) * 1'000 - course * 10;
      c.Results.push_back(run);
    }
  }
  Open();
  TDualCourseForm* f = DualCourseForm;
  for (int32_t c = 1; c <= 2; ++c) {
    DualCourse.StartGrid(c).SetCell(0, 1, QStringLiteral("112"));
    c == 1 ? DualCourse.LeftStartGridExit() : DualCourse.RightStartGridExit();
    // Adds bibs 104 to 112, with 112 last. The newest finisher stands on top, so the widest text
    // is in view row 0, where the checks below look for it.
    for (int i = 1; i <= 9; ++i) DualCourse.AddToFinished(c, QString::number(103 + i), 1);
  }
  DualCourse.RefreshFinishedRows();
  ASSERT_EQ(View(f->LeftFinishedGrid, 5, 0).trimmed(), QStringLiteral("1:05.55 (12)"));
  ASSERT_EQ(View(f->LeftStartGrid, 5, 0).trimmed(), QStringLiteral("1:05.55 (12)"));
  ASSERT_FALSE(View(f->LeftFinishedGrid, 7, 0).trimmed().isEmpty()) << "a final result";

  const struct {
    QSize size;
    bool large;
  } cases[] = {{{1008, 682}, false}, {{1008, 682}, true}, {{1201, 760}, true},
               {{1400, 900}, false}, {{1400, 900}, true}};
  for (const auto& k : cases) {
    f->LargeTextCheckBox->setChecked(k.large);
    f->resize(k.size);
    // Called directly because resize sends no event when the size stays the same, as between the
    // first two cases, and the check box alone has changed.
    f->FormResize();
    const bool large = f->LargeTextCheckBox->isVisible() && k.large;
    EXPECT_EQ(f->LeftFinishedGrid->font().pixelSize(), large ? 17 : 11);
    for (int p = 1; p <= 6; ++p) {
      const std::string where = std::to_string(k.size.width()) + "x" + std::to_string(k.size.height()) +
                                (large ? " larger text, grid " : ", grid ") + std::to_string(p);
      QTableView* v = f->Grid[p];
      // Name, class and team, columns 1 to 3, are left out here since they may be cut when space
      // is short.
      ExpectTextsWhole(v, {0, 4, 5, 6, 7}, where);
      // Grids 3 and 6 may leave the width of a scroll bar free at the right; in the others the
      // columns must fill the grid exactly.
      const int slack = p % 3 == 0 ? v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v) : 0;
      ExpectColumnsFillTheGrid(v, slack, where);
    }
  }
  // At the larger text the team is no longer cut.
  ExpectTextsWhole(f->LeftFinishedGrid, {2, 3}, "1400x900 larger text, class and team");

  // The announcer window reads the same figures, as whole.
  ToggleDualCourseAnnouncer();
  ASSERT_TRUE(DualCourseAnnouncerShowing());
  DualCourseAnnouncerForm->Timer1Timer();
  DualCourseAnnouncerForm->FormResize();
  for (int p = 1; p <= 6; ++p)
    ExpectTextsWhole(DualCourseAnnouncerForm->Grid[p], {0, 3, 4, 5, 6, 7}, "announcer, grid " + std::to_string(p));
}

TEST_F(DualCourseWindowTest, ADualRaceTimedFromASerialTimerToTheBoardAndTheDaktronicsFrames) {
  NORRVIK_REQUIRE_TOOL("socat");
  // The numbers 5 and 6 are the ports handed to StartHub below. Both lines must be running by
  // then, because the hub opens its ports while it initialises.
  SocatPair line(folder.path(), 5);
  ASSERT_TRUE(line.Start());
  SocatPair boardLine(folder.path(), 6);
  ASSERT_TRUE(boardLine.Start());
  StartHub(5, 15, 6, 2);
  ASSERT_TRUE(hub->TimerSerial->isOpen());
  Scoreboard.ResetScoreboardDisplays();
  // The Daktronics window with a UDP target on 127.0.0.1.
  QUdpSocket target;
  // Port 0 lets the system choose a free one, so tests running side by side do not collide; the
  // bound socket is passed on to set up the sender.
  ASSERT_TRUE(target.bind(QHostAddress::LocalHost, 0));
  dak = StartTestDak(target);
  Open();
  ClearLog();

  // Left start of 1, right start of 2, both finish.
  DualCourse.LeftStartGrid.SetCell(0, 1, QStringLiteral("1"));
  DualCourse.LeftStartGridExit();
  DualCourse.RightStartGrid.SetCell(0, 1, QStringLiteral("2"));
  DualCourse.RightStartGridExit();
  // As used here, c0 and c1 are the left start and finish, c2 and c3 the right ones. Both starts
  // are queued before one Tick handles them together.
  Timer(line, "c0  10:00:00.000");
  Timer(line, "c2  10:00:00.500");
  Tick();
  EXPECT_EQ(View(DualCourseForm->LeftOnCourseGrid, 0, 7), QStringLiteral("1"));
  EXPECT_EQ(View(DualCourseForm->RightOnCourseGrid, 0, 7), QStringLiteral("2"));

  // Each refused attempt shows the message once, so it is scripted again before the Escape key is
  // tried.
  DialogScript::ExpectMessage(QStringLiteral("There are still competitors on course\r\r"
                                             "You cannot exit the timing screen until the course is cleared"));
  EXPECT_FALSE(DualCourseForm->close());
  EXPECT_TRUE(DualCourseForm->isVisible());
  DialogScript::ExpectMessage(QStringLiteral("There are still competitors on course\r\r"
                                             "You cannot exit the timing screen until the course is cleared"));
  KeyClick(DualCourseForm->LeftFinishedGrid, Qt::Key_Escape);
  EXPECT_TRUE(DualCourseForm->isVisible()) << "Escape is refused as Close is";
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::DualCourse));

  // The left racer followed on the board: frame 4 with an empty right half.
  DualCourse.BibToDak1 = QStringLiteral("1");
  while (target.hasPendingDatagrams()) target.receiveDatagram();
  Tick(0);
  ASSERT_TRUE(WaitFor([&] { return target.hasPendingDatagrams(); }, 3000));
  const QByteArray frame = target.receiveDatagram().data();
  // Guards the slices below. The parts before the text take 1 + 1 + 2 + 4 + 10 = 18 bytes, so the
  // text is cut from offset 18; its 108 characters are two halves of 54.
  ASSERT_GE(frame.size(), 1 + 1 + 2 + 4 + 10 + 108);
  EXPECT_EQ(frame.mid(2, 2), QByteArray("04"));
  const QByteArray text = frame.mid(8 + 10, 108);
  EXPECT_EQ(text.left(4), QByteArray("1   "));
  // The racer started at 10:00:00.000 and the earlier Tick moved the clock on by one second;
  // Tick(0) has added nothing since.
  EXPECT_EQ(text.mid(24, 10), QByteArray("   1      ")) << "one second running";
  EXPECT_EQ(text.mid(54), QByteArray(54, ' '));
  DualCourse.BibToDak1.clear();

  Timer(line, "c1  10:00:45.120");
  Timer(line, "c3  10:00:47.000");
  // Twelve seconds of board time, so that both results get their turn on the one board. The right
  // racer's time is 47.000 - 0.500 = 46.500.
  Tick(12'000);
  EXPECT_EQ(CalcCourseResultTime(Comp(QStringLiteral("1")), 1, kFinalRun), 45'120);
  EXPECT_EQ(CalcCourseResultTime(Comp(QStringLiteral("2")), 2, kFinalRun), 46'500);
  EXPECT_EQ(View(DualCourseForm->LeftFinishedGrid, 0, 0), QStringLiteral("1"));
  EXPECT_EQ(View(DualCourseForm->RightFinishedGrid, 0, 0), QStringLiteral("2"));
  const QByteArray board = boardLine.Receive(200);
  // Each course's result with its course code.
  EXPECT_TRUE(board.contains("\r  1       :r :45.120 1\r")) << board.toStdString();
  EXPECT_TRUE(board.contains("\r  2       :b :46.500 1\r")) << board.toStdString();

  // Common start: one impulse starts both start rows, then the passes.
  TimingHub.CommonStart = true;
  for (int32_t c = 1; c <= 2; ++c) {
    DualCourse.StartGrid(c).SetCell(0, 1, QStringLiteral("2"));
    DualCourse.StartGridExit(c);
  }
  // Replaces the 2 just entered on the right, so the single impulse starts bib 2 on the left and
  // bib 4 on the right.
  DualCourse.StartGrid(2).SetCell(0, 1, QStringLiteral("4"));
  DualCourse.StartGridExit(2);
  Timer(line, "c0  10:02:00.000");
  Tick(0);
  // Switched off only after the Tick that handles the impulse. From here c0 starts the left course
  // alone, so the 3 on the right does not start at 10:02:05 and can be replaced by 2.
  TimingHub.CommonStart = false;
  EXPECT_EQ(DualCourse.LeftOnCourseGrid.Cell(0, 7), QStringLiteral("2"));
  EXPECT_EQ(DualCourse.RightOnCourseGrid.Cell(0, 7), QStringLiteral("4"));
  for (int32_t c = 1; c <= 2; ++c) {
    DualCourse.StartGrid(c).SetCell(0, 1, QStringLiteral("3"));
    DualCourse.StartGridExit(c);
  }
  Timer(line, "c0  10:02:05.000");
  Tick(0);
  DualCourse.StartGrid(2).SetCell(0, 1, QStringLiteral("2"));
  DualCourse.StartGridExit(2);
  Timer(line, "c2  10:02:06.000");
  Tick(0);
  // Left: 2 then 3; right: 4 then 2. Bib 3 passes bib 2 on the left; the
  // screen's own sentences, blanks as they are.
  DualCourseHooks.ShowTimingPopUp = [](const TimingPopUpSettings&) { return int32_t(puPassedBib); };
  DualCourse.OnCourseGridClick(1, 5);
  EXPECT_EQ(Log().last(), QStringLiteral("Red Bib 3 passed bib 2"));
  DualCourse.RightStartGrid.SetCell(0, 1, QStringLiteral("3"));
  DualCourse.RightStartGridExit();
  Timer(line, "c2  10:02:09.000");
  Tick(0);
  // Right rows: 7 = 4, 5 = 2, 3 = 3.
  DualCourse.OnCourseGridClick(2, 3);
  // The click on row 3 has moved bib 3 up to row 5, so this second click lets it pass bib 4 as
  // well. The right order is then 3, 4, 2.
  DualCourse.OnCourseGridClick(2, 5);
  EXPECT_EQ(Log().last(), QStringLiteral("BlueBib 3 passed bib 4"));
  EXPECT_TRUE(Log().contains(QStringLiteral("BlueBib 3 passed bib 2")));

  // Everybody finishes; the screen closes and the forerunners leave.
  for (const char* l : {"c1  10:02:50.000", "c1  10:02:56.000", "c3  10:02:58.000", "c3  10:03:02.000", "c3  10:03:06.000"})
    Timer(line, l);
  Tick(0);
  EXPECT_TRUE(DualCourse.LeftOnCourseGrid.Cell(0, 7).isEmpty());
  EXPECT_TRUE(DualCourse.RightOnCourseGrid.Cell(0, 7).isEmpty());
  // Newest finishers come first. On the right 3, 4 and 2 finish in that order, so row 1 holds 2
  // and row 3 holds 3, which shows that the finishes followed the passes and not the starts.
  EXPECT_EQ(DualCourse.LeftFinishedGrid.Cell(0, 1), QStringLiteral("2"));
  EXPECT_EQ(DualCourse.RightFinishedGrid.Cell(0, 1), QStringLiteral("2"));
  EXPECT_EQ(DualCourse.RightFinishedGrid.Cell(0, 3), QStringLiteral("3"));
  EXPECT_EQ(CourseRunCount(Comp(QStringLiteral("2")), 1), 1);
  // Bib 2 has run the right course twice, in the opening pair and again from 10:02:06, and the
  // left course once.
  EXPECT_EQ(CourseRunCount(Comp(QStringLiteral("2")), 2), 2);
  EXPECT_TRUE(DualCourseForm->close());
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DualCourse));
  int32_t slot = 0;
  EXPECT_FALSE(FindCompetitorByBib(QStringLiteral("FA"), slot));
}

// Takes the way a user does, through the main window's menu entry, and shows that the timing
// window takes over the main window's title.
TEST_F(DualCourseWindowTest, TheMainWindowsTimingMenuOpensTheScreen) {
  auto main = std::make_unique<TMainForm>();
  main->setWindowTitle(QStringLiteral("Norrvik - Dual Cup"));
  auto* item = main->findChild<QAction*>(QStringLiteral("DualCourseTiming1"));
  ASSERT_NE(item, nullptr);
  DialogScript::ExpectMessagePrefix(QStringLiteral("Practice Mode\r\r"));
  // Works out afresh which timing entries may be used; the race type must already be dual, as
  // SetUp makes it.
  main->SetTimingMenuAvailability();
  ASSERT_TRUE(item->isEnabled()) << "a dual race with the window registered";
  item->trigger();
  ASSERT_NE(DualCourseForm, nullptr);
  EXPECT_TRUE(DualCourseForm->isVisible());
  EXPECT_EQ(DualCourseForm->windowTitle(), QStringLiteral("Norrvik - Dual Cup"));
  // With the window already open, the entry answers with a message instead of opening it a second
  // time.
  DialogScript::ExpectMessage(QStringLiteral("Already Timing!"));
  item->trigger();
  // Nobody is on course, so closing meets no refusal. The window is deleted while main still
  // exists.
  DualCourseForm->close();
  delete DualCourseForm;
}
}  // namespace
