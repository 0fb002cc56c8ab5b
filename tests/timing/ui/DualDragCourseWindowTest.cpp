// The drag-race window on the offscreen platform: opened through the
// timing-screen opener, its six columns and their widths, the copies to
// print, the arrows taken as Enter, closing; and a pairing timed end to end
// from an REI timer on a pseudo-terminal to a board on a second one.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QDir>
#include <QGroupBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "core/Results.h"
#include "devices/Scoreboard.h"
#include "devices/SocatPair.h"
#include "devices/TimerLines.h"
#include "platform/SerialPortDirectory.h"
#include "support/DialogScript.h"
#include "support/KeyClick.h"
#include "support/TestEnvironment.h"
#include "timing/DualDragCourse.h"
#include "timing/DualDragCourseFixture.h"
#include "timing/ui/DualDragCourse.h"
#include "timing/ui/TimingWindowSupport.h"
#include "timing/ui/WholeTexts.h"

namespace {

// Opens the drag-race window through the timing-screen opener and checks what its grids show
// against the global DualDragCourse behind them. Each test begins with Open(), which stops the
// window's two timers; the tests then feed impulses to the course or to TimingHub and call the
// timer handlers themselves, so a refresh happens at a known point. Form, course and hub hooks are
// globals that outlive a test, so TearDown has to empty the course, close and delete the form and
// unregister the screen before the base fixture cleans up.
class DualDragCourseWindowTest : public DualDragCourseFixture {
 protected:
  void SetUp() override {
    DualDragCourseFixture::SetUp();
    // Set before the window opens: the form's caption is expected to end in this title.
    main.setWindowTitle(QStringLiteral("Norrvik - Sprint.skr"));
    RegisterDualDragCourseWindow(&main);
  }
  void TearDown() override {
    if (DualDragCourseForm != nullptr) {
      // Rows go before the close, because a form with a racer on course refuses to close and puts
      // up a message instead.
      DualDragCourse.LeftOnCourseGrid.ClearRows(0);
      DualDragCourse.RightOnCourseGrid.ClearRows(0);
      DualDragCourseForm->close();
      // Closing leaves the object alive, which is why tests can still read the form after it;
      // deleting it is a separate step.
      delete DualDragCourseForm;
    }
    UnregisterTimingScreenWindow(TimingScreen::DualDragCourse);
    DualDragCourseFixture::TearDown();
  }
  // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. The result
  // may therefore be null, and each test asserts on it before use.
  TDualDragCourseForm* Open() {
    EXPECT_TRUE(OpenTimingScreen(TimingScreen::DualDragCourse));
    TDualDragCourseForm* f = DualDragCourseForm;
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      // No tick from the event loop may change the grids between two steps of a test. A stopped
      // QTimer keeps its interval, so the intervals can still be checked.
      f->DualCourseTimer->stop();
      f->SecondTimer->stop();
    }
    return f;
  }
  // Reads the text through the view's model. The order is column, then row, like Cell() on the
  // course grids and the reverse of Qt's index(row, column).
  static QString View(QTableView* v, int col, int row) { return v->model()->index(row, col).data().toString(); }

  QWidget main;
};

