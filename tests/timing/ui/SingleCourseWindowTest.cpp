// The single-course window on the offscreen platform, and a race timed end
// to end: a Timy on a socat pseudo-terminal, the hub window reading it, the
// screen's tick taking the impulses, the timer's printer and the race file.

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QTableView>
#include <QTimer>
#include <QGroupBox>
#include <QHash>
#include <QStatusBar>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include "core/RaceFile.h"
#include "core/SetDataPath.h"
#include "devices/Scoreboard.h"
#include "devices/SocatPair.h"
#include "devices/TimerLines.h"
#include "devices/ui/TimingTest.h"
#include "platform/SerialPortDirectory.h"
#include "platform/ui/DesignFont.h"
#include "support/KeyClick.h"
#include "support/TestEnvironment.h"
#include "timing/SingleCourseFixture.h"
#include "timing/ui/SetMinimumTime.h"
#include "mainwindow/ui/Main.h"
#include "timing/ui/SingleCourse.h"
#include "timing/ui/TimingWindowSupport.h"
#include "timing/ui/WholeTexts.h"

namespace {

// Drives the single-course screen the way a crew and a timer would, and checks what the grids, the
// log, the serial lines and the race file show afterwards. Impulses enter the hub's queue, either
// straight from a test or as text over a pseudo-terminal. The screen's tick then takes them off
// the queue, moves racers between the start row, the course and the finished list, and passes
// results on. The screen's own timer is stopped on opening, so nothing advances until a test calls
// the tick. Window, hub, scoreboard and race are globals, which is why each test has to be taken
// down in a fixed order.
class SingleCourseWindowTest : public SingleCourseFixture {
 protected:
  void SetUp() override {
    SingleCourseFixture::SetUp();
    ASSERT_TRUE(folder.isValid());
    // The serial port folder points at the same temporary folder the socat pairs are created in,
    // so port 5 of the hub is pair 5 of the test and no port of the machine is opened.
    qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
    active = &SingleCourse;
    ASSERT_TRUE(data.isValid());
    DataFolder = CurrentDataFolder = data.path() + QLatin1Char('/');
  }
  void TearDown() override {
    // Some tests never open the screen, and in others it has gone with the main window, so the
    // pointer may be null here.
    if (SingleCourseForm != nullptr) {
      // The course is emptied before closing. A racer still about to finish would make close()
      // refuse and raise a message that no test step expects.
      SingleCourse.OnCourseGrid.ClearRows(0);
      SingleCourseForm->close();
      delete SingleCourseForm;
    }
    // What follows puts back the globals a test may have changed: hub, board, timing settings,
    // data folders and the environment variable. A later test in the same process would otherwise
    // start with them. The screen goes first, because its tick reads the hub's queue.
    hub.reset();
    TimingTestForm = nullptr;
    Scoreboard = TScoreboard{};
    InitTimingData(Defaults.TimingData);
    DataFolder = CurrentDataFolder = QString();
    qunsetenv(kSerialPortFolderEnv);
    SingleCourseFixture::TearDown();
  }
  // The hub window as the main window starts it, with the timer on COM<port>.
  void StartHub(int port, int type, int boardPort = 0, int boardType = 0) {
    hub = StartTestHub(port, type, boardPort, boardType);
  }
  // Opens the screen through the menu command's own handler, so the checks that can refuse it run
  // as well. Tests that need a hub or changed settings set them up before calling this.
  void Open() {
    SingleCourseTiming1Click();
    ASSERT_NE(SingleCourseForm, nullptr);
    ASSERT_TRUE(SingleCourseForm->isVisible());
    // The test runs the tick itself.
    SingleCourseForm->SingleCourseTimer->stop();
  }
  // The screen's tick, then a second of the hub's 100 ms checks that move
  // the boards.
  void Tick(int boardMs = 1000) {
    // The screen takes the queued impulses first and the boards move afterwards. The default of
    // 1000 ms gives ten checks of 100 ms; Tick(12'000) gives 120, long enough for a result to be
    // held on the board and then cleared.
    SingleCourseForm->SingleCourseTimerTimer();
    for (int i = 0; i < boardMs; i += 100) {
      AdvanceTestClock(100);
      Scoreboard.CheckScoreboard();
    }
  }
  // Types into the start row key by key and commits with Return. The bib becomes the next starter
  // on Return, not while it is being typed.
  void TypeAtStart(const QString& keys) {
    for (QChar c : keys) KeyClick(SingleCourseForm->StartGrid, c.toLatin1());
    KeyClick(SingleCourseForm->StartGrid, Qt::Key_Return);
  }
  // Sends a timer line and waits until the hub has queued it.
  void Timer(SocatPair& line, const char* text) {
    // The count is taken before sending. Taken afterwards, it could already include the new
    // impulse, and the wait for a larger count would run out. The queue is filled from the serial
    // port's events, so waiting here makes sure the next tick finds the impulse.
    const int before = TimingHub.TimeQueueCount();
    line.Send(QByteArray(text));
    ASSERT_TRUE(WaitFor([&] { return TimingHub.TimeQueueCount() > before; })) << text;
  }

