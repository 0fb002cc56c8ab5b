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

#include "core/RaceFile.h"
#include "core/SetDataPath.h"
#include "devices/Scoreboard.h"
#include "devices/SocatPair.h"
#include "devices/ui/TimingTest.h"
#include "platform/SerialPortDirectory.h"
#include "support/KeyClick.h"
#include "support/TestEnvironment.h"
#include "timing/SingleCourseFixture.h"
#include "timing/ui/SetMinimumTime.h"
#include "mainwindow/ui/Main.h"
#include "timing/ui/SingleCourse.h"

namespace {

class SingleCourseWindowTest : public SingleCourseFixture {
 protected:
  void SetUp() override {
    SingleCourseFixture::SetUp();
    ASSERT_TRUE(folder.isValid());
    qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
    active = &SingleCourse;
    ASSERT_TRUE(data.isValid());
    DataFolder = CurrentDataFolder = data.path() + QLatin1Char('/');
  }
  void TearDown() override {
    if (SingleCourseForm != nullptr) {
      SingleCourse.OnCourseGrid.ClearRows(0);
      SingleCourseForm->close();
      delete SingleCourseForm;
    }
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
    InitTimingData(Defaults.TimingData);
    Defaults.TimingData.Port = int8_t(port);
    Defaults.TimingData.Index = int8_t(type);
    Defaults.TimingData.SBPort = int8_t(boardPort);
    Defaults.TimingData.SBIndex = int8_t(boardType);
    SetDefaultInputMaps(Defaults.TimingData);
    hub = std::make_unique<TTimingTestForm>();
    TimingTestForm = hub.get();
    hub->PortManagerTimer->stop();
    TimingHub.TimingData = Defaults.TimingData;
    hub->Initialize();
    hub->TimingTestTimer1->stop();
  }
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
    SingleCourseForm->SingleCourseTimerTimer();
    for (int i = 0; i < boardMs; i += 100) {
      AdvanceTestClock(100);
      Scoreboard.CheckScoreboard();
    }
  }
  void TypeAtStart(const QString& keys) {
    for (QChar c : keys) KeyClick(SingleCourseForm->StartGrid, c.toLatin1());
    KeyClick(SingleCourseForm->StartGrid, Qt::Key_Return);
  }
  // Sends a timer line and waits until the hub has queued it.
  void Timer(SocatPair& line, const char* text) {
    const int before = TimingHub.TimeQueueCount();
    line.Send(QByteArray(text));
    ASSERT_TRUE(WaitFor([&] { return TimingHub.TimeQueueCount() > before; })) << text;
  }

  QTemporaryDir folder;
  QTemporaryDir data;
  std::unique_ptr<TTimingTestForm> hub;
};

TEST_F(SingleCourseWindowTest, TheTimingCommandRefusesWhileAnotherScreenTimesAndSaysAlreadyTiming) {
  SetTimingScreenShowing(TimingScreen::DualCourse, true);
  DialogScript::ExpectMessage(QStringLiteral("Timing already being used"));
  SingleCourseTiming1Click();
  EXPECT_EQ(SingleCourseForm, nullptr);
  SetTimingScreenShowing(TimingScreen::DualCourse, false);
  Open();
  EXPECT_EQ(SingleCourseForm->windowTitle(), QStringLiteral("Single Course Timing"));
  DialogScript::ExpectMessage(QStringLiteral("Already Timing!"));
  SingleCourseTiming1Click();
  EXPECT_TRUE(SingleCourseForm->isVisible());
  EXPECT_FALSE(SingleCourseForm->PracticeStartButton->isVisibleTo(SingleCourseForm));
}