TEST_F(DualDragCourseWindowTest, OpensWithSixColumnsThatFitAndTheCopiesToPrint) {
  TDualDragCourseForm* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::DualDragCourse));
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Dual \"rolling\"Drag Race Timing - Norrvik - Sprint.skr"));
  EXPECT_EQ(f->size(), QSize(1008, 682));
  EXPECT_EQ(f->DualCourseTimer->interval(), 200);
  EXPECT_EQ(f->SecondTimer->interval(), 1000);
  for (const char* gone : {"DakControlButton", "DakFreezeButton", "LeadersToDakButton", "ShowClassCheckbox", "ShowTeamCheckbox"})
    EXPECT_EQ(f->findChild<QWidget*>(QString::fromLatin1(gone)), nullptr) << gone;
  ASSERT_NE(f->PrintingRadioGroup, nullptr);
  EXPECT_EQ(f->PrintingRadioGroup->title(), QStringLiteral("Copies to print"));
  EXPECT_EQ(f->PrintingRadioButton[0]->text(), QStringLiteral("1 Copy"));
  EXPECT_EQ(f->PrintingRadioButton[1]->text(), QStringLiteral("2 Copies"));
  EXPECT_TRUE(f->PrintingRadioButton[1]->isChecked());
  // The course keeps the index of the button, not the number of copies: 1 means two copies, 0
  // means one.
  EXPECT_EQ(DualDragCourse.PrintingRadioGroup, 1);
  f->PrintingRadioButton[0]->click();
  EXPECT_EQ(DualDragCourse.PrintingRadioGroup, 0);

  const QStringList headings{QStringLiteral("Number"), QStringLiteral("Driver"), QStringLiteral("Class"),
                             QStringLiteral("Start Speed"), QStringLiteral("Time"), QStringLiteral("Finish Speed")};
  for (QTableView* v : {f->LeftFinishedGrid, f->RightFinishedGrid, f->LeftOnCourseGrid}) {
    ASSERT_EQ(v->model()->columnCount(), 6);
    int sum = 0;
    for (int c = 0; c < 6; ++c) {
      // The on-course grid has its header hidden, so headings are compared for the finished grids
      // alone.
      if (v != f->LeftOnCourseGrid) {
        EXPECT_EQ(v->model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
      }
      EXPECT_GE(v->columnWidth(c), DualDragCourse.DualColWidthsDefault[size_t(c)]) << c;
      sum += v->columnWidth(c);
    }
    EXPECT_LE(sum, v->viewport()->width()) << "the columns fit: no horizontal scroll bar";
    EXPECT_FALSE(v->horizontalScrollBar()->isVisible());
  }
  EXPECT_FALSE(f->LeftOnCourseGrid->horizontalHeader()->isVisible());
  // The menu is prepared first, then read. Entries of a submenu are listed as "parent / entry", so
  // a check can tell which level an entry is on; "&&" is Qt's way to write a plain ampersand in a
  // menu text.
  f->PrepareDisplayMenu();
  QStringList entries;
  for (QAction* a : f->DigitalScoreboardPopup->actions()) {
    entries << a->text();
    if (a->menu() != nullptr)
      for (QAction* sub : a->menu()->actions()) entries << a->text() + QStringLiteral(" / ") + sub->text();
  }
  EXPECT_TRUE(entries.contains(QStringLiteral("Announcer Screen")));
  EXPECT_TRUE(entries.contains(QStringLiteral("Digital Scoreboard / Swap Left && Right")));
  EXPECT_FALSE(entries.contains(QStringLiteral("Display Logos")));
  EXPECT_FALSE(entries.contains(QStringLiteral("Digital Scoreboard / Display Image instead of Rankings")));
  EXPECT_EQ(f->LeftStartGrid->model()->columnCount(), 3);
  EXPECT_EQ(f->TrashGrid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Driver"));
  // The trash headings are never cut: "Number" is wider than the bib
  // column's 25 pixels, the other columns keep theirs.
  const QFontMetrics heading = f->TrashGrid->horizontalHeader()->fontMetrics();
  EXPECT_EQ(f->TrashGrid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Number"));
  for (int c = 1; c < 3; ++c) {
    const QString text = f->TrashGrid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_GE(f->TrashGrid->columnWidth(c), heading.horizontalAdvance(text) + 6) << c;
  }
  EXPECT_GT(f->TrashGrid->columnWidth(1), 25);
  EXPECT_EQ(f->TrashGrid->columnWidth(0), 10);
  EXPECT_EQ(f->TrashGrid->columnWidth(2), 80);
  EXPECT_FALSE(f->TrashGrid->horizontalScrollBar()->isVisible());
  f->close();
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DualDragCourse));
  // Closing must also empty the hub's hooks, or a later impulse would still be handed to the
  // closed screen.
  EXPECT_FALSE(bool(TimingHub.hooks.LeftSpeedTrapStartReceived));
}