  QTemporaryDir folder;
  QTemporaryDir data;
  std::unique_ptr<TTimingTestForm> hub;
};

TEST_F(SingleCourseWindowTest, TheTimingCommandRefusesWhileAnotherScreenTimesAndSaysAlreadyTiming) {
  // Marks the dual-course screen as showing without opening it, which is enough for the command to
  // refuse. No window may be created in that case.
  SetTimingScreenShowing(TimingScreen::DualCourse, true);
  DialogScript::ExpectMessage(QStringLiteral("Timing already being used"));
  SingleCourseTiming1Click();
  EXPECT_EQ(SingleCourseForm, nullptr);
  SetTimingScreenShowing(TimingScreen::DualCourse, false);
  Open();
  EXPECT_EQ(SingleCourseForm->windowTitle(), QStringLiteral("Single Course Timing"));
  // With the screen already open, the same command gives a different message and leaves the open
  // window alone.
  DialogScript::ExpectMessage(QStringLiteral("Already Timing!"));
  SingleCourseTiming1Click();
  EXPECT_TRUE(SingleCourseForm->isVisible());
  EXPECT_FALSE(SingleCourseForm->PracticeStartButton->isVisibleTo(SingleCourseForm));
}

// Escape asks the dialog to go away: it closes the screen as Close does, or
// leaves it open, never hides a screen that still times.
TEST_F(SingleCourseWindowTest, EscapeClosesTheScreenAsCloseDoesOrNotAtAll) {
  Open();
  // The timer is started by hand so that the last check has something to prove: a screen that was
  // merely hidden would leave it running.
  SingleCourseForm->SecondTimer->start();
  // A bib in the next-to-finish row is all it takes to count as a racer on course. SetCell takes
  // the column first, then the row.
  SingleCourse.OnCourseGrid.SetCell(0, SingleCourse.NextToFinishRow(), QStringLiteral("12"));
  DialogScript::ExpectMessage(QStringLiteral("There are still competitors on course\r\r"
                                             "You cannot exit the timing screen until the course is cleared"));
  KeyClick(SingleCourseForm->CloseButton, Qt::Key_Escape);
  EXPECT_TRUE(SingleCourseForm->isVisible()) << "a racer about to finish keeps the screen open";
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::SingleCourse));

  // With the course empty the same key closes the screen, and the flag that blocks the other
  // timing screens is cleared with it.
  SingleCourse.OnCourseGrid.ClearRows(0);
  KeyClick(SingleCourseForm->CloseButton, Qt::Key_Escape);
  EXPECT_FALSE(SingleCourseForm->isVisible());
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::SingleCourse)) << "hidden means closed";
  EXPECT_FALSE(SingleCourseForm->SecondTimer->isActive());
}

TEST_F(SingleCourseWindowTest, TheMainWindowsTimingMenuOpensTheScreenForASingleCourseRace) {
  auto main = std::make_unique<TMainForm>();
  // The title is set before the menu item is triggered because the timing screen takes over the
  // main window's title when it opens.
  main->setWindowTitle(QStringLiteral("Norrvik - Cup"));
  auto* item = main->findChild<QAction*>(QStringLiteral("SingleCourseTiming1"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("&Single Course Timing"));
  // The menu item follows the race type, but not by itself: SetTimingMenuAvailability has to run
  // after each change of RaceTypeRadio.
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  main->SetTimingMenuAvailability();
  EXPECT_FALSE(item->isEnabled());
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  main->SetTimingMenuAvailability();
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  ASSERT_NE(SingleCourseForm, nullptr);
  EXPECT_TRUE(SingleCourseForm->isVisible());
  EXPECT_EQ(SingleCourseForm->windowTitle(), QStringLiteral("Norrvik - Cup"));
  // Closing leaves the form object in place. It is destroyed with the main window, which also sets
  // the global pointer back to null, so TearDown does not delete it twice.
  SingleCourseForm->close();
  main.reset();
  EXPECT_EQ(SingleCourseForm, nullptr) << "the screen goes with the main window";
}

TEST_F(SingleCourseWindowTest, TheGridsShowTheCoreGridsAndTheStartRowTakesTypedBibs) {
  Open();
  auto* model = SingleCourseForm->StartGrid->model();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bib"));
  EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("FA"));
  // The first key replaces the offered FA instead of being added to it, and lower-case keys end up
  // as capitals: f, c and Return give FC. The prompt to press Enter shows from the first key until
  // Return.
  KeyClick(SingleCourseForm->StartGrid, 'f');
  EXPECT_TRUE(SingleCourseForm->PressEnterLabel->isVisibleTo(SingleCourseForm));
  KeyClick(SingleCourseForm->StartGrid, 'c');
  KeyClick(SingleCourseForm->StartGrid, Qt::Key_Return);
  EXPECT_EQ(SingleCourse.StartBibKeep, QStringLiteral("FC"));
  EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("Run 1"));
  EXPECT_FALSE(SingleCourseForm->PressEnterLabel->isVisibleTo(SingleCourseForm));
}

