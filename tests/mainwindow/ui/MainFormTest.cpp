/*
 * Drives a real main window through start-up, layout, periodic ticks, saving and closing, and
 * checks the results in the race data, on disk, in dialogs and on local test servers. The race,
 * its options, the defaults, the logs and the timing-screen flags are program globals, so the
 * fixture resets them before and after a test and builds the windows over a temporary folder and a
 * settable clock. Start-up hangs on the first showing of the window: a test that needs it calls
 * Show(), and one that skips Show() works on a constructed window with no race opened. Expected
 * dialogs are queued with DialogScript before the call that raises them. Files are often deleted
 * first, so that their return proves a write.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QAction>
#include <QMenu>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QDeadlineTimer>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <stdexcept>

#include "core/Lib.h"
#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "core/XMLFiles.h"
#include "devices/SocatPair.h"
#include "devices/TimingHub.h"
#include "devices/ui/TimingTest.h"
#include "mainwindow/ui/CompGrid.h"
#include "mainwindow/ui/HeaderPage.h"
#include "mainwindow/ui/Main.h"
#include "platform/ui/DesignFont.h"
#include "online/KestruneID.h"
#include "online/MyHTTPPostThreaded.h"
#include "online/SKMessages.h"
#include "online/SKRaceAuth.h"
#include "online/ui/About.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "platform/ui/PanelStatusBar.h"
#include "reports/EditCustomReport.h"
#include "support/DialogScript.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"
#include "core/TimingScreens.h"

namespace {
// The time has no milliseconds, so offsets added to it cross a second exactly where the tests
// expect: plus 400 ms still reads 09:05:03, plus 1000 ms reads 09:05:04.
const QDateTime kMorning(QDate(2026, 12, 21), QTime(9, 5, 3));

// Clears the globals that the windows share. Besides isolating the tests, it runs between saving a
// race and showing the window, so that whatever is found in Race afterwards must have been read
// back from the file.
void resetProgramState() {
  ClearRace(Race);
  RaceOptions = RaceOptionsType{};
  InitDefaults(Defaults);
  FileBusy = false;
  SaveHold = false;
  DefaultsReadFailed = false;
  ErrorLogText.clear();
  ErrorCount = 0;
  ErrorLogEnabled = false;
  ExceptionLogText.clear();
  ExceptionLogCount = 0;
  // Equal stamps mean that the race has not changed since its last backup; tests make a backup due
  // by setting them apart.
  LastChangeStamp = LastBackupStamp = 0;
  // A flag left set by a test that stopped half way would make the next test's window refuse to
  // close.
  for (TimingScreen s : {TimingScreen::SingleCourse, TimingScreen::DualCourse, TimingScreen::DualDragCourse,
                         TimingScreen::XCTiming, TimingScreen::DifferentialShort})
    SetTimingScreenShowing(s, false);
}

// A main window over its own settings store and data folder, on the test
// clock, with a splash that does not wait. The data folder holds the race
// of an earlier run (one competitor, bib 7), which start-up opens.
class MainFormTest : public ::testing::Test {
 protected:
  // The order matters: the settings store is moved into the temporary folder before the first
  // setting is written, and the race is made and saved before the window exists.
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    SetSettingsStoreRoot(tmp.filePath(QStringLiteral("settings")));
    dataFolder = tmp.filePath(QStringLiteral("data"));
    WriteSetting(SettingsScope::Product, QString::fromLatin1(kDataFolderSetting), dataFolder);
    resetProgramState();
    SetTestClock(kMorning);
    // Start-up normally sets these from the stored setting. They are set here by hand because the
    // race is made before start-up, and because some tests never show the window. The trailing
    // slash belongs to the value.
    DataFolder = CurrentDataFolder = dataFolder + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    raceFile = JoinPath(dataFolder, QStringLiteral("Norrvik Race.xml"));
    ASSERT_TRUE(NewRace(raceFile));
    int32_t slot = 0;
    AddCompetitor(QStringLiteral("7"), slot);
    ASSERT_TRUE(SaveRace(QString(), QString()));
    // Drops the race from memory after saving it, leaving the file as the one place from which
    // start-up can get bib 7.
    resetProgramState();
    // These two values are not members of the window object and outlive it, so TearDown puts back
    // 3000 and 20000.
    TMainForm::SplashMs = 0;
    PostFormTimeoutMs = 5000;
    // As the program block makes them: the hub first, then the main window.
    hub = std::make_unique<TTimingTestForm>();
    TimingTestForm = hub.get();
    form = std::make_unique<TMainForm>();
    MainForm = form.get();
  }
  // Takes things down in the reverse order of their making. The global pointer is cleared before
  // the window is destroyed, so nothing that runs during destruction can reach a half-destroyed
  // window through it.
  void TearDown() override {
    MainForm = nullptr;
    form.reset();
    hub.reset();
    ShutdownFormPosts();
    PostFormTimeoutMs = 20000;
    TMainForm::SplashMs = 3000;
    ClearTestClock();
    resetProgramState();
  }

  // Start-up as the program block does it.
  void Show() {
    // The round of events after show() delivers what showing the window has queued, so that a test
    // looks at the finished state.
    form->show();
    QApplication::processEvents();
  }

  // A second run of the program over the same folders.
  void Restart() {
    // The new window is built before the assignment destroys the old one, so two exist for a
    // moment. The hub is kept from the first run.
    form = std::make_unique<TMainForm>();
    MainForm = form.get();
    // Without this reset the race still in memory would hide a save that had failed to reach the
    // file.
    resetProgramState();
    Show();
  }

  // A path where no file can be written: below a plain file.
  QString Unwritable() {
    // Using a plain file as if it were a folder fails whatever the user's rights are, whereas a
    // read-only folder would not stop a superuser. The blocker is written on the first call and
    // reused by later ones.
    const QString blocker = tmp.filePath(QStringLiteral("blocker"));
    if (!QFileInfo::exists(blocker)) SaveStringsAtomic({QStringLiteral("x")}, blocker);
    return blocker + QStringLiteral("/Norrvik Race.xml");
  }

  // Members are destroyed in reverse order, so declaring the folder first keeps it on disk until
  // both windows are gone.
  QTemporaryDir tmp;
  QString dataFolder;
  QString raceFile;
  std::unique_ptr<TTimingTestForm> hub;
  std::unique_ptr<TMainForm> form;
};

// Tests pick samples by position: 0 is the basic report, 1 the one by class, 2 the four-run dual
// course and 3 the four-run single course. Keep the order when adding a name.
const QStringList kSampleNames{QStringLiteral("Sample - Basic Results.NorrvikReport"),
                               QStringLiteral("Sample - Results By Class.NorrvikReport"),
                               QStringLiteral("Sample - 4 Run Dual Crs.NorrvikReport"),
                               QStringLiteral("Sample - 4 Run Single Crs.NorrvikReport")};

// Checks the state right after start-up. The clock stands still throughout, so each time that
// start-up records must equal kMorning exactly.
TEST_F(MainFormTest, StartUpReadsTheFolderWritesTheSamplesAndStartsTheTimers) {
  // The program block makes the About box before the window is shown.
  auto* about = new TAboutBox(form.get());
  // The box is a child of the window and is deleted with it, so the global pointer has to be
  // cleared before the test ends.
  AboutBox = about;
  bool okHiddenWhileShown = false;
  // The splash has already gone when Show() returns, so its look must be caught while its Show
  // event passes. The filter returns false to let the box handle the event as usual.
  struct SplashWatch : QObject {
    std::function<void()> onShow;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Show) onShow();
      return false;
    }
  } watch;
  watch.onShow = [&] {
    okHiddenWhileShown = about->OKButton->isHidden();
  };
  about->installEventFilter(&watch);

  Show();

  // Comparing as QDir rather than as text disregards the trailing slash that DataFolder carries
  // and dataFolder does not.
  EXPECT_EQ(QDir(dataFolder), QDir(DataFolder));
  for (const QString& name : kSampleNames)
    EXPECT_TRUE(QFileInfo::exists(JoinPath(dataFolder, name))) << name.toStdString();
  // The race of the last run is open, and the caption names it.
  EXPECT_EQ(raceFile, RaceOptions.FileNameLabel);
  // Competitors are counted from 1, so the single one stands at Comps[1]. The count is asserted
  // first because the next line would otherwise index past the end.
  ASSERT_EQ(1, Race.NumComps);
  EXPECT_EQ(QStringLiteral("7"), Race.Comps[1].Bib);
  EXPECT_FALSE(SaveHold);
  EXPECT_EQ("Norrvik Velbrand!     version 27.01 rev 1     Norrvik Race.xml", form->windowTitle().toStdString());
  EXPECT_EQ(kMorning.date(), RaceOptions.RaceDatePicker);
  // The autosave and backup intervals count from start-up, so a fresh start does not save or back
  // up at its first tick.
  EXPECT_EQ(kMorning, TimeSaved);
  EXPECT_EQ(kMorning, BackupTime);
  EXPECT_EQ(kMorning, RaceLoadedTime);
  EXPECT_EQ(QStringLiteral("none"), hub->TimerPort->itemText(0));
  EXPECT_EQ(form->HeaderPage, form->PageControl1->currentWidget());
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_TRUE(form->Timer2->isActive());
  EXPECT_TRUE(form->TeamTimer->isActive());
  EXPECT_EQ(100, form->Timer1->interval());
  // Neither registered nor asked to register: the live-results timers rest.
  EXPECT_FALSE(form->SKTimer->isActive());
  EXPECT_FALSE(form->SKTimer2->isActive());
  EXPECT_TRUE(ErrorLogEnabled);
  EXPECT_FALSE(form->DoingMainFormShow);
  EXPECT_EQ(CurrentDataFolder, form->ImportDataPath);
  EXPECT_EQ(CurrentDataFolder, form->ExportDataPath);

  // The splash came without its OK button and went away with it restored.
  EXPECT_TRUE(okHiddenWhileShown);
  EXPECT_EQ("Version 27.01", about->Version->text().toStdString());
  EXPECT_FALSE(about->isVisible());
  EXPECT_FALSE(about->OKButton->isHidden());
  AboutBox = nullptr;
}

TEST_F(MainFormTest, TheSplashIsPaintedBeforeItsWait) {
  auto* about = new TAboutBox(form.get());
  AboutBox = about;
  // The wait takes no events, so every paint before the box is hidden again
  // came before the wait; a grab at that moment holds the box's pixels.
  struct PaintWatch : QObject {
    int paints = 0;
    // Minus one means that the box has not been hidden yet. It makes the filter record the first
    // Hide and ignore later ones, such as one during destruction.
    int paintsBeforeHide = -1;
    QImage atHide;
    QWidget* box = nullptr;
    bool eventFilter(QObject*, QEvent* e) override {
      // A paint counts only once the window system shows the window: one
      // into a window not yet mapped leaves the screen black.
      if (e->type() == QEvent::Paint && box->windowHandle() && box->windowHandle()->isExposed()) ++paints;
      // Freezes the paint count at the moment of hiding, so paints that come later cannot make up
      // for a splash that stayed blank during its wait.
      if (e->type() == QEvent::Hide && paintsBeforeHide < 0) {
        paintsBeforeHide = paints;
        atHide = box->grab().toImage();
      }
      return false;
    }
  } watch;
  watch.box = about;
  about->installEventFilter(&watch);
  // The fixture sets the wait to zero; a short real one is needed here for the order of paint and
  // wait to mean something.
  TMainForm::SplashMs = 30;
  Show();
  EXPECT_GE(watch.paintsBeforeHide, 1);
  ASSERT_FALSE(watch.atHide.isNull());
  // Not one flat colour: the box's texts are there.
  const QRgb corner = watch.atHide.pixel(0, 0);
  // Samples every second pixel in both directions and stops at the first that differs from the
  // corner.
  bool drawn = false;
  for (int y = 0; y < watch.atHide.height() && !drawn; y += 2)
    for (int x = 0; x < watch.atHide.width() && !drawn; x += 2) drawn = watch.atHide.pixel(x, y) != corner;
  EXPECT_TRUE(drawn);
  AboutBox = nullptr;
}

// Under a window manager a new window is mapped only some time after it was
// shown; a splash painted before that stays black for its whole wait. This
// test runs itself again on a display server with a window manager and
// reads the splash's pixels back from the server just before it goes.
TEST_F(MainFormTest, TheSplashHasItsPixelsOnAScreenWithAWindowManager) {
  // This branch is the inner run, started by the outer one further down with the variable set. It
  // must return before reaching that code, or the program would go on starting itself.
  if (qEnvironmentVariableIsSet("NORRVIK_SPLASH_ON_SCREEN")) {
    auto* about = new TAboutBox(form.get());
    AboutBox = about;
    struct ScreenGrab : QObject {
      QImage shown;
      QWidget* box = nullptr;
      // Reads the pixels back from the screen instead of asking the widget to draw itself, since a
      // widget's own grab would look right even if nothing had reached the display.
      bool eventFilter(QObject*, QEvent* e) override {
        // Close comes while the window is still mapped, Hide after.
        if (e->type() == QEvent::Close && shown.isNull() && box->screen())
          shown = box->screen()->grabWindow(box->winId()).toImage();
        return false;
      }
    } grab;
    grab.box = about;
    about->installEventFilter(&grab);
    TMainForm::SplashMs = 200;
    Show();
    ASSERT_FALSE(grab.shown.isNull());
    // Counts pixels brighter than mid grey and asks for more than half. A box of 400 by 300 has
    // 120,000 pixels, so at least 60,001 must be light, which leaves room for dark text.
    int lit = 0;
    for (int y = 0; y < grab.shown.height(); ++y)
      for (int x = 0; x < grab.shown.width(); ++x) lit += qGray(grab.shown.pixel(x, y)) > 128;
    // A painted box is mostly its light background; an unpainted one black.
    EXPECT_GT(lit, grab.shown.width() * grab.shown.height() / 2);
    AboutBox = nullptr;
    return;
  }
  NORRVIK_REQUIRE_TOOL("xvfb-run");
  NORRVIK_REQUIRE_TOOL("openbox");
  NORRVIK_REQUIRE_TOOL("xprop");
  const QString session = tmp.filePath(QStringLiteral("session"));
  {
    // The inner block closes the file at its end, which flushes the script to disk before bash
    // reads it.
    QFile script(session);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Starts the window manager in the background and polls up to 100 times with pauses of 0.05 s,
    // about 5 s of waiting. It then runs its arguments as a command and keeps that command's exit
    // status, so that stopping the window manager does not hide a failure.
    script.write("openbox >/dev/null 2>&1 &\nwm=$!\n"
                 // Until the window manager has taken the screen.
                 "for i in $(seq 100); do\n"
                 "  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05\n"
                 "done\n"
                 "\"$@\"; status=$?\nkill $wm\nexit $status\n");
  }
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Forces the X11 platform, because a platform inherited from the outer run might not draw on the
  // virtual display at all.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("NORRVIK_SPLASH_ON_SCREEN"), QStringLiteral("1"));
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  // The option -a picks a free display number, so runs side by side do not collide. The script is
  // handed to bash as an argument and needs no execute permission.
  run.start(QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1400x900x24"), QStringLiteral("bash"),
             session, QCoreApplication::applicationFilePath(),
             QStringLiteral("--gtest_filter=MainFormTest.TheSplashHasItsPixelsOnAScreenWithAWindowManager")});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QString output = QString::fromLocal8Bit(run.readAll());
  EXPECT_EQ(0, run.exitCode()) << output.toStdString();
  // An exit code of 0 is not proof enough, since a run whose test was skipped also ends with 0.
  // The summary line shows that the test really ran and passed.
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Follows a choice made in the hub from its dialog to the defaults in memory and on to the
// defaults file.
TEST_F(MainFormTest, SetupAndTestOpensTheTimingHubAndKeepsWhatWasSetUp) {
  Show();
  const QList<QAction*> items = form->Timing1->actions();
  ASSERT_GE(items.size(), 3);
  EXPECT_EQ(QStringLiteral("SetupTest1"), items[0]->objectName());
  EXPECT_EQ(QStringLiteral("Setup && &Test..."), items[0]->text());
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(QStringLiteral("SingleCourseTiming1"), items[2]->objectName());

  const QString defaultsFile = JoinPath(CurrentDataFolder, QStringLiteral("Defaults.xml"));
  // Start-up may already have written the file; with it removed, its presence at the end must come
  // from accepting the hub.
  ASSERT_TRUE(QFile::remove(defaultsFile));
  bool modal = false;
  // trigger() does not return until the hub's modal loop ends. The timer therefore has to be set
  // beforehand; it fires inside that loop, checks the hub and closes it.
  QTimer::singleShot(0, [&] {
    modal = QApplication::activeModalWidget() == hub.get();
    // What the operator chose in the hub.
    TimingHub.TimingData.Port = 4;
    hub->accept();
  });
  items[0]->trigger();
  EXPECT_TRUE(modal);
  EXPECT_FALSE(hub->isVisible());
  EXPECT_EQ(4, Defaults.TimingData.Port);
  EXPECT_TRUE(QFileInfo::exists(defaultsFile));
}

// The room a cell's text has in a column: the width less the grid line and
// the style's text margins on both sides.
int CellTextRoom(const QTableView& view, int col) {
  // The extra pixel matches the way Qt's styles inset item text. With a style margin of 2, a
  // column of 100 pixels with grid lines leaves 100 - 1 - 2 * 3 = 93 for text.
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  return view.columnWidth(col) - (view.showGrid() ? 1 : 0) - 2 * margin;
}

// The header has a margin of its own, on both sides: a section of 100 pixels with a margin of 4
// leaves 92.
int HeadingTextRoom(const QTableView& view, int col) {
  const QHeaderView* h = view.horizontalHeader();
  return h->sectionSize(col) - 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
}

// The layout finds its controls by name and keeps the names between one
// layout and the next: it still reaches what stands in the window at the
// time it runs, whatever was made, renamed or taken away since the last.
TEST_F(MainFormTest, LayoutReachesTheControlsStandingWhenItRuns) {
  const QString name = QStringLiteral("DualrollingDragRaceTiming1");
  // A single-course race has no use for the rolling drag item, so the layout hides it. That gives
  // a known starting state in which the layout has already looked up the name.
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  form->SetStuffBasedOnHeader();
  QAction* original = form->findChild<QAction*>(name);
  ASSERT_NE(nullptr, original);
  ASSERT_FALSE(original->isVisible());

  // Made since: a second item of the same name is laid out with the first.
  auto* added = new QAction(QStringLiteral("Added"), form->Timing1);
  // Two live objects now share the name, so a lookup that remembered just the first match would
  // leave this one visible.
  added->setObjectName(name);
  form->Timing1->addAction(added);
  // Renamed since: the item is no longer the layout's to set.
  original->setObjectName(QStringLiteral("RenamedItem"));
  // Made visible by hand, so that a layout still holding the item under its old name would show
  // itself by hiding it again.
  original->setVisible(true);
  form->SetStuffBasedOnHeader();
  EXPECT_FALSE(added->isVisible());
  EXPECT_TRUE(original->isVisible());

  // Taken away since, and another put in its place under the name.
  delete added;
  auto* replacement = new QAction(QStringLiteral("Replacement"), form->Timing1);
  replacement->setObjectName(name);
  form->Timing1->addAction(replacement);
  // The item shows for a dual-course race with the rolling drag option on; both are set to see the
  // replacement change in each direction.
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  RaceOptions.RollingDragRaceCheckBox = true;
  form->SetStuffBasedOnHeader();
  EXPECT_TRUE(replacement->isVisible());
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  form->SetStuffBasedOnHeader();
  EXPECT_FALSE(replacement->isVisible());
  EXPECT_TRUE(original->isVisible());
}

// Measures text with the grid's real fonts against the room in its columns, for both course types
// and both text sizes. Widening a column or lengthening a heading can break the fit elsewhere, as
// the columns share the width of 1400.
TEST_F(MainFormTest, AtFourteenHundredTheWidestResultAndEveryHeadingFit) {
  form->resize(1400, 900);
  Show();
  // Turned on after Show(), as opening the race during start-up may replace the options. The fit
  // is then checked with class, team and gender in use together.
  RaceOptions.ClassUsed = RaceOptions.TeamUsed = RaceOptions.GenderUsed = true;
  form->PageControl1->setCurrentWidget(form->CompetitorsPage);
  const QString widest = QStringLiteral("1:12.91 (5000)");
  struct Case {
    int raceType;
    bool largeText;
    int pointSize;
    int rowHeight;
  };
  // Normal text is 8 points in rows of 20 pixels, large text 10 points in rows of 22. The same
  // window runs through the four cases, so switching back from large text is covered as well.
  for (const Case& c : {Case{kRaceTypeSingle, false, 8, 20}, Case{kRaceTypeDual, false, 8, 20},
                        Case{kRaceTypeSingle, true, 10, 22}, Case{kRaceTypeDual, true, 10, 22}}) {
    RaceOptions.RaceTypeRadio = c.raceType;
    form->SetStuffBasedOnHeader();
    ASSERT_TRUE(form->LargeTextCheckBox->isEnabled());
    form->LargeTextCheckBox->setChecked(c.largeText);
    QApplication::processEvents();
    const TCompGrid& grid = *form->CompGrid;
    EXPECT_EQ(DesignPixelSize(c.pointSize), grid.font().pixelSize());
    EXPECT_EQ(c.rowHeight, grid.verticalHeader()->defaultSectionSize());
    const QFontMetrics cells(grid.font());
    // These three columns must have room for the widest result in both course types.
    for (int col : {7, 8, 9})
      EXPECT_LE(cells.horizontalAdvance(widest), CellTextRoom(grid, col))
          << "race type " << c.raceType << " large " << c.largeText << " col " << col;
    const QFontMetrics headings(grid.horizontalHeader()->font());
    EXPECT_LE(headings.height(), grid.horizontalHeader()->height());
    // Row 0 of the grid's data holds the headings, so the texts measured are those the grid really
    // shows.
    for (int col = 0; col < grid.Model()->columnCount(); ++col) {
      const QString text = grid.Data.Cell(col, 0);
      EXPECT_LE(headings.horizontalAdvance(text), HeadingTextRoom(grid, col))
          << "race type " << c.raceType << " large " << c.largeText << " heading " << text.toStdString();
    }
    // The columns fit, so the grid does not scroll sideways.
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
  }
}

TEST_F(MainFormTest, OptionsThatComeAndGoOnTheHeaderPageMoveNothingElse) {
  form->resize(1400, 900);
  Show();
  THeaderControls& h = *form->HeaderControls;
  QWidget* page = form->HeaderPage;
  // Positions are mapped to the page, so a control also counts as moved when a box around it
  // shifts. Sizes are compared too.
  auto places = [&] {
    std::vector<QRect> r;
    for (QWidget* w : std::vector<QWidget*>{h.AutoAssignBibButton, h.AutoPrintCheckBox, h.USCSACheckBox,
                                                      h.RTCountryCombo, h.SKResortEdit, h.NameFormatRadio})
      r.push_back(QRect(w->mapTo(page, QPoint(0, 0)), w->size()));
    return r;
  };
  QApplication::processEvents();
  // The layout after start-up is the yardstick. The loop ends on the single type, so the way back
  // is checked against it as well.
  const std::vector<QRect> single = places();
  // Dual course shows the drag race box, cross-country the canoe slalom box.
  for (int type : {kRaceTypeDual, kRaceTypeXC, kRaceTypeSingle}) {
    // A click goes the operator's way through the button's own handlers, which setting the option
    // in code might bypass.
    h.RaceTypeRadio->Item(type)->click();
    QApplication::processEvents();
    EXPECT_EQ(single, places()) << "race type " << type;
  }
  EXPECT_TRUE(h.RollingDragRaceCheckBox->isHidden());
}

TEST_F(MainFormTest, AFirstStartMakesTheDataFolderAndGoesOnWithoutARace) {
  const QString fresh = tmp.filePath(QStringLiteral("fresh"));
  // Overrides the folder set by the fixture with one that does not exist, so start-up has to
  // create it.
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kDataFolderSetting), fresh);
  // The settings of a first start name a race that is not there yet.
  DialogScript::ExpectMessage(
      QStringLiteral("Unable to open race.\r\rNo such file or directory\r\rThe current race has been kept."));
  Show();
  EXPECT_EQ(QDir(fresh), QDir(DataFolder));
  for (const QString& name : kSampleNames)
    EXPECT_TRUE(QFileInfo::exists(JoinPath(fresh, name))) << name.toStdString();
  EXPECT_TRUE(QFileInfo::exists(JoinPath(fresh, QStringLiteral("Defaults.xml"))));
  EXPECT_EQ(0, Race.NumComps);
  EXPECT_EQ("Norrvik Velbrand!     version 27.01 rev 1     ", form->windowTitle().toStdString());
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_TRUE(form->Timer2->isActive());
  EXPECT_TRUE(ErrorLogEnabled);
  EXPECT_FALSE(form->DoingMainFormShow);
}

// The counterpart to the plain start-up test, in which the race has no id and the two timers stay
// off. The registration is saved to the file and wiped from memory, so start-up must find it
// there.
TEST_F(MainFormTest, TheLiveResultsTimersRunForARegisteredRace) {
  ASSERT_TRUE(OpenRace(raceFile, 1));
  Race.RTRaceID = 42;
  Race.SKRaceKey = QStringLiteral("0123456789abcdef0123456789abcdef");
  ASSERT_TRUE(SaveRace(QString(), QString()));
  resetProgramState();
  Show();
  EXPECT_EQ(42, Race.RTRaceID);
  EXPECT_TRUE(form->SKTimer->isActive());
  EXPECT_TRUE(form->SKTimer2->isActive());
}

TEST_F(MainFormTest, StartUpRunsOnlyOnTheFirstShowing) {
  Show();
  form->hide();
  // Start-up writes missing samples, so this file would come back if showing the window a second
  // time ran start-up again.
  QFile::remove(JoinPath(dataFolder, kSampleNames[0]));
  form->show();
  QApplication::processEvents();
  // Showing the window again is no second start-up.
  EXPECT_FALSE(QFileInfo::exists(JoinPath(dataFolder, kSampleNames[0])));
}

TEST_F(MainFormTest, CaptionHoldsTheMakersAddressTheRevisionAndTheRaceFileName) {
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kMakerWebSiteSetting), QStringLiteral("https://maker.example"));
  RaceOptions.FileNameLabel = QStringLiteral("/races/2026/Norrvik Slalom.xml");
  // Called without Show(), since the caption depends on just the setting and the options. The
  // address, when there is one, comes first with five spaces after it, and the folder part of the
  // race path is left out.
  form->SetCaption();
  EXPECT_EQ("https://maker.example     Norrvik Velbrand!     version 27.01 rev 1     Norrvik Slalom.xml",
            form->windowTitle().toStdString());
  RemoveSetting(SettingsScope::Product, QString::fromLatin1(kMakerWebSiteSetting));
  RaceOptions.FileNameLabel.clear();
  form->SetCaption();
  EXPECT_EQ("Norrvik Velbrand!     version 27.01 rev 1     ", form->windowTitle().toStdString());
}

TEST_F(MainFormTest, SampleReportsAreWrittenLineForLineAndNeverOverwritten) {
  DataFolder = dataFolder + QLatin1Char('/');
  // Writes into DataFolder directly, with no start-up. The checks below pin line counts and chosen
  // lines, so a change to a sample's text must be matched here.
  form->WriteSampleCustomReports();
  const QString underscores(80, QLatin1Char('_'));

  QStringList basic;
  // The lines below are read with value(), which yields an empty string past the end, so a file
  // that is too short fails its checks instead of crashing the test.
  ASSERT_TRUE(LoadFileLines(JoinPath(dataFolder, kSampleNames[0]), basic));
  EXPECT_EQ(14, basic.size());
  EXPECT_EQ(QStringLiteral("<?xml version='1.0' ?>"), basic.value(0));
  EXPECT_EQ(QStringLiteral("<NClassInsertClass>N</NClassInsertClass>"), basic.value(5));
  EXPECT_EQ(QStringLiteral("<HeaderLine2>'") + underscores + QStringLiteral("'</HeaderLine2>"), basic.value(9));
  EXPECT_EQ(QStringLiteral("</NorrvikReport>"), basic.value(13));

  QStringList byClass;
  ASSERT_TRUE(LoadFileLines(JoinPath(dataFolder, kSampleNames[1]), byClass));
  EXPECT_EQ(15, byClass.size());
  EXPECT_EQ(QStringLiteral("<NClassLine2>'Class : '+Class</NClassLine2>"), byClass.value(7));

  QStringList dual;
  ASSERT_TRUE(LoadFileLines(JoinPath(dataFolder, kSampleNames[2]), dual));
  EXPECT_EQ(22, dual.size());
  EXPECT_EQ(QStringLiteral("<NClassInsertClassTeam>0</NClassInsertClassTeam>"), dual.value(5));
  EXPECT_EQ(QStringLiteral("<HeaderLine3>'") + underscores + QStringLiteral("'</HeaderLine3>"), dual.value(10));
  EXPECT_EQ(QStringLiteral("<SortWanted>T</SortWanted>"), dual.value(14));
  EXPECT_EQ(QStringLiteral("<ISelection3></ISelection3>"), dual.value(20));

  QStringList single;
  ASSERT_TRUE(LoadFileLines(JoinPath(dataFolder, kSampleNames[3]), single));
  EXPECT_EQ(21, single.size());
  EXPECT_EQ(QStringLiteral("<HeaderLine1>'Pl Bib  Class   Name             Run 1     Run 2     Run 3     Run 4       "
                           "Final'</HeaderLine1>"),
            single.value(8));

  // The program's own reader takes every sample.
  for (const QString& name : kSampleNames) {
    // Loading fills the shared CustomReport, so the checks after it describe the sample read last.
    ASSERT_TRUE(LoadCustomReportFile(JoinPath(dataFolder, name))) << name.toStdString();
    EXPECT_EQ(3, CustomReport.ToPNumLines);
    EXPECT_EQ(64, CustomReport.OtherLinesPerPage);
    EXPECT_FALSE(CustomReport.CompLine1.isEmpty());
  }
  ASSERT_TRUE(LoadCustomReportFile(JoinPath(dataFolder, kSampleNames[3])));
  EXPECT_TRUE(CustomReport.SortWanted);
  EXPECT_EQ(QStringLiteral("Final Ascending"), CustomReport.Sort1);

  // An operator's own edit of a sample stays; a deleted sample comes back.
  const QString edited = JoinPath(dataFolder, kSampleNames[0]);
  // The edit is cut down to two lines, so a count of 2 later shows that the file was left alone.
  // An overwritten sample would have 14 lines again.
  SaveStringsAtomic({QStringLiteral("<NorrvikReport>"), QStringLiteral("</NorrvikReport>")}, edited);
  QFile::remove(JoinPath(dataFolder, kSampleNames[2]));
  form->WriteSampleCustomReports();
  QStringList kept;
  ASSERT_TRUE(LoadFileLines(edited, kept));
  EXPECT_EQ(2, kept.size());
  QStringList again;
  ASSERT_TRUE(LoadFileLines(JoinPath(dataFolder, kSampleNames[2]), again));
  EXPECT_EQ(dual, again);
}

TEST_F(MainFormTest, ADataFolderThatCannotBeMadeIsReported) {
  // The path runs through a plain file, so creating the folder must fail. The message has to quote
  // the path with its trailing slash.
  DataFolder = Unwritable() + QLatin1Char('/');
  DialogScript::ExpectMessage(QStringLiteral("Unable to create Default Data Path : ") + DataFolder);
  form->WriteSampleCustomReports();
}

TEST_F(MainFormTest, ClosingIsRefusedWhileATimingScreenShows) {
  Show();
  for (TimingScreen s : {TimingScreen::SingleCourse, TimingScreen::DualCourse, TimingScreen::DifferentialShort,
                         TimingScreen::XCTiming}) {
    // One screen is flagged at a time and cleared again, so each refusal is owed to that screen
    // alone.
    SetTimingScreenShowing(s, true);
    DialogScript::ExpectMessage(QStringLiteral("Timing being used\r\rCannot close the program while timing"));
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    SetTimingScreenShowing(s, false);
  }
  // The drag screen is not one the main window waits for.
  SetTimingScreenShowing(TimingScreen::DualDragCourse, true);
  EXPECT_TRUE(form->close());
}

TEST_F(MainFormTest, ClosingSavesTheRaceAndAFailedSaveKeepsTheWindowOpen) {
  Show();
  int32_t slot = 0;
  // The competitor exists in memory alone until the window closes; finding it after Restart()
  // proves that closing wrote the file.
  AddCompetitor(QStringLiteral("8"), slot);
  EXPECT_TRUE(form->close());
  Restart();
  ASSERT_EQ(2, Race.NumComps);
  EXPECT_EQ(QStringLiteral("8"), Race.Comps[2].Bib);

  // The new window now points at a path that cannot be written. The failed save must refuse the
  // close, or the operator would lose the race, and it sets the hold that stops automatic saving.
  RaceOptions.FileNameLabel = Unwritable();
  DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to save race."));
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(SaveHold);
}

TEST_F(MainFormTest, LiveResultsDataStillWaitingAsksFirst) {
  Show();
  // With the file gone, its existence tells whether closing got as far as saving.
  QFile::remove(raceFile);
  // The text of panel 1 decides whether the question is asked. No events are processed before
  // close(), because a tick would rewrite the panel.
  form->StatusBar->SetPanelText(1, QStringLiteral("12 to send"));
  const QString question = QStringLiteral(
      "Wait for Skarvo data?\r\rThere is still Skarvo Data to be sent\rYou should wait until it's all sent before "
      "closing the software\r\rWait?");
  // Yes means wait: the window stays open and nothing is saved. No goes on to save and close.
  DialogScript::ExpectMessage(question, mrYes);
  EXPECT_FALSE(form->close());
  EXPECT_FALSE(QFileInfo::exists(raceFile));
  DialogScript::ExpectMessage(question, mrNo);
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(QFileInfo::exists(raceFile));
}

TEST_F(MainFormTest, LiveResultsWaitingDataShowsInTheStatusBarAndAsksBeforeClosing) {
  // Queued before start-up as a leftover of an earlier run, to see that start-up does not send it.
  ASSERT_TRUE(QueueSKTask(QLatin1Char('M'), 0, QStringLiteral("from before"), QString(), QString()));
  Show();
  EXPECT_EQ(0, RTQueueCount()) << "start-up empties the queue";
  EXPECT_TRUE(form->SkarvoPage->isAncestorOf(form->RTStatusLabel));
  EXPECT_TRUE(form->SkarvoPage->isAncestorOf(form->RTQueueLabel));
  EXPECT_TRUE(form->RTStatusLabel->text().isEmpty());
  EXPECT_TRUE(form->RTQueueLabel->text().isEmpty());
  EXPECT_EQ(10, form->SKTimer2->interval());
  EXPECT_EQ(1000, form->SKTimer->interval());

  // A registered race whose competitor the service has not confirmed; the
  // service's port is closed, so every post fails and the data keeps waiting.
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting),
               QStringLiteral("https://127.0.0.1:1/"));
  Race.RTRaceID = 77;
  Race.SKRaceKey = QStringLiteral("0123456789abcdef0123456789abcdef");
  // The race became registered after start-up, which had left this timer off. It has to be running
  // for the waiting data to be counted; stopping it further down empties the panel.
  form->SKTimer->start();
  // The two handlers are called by hand, so the count does not depend on when the event loop would
  // fire them.
  form->SKTimer2Timer();
  form->SKTimerTimer();
  EXPECT_EQ("Skarvo: 4 items to send", form->StatusBar->PanelText(1).toStdString())
      << "header, competitor, result and the on-course list";
  // Lets the refused post finish first, for at most 5 s, so that the question at closing is due to
  // the waiting data and not to a request still under way.
  QDeadlineTimer deadline(5000);
  while (IsSKRequestPending() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_FALSE(IsSKRequestPending());

  const QString question = QStringLiteral(
      "Wait for Skarvo data?\r\rThere is still Skarvo Data to be sent\rYou should wait until it's all sent before "
      "closing the software\r\rWait?");
  DialogScript::ExpectMessage(question, mrYes);
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());

  // With the sync stopped nothing waits to go any more.
  form->SKTimer->stop();
  // The panel changes on a tick, not when the timer stops, so one tick is needed before closing
  // can go ahead without the question.
  form->Timer1Timer();
  EXPECT_TRUE(form->StatusBar->PanelText(1).isEmpty());
  EXPECT_TRUE(form->close());
}

TEST_F(MainFormTest, ResendAllDataForgetsWhatTheServiceConfirmed) {
  Show();
  // These three texts record what has been confirmed for the race, the competitor and the results.
  // The digest and marks are sample contents; what counts is that they end up empty.
  Race.SKRaceSent = QStringLiteral("digest");
  Race.Comps[1].SKSent = QStringLiteral("*=C|I=abcde");
  Race.Comps[1].SKRSent = QStringLiteral("*=R|I=abcde");
  DialogScript::ExpectMessage(QStringLiteral("All data is being resent to Skarvo"));
  form->SKResendAllDataClick();
  EXPECT_TRUE(Race.SKRaceSent.isEmpty());
  EXPECT_TRUE(Race.Comps[1].SKSent.isEmpty());
  EXPECT_TRUE(Race.Comps[1].SKRSent.isEmpty());
}

// The form fields of a posted body in their order, values decoded.
QList<QPair<QString, QString>> formFields(const QByteArray& body) {
  QList<QPair<QString, QString>> fields;
  for (const QByteArray& pair : body.split('&')) {
    const qsizetype eq = pair.indexOf('=');
    fields.append({QString::fromUtf8(pair.left(eq)), QUrl::fromPercentEncoding(pair.mid(eq + 1))});
  }
  return fields;
}

TEST_F(MainFormTest, TheErrorLogsUserIsTheEnvironmentsOrElseTheAccountsName) {
  // The environment belongs to the whole process and outlives the test, so both variables are
  // remembered and put back at the end.
  const QByteArray user = qgetenv("USER"), userName = qgetenv("USERNAME");
  const auto cuser = [] {
    for (const auto& f : formFields(TMainForm::ErrorLogUploadBody().toUtf8()))
      if (f.first == QLatin1String("cuser")) return f.second;
    return QStringLiteral("(none)");
  };
  qputenv("USER", "crew");
  EXPECT_EQ(QStringLiteral("crew"), cuser());
  // With both variables gone the name must come from the account. The check that it is not empty
  // keeps the comparison after it from passing on two empty texts.
  qunsetenv("USER");
  qunsetenv("USERNAME");
  EXPECT_FALSE(GetUserNameText().isEmpty());
  EXPECT_EQ(GetUserNameText(), cuser());
  if (!user.isEmpty()) qputenv("USER", user);
  if (!userName.isEmpty()) qputenv("USERNAME", userName);
}

TEST_F(MainFormTest, TheErrorLogsAreSentAtCloseFieldByFieldEncoded) {
  LocalHttpServer server;
  ASSERT_TRUE(server.listen());
  // The address points at the local server, so the upload can be read back here.
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kErrorLogCaptureSetting),
               server.url(QStringLiteral("/SoftwareErrorLogCapture.php")));
  Show();
  // What the logs hold must not be able to add or change a field.
  ErrorLogText = QStringLiteral("Lib 12 EConvertError 09:05:03\rteam=A&B\r");
  ErrorCount = 1;
  ExceptionLogText = QStringLiteral("KestruneID 3 ERangeError 09:05:04\r");
  ExceptionLogCount = 2;
  OpeningLine = QStringLiteral("Opening software at 09:00:00\r");
  InstallationID = 4711;
  // One minute on from 09:05:03 gives the closing time of 09:06:03 expected in the log.
  AdvanceTestClock(60'000);

  EXPECT_TRUE(form->close());
  // No round of events follows close(), so the request must have reached the server by the time
  // close() returns.
  ASSERT_EQ(1, server.requests.size());
  EXPECT_EQ("/SoftwareErrorLogCapture.php", server.requests[0].path.toStdString());
  const auto fields = formFields(server.requests[0].body);
  QStringList names;
  for (const auto& f : fields) names << f.first;
  // The first entry has an empty name, so the named fields start at index 1 and the log is at
  // index 8. An ampersand let through from the log text would show up here as an extra name.
  EXPECT_EQ(QStringList({QString(), "software", "ver", "rev", "subRev", "cname", "cuser", "SWdate", "log"}), names);
  ASSERT_EQ(9, fields.size());
  EXPECT_EQ(QStringLiteral("Norrvik"), fields[1].second);
  EXPECT_EQ(QStringLiteral("27.01"), fields[2].second);
  EXPECT_EQ(QStringLiteral("1"), fields[3].second);
  EXPECT_EQ(QStringLiteral("2"), fields[4].second);
  // This date does not follow the test clock, which stands at 21 December.
  EXPECT_EQ(QStringLiteral("11/2/2026"), fields[7].second);
  // The count adds both logs: ErrorCount 1 and ExceptionLogCount 2 make 3, whatever the number of
  // lines. Then come the program log, the second log, the opening and closing lines, the
  // installation id and the hub's timer data.
  EXPECT_EQ(QStringLiteral("3 errors\r"
                           "Lib 12 EConvertError 09:05:03\rteam=A&B\r"
                           "KestruneID 3 ERangeError 09:05:04\r\r"
                           "Opening software at 09:00:00\r"
                           "Closing software at 09:06:03\r"
                           "KEID =  4711\r") +
                hub->TimerDataForErrorLog(),
            fields[8].second);
  EXPECT_TRUE(fields[8].second.endsWith(QStringLiteral("\rTimer: Serial, ") + hub->TimerType->currentText() +
                                        QLatin1Char('\r')));
  // Looks at the raw body, because the decoded fields would read the same if the slashes had been
  // sent unencoded.
  EXPECT_TRUE(server.requests[0].body.contains("SWdate=11%2F2%2F2026"));
  // The program error log is emptied, the second log is not.
  EXPECT_TRUE(ErrorLogText.isEmpty());
  EXPECT_FALSE(ExceptionLogText.isEmpty());
}

TEST_F(MainFormTest, NothingIsSentAtCloseWithEmptyLogsOrWithoutAnAddress) {
  LocalHttpServer server;
  ASSERT_TRUE(server.listen());
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kErrorLogCaptureSetting),
               server.url(QStringLiteral("/SoftwareErrorLogCapture.php")));
  Show();
  ErrorLogText.clear();
  ExceptionLogText.clear();
  EXPECT_TRUE(form->close());
  // Gives a request that should not exist the time to arrive before the list is found empty.
  QApplication::processEvents();
  EXPECT_TRUE(server.requests.isEmpty());

  // With logs but no address, nothing leaves the machine and the log stays.
  RemoveSetting(SettingsScope::Product, QString::fromLatin1(kErrorLogCaptureSetting));
  // Start-up runs once per window, so the second half uses a new one.
  form = std::make_unique<TMainForm>();
  Show();
  ErrorLogText = QStringLiteral("Main 3570 EConvertError 09:05:03\r");
  EXPECT_TRUE(form->close());
  QApplication::processEvents();
  EXPECT_TRUE(server.requests.isEmpty());
  EXPECT_FALSE(ErrorLogText.isEmpty());
}

// The guarded set differs from the one that blocks closing: the short differential screen stops a
// close but does not warn here, and the drag screen does neither.
TEST_F(MainFormTest, CheckIfTimingWarnsOnlyForTheScreensItGuards) {
  const QString warning = QStringLiteral(
      "Sorry, the following options cannot be used while timing:\r\rDelete\rReassign Bibs\rEdit or Clear "
      "Times\rCreate a New Race\rOpen a different Race\rCopy from a Race\rExit the Software");
  EXPECT_FALSE(form->CheckIfTiming());
  for (TimingScreen s : {TimingScreen::DifferentialShort, TimingScreen::DualDragCourse}) {
    // No message is queued for these two, so a false result has to come without a dialog.
    SetTimingScreenShowing(s, true);
    EXPECT_FALSE(form->CheckIfTiming());
    SetTimingScreenShowing(s, false);
  }
  for (TimingScreen s : {TimingScreen::SingleCourse, TimingScreen::DualCourse, TimingScreen::XCTiming}) {
    SetTimingScreenShowing(s, true);
    DialogScript::ExpectMessage(warning);
    EXPECT_TRUE(form->CheckIfTiming());
    SetTimingScreenShowing(s, false);
  }
}

TEST_F(MainFormTest, AnExceptionEscapingAHandlerIsLoggedAndTheProgramGoesOn) {
  // Start-up, which turns logging on, is not run here.
  ErrorLogEnabled = true;
  struct Faulty : QObject {
    bool event(QEvent* e) override {
      if (e->type() == QEvent::User) throw std::runtime_error("bad handler");
      return QObject::event(e);
    }
  } faulty;
  QEvent event(QEvent::User);
  // sendEvent passes through the application's notify, where the exception has to be caught;
  // otherwise it would come straight out of this call. A false result means that the event counts
  // as not handled.
  EXPECT_FALSE(QCoreApplication::sendEvent(&faulty, &event));
  EXPECT_TRUE(ErrorLogText.startsWith(QStringLiteral("Main 3471  Global Exception!!! std::runtime_error 09:05:03\r")))
      << ErrorLogText.toStdString();
  EXPECT_EQ(1, ErrorCount);
  // The loop goes on delivering.
  QEvent other(QEvent::User);
  EXPECT_FALSE(QCoreApplication::sendEvent(&faulty, &other));
  EXPECT_EQ(2, ErrorCount);
}

// ---------------------------------------------------------------- the tick

TEST_F(MainFormTest, TheTickShowsTheClockAndTheCounts) {
  struct Case {
    int32_t raceType;
    // The outer list has one entry per competitor, and an empty inner list is a competitor without
    // runs.
    QList<QList<int32_t>> runs;  // statuses of each competitor's runs
    int32_t hidden;
    QString counts;
  };
  // Types 0 and 1 count runs whose status is not StatusNone: a time and a DNF, then none and a
  // DSQ, give 3 results. Type 2 counts competitors by their first run: DSQ followed by a time
  // counts as one DSQ, while DNS, none and no run at all count as not started. A count of one
  // takes the singular.
  const QList<Case> cases{
      {1, {{StatusTime}}, 0, QStringLiteral("1 Competitor,    1 Result")},
      {0, {{}, {}}, 0, QStringLiteral("2 Competitors,    0 Results")},
      {1, {{StatusTime, StatusDNF}, {StatusNone, StatusDSQ}}, 1, QStringLiteral("2 Competitors,    3 Results")},
      {2, {{StatusTime}, {StatusDNF}, {}}, 2,
       QStringLiteral("3 Competitors,  1 haven't started,  1 DNF,  0 DSQs,  1 with a time")},
      {2, {{StatusDSQ, StatusTime}, {StatusDNS}, {StatusNone}, {StatusTime}}, 0,
       QStringLiteral("4 Competitors,  2 haven't started,  0 DNFs,  1 DSQ,  1 with a time")},
  };
  for (const Case& c : cases) {
    ClearRace(Race);
    RaceOptions.RaceTypeRadio = c.raceType;
    for (qsizetype i = 0; i < c.runs.size(); ++i) {
      int32_t slot = 0;
      AddCompetitor(QString::number(i + 1), slot);
      for (int32_t status : c.runs[i]) {
        TimeType run;
        run.Status = status;
        Race.Comps[slot].Results.push_back(run);
      }
    }
    Race.NumHiddenComps = c.hidden;
    // The counts are refreshed when the second changes, so without this step the label would still
    // show the previous case.
    AdvanceTestClock(1000);
    form->Timer1Timer();
    EXPECT_EQ(c.counts, form->NumCompetitorsLabel->text());
    EXPECT_EQ(c.hidden > 0, form->ExposeButton->isEnabled());
    EXPECT_EQ(c.hidden == 0, form->HiddenLabel->isHidden());
    if (c.hidden > 0) {
      EXPECT_EQ(QString::number(c.hidden) + (c.hidden == 1 ? QStringLiteral(" competitor hidden")
                                                          : QStringLiteral(" competitors hidden")),
                form->HiddenLabel->text());
    }
  }
  // Five cases of one second each take the clock from 09:05:03 to 09:05:08.
  EXPECT_EQ(QStringLiteral("Dec 21, 2026  09:05:08"), form->StatusBar->PanelText(2));
  // Every tick makes sure the race has its secondary live-results id.
  EXPECT_EQ(15, Race.RTRaceIDtwo.size());
}

TEST_F(MainFormTest, CountsFollowTheClockAndTheTickRestsWhileAFileIsBusy) {
  form->Timer1Timer();
  EXPECT_EQ(QStringLiteral("0 Competitors,    0 Results"), form->NumCompetitorsLabel->text());
  int32_t slot = 0;
  AddCompetitor(QStringLiteral("1"), slot);
  // The competitor has been added but the second is the same, so the label keeps its old count.
  // This spares a recount at each of the ten ticks a second.
  AdvanceTestClock(400);  // same second
  form->Timer1Timer();
  EXPECT_EQ(QStringLiteral("0 Competitors,    0 Results"), form->NumCompetitorsLabel->text());
  AdvanceTestClock(600);
  // The clock has now reached the next second, yet a busy file makes the tick leave both the panel
  // and the counts alone. The first tick after that catches up.
  FileBusy = true;
  form->Timer1Timer();
  EXPECT_EQ(QStringLiteral("Dec 21, 2026  09:05:03"), form->StatusBar->PanelText(2));
  FileBusy = false;
  form->Timer1Timer();
  EXPECT_EQ(QStringLiteral("Dec 21, 2026  09:05:04"), form->StatusBar->PanelText(2));
  EXPECT_EQ(QStringLiteral("1 Competitor,    0 Results"), form->NumCompetitorsLabel->text());
}

TEST_F(MainFormTest, AutosaveComesAfterSecondsPerSaveAndWaitsWhileHeld) {
  Show();
  // Stops the real timer, so ticks happen just where the test calls them.
  form->Timer1->stop();
  Defaults.SecondsPerSave = 60;
  // Zero switches backups off, leaving autosave as the one thing that can write.
  Defaults.MinutesPerBackup = 0;
  QFile::remove(raceFile);
  AdvanceTestClock(60'000);
  form->Timer1Timer();
  EXPECT_FALSE(QFileInfo::exists(raceFile)) << "exactly the interval is not yet past it";
  SaveHold = true;
  // At 60,001 ms the save is due, and it is blocked first by the hold and then by the busy flag.
  // Neither restarts the interval, so the save follows at the first free tick.
  AdvanceTestClock(1);
  form->Timer1Timer();
  EXPECT_FALSE(QFileInfo::exists(raceFile));
  SaveHold = false;
  FileBusy = true;
  form->Timer1Timer();
  FileBusy = false;
  EXPECT_FALSE(QFileInfo::exists(raceFile));
  form->Timer1Timer();
  EXPECT_TRUE(QFileInfo::exists(raceFile));
  EXPECT_EQ(kMorning.addMSecs(60'001), TimeSaved);

  // The next save counts from this one.
  QFile::remove(raceFile);
  // Measured from the save at 60,001 ms, 59,999 ms is still too early; 2 ms more make 60,001 and
  // pass the interval.
  AdvanceTestClock(59'999);
  form->Timer1Timer();
  EXPECT_FALSE(QFileInfo::exists(raceFile));
  AdvanceTestClock(2);
  form->Timer1Timer();
  EXPECT_TRUE(QFileInfo::exists(raceFile));

  // Switched off, it never saves.
  QFile::remove(raceFile);
  Defaults.SecondsPerSave = 0;
  AdvanceTestClock(3'600'000);
  form->Timer1Timer();
  EXPECT_FALSE(QFileInfo::exists(raceFile));
}

TEST_F(MainFormTest, AFailedAutosaveHoldsFurtherSavesAndBackups) {
  Show();
  form->Timer1->stop();
  Defaults.SecondsPerSave = 10;
  Defaults.MinutesPerBackup = 1;
  // Sets the change stamp apart from the backup stamp, so a backup is wanted too and its absence
  // later is due to the hold.
  LastChangeStamp = 9;
  RaceOptions.FileNameLabel = Unwritable();
  AdvanceTestClock(10'001);
  DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to save race."));
  form->Timer1Timer();
  EXPECT_TRUE(SaveHold);
  // Nothing more is tried while the hold lasts: any further save or backup
  // would show its message, and none is expected.
  AdvanceTestClock(120'000);
  form->Timer1Timer();
  EXPECT_NE(LastChangeStamp, LastBackupStamp);
  // A save that succeeds lifts the hold.
  RaceOptions.FileNameLabel = raceFile;
  ASSERT_TRUE(SaveRace(QString(), QString()));
  AdvanceTestClock(10'001);
  form->Timer1Timer();
  // By now 140,002 ms have passed since start-up without a backup, more than the minute allowed,
  // so the first tick without the hold makes it and evens the stamps.
  EXPECT_EQ(LastChangeStamp, LastBackupStamp);
}

TEST_F(MainFormTest, ABackupIsMadeAfterMinutesPerBackupWhenTheRaceChanged) {
  Show();
  form->Timer1->stop();
  Defaults.SecondsPerSave = 0;
  Defaults.MinutesPerBackup = 5;
  const QDir backups(DataSubFolder(QStringLiteral("Backups")));
  // The folder need not exist before the first backup, and a missing one counts as no backups.
  auto backupCount = [&] { return backups.exists() ? backups.entryList(QDir::Files).size() : 0; };
  LastChangeStamp = LastBackupStamp + 5;
  // Five minutes are 300,000 ms, and as with autosave the interval must be exceeded, not just
  // reached.
  AdvanceTestClock(300'000);
  form->Timer1Timer();
  EXPECT_EQ(0, backupCount());
  SaveHold = true;
  AdvanceTestClock(1);
  form->Timer1Timer();
  EXPECT_EQ(0, backupCount());
  SaveHold = false;
  form->Timer1Timer();
  EXPECT_EQ(1, backupCount());
  EXPECT_EQ(LastChangeStamp, LastBackupStamp);
  // Unchanged since: no copy, and the next change is backed up at once.
  AdvanceTestClock(300'001);
  form->Timer1Timer();
  EXPECT_EQ(1, backupCount());
  LastChangeStamp = LastBackupStamp + 1;
  // A tick that finds nothing changed does not restart the interval: 300,001 + 1,000 = 301,001 ms
  // after the last backup, the new change is copied straight away.
  AdvanceTestClock(1000);
  form->Timer1Timer();
  EXPECT_EQ(2, backupCount());
}

TEST_F(MainFormTest, AutosaveKeepsItsIntervalWhenTheWallClockIsSet) {
  Show();
  form->Timer1->stop();
  Defaults.SecondsPerSave = 60;
  QFile::remove(raceFile);
  // The wall clock goes back an hour (a daylight-saving change); the
  // interval counts on.
  SetTestClock(kMorning.addSecs(-3600));
  AdvanceTestClock(60'001);
  form->Timer1Timer();
  EXPECT_TRUE(QFileInfo::exists(raceFile));
}

TEST_F(MainFormTest, ALANTimerSetUpLastTimeIsConnectedAtStart) {
  QTcpServer timer;
  // Port 0 lets the system choose a free port, which the settings below then take from the server.
  ASSERT_TRUE(timer.listen(QHostAddress::LocalHost, 0));
  // The settings of the earlier run, with a LAN timer.
  LoadDefaultsFile();
  Defaults.TimingData.SerialLAN = kConnectLAN;
  Defaults.TimingData.LANTimerIndex = 1;
  Defaults.TimingData.LANTimerIP = QStringLiteral("127.0.0.1");
  // The defaults were loaded from the file beforehand, so saving them changes the timer settings
  // and keeps the rest.
  Defaults.TimingData.LANTimerPort = timer.serverPort();
  SaveDefaultsFile();
  // Wipes the settings from memory, so the connection can come about only through the file that
  // start-up reads.
  InitDefaults(Defaults);
  Show();
  EXPECT_EQ(QStringLiteral("127.0.0.1"), TimingHub.TimingData.LANTimerIP);
  // The pending connection proves that the program dialled the port; the label after it shows that
  // the hub noticed the connection as well.
  ASSERT_TRUE(WaitFor([&] { return timer.hasPendingConnections(); }));
  ASSERT_TRUE(WaitFor([&] { return hub->LANTimerStatusLabel->text() == QStringLiteral("Connected"); }));
}
}  // namespace