// Speeds in km/h and the E.T. keep every figure, and every heading stays
// whole, at both text sizes from the design size up.
TEST_F(DualDragCourseWindowTest, SpeedsTimesAndHeadingsShowWholeAtEverySize) {
  Race.Intermediates.STSpeedUnits = 1;
  TDualDragCourseForm* f = Open();
  ASSERT_NE(f, nullptr);
  const int64_t start = int64_t(k10h) * 1000;
  StartAt(DualDragCourse, 1, QStringLiteral("12"), start);
  DualDragCourse.LeftSpeedTrapEndReceived(1, start + kUs45678);
  DualDragCourse.LeftSpeedTrapStartReceived(2, start + 6'000'000);
  // The hub takes the time twice, in milliseconds and in microseconds. This one impulse ends the
  // second trap and finishes the run.
  TimingHub.AddTimeImpulse(2, 2, 2, k10h + 6'985, QString(), start + 6'000'000 + kUs45678);
  f->DualCourseTimerTimer();
  DualDragCourse.RefreshFinishedRows();
  // Stops here if the row is empty, since the width checks below mean something only with real
  // texts in the cells.
  ASSERT_EQ(View(f->LeftFinishedGrid, 0, 0), QStringLiteral("12"));
  ASSERT_TRUE(View(f->LeftFinishedGrid, 5, 0).endsWith(QStringLiteral(" km/h")));
  ASSERT_FALSE(View(f->LeftFinishedGrid, 4, 0).trimmed().isEmpty());

  const struct {
    QSize size;
    bool large;
  } cases[] = {{{1008, 682}, false}, {{1201, 760}, true}, {{1400, 900}, false}, {{1400, 900}, true}};
  // One form goes through all the cases in turn, so widths left from the previous size or text
  // must not carry over.
  for (const auto& k : cases) {
    f->LargeTextCheckBox->setChecked(k.large);
    f->resize(k.size);
    f->FormResize();
    for (int p = 1; p <= 6; ++p) {
      const std::string where = std::to_string(k.size.width()) + "x" + std::to_string(k.size.height()) +
                                (k.large ? " larger text, grid " : ", grid ") + std::to_string(p);
      QTableView* v = f->Grid[p];
      // Number, both speeds and the time must be whole. Columns 1 and 2, Driver and Class in the
      // finished grids, are not checked here.
      ExpectTextsWhole(v, {0, 3, 4, 5}, where);
      // Grids 1 and 4 need not be filled by their columns. Grids 2 and 5 must be filled with no
      // slack, while 3 and 6 may leave the width of a scroll bar.
      if (p % 3 != 1) {
        const int slack = p % 3 == 0 ? v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v) : 0;
        ExpectColumnsFillTheGrid(v, slack, where);
      }
    }
  }
}

TEST_F(DualDragCourseWindowTest, ArrowsInTheGridsActAsEnter) {
  TDualDragCourseForm* f = Open();
  ASSERT_NE(f, nullptr);
  TypeKeys(f->LeftStartGrid, QStringLiteral("12"));
  KeyClick(f->LeftStartGrid, Qt::Key_Right);
  EXPECT_EQ(DualDragCourse.LeftStartBibKeep[1], QStringLiteral("12")) << "the bib was taken as with Enter";
  // Taking the bib on the left lane moves entry on to lane 2.
  EXPECT_EQ(DualDragCourse.ActiveCourse, 2);
  EXPECT_EQ(View(f->LeftStartGrid, 1, 0), QStringLiteral("Eva Berg"));
  const QModelIndex before = f->LeftFinishedGrid->currentIndex();
  KeyClick(f->LeftFinishedGrid, Qt::Key_Left);
  EXPECT_EQ(f->LeftFinishedGrid->currentIndex(), before) << "never a move between columns";
}

// Escape asks the dialog to go away: it must close the screen the way the
// Close button does, or leave it open, never hide a screen still timing.
TEST_F(DualDragCourseWindowTest, EscapeClosesTheScreenAsCloseDoesOrNotAtAll) {
  TDualDragCourseForm* f = Open();
  ASSERT_NE(f, nullptr);
  // Open() stopped this timer; it runs again here so that the check at the end proves that closing
  // stops it.
  f->SecondTimer->start();
  DualDragCourse.LeftStartGrid.SetCell(0, 1, QStringLiteral("12"));
  DualDragCourse.LeftStartGridExit();
  DualDragCourse.LeftDragStartReceived(0, k10h, k10h, int64_t(k10h) * 1000);
  ASSERT_EQ(DualDragCourse.LeftOnCourseGrid.Cell(0, 7), QStringLiteral("12"));
  // The expected message is scripted before the key press that brings it up.
  DialogScript::ExpectMessage(QStringLiteral("There are still competitors on course\r\r"
                                             "You cannot exit the timing screen until the course is cleared"));
  KeyClick(f->LeftFinishedGrid, Qt::Key_Escape);
  EXPECT_TRUE(f->isVisible()) << "a car on course keeps the screen open";
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::DualDragCourse));

  // With the course empty nothing holds the screen open, so the same key now has to close it
  // fully.
  DualDragCourse.LeftOnCourseGrid.ClearRows(0);
  KeyClick(f->LeftFinishedGrid, Qt::Key_Escape);
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DualDragCourse)) << "hidden means closed";
  EXPECT_FALSE(DualDragCourse.Showing);
  EXPECT_FALSE(f->SecondTimer->isActive()) << "no summary ticks behind a hidden screen";
  EXPECT_FALSE(f->DualCourseTimer->isActive());
  EXPECT_FALSE(bool(TimingHub.hooks.LeftSpeedTrapEndReceived));
}