TEST_F(SingleCourseWindowTest, TheMinimumTimeDialogSetsBothLimits) {
  Open();
  // The dialog is modal, so MinMaxTimeButtonClick does not return until it closes. The zero timer
  // is set beforehand and fires inside the dialog's event loop, where it can fill in the fields
  // and accept.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TSetMinimumTimeForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->MinimumEdit->setText(QStringLiteral("1:30"));
    dialog->MaximumEdit->setText(QStringLiteral("600"));
    dialog->accept();
  });
  SingleCourseForm->MinMaxTimeButtonClick();
  // Limits are kept in milliseconds and may be typed as minutes and seconds or as plain seconds:
  // 1:30 is 90 s, so 90,000, and 600 is 600,000, shown as 10:00.00.
  EXPECT_EQ(SingleCourse.MinimumTime, 90'000);
  EXPECT_EQ(SingleCourse.MaximumTime, 600'000);
  EXPECT_EQ(SingleCourseForm->MaximumTimeLabel->text(), QStringLiteral("Maximum Time   10:00.00"));
}

TEST_F(SingleCourseWindowTest, LargerTextOnlyOnAWideWindow) {
  Open();
  SingleCourseForm->LargeTextCheckBox->setChecked(true);
  // 1200 is the widest window that still gets the small text. The box stays checked but is
  // disabled and has no effect; one pixel more enables it, and the larger font and the taller
  // panel follow.
  SingleCourseForm->resize(1200, 700);
  SingleCourseForm->FormResize();
  EXPECT_FALSE(SingleCourseForm->LargeTextCheckBox->isEnabled());
  EXPECT_EQ(SingleCourseForm->StartGrid->font().pixelSize(), DesignPixelSize(8));
  EXPECT_EQ(SingleCourseForm->Panel1->height(), 241);
  SingleCourseForm->resize(1201, 700);
  SingleCourseForm->FormResize();
  EXPECT_TRUE(SingleCourseForm->LargeTextCheckBox->isEnabled());
  EXPECT_EQ(SingleCourseForm->StartGrid->font().pixelSize(), DesignPixelSize(11));
  EXPECT_EQ(SingleCourseForm->Panel1->height(), 286);
  // A width of 1201 is 401 more than the 800 the columns are laid out for. Shared over ten columns
  // that is 40 each with 1 left over, which goes to the first: 30 + 41 = 71.
  EXPECT_EQ(SingleCourseForm->StartGrid->columnWidth(0), 30 + 41);
}

// The sizes a crew runs the screen at, with and without the larger text.
struct ScreenSize {
  int width, height;
  bool largeText;
};
// The second entry asks for larger text in a window too narrow for it, so it has to give the same
// layout as the first.
const ScreenSize kScreenSizes[] = {{1024, 768, false}, {1024, 768, true}, {1400, 900, false}, {1400, 900, true}};

// True when the cell lies wholly inside the grid's viewport.
bool CellShows(QTableView* view, int row, int col) {
  const QRect cell = view->visualRect(view->model()->index(row, col));
  // visualRect is in viewport coordinates, so it can be compared with the viewport's rectangle
  // directly. A cell that is not visible gives an invalid rectangle, which counts as not showing.
  return cell.isValid() && view->viewport()->rect().contains(cell);
}

TEST_F(SingleCourseWindowTest, TheStartRowAndAllThirteenOnCourseRowsShowWithoutScrolling) {
  Open();
  TSingleCourseForm* f = SingleCourseForm;
  for (const ScreenSize& size : kScreenSizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << (size.largeText ? " large" : ""));
    // The window's own resize runs the layout.
    f->LargeTextCheckBox->setChecked(size.largeText);
    f->resize(size.width, size.height);
    // Lets pending resize and layout events run before geometry is read.
    QCoreApplication::processEvents();
    // The start row's panel grows from 58 to 70 only when larger text is both chosen and allowed,
    // which among these sizes is the last one.
    EXPECT_EQ(f->Panel2->height(), size.largeText && size.width > 1200 ? 70 : 58);
    EXPECT_TRUE(f->StartGrid->horizontalHeader()->isVisible());
    for (int col = 0; col < 10; ++col) EXPECT_TRUE(CellShows(f->StartGrid, 0, col)) << "start row, column " << col;
    for (int row = 0; row < 13; ++row)
      for (int col : {0, 9}) EXPECT_TRUE(CellShows(f->OnCourseGrid, row, col)) << "on course row " << row;
    EXPECT_FALSE(f->StartGrid->verticalScrollBar()->isVisible());
    EXPECT_FALSE(f->OnCourseGrid->verticalScrollBar()->isVisible());
    // The columns fit every grid: no horizontal scroll bar anywhere.
    for (QTableView* v : {f->StartGrid, f->OnCourseGrid, f->FinishedGrid, f->TrashGrid, f->LeadersGrid})
      EXPECT_FALSE(v->horizontalScrollBar()->isVisible()) << v->objectName().toStdString();
    // The grids stay left of the buttons.
    EXPECT_LT(f->OnCourseGroupBox->geometry().right(), f->TrashGroupBox->x());
    EXPECT_EQ(f->TrashGroupBox->geometry().right(), f->CloseButton->geometry().right());
    EXPECT_LE(f->FinishedPanel->geometry().right(), f->MinMaxTimeButton->x());
    // QRect::right() is x + width - 1, so a difference of 5 means four free pixels beside the
    // button, the same at each size.
    EXPECT_EQ(f->width() - f->CloseButton->geometry().right(), 1000 - 995) << "the buttons keep to the right edge";
    EXPECT_LE(f->LargeTextLabel->geometry().bottom(), f->StatusBar->y());
  }
}