TEST_F(SingleCourseWindowTest, TheMainWindowsTimingMenuOpensTheScreenForASingleCourseRace) {
  auto main = std::make_unique<TMainForm>();
  main->setWindowTitle(QStringLiteral("Norrvik - Cup"));
  auto* item = main->findChild<QAction*>(QStringLiteral("SingleCourseTiming1"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("&Single Course Timing"));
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
  SingleCourseForm->close();
  main.reset();
  EXPECT_EQ(SingleCourseForm, nullptr) << "the screen goes with the main window";
}

TEST_F(SingleCourseWindowTest, TheGridsShowTheCoreGridsAndTheStartRowTakesTypedBibs) {
  Open();
  auto* model = SingleCourseForm->StartGrid->model();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bib"));
  EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("FA"));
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
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TSetMinimumTimeForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->MinimumEdit->setText(QStringLiteral("1:30"));
    dialog->MaximumEdit->setText(QStringLiteral("600"));
    dialog->accept();
  });
  SingleCourseForm->MinMaxTimeButtonClick();
  EXPECT_EQ(SingleCourse.MinimumTime, 90'000);
  EXPECT_EQ(SingleCourse.MaximumTime, 600'000);
  EXPECT_EQ(SingleCourseForm->MaximumTimeLabel->text(), QStringLiteral("Maximum Time   10:00.00"));
}

TEST_F(SingleCourseWindowTest, LargerTextOnlyOnAWideWindow) {
  Open();
  SingleCourseForm->LargeTextCheckBox->setChecked(true);
  SingleCourseForm->resize(1200, 700);
  SingleCourseForm->FormResize();
  EXPECT_FALSE(SingleCourseForm->LargeTextCheckBox->isEnabled());
  EXPECT_EQ(SingleCourseForm->StartGrid->font().pointSize(), 8);
  EXPECT_EQ(SingleCourseForm->Panel1->height(), 241);
  SingleCourseForm->resize(1201, 700);
  SingleCourseForm->FormResize();
  EXPECT_TRUE(SingleCourseForm->LargeTextCheckBox->isEnabled());
  EXPECT_EQ(SingleCourseForm->StartGrid->font().pointSize(), 11);
  EXPECT_EQ(SingleCourseForm->Panel1->height(), 286);
  EXPECT_EQ(SingleCourseForm->StartGrid->columnWidth(0), 30 + 41);
}

TEST_F(SingleCourseWindowTest, ColumnsShareTheExtraWidthInTurn) {
  const SingleCrsColWidthsDataType base{30, 50, 40, 40, 120, 10, 60, 60, 60, 60};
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
  StartHub(5, 15, 6, 2);
  ASSERT_TRUE(hub->TimerSerial->isOpen());
  SettingsControls.TimerPrinterChecked = true;
  SettingsControls.AutoAssignTimingBib = true;
  Scoreboard.ResetScoreboardDisplays();
  SingleCourseHooks = DefaultSingleCourseHooks();
  Open();
  ClearLog();

  Timer(line, "c1  09:59:00.000");
  Tick();
  TypeAtStart(QStringLiteral("1"));
  Timer(line, "c0  10:00:00.000");
  Tick();
  EXPECT_EQ(Slot(10), QStringLiteral("1"));
  EXPECT_EQ(SingleCourse.StartBibKeep, QStringLiteral("2"));

  DialogScript::ExpectMessage(QStringLiteral("There are still competitors on course\r\r"
                                             "You cannot exit the timing screen until the course is cleared"));
  EXPECT_FALSE(SingleCourseForm->close());
  EXPECT_TRUE(SingleCourseForm->isVisible());

  SingleCourse.SetMinMaxTimes(QStringLiteral("30"), QString());
  Timer(line, "c1  10:00:10.000");
  Tick();
  EXPECT_EQ(Slot(10), QStringLiteral("1"));
  Timer(line, "c1  10:01:05.432");
  Tick(12'000);
  const QByteArray printed = line.Receive(50);
  Timer(line, "c0  10:01:10.000");
  Tick();
  Timer(line, "c1  10:01:55.555");
  Tick(12'000);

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
  EXPECT_EQ(expectedBoard, boardLine.Receive(int(expectedBoard.size())).toStdString());
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("1")), 1), 65'430);
  EXPECT_EQ(Comp(QStringLiteral("2")).Results[0].Status, StatusTime);
  EXPECT_EQ(SingleCourseForm->FinishedGrid->model()->index(0, 0).data().toString(), QStringLiteral("2"));

  EXPECT_TRUE(SingleCourseForm->close());
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::SingleCourse));
  int32_t slot = 0;
  EXPECT_FALSE(FindCompetitorByBib(QStringLiteral("FA"), slot));

  // The main window's next autosave writes the race file.
  const QString file = data.path() + QStringLiteral("/race.xml");
  RaceOptions.FileNameLabel = file;
  SaveHold = false;
  Defaults.SecondsPerSave = 60;
  TimeSavedTick = ClockMonotonicMs();
  {
    auto main = std::make_unique<TMainForm>();
    main->Timer1->stop();
    main->Timer1Timer();
    EXPECT_FALSE(QFile::exists(file)) << "not before the interval";
    AdvanceTestClock(60'001);
    main->Timer1Timer();
  }
  ASSERT_TRUE(QFile::exists(file));
  ClearRace(Race);
  ASSERT_TRUE(OpenRace(file, 1));
  ASSERT_EQ(Race.NumComps, 3);
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("1")), 1), 65'430);
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("2")), 1), 45'550);
  EXPECT_TRUE(Comp(QStringLiteral("3")).Results.empty());
}

}  // namespace