TEST_F(DualDragCourseWindowTest, ARunShowsOnItsLaneAndTheSummaryFollows) {
  TDualDragCourseForm* f = Open();
  ASSERT_NE(f, nullptr);
  DualDragCourse.LeftStartGrid.SetCell(0, 1, QStringLiteral("12"));
  DualDragCourse.LeftStartGridExit();
  const int64_t start = int64_t(k10h) * 1000;
  // The start goes into the hub's queue; the tick on the next line takes it out and puts the racer
  // on course.
  TimingHub.AddTimeImpulse(1, 1, 1, k10h, QString(), start);
  f->DualCourseTimerTimer();
  EXPECT_EQ(View(f->LeftOnCourseGrid, 0, 7), QStringLiteral("12"));
  EXPECT_EQ(View(f->LeftOnCourseGrid, 3, 7), QStringLiteral("Started"));
  // Checked before the call, as an empty function object cannot be called.
  ASSERT_TRUE(bool(DualCourseBibOnCourse));
  EXPECT_TRUE(DualCourseBibOnCourse(QStringLiteral("12"))) << "the editor leaves the racer on course alone";
  EXPECT_FALSE(DualCourseBibOnCourse(QStringLiteral("14")));
  DualDragCourse.LeftSpeedTrapEndReceived(1, start + kUs45678);
  DualDragCourse.LeftSpeedTrapStartReceived(2, start + 6'000'000);
  TimingHub.AddTimeImpulse(2, 2, 2, k10h + 6'985, QString(), start + 6'000'000 + kUs45678);
  f->DualCourseTimerTimer();
  DualDragCourse.RefreshFinishedRows();
  EXPECT_EQ(View(f->LeftFinishedGrid, 0, 0), QStringLiteral("12"));
  // The speed is cut to two decimals, not rounded.
  EXPECT_EQ(View(f->LeftFinishedGrid, 5, 0).trimmed(), QStringLiteral("45.67 mph"));
  EXPECT_TRUE(Log().isEmpty());
  // The finish alone writes no summary: the log is still empty above, and the line appears with a
  // one-second tick after the clock has moved on 4,001 ms.
  AdvanceTestClock(4'001);
  f->SecondTimerTimer();
  EXPECT_TRUE(Log().contains(QStringLiteral("#12  Eva Berg  Pro")));
}

TEST_F(DualDragCourseWindowTest, APairingFromAnREITimerToTheBoard) {
  NORRVIK_REQUIRE_TOOL("socat");
  // Declared before the hub, so that the pseudo-terminals are destroyed after it.
  TestTimerAndBoardLines lines;
  ASSERT_TRUE(lines.Start());
  SocatPair& line = lines.timer;
  SocatPair& boardLine = lines.board;
  std::unique_ptr<TTimingTestForm> hub = StartTestHub(5, 18, 6, 2);  // REI timer, ALGE board
  ASSERT_TRUE(hub->TimerSerial->isOpen());
  // The left lane's start line and second trap on inputs 5 and 6.
  TimingHub.TimingData.DSTLFini[1] = 5;
  TimingHub.TimingData.DSTLSt[2] = 6;
  TimingHub.hooks.Jitter = [] { return 0; };
  Scoreboard.ResetScoreboardDisplays();
  const DualDragCourseHooksType real = DefaultDualDragCourseHooks();
  // Three hooks get their default functions back so that results reach the real Scoreboard; the
  // others stay as the fixture left them.
  DualDragCourseHooks.ResultToScoreboard = real.ResultToScoreboard;
  DualDragCourseHooks.SBDataSpeedNumForDragRacing = real.SBDataSpeedNumForDragRacing;
  DualDragCourseHooks.NumberOfBoards = real.NumberOfBoards;
  TDualDragCourseForm* f = Open();
  ASSERT_NE(f, nullptr);
  DualDragCourse.LeftStartGrid.SetCell(0, 1, QStringLiteral("12"));
  DualDragCourse.LeftStartGridExit();
  // An REI line: input code, hhmmssfff and the tenth of a millisecond.
  auto rei = [](const char* code, const char* time, const char* tenth) {
    return TimerLine(41, false).Put(19, code).Put(23, time).Put(32, tenth).Put(40, "1").Bytes();
  };
  // For impulses that go through the queue. The count is taken before sending, so the wait sees
  // the new one arrive. A failed ASSERT leaves only this lambda, not the test.
  auto queued = [&](const QByteArray& bytes) {
    const int before = TimingHub.TimeQueueCount();
    line.Send(bytes);
    ASSERT_TRUE(WaitFor([&] { return TimingHub.TimeQueueCount() > before; }));
  };
  queued(rei("0000", "100001000", "1"));
  f->DualCourseTimerTimer();
  ASSERT_EQ(DualDragCourse.LeftOnCourseGrid.Cell(0, 7), QStringLiteral("12"));
  // Held by reference, so the waits below see the trap times as they are written into the run.
  const TimeType& run = LastRun(QStringLiteral("12"));
  EXPECT_EQ(run.MicroStartOfSpeed(1), 36'001'000'100);
  // Trap times bypass the queue, so the wait is on the run itself and no tick is needed.
  line.Send(rei("0030", "100001985", "3"));
  ASSERT_TRUE(WaitFor([&] { return run.MicroEndOfSpeed(1) != 0; }));
  EXPECT_EQ(run.MicroEndOfSpeed(1), 36'001'985'300) << "straight from the hub to the lane's trap";
  // From 1.0001 s to 1.9853 s is 0.9852 s, which at 45.676 mph is a trap of 66 feet. The board
  // then shows 45.670, the third decimal dropped.
  EXPECT_NEAR(CalcSpeed(run, 1), 45.676, 0.001);
  // The test clock moves in steps of 100 ms with a board check after each, so one second of board
  // traffic takes no real waiting.
  for (int i = 0; i < 1000; i += 100) {
    AdvanceTestClock(100);
    Scoreboard.CheckScoreboard();
  }
  const QByteArray entry = boardLine.Receive(200);
  // The bib and the speed as the board's time, in its drag layout.
  EXPECT_TRUE(entry.contains("\r 12       :r :45.670 0\r")) << entry.toStdString();

  line.Send(rei("0040", "100007000", "0"));
  ASSERT_TRUE(WaitFor([&] { return run.MicroStartOfSpeed(2) != 0; }));
  // 7.0000 s to 7.9852 s is again 0.9852 s, so the board must repeat the same speed.
  queued(rei("2550", "100007985", "2"));
  f->DualCourseTimerTimer();
  // Finish is in whole milliseconds and loses the last tenth; the microsecond field beside it
  // keeps the 200.
  EXPECT_EQ(run.Finish, 36'007'985);
  EXPECT_EQ(run.EndOfSpeed(2), run.Finish);
  EXPECT_EQ(run.MicroEndOfSpeed(2), 36'007'985'200);
  for (int i = 0; i < 10000; i += 100) {
    AdvanceTestClock(100);
    Scoreboard.CheckScoreboard();
  }
  const QByteArray exit = boardLine.Receive(200);
  EXPECT_TRUE(exit.contains("\r 12       :r :45.670 0\r")) << exit.toStdString();
  f->close();
  std::unique_ptr<TDakForm> noDak;
  StopTestHubAndDak(hub, noDak);
}

// A picture for a look by eye: run with --gtest_also_run_disabled_tests
// under Xvfb; the PNG goes to $NORRVIK_SHOTS (default the temp folder).
TEST_F(DualDragCourseWindowTest, DISABLED_Shot) {
  TDualDragCourseForm* f = Open();
  ASSERT_NE(f, nullptr);
  RunLane(DualDragCourse, 1, QStringLiteral("12"), int64_t(k10h) * 1000);
  RunLane(DualDragCourse, 2, QStringLiteral("14"), int64_t(k10h) * 1000 + 12'345);
  StartAt(DualDragCourse, 1, QStringLiteral("20"), int64_t(k10h) * 1000 + 30'000'000);
  // The left car has passed its first trap and the right one has only started, so the picture
  // shows both stages beside two finished runs.
  DualDragCourse.LeftSpeedTrapEndReceived(1, int64_t(k10h) * 1000 + 31'000'000);
  StartAt(DualDragCourse, 2, QStringLiteral("21"), int64_t(k10h) * 1000 + 30'000'000);
  AdvanceTestClock(34'000);
  DualDragCourse.RefreshOnCourseRows();
  DualDragCourse.RefreshFinishedRows();
  f->SyncControls();
  const QString dir = qEnvironmentVariableIsSet("NORRVIK_SHOTS") ? qEnvironmentVariable("NORRVIK_SHOTS") : QDir::tempPath();
  // Lets pending layout and paint events run before the window is grabbed.
  QApplication::processEvents();
  f->grab().save(dir + QStringLiteral("/DualDragCourse.png"));
}
}  // namespace