TEST_F(SingleCourseWindowTest, ARacerStartedThroughTheHubShowsInTheOnCourseViewWithinOneTick) {
  // With automatic assignment on, a start moves the next bib into the start row, so bib 2 is ready
  // without being typed.
  SettingsControls.AutoAssignTimingBib = true;
  Open();
  TypeAtStart(QStringLiteral("1"));
  TimingHub.AddTimeImpulse(1, 1, 1, k10h, QString(), 0);
  SingleCourseForm->SingleCourseTimerTimer();
  QAbstractItemModel* onCourse = SingleCourseForm->OnCourseGrid->model();
  EXPECT_EQ(onCourse->index(TSingleCourse::SlotRow(10), 0).data().toString(), QStringLiteral("1"));
  EXPECT_EQ(onCourse->index(TSingleCourse::SlotRow(10), 1).data().toString(), QStringLiteral("Run 1"));
  EXPECT_EQ(SingleCourseForm->StartGrid->model()->index(0, 0).data().toString(), QStringLiteral("2"));
  // The test clock and the impulse both move on by 5,000 ms. The running time of bib 1 is worked
  // out from the clock, so without this step it would not read 5.
  AdvanceTestClock(5'000);
  TimingHub.AddTimeImpulse(1, 1, 1, k10h + 5'000, QString(), 0);
  SingleCourseForm->SingleCourseTimerTimer();
  // The racer nearest the finish holds slot 10 and later starters queue behind in lower slots, so
  // bib 2 appears in slot 9 while bib 1 stays where it was.
  EXPECT_EQ(onCourse->index(TSingleCourse::SlotRow(9), 0).data().toString(), QStringLiteral("2"));
  EXPECT_EQ(onCourse->index(TSingleCourse::SlotRow(10), 6).data().toString().trimmed(), QStringLiteral("5"));
  EXPECT_TRUE(CellShows(SingleCourseForm->OnCourseGrid, TSingleCourse::SlotRow(9), 0));
}

TEST_F(SingleCourseWindowTest, ABibAClassANameAndARunTextFitTheirColumnsAt1400x900) {
  Open();
  TSingleCourseForm* f = SingleCourseForm;
  CompType& one = Comp(QStringLiteral("1"));
  // A real run is added so that FormatResultWithRank builds the text the grids would show. Its
  // rank is then cut off at the bracket and replaced by a four-digit one, the widest case the
  // columns must hold.
  one.Results.push_back(RaceFixtureRun(72'910));
  int32_t slot = 0;
  FindCompetitorByBib(QStringLiteral("1"), slot);
  // The widest rank of a full race.
  QString run = FormatResultWithRank(one, slot, 1);
  run = run.left(run.indexOf(QLatin1Char('('))) + QStringLiteral("(5000)");
  const struct {
    int col;
    QString text;
  } cells[] = {{0, QStringLiteral("5050")},
               {2, QStringLiteral("U16W")},
               {4, QStringLiteral("Maximilian Bergstrom")},
               {6, run},
               {7, run},
               {8, run},
               {9, run}};
  // The second pass keeps the window size, so resize() changes nothing there and FormResize is
  // called directly to have the layout done for the new text size.
  for (bool large : {false, true}) {
    f->LargeTextCheckBox->setChecked(large);
    f->resize(1400, 900);
    f->FormResize();
    for (QTableView* v : {f->StartGrid, f->OnCourseGrid, f->FinishedGrid}) {
      const QFontMetrics fm(v->font());
      // An item is drawn with the style's focus margin plus one pixel on both sides, and one more
      // pixel is allowed on top. With a focus margin of 2, for example, that is 2 * 3 + 1 = 7
      // pixels beyond the text.
      const int margins = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1) + 1;
      for (const auto& c : cells)
        EXPECT_LE(fm.horizontalAdvance(c.text) + margins, v->columnWidth(c.col))
            << v->objectName().toStdString() << " column " << c.col << " \"" << c.text.toStdString() << "\""
            << (large ? " large" : "");
    }
  }
}

// A club's name ("IFK Norrvik", a team of twelve characters) shows whole
// from the smallest window up, at both text sizes; the racer's name gives
// up the width and the columns still end at the grid's edge.
TEST_F(SingleCourseWindowTest, AClubsNameShowsWholeInTheTeamColumnFromTheDesignSizeUp) {
  // The team is set before the screen opens, and the racer is then put into the start row so that
  // the column has a real name to show.
  Comp(QStringLiteral("1")).Team = QStringLiteral("IFK Norrvik");
  Open();
  TSingleCourseForm* f = SingleCourseForm;
  // Row 0 of the core grid is the header, so its row 1 is row 0 of the view. StartGridExit does
  // what leaving the cell does: it looks the bib up and fills in the rest of the row.
  SingleCourse.StartGrid.SetCell(0, 1, QStringLiteral("1"));
  SingleCourse.StartGridExit();
  ASSERT_EQ(f->StartGrid->model()->index(0, 3).data().toString(), QStringLiteral("IFK Norrvik"));
  const QSize designed = f->size();
  const struct {
    QSize size;
    bool large;
  } cases[] = {{designed, false}, {{800, 550}, false}, {{1400, 900}, false}, {{1400, 900}, true}};
  for (const auto& k : cases) {
    f->LargeTextCheckBox->setChecked(k.large);
    f->resize(k.size);
    f->FormResize();
    const std::string where = std::to_string(k.size.width()) + (k.large ? " larger text" : "");
    for (QTableView* v : {f->StartGrid, f->FinishedGrid}) {
      EXPECT_LE(QFontMetrics(v->font()).horizontalAdvance(QStringLiteral("IFK Norrvik")) + CellMargins(v),
                v->columnWidth(3))
          << where;
      int sum = 0;
      for (int c = 0; c < 10; ++c) sum += v->columnWidth(c);
      // The base widths add up to 530 in a window 800 wide, and each further pixel of window goes
      // to the columns. At 1400 the sum is 1130. Widening the team column must take its pixels
      // from another column, or the grid would scroll.
      EXPECT_EQ(sum, 530 + k.size.width() - 800) << where << ": the widths the grids always had";
    }
  }
}

TEST_F(SingleCourseWindowTest, TypingABibHidesFalseStartButMovesNoOtherControl) {
  Open();
  TSingleCourseForm* f = SingleCourseForm;
  f->resize(1024, 768);
  f->FormResize();
  // Remembers where each child widget lies, including nested ones, so that a shift anywhere in the
  // window is noticed and not just near the button.
  QHash<QWidget*, QRect> before;
  for (QWidget* w : f->findChildren<QWidget*>()) before.insert(w, w->geometry());
  ASSERT_TRUE(f->FalseStartButton->isVisible());
  KeyClick(f->StartGrid, '2');
  EXPECT_FALSE(f->FalseStartButton->isVisible());
  EXPECT_TRUE(f->PressEnterLabel->isVisible());
  // The hidden button is among these too and must keep its place, so that it comes back where it
  // was.
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    EXPECT_EQ(it.key()->geometry(), it.value()) << it.key()->objectName().toStdString();
  EXPECT_EQ(f->FalseStartButton->geometry(), before.value(f->FalseStartButton));
  KeyClick(f->StartGrid, Qt::Key_Return);
  EXPECT_TRUE(f->FalseStartButton->isVisible());
  EXPECT_EQ(f->FalseFinishButton->geometry(), before.value(f->FalseFinishButton));
}

TEST_F(SingleCourseWindowTest, ColumnsShareTheExtraWidthInTurn) {
  const SingleCrsColWidthsDataType base{30, 50, 40, 40, 120, 10, 60, 60, 60, 60};
  // 23 extra pixels over ten columns are 2 each, with 3 left over that go one by one to the first
  // three columns. So column 0 gets 30 + 3, column 2 gets 40 + 3 and column 3 gets 40 + 2. A
  // negative extra leaves the base widths as they are.
  const auto wider = SpreadColumnWidths(base, 23);
  EXPECT_EQ(wider[0], 33);
  EXPECT_EQ(wider[2], 43);
  EXPECT_EQ(wider[3], 42);
  EXPECT_EQ(SpreadColumnWidths(base, -5), base);
}

TEST_F(SingleCourseWindowTest, ARaceTimedFromASerialTimerToThePrinterAndTheRaceFile) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair line(folder.path(), 5);
  ASSERT_TRUE(line.Start());
  // An ALGE board on a serial line of its own.
  SocatPair boardLine(folder.path(), 6);
  ASSERT_TRUE(boardLine.Start());
  // The timer is on port 5 with type 15, the board on port 6 with type 2. Both pairs have to be
  // started before this, since the hub opens its ports here.
  StartHub(5, 15, 6, 2);
  ASSERT_TRUE(hub->TimerSerial->isOpen());
  SettingsControls.TimerPrinterChecked = true;
  SettingsControls.AutoAssignTimingBib = true;
  Scoreboard.ResetScoreboardDisplays();
  SingleCourseHooks = DefaultSingleCourseHooks();
  Open();
  ClearLog();

  // A finish with nobody on course must not touch the race: it leaves one log line and no run. On
  // this timer c0 is the start channel and c1 the finish.
  Timer(line, "c1  09:59:00.000");
  Tick();
  TypeAtStart(QStringLiteral("1"));
  Timer(line, "c0  10:00:00.000");
  Tick();
  EXPECT_EQ(Slot(10), QStringLiteral("1"));
  EXPECT_EQ(SingleCourse.StartBibKeep, QStringLiteral("2"));

  DialogScript::ExpectMessage(QStringLiteral("There are still competitors on course\r\r"
                                             "You cannot exit the timing screen until the course is cleared"));
  // A close asked for by code is refused just as Escape is while bib 1 is on course.
  EXPECT_FALSE(SingleCourseForm->close());
  EXPECT_TRUE(SingleCourseForm->isVisible());

  // The minimum is set to 30 s with no maximum given. The finish at 10:00:10 makes a run of 10.00,
  // so it is logged as ignored and bib 1 stays in slot 10 for the real finish.
  SingleCourse.SetMinMaxTimes(QStringLiteral("30"), QString());
  Timer(line, "c1  10:00:10.000");
  Tick();
  EXPECT_EQ(Slot(10), QStringLiteral("1"));
  Timer(line, "c1  10:01:05.432");
  Tick(12'000);
  // The printout comes back over the timer's own line. It is read before bib 2 is timed, so it
  // holds the result of bib 1 alone.
  const QByteArray printed = line.Receive(50);
  Timer(line, "c0  10:01:10.000");
  Tick();
  Timer(line, "c1  10:01:55.555");
  Tick(12'000);

  // Results are cut to hundredths, not rounded: 10:01:05.432 less 10:00:00.000 is 65.432, logged
  // as 1:05.43, and 10:01:55.555 less 10:01:10.000 is 45.555, logged as 45.55.
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Finish at  9:59:00.000 not assigned, nobody on course"),
                                QStringLiteral("Start 10:00:00.000 bib 1    run 1"),
                                QStringLiteral("Finish 10:00:10.000 ignored, elapsed (10.00) less than minimum of 30.00"),
                                QStringLiteral("Finish 10:01:05.432 bib 1    run 1"),
                                QStringLiteral("Elapsed bib 1 run 1      1:05.43"),
                                QStringLiteral("Start 10:01:10.000 bib 2    run 1"),
                                QStringLiteral("Finish 10:01:55.555 bib 2    run 1"),
                                QStringLiteral("Elapsed bib 2 run 1        45.55")}));
  EXPECT_EQ(printed.toStdString(), std::string("DTP1   Ann Racer1          \r"
                                               "DTP     Run 1  1:05.43 (1)\r"
                                               "DTP\r"));
  // Each racer's running clock from its start, its result held, then the
  // board cleared for the next one.
  const std::string expectedBoard = std::string("\r  1       :  : 0.\r"
                                             "\r  1       :  : 1.\r"
                                             "\r  1       : 1:05.430 1\r"
                                             "          :  :  .   \r"
                                             "\r  2       :  : 0.\r"
                                             "\r  2       :  :45.550 1\r"
                                             "          :  :  .   \r");
  // Bib 1 is on course for two ticks of one second and so sends two clock lines, 0 and 1; bib 2
  // has one tick and one line. Both results carry rank 1, since bib 1 was the first finisher and
  // bib 2 then beat its time.
  EXPECT_EQ(expectedBoard, boardLine.Receive(int(expectedBoard.size())).toStdString());
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("1")), 1), 65'430);
  EXPECT_EQ(Comp(QStringLiteral("2")).Results[0].Status, StatusTime);
  EXPECT_EQ(SingleCourseForm->FinishedGrid->model()->index(0, 0).data().toString(), QStringLiteral("2"));

  EXPECT_TRUE(SingleCourseForm->close());
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::SingleCourse));
  int32_t slot = 0;
  // The FA that a newly opened screen offers must not stay behind as a competitor. The count of 3
  // read back from the file depends on this too.
  EXPECT_FALSE(FindCompetitorByBib(QStringLiteral("FA"), slot));

  // The main window's next autosave writes the race file.
  const QString file = data.path() + QStringLiteral("/race.xml");
  RaceOptions.FileNameLabel = file;
  SaveHold = false;
  Defaults.SecondsPerSave = 60;
  // The save interval is counted from this tick. The first Timer1Timer call comes at once and must
  // write nothing; after 60,001 ms, just past the 60 s set above, the second one writes the file.
  TimeSavedTick = ClockMonotonicMs();
  {
    auto main = std::make_unique<TMainForm>();
    // The main window's own timer is stopped so that an autosave happens just when the test calls
    // for it.
    main->Timer1->stop();
    main->Timer1Timer();
    EXPECT_FALSE(QFile::exists(file)) << "not before the interval";
    AdvanceTestClock(60'001);
    main->Timer1Timer();
  }
  ASSERT_TRUE(QFile::exists(file));
  // The race in memory is emptied first, so the values checked below can only have come from the
  // file.
  ClearRace(Race);
  ASSERT_TRUE(OpenRace(file, 1));
  ASSERT_EQ(Race.NumComps, 3);
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("1")), 1), 65'430);
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("2")), 1), 45'550);
  EXPECT_TRUE(Comp(QStringLiteral("3")).Results.empty());
}

// A run recorded by an ALGE TdC 8000 Plus, whose lines carry times of day to
// 1/10,000 s, replayed through a serial line into the hub and the screen:
// every run is the timer's own net time, and a line with milliseconds only
// gives the run it always gave.
TEST_F(SingleCourseWindowTest, TdC8000RunsEqualTheTimersOwnNetTimes) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair line(folder.path(), 5);
  ASSERT_TRUE(line.Start());
  StartHub(5, 5);
  ASSERT_TRUE(hub->TimerSerial->isOpen());
  SettingsControls.AutoAssignTimingBib = true;
  // The fixture's race has bibs 1 to 3, and five runs are replayed, so two more competitors are
  // needed.
  for (const char* bib : {"4", "5"}) {
    int32_t slot = 0;
    AddCompetitor(QString::fromLatin1(bib), slot);
  }
  SingleCourseHooks = DefaultSingleCourseHooks();
  Open();
  ClearLog();
  // Builds a line in the timer's layout, with the channel and the time at fixed positions. C0 is a
  // start and C1 a finish.
  const auto tdc = [](const char* channel, const char* time) {
    return TimerLine(28).Put(8, channel).Put(12, time).Bytes();
  };
  struct RunCase {
    const char* start;
    const char* finish;
    int32_t result;
    const char* elapsed;
  };
  // The first four runs would come out a hundredth too long if both times were cut to milliseconds
  // before subtracting. For bib 1, 49.026 less 50.746 gives 58.280, but the full digits give
  // 58.2797, which is cut to 58.27. The last run has milliseconds only: 45.555 becomes 45.55.
  const RunCase runs[] = {
      {"10:43:50.7466", "10:44:49.0263", 58'270, "Elapsed bib 1 run 1        58.27"},
      {"10:48:54.3297", "10:50:09.4995", 75'160, "Elapsed bib 2 run 1      1:15.16"},
      {"10:54:54.4993", "10:55:43.0791", 48'570, "Elapsed bib 3 run 1        48.57"},
      {"10:55:43.1119", "10:56:41.0815", 57'960, "Elapsed bib 4 run 1        57.96"},
      {"10:58:00.123", "10:58:45.678", 45'550, "Elapsed bib 5 run 1        45.55"},
  };
  // Only the first bib is typed. After each start the next one moves up by itself, so the runs go
  // to bibs 1 to 5 in the order of the table.
  TypeAtStart(QStringLiteral("1"));
  for (const RunCase& r : runs) {
    Timer(line, tdc("C0", r.start).constData());
    Tick();
    Timer(line, tdc("C1", r.finish).constData());
    Tick();
  }
  QStringList elapsed;
  for (const QString& l : Log())
    if (l.startsWith(QStringLiteral("Elapsed"))) elapsed << l;
  QStringList expected;
  for (const RunCase& r : runs) expected << QString::fromLatin1(r.elapsed);
  EXPECT_EQ(elapsed, expected);
  // The timing log keeps the timer's time of day to the millisecond.
  EXPECT_TRUE(Log().contains(QStringLiteral("Finish 10:44:49.026 bib 1    run 1")));
  EXPECT_EQ(SingleCourseForm->FinishedGrid->model()->index(0, 0).data().toString(), QStringLiteral("5"));

  // The race file keeps its format: start and finish to the millisecond,
  // the finish being the start plus the run; the runs read back the same.
  const QString file = data.path() + QStringLiteral("/race.xml");
  ASSERT_TRUE(SaveRace(QString(), file));
  ClearRace(Race);
  ASSERT_TRUE(OpenRace(file, 1));
  for (int i = 0; i < 5; ++i) {
    const CompType& c = Comp(QString::number(i + 1));
    ASSERT_EQ(c.Results.size(), 1u) << i;
    EXPECT_EQ(CalcResultTime(c, 1), runs[i].result) << i;
  }
  // 10:43:50.746 is 38,630,746 ms after midnight. The run of 58.2797 s is cut to 58,279 ms and
  // added, so the stored finish is 10:44:49.025, one millisecond before the time in the log. This
  // keeps the difference, and with it the result, right when the file is read back.
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Start, 38'630'746);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Finish, 38'630'746 + 58'279);
  EXPECT_EQ(Comp(QStringLiteral("5")).Results[0].Finish, 39'525'678);
  SingleCourse.OnCourseGrid.ClearRows(0);
}

// The failure message of a Save As, and of a copy to a folder, into a folder
// that is gone runs the event loop, and with it the screen's tick: a finish
// and a start taken meanwhile stay in the race, later finishes are
// assigned, and the next autosave writes them.
TEST_F(SingleCourseWindowTest, TimesTakenWhileTheMainWindowReportsAFailedSaveAsAreKept) {
  NORRVIK_REQUIRE_TOOL("socat");
  SocatPair line(folder.path(), 5);
  ASSERT_TRUE(line.Start());
  StartHub(5, 15);
  SettingsControls.AutoAssignTimingBib = true;
  auto main = std::make_unique<TMainForm>();
  main->Timer1->stop();
  const QString file = data.path() + QStringLiteral("/race.xml");
  // A first good save gives the race its file. The failed Save As below must leave that name in
  // place, because the next autosave writes to it.
  ASSERT_TRUE(SaveRace(QString(), file));
  Open();
  ClearLog();
  TypeAtStart(QStringLiteral("1"));
  Timer(line, "c0  10:00:00.000");
  Tick();
  ASSERT_EQ(Slot(10), QStringLiteral("1"));

  // A finish arrives while "Unable to save race." of a Save As is open.
  Timer(line, "c1  10:00:50.000");
  // The gone folder is never created, so writing there fails and the error message appears.
  const QString gone = data.path() + QStringLiteral("/gone/race.xml");
  DialogScript::ExpectFile(FileDialogRequest::Save, gone);
  // The callback runs while the message is open and calls the tick by hand, as the event loop
  // would. The queued finish is thus taken in the middle of the failing save.
  DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to save race.\r\r"), mrOk,
                                    [&] { SingleCourseForm->SingleCourseTimerTimer(); });
  main->SaveAs1Click();
  EXPECT_EQ(RaceOptions.FileNameLabel, file);
  // 10:00:50 is 36,050,000 ms after midnight. Had the failed save put back an earlier state of the
  // race, this finish would be lost.
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Finish, 36'050'000);
  EXPECT_EQ(SingleCourseForm->FinishedGrid->model()->index(0, 0).data().toString(), QStringLiteral("1"));

  // A start arrives while the failed copy to a folder is reported.
  Timer(line, "c0  10:01:00.000");
  DialogScript::ExpectFile(FileDialogRequest::Save, gone);
  DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to save race.\r\r"), mrOk,
                                    [&] { SingleCourseForm->SingleCourseTimerTimer(); });
  main->Tospecify1Click();
  ASSERT_EQ(Comp(QStringLiteral("2")).Results.size(), 1u);
  EXPECT_EQ(Slot(10), QStringLiteral("2"));
  // This finish can be matched only if the start taken during the message is still in the race and
  // bib 2 is still on course: 10:01:40 less 10:01:00 gives 40.00.
  Timer(line, "c1  10:01:40.000");
  Tick();
  EXPECT_EQ(Log().last(), QStringLiteral("Elapsed bib 2 run 1        40.00"));
  EXPECT_TRUE(SingleCourseForm->close()) << "nobody is left on course";

  // The main window's next autosave writes both runs.
  Defaults.SecondsPerSave = 60;
  TimeSavedTick = ClockMonotonicMs();
  AdvanceTestClock(60'001);
  main->Timer1Timer();
  main.reset();
  ClearRace(Race);
  ASSERT_TRUE(OpenRace(file, 1));
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("1")), 1), 50'000);
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("2")), 1), 40'000);
}

}  // namespace
