// The public display windows on the offscreen platform with the test clock:
// opened through the display menu's hooks, showing a race, the logo
// slideshow over a folder of real image files, and the clock's text editor.
// Under Xvfb with NORRVIK_SCREENSHOTS naming a folder, each window is also
// saved there as a PNG to look at.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/Results.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "timing/DSBoards.h"
#include "devices/DSTimingQueue.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "timing/ui/DSLogoExplanation.h"
#include "timing/ui/DSLogos.h"
#include "timing/ui/DSPostingBoard.h"
#include "timing/ui/DSTOD.h"
#include "timing/ui/DSTODEdit.h"
#include "timing/ui/DSTiming.h"
#include "timing/ui/DualDSTiming.h"
#include "timing/DualDSTiming.h"
#include "timing/ui/DisplayWindows.h"
#include "platform/Clock.h"
#include "support/DialogScript.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"
#include "timing/ui/SingleCourse.h"

namespace {

// Ten o'clock as milliseconds since midnight: 10 x 3,600 x 1,000. It matches the time SetUp gives
// the test clock, so a record placed at k10h - 45'300 is 45.3 seconds old when a window reads the
// clock.
constexpr int32_t k10h = 36'000'000;

// The windows and the race live in globals, so the fixture puts those into a known state before
// each test and resets them after it. The tests then call the timer handlers by hand instead of
// waiting for the timers, which keeps each step at a fixed test time.
class DisplayWindowsTest : public ::testing::Test {
 protected:
  // The temporary folder must be valid before its path goes into the data folder globals. The
  // trailing slash matters: the clock test builds its file path by appending "Defaults.xml"
  // directly to CurrentDataFolder.
  void SetUp() override {
    ASSERT_TRUE(data.isValid());
    DataFolder = CurrentDataFolder = data.path() + QLatin1Char('/');
    QDir().mkpath(DSLogosFolder());
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeSingle;
    RaceOptions.HeaderLine1 = QStringLiteral("Valley Cup Giant Slalom");
    SettingsControls = SettingsControlsType{};
    InitTimingData(TimingHub.TimingData);
    TimingHub.TimingData.SBDT = 10;
    SingleCourse.StartGrid.ClearRows(0);
    SingleCourse.OnCourseGrid.ClearRows(0);
    main = std::make_unique<QWidget>();
    // The position is part of the test: the menu test expects the titled windows at (130, 80),
    // which is 30 pixels right of and below this corner.
    main->move(100, 50);
    // Created last, when the data folder, the options and the clock are already set, so that
    // nothing the windows read while being built comes from an earlier test.
    CreateDisplayWindows(main.get());
  }
  // The windows are forgotten while main still exists, and only then is main, the widget they were
  // created on, destroyed. The rest returns the globals to their defaults, so that a following
  // test, also one of another fixture, does not find this race or the stopped clock.
  void TearDown() override {
    ForgetDisplayWindows();
    main.reset();
    DSTimingQueue = TDSTimingQueue{};
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    SettingsControls = SettingsControlsType{};
    Defaults = DefaultsType{};
    InitTimingData(TimingHub.TimingData);
    DataFolder = CurrentDataFolder = QString();
    ClearTestClock();
    ErrorLogEnabled = false;
  }
  // Thirty racers, two runs; the first 25 finished run 1, bib 30 is on
  // course and bib 3 came in 65 seconds ago.
  static void ThirtyRacers() {
    // Indexed with i % 10, so bib 3 is Holm3 and bib 30 wraps round to Berg30. The bib number at
    // the end keeps the names distinct when the list repeats, and the scoreboard test spells out
    // both of these names.
    const char* last[] = {"Berg", "Dahl", "Eng", "Holm", "Lind", "Moe", "Nyberg", "Ostrom", "Falk", "Sand"};
    for (int i = 1; i <= 30; ++i) {
      int32_t slot = 0;
      // The bibs go in ascending order into an emptied race. The code below and the tests rely on
      // that when they use Race.Comps[3] and Race.Comps[30] as bibs 3 and 30, without a lookup.
      AddCompetitor(QString::number(i), slot);
      CompType& c = Race.Comps[slot];
      c.FirstName = QStringLiteral("Ann");
      c.LastName = QString::fromLatin1(last[i % 10]) + QString::number(i);
      // Odd bibs are U16 and even bibs U19, hence the U16 that the scoreboard test expects for bib
      // 3.
      c.Class = i % 2 ? QStringLiteral("U16") : QStringLiteral("U19");
      c.Team = QStringLiteral("Ridge");
      // Bibs 27 to 30 get no record in this loop. Bib 26 gets one without a finish, so the race
      // holds 25 timed runs, one DNF and four racers who have not run; bib 30 is put on course
      // further down.
      if (i > 26) continue;
      // The returned number counts from one, so the new record is at n - 1. The reference is taken
      // after the append, because a growing container may move its elements.
      const int32_t n = AppendTimeRecord(c);
      TimeType& r = c.Results[size_t(n - 1)];
      // Starts are one second apart, beginning ten minutes before the test time: bib 1 starts at
      // 9:50:01.
      r.Start = r.SystemStart = k10h - 600'000 + i * 1000;
      if (i == 26) {
        r.Status = StatusDNF;
        continue;
      }
      r.Status = StatusTime;
      // Spreads the run times between 58.000 and 63.999 seconds without a tie, as 7919 and 6000
      // share no factor. Bib 1 gets 7919 % 6000 = 1919, so 59.919 seconds; bib 3 gets 23757 % 6000
      // = 5757, so 63.757.
      r.Finish = r.Start + 58'000 + (i * 7919) % 6000;
    }
    TimeType& three = Race.Comps[3].Results[0];
    // The run time is taken before the start is overwritten, so the shift keeps it. With t =
    // 63,757 the start becomes 35,871,243 and the finish 35,935,000, exactly 65 seconds before ten
    // o'clock.
    const int32_t t = three.Finish - three.Start;
    three.Start = three.SystemStart = k10h - 65'000 - t;
    three.Finish = three.Start + t;
    CompType& onCourse = Race.Comps[30];
    const int32_t n = AppendTimeRecord(onCourse);
    // A racer on course carries the same status as bib 26, who did not finish. What sets bib 30
    // apart is the bib in the on-course grid; the posting board test expects "DNF" for bib 26 and
    // an empty cell for bib 30.
    onCourse.Results[size_t(n - 1)].Status = StatusDNF;
    onCourse.Results[size_t(n - 1)].SystemStart = k10h - 45'300;
    SingleCourse.OnCourseGrid.SetCell(0, SingleCourse.NextToFinishRow(), QStringLiteral("30"));
  }
  // Answers the next modal dialog once it is up.
  static void CloseNextModal(std::function<void(QDialog*)> answer) {
    // Called before the dialog opens: the zero timer fires once the dialog's own event loop runs.
    // By then this function has returned, so the lambda holds its own copy of answer. If no modal
    // dialog is up at that moment, answer is not called.
    QTimer::singleShot(0, [answer] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) answer(d);
    });
  }
  // The window is painted and checked in every run; only the saving depends on the environment
  // variable. A test therefore still exercises the drawing when no folder is named.
  static void Grab(QWidget* w, const QString& name) {
    const QImage image = w->grab().toImage();
    EXPECT_FALSE(image.isNull());
    const QString folder = qEnvironmentVariable("NORRVIK_SCREENSHOTS");
    if (!folder.isEmpty()) image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
  }
  // Joins the eight digit labels of a row, which count from 1, with blank ones included. Position
  // is thus part of the comparison: a running time of 45 seconds reads as three blanks, "45.", and
  // two blanks.
  static QString Digits(int row) {
    QString t;
    for (int i = 1; i <= 8; ++i) t += DSTimingForm->Digit[row][i]->text();
    return t;
  }

  // Holds the logo folder's files, the sponsor image and the saved defaults of one test, and is
  // deleted from disk together with the fixture.
  QTemporaryDir data;
  std::unique_ptr<QWidget> main;
};

TEST_F(DisplayWindowsTest, TheMenuHooksOpenAndCloseEachWindow) {
  DisplayWindowHooksType& h = DisplayWindowHooks;
  // A null title leaves out the title and position checks. The logo window takes that way, as its
  // caption depends on what the logo folder holds; the slideshow test covers it.
  const struct {
    DisplayWindowHooksType::Window* hook;
    QWidget* window;
    const char* title;
  } windows[] = {{&h.DigitalScoreboard, DSTimingForm, "Timing"},
                 {&h.PostingBoard, DSPostingBoardForm, "Posting Board"},
                 {&h.TimeOfDay, DSTODForm, "Kestrune Timing"},
                 {&h.Logos, DSLogosForm, nullptr}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window->objectName().toStdString());
    // An ASSERT, because the lines below call both functions and an unset one could not be called.
    ASSERT_TRUE(w.hook->Showing && w.hook->Toggle);
    EXPECT_FALSE(w.hook->Showing());
    // The same hook opens and closes. Showing is asked before and after the first call, so a hook
    // wired to another window would show up here as well as in isVisible.
    w.hook->Toggle();
    EXPECT_TRUE(w.window->isVisible());
    EXPECT_TRUE(w.hook->Showing());
    EXPECT_EQ(w.window->size(), QSize(1920, 1080));
    if (w.title != nullptr) {
      EXPECT_EQ(w.window->windowTitle(), QString::fromLatin1(w.title));
      EXPECT_EQ(w.window->pos(), QPoint(130, 80));
    }
    w.hook->Toggle();
    EXPECT_FALSE(w.window->isVisible());
  }
  // Only a showing scoreboard takes finishers.
  h.DigitalScoreboard.Toggle();
  EXPECT_TRUE(DSTimingQueue.Showing);
  h.DigitalScoreboard.Toggle();
  EXPECT_FALSE(DSTimingQueue.Showing);

  // The editor is modeless, so this call returns with the window still open and needs no answer
  // queued beforehand, unlike the two dialogs that follow.
  h.EditTextOnDisplay();
  EXPECT_TRUE(DSTODEditForm->isVisible());
  EXPECT_FALSE(DSTODEditForm->isModal());
  DSTODEditForm->BitBtn2Click();

  bool asked = false;
  // The answer is queued first because the hook does not return until its modal dialog is closed.
  // The lambda may write to asked by reference, since it runs while the hook is still being
  // called.
  CloseNextModal([&](QDialog* d) {
    asked = d == DSLogoExplanationForm;
    d->reject();
  });
  h.LogoInformation();
  EXPECT_TRUE(asked);
  CloseNextModal([&](QDialog* d) {
    asked = d == DSDisplayImageForm;
    d->reject();
  });
  h.DisplayImageInsteadOfRankings();
  EXPECT_TRUE(asked);
  h.TeamInsteadOfClass(true);
  EXPECT_TRUE(PBTeamInsteadOfClass);
  // Switched back by hand, because neither SetUp nor TearDown assigns this global.
  h.TeamInsteadOfClass(false);
}

// Walks the menu two levels deep and gathers the enabled entries as "submenu / entry". The check
// goes one way: each listed entry must be enabled, while a further enabled entry does not fail the
// test.
TEST_F(DisplayWindowsTest, TheSingleCourseDisplayMenuEnablesItsEntriesOnceTheWindowsExist) {
  TSingleCourseForm screen;
  // Runs the button's own handler, so the menu is examined in the state a user would see after the
  // click.
  screen.DigitalSBButtonMouseUp();
  QMenu* menu = screen.DigitalScoreboardPopup;
  QStringList enabled;
  for (QAction* sub : menu->actions()) {
    if (sub->menu() == nullptr) continue;
    for (QAction* a : sub->menu()->actions())
      if (a->isEnabled()) enabled << sub->text() + QStringLiteral(" / ") + a->text();
  }
  menu->close();
  for (const char* entry : {"Digital Scoreboard / Display", "Digital Scoreboard / Display Image instead of Rankings",
                            "Posting Board / Display", "Posting Board / Team instead of Class",
                            "Time of Day (with optional text) / Display",
                            "Time of Day (with optional text) / Edit Text on Display", "Display Logos / Display",
                            "Display Logos / Hide", "Display Logos / Information / Display Time"})
    EXPECT_TRUE(enabled.contains(QString::fromLatin1(entry))) << entry;
}

// Bib 3 is queued, one tick puts it on the big lines, and a tick of the second timer fills the
// leader board. Later ticks let the racer on course take over the same lines.
TEST_F(DisplayWindowsTest, TheScoreboardShowsTheFinisherOverTheLeaderBoard) {
  ThirtyRacers();
  // Must come before AddToQueue, as the queue takes finishers only while the scoreboard is
  // showing.
  DSTimingForm->show();
  DSTimingQueue.AddToQueue(QStringLiteral("3"));
  DSTimingForm->Timer1Timer();
  DSTimingForm->LeadersTimerTimer();
  EXPECT_EQ(DSTimingForm->NameLabel->text(), QStringLiteral("3  Ann Holm3"));
  EXPECT_EQ(DSTimingForm->ClassLabel->text(), QStringLiteral("U16"));
  EXPECT_EQ(DSTimingForm->NameLabel->geometry(), QRect(100, 1, 1720, 184));
  EXPECT_EQ(DSTimingForm->NameLabel->font().pixelSize(), 160);
  EXPECT_TRUE(DSTimingForm->Digit[1][1]->isHidden());  // one run: no row 1
  EXPECT_FALSE(DSTimingForm->Digit[2][1]->isHidden());
  // The expected text comes from the same formatter, trimmed and padded on the left to eight
  // places, so the check is about the split into digit labels and not about the time format.
  EXPECT_EQ(Digits(2), PadLeft(FormatResult(Race.Comps[3], 1).trimmed(), 8));
  EXPECT_EQ(DSTimingForm->Rank[2]->text(), QStringLiteral("(%1)").arg(CalcRank(Race.Comps[3], 3, 1)));
  // The 25 timed runs at ten rows a page make three pages: ten, ten and five.
  EXPECT_EQ(DSTimingForm->PageLabel->text(), QStringLiteral(" Page 1 / 3"));
  QAbstractItemModel* m = DSTimingForm->LeadersGrid->model();
  EXPECT_EQ(m->rowCount(), 10);
  EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral(" Name"));
  EXPECT_EQ(DSTimingForm->LeadersGrid->columnWidth(2), 540);
  EXPECT_EQ(DSTimingForm->LeadersGrid->rowHeight(0), 55);
  // The racer who came in 65 s ago is pale yellow; the others white.
  for (int r = 0; r < 10; ++r) {
    const QColor c = m->data(m->index(r, 0), Qt::ForegroundRole).value<QColor>();
    if (m->data(m->index(r, 1)).toString() == QStringLiteral("3"))
      EXPECT_EQ(c, QColor(255, 255, 0x55));
    else
      EXPECT_EQ(c, QColor(Qt::white));
  }
  Grab(DSTimingForm, QStringLiteral("ds-finisher"));
  // After the display time the racer on course follows with a running clock.
  for (int t = 0; t < 100; ++t) DSTimingForm->Timer1Timer();
  EXPECT_EQ(DSTimingForm->NameLabel->text(), QStringLiteral("30  Ann Berg30"));
  EXPECT_EQ(Digits(2), QStringLiteral("   45.  "));
  Grab(DSTimingForm, QStringLiteral("ds-on-course"));
}

// The big team and class texts read whole: a text that fits keeps the
// design's 400-pixel label, a longer one widens it without running into
// the other or past the window's edge.
TEST_F(DisplayWindowsTest, TheFinishersTeamAndClassShowWholeAtTheirBigSize) {
  struct Case {
    const char* team;
    const char* cls;
    // True where both texts fit their 400 pixels, so that the exact design rectangles can be
    // checked. The other cases are held only to the rules on width, gap and window edge.
    bool designPlace;
  };
  const Case cases[] = {
      {"Pine", "U16", true},
      {"Valley", "Master", false},
      {"IFK Norrvik", "Open", false},
      {"Pine", "Masters", false},
      {"IFK Norrvik", "Masters", false},
  };
  ThirtyRacers();
  DSTimingForm->show();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.team) + " / " + k.cls);
    Race.Comps[3].Team = QString::fromLatin1(k.team);
    Race.Comps[3].Class = QString::fromLatin1(k.cls);
    // A fresh queue per case lets the same bib be shown again at once. Replacing it also replaces
    // the flag that opening the window had set, so Showing is set by hand before the bib is added.
    DSTimingQueue = TDSTimingQueue{};
    DSTimingQueue.Showing = true;
    DSTimingQueue.AddToQueue(QStringLiteral("3"));
    DSTimingForm->Timer1Timer();
    const QLabel* team = DSTimingForm->TeamLabel;
    const QLabel* cls = DSTimingForm->ClassLabel;
    // Stops here if the tick did not bring up this case's racer, since the measurements below
    // would otherwise describe the texts of the case before.
    ASSERT_EQ(team->text(), QString::fromLatin1(k.team));
    ASSERT_EQ(cls->text(), QString::fromLatin1(k.cls));
    EXPECT_EQ(team->font().pixelSize(), 160);
    for (const QLabel* l : {team, cls})
      EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text())) << l->objectName().toStdString();
    // The texts compete for one line: the team stays at x = 100 and grows to the right, so a wide
    // class needs its room between the team's right edge and the window's.
    EXPECT_LT(team->geometry().right(), cls->x());
    EXPECT_LE(cls->geometry().right(), DSTimingForm->width());
    EXPECT_EQ(team->x(), 100);
    if (k.designPlace) {
      EXPECT_EQ(team->geometry(), QRect(100, 185, 400, 184));
      EXPECT_EQ(cls->geometry(), QRect(1400, 185, 400, 184));
    }
  }
  Grab(DSTimingForm, QStringLiteral("ds-long-team"));
}

TEST_F(DisplayWindowsTest, AChosenImageReplacesTheLeaderBoardAtTheNextShowing) {
  const QString file = data.filePath(QStringLiteral("sponsor.tif"));
  QImage image(938, 636, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(file, "TIFF"));
  DSTimingForm->show();
  // Both the file choice and the message are scripted before the click, because the handler meets
  // them while it is still running.
  DialogScript::ExpectFile(FileDialogRequest::Open, file);
  DialogScript::ExpectMessage(QStringLiteral(
      "Note: If the Digital Scoreboard screen is already being displayed\rit will need to be closed and reopened for "
      "this to take effect."));
  DSDisplayImageForm->SpeedButton1Click();
  EXPECT_EQ(SettingsControls.DSReplacementGraphic, file);
  // The choice is stored at once, but the open window keeps its leader board. The close and show
  // that follow are what make it look at the setting.
  EXPECT_FALSE(DSTimingForm->LeadersGrid->isHidden());
  DSTimingForm->close();
  DSTimingForm->show();
  EXPECT_TRUE(DSTimingForm->LeadersGrid->isHidden());
  EXPECT_TRUE(DSTimingForm->PageLabel->isHidden());
  EXPECT_FALSE(DSTimingForm->Image1->isHidden());
  Grab(DSTimingForm, QStringLiteral("ds-image"));
  // A file that is gone gives the leader board again.
  QFile::remove(file);
  DSTimingForm->close();
  DSTimingForm->show();
  EXPECT_FALSE(DSTimingForm->LeadersGrid->isHidden());
  EXPECT_TRUE(DSTimingForm->Image1->isHidden());
}

TEST_F(DisplayWindowsTest, ThePostingBoardListsTheRaceWithItsHeadings) {
  ThirtyRacers();
  // The flag is on just for the tick, since that is when the board reads which timing screen is in
  // use and picks its format. It is taken back before the checks, so it does not reach another
  // test.
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  DSPostingBoardForm->show();
  DSPostingBoardForm->LeadersTimerTimer();
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);
  EXPECT_EQ(DSPostingBoardForm->RaceNameLabel->text(), QStringLiteral("Valley Cup Giant Slalom"));
  EXPECT_EQ(DSPostingBoardForm->PageLabel->text(), QStringLiteral(" Page 1 / 1"));
  QAbstractItemModel* m = DSPostingBoardForm->LeadersGrid->model();
  // The board has two halves of 25 rows, with the right one starting at column 11. Racer 26 is
  // therefore at row 0, column 11 and bib 30 at row 4; row 5 of that half is empty, and 30 racers
  // fit on one page.
  EXPECT_EQ(m->rowCount(), 25);
  EXPECT_EQ(m->columnCount(), 20);
  EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Run 1"));
  EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("1"));
  EXPECT_EQ(m->data(m->index(0, 11)).toString(), QStringLiteral("26"));
  EXPECT_EQ(m->data(m->index(0, 3 + 11)).toString(), QStringLiteral("DNF"));
  EXPECT_EQ(m->data(m->index(4, 3 + 11)).toString(), QString());  // bib 30 on course
  EXPECT_EQ(m->data(m->index(5, 11)).toString(), QString());
  EXPECT_EQ(m->data(m->index(0, 10), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(DSPostingBoardForm->LeadersGrid->columnWidth(1), 285);
  EXPECT_EQ(DSPostingBoardForm->LeadersGrid->rowHeight(0), 36);
  Grab(DSPostingBoardForm, QStringLiteral("posting-board"));
}

// Right-aligned headings side by side ("Run 1" and "Rnk") keep a space
// between them, and each heading, class and rank shows whole in its
// column's font, in both formats; the columns stay within the board.
TEST_F(DisplayWindowsTest, ThePostingBoardsHeadingsAndCellsReadWholeAndApart) {
  ThirtyRacers();
  Race.Comps[2].Class = QStringLiteral("Master");
  // Course names head the run columns in the dual format. A long and a short one make the two run
  // columns need different widths.
  RaceOptions.Course1Edit = QStringLiteral("Red Course");
  RaceOptions.Course2Edit = QStringLiteral("Blue");
  const TimingScreen screens[] = {TimingScreen::SingleCourse, TimingScreen::DualCourse};
  for (const TimingScreen screen : screens) {
    SCOPED_TRACE(screen == TimingScreen::SingleCourse ? "single" : "dual");
    SetTimingScreenShowing(screen, true);
    DSPostingBoardForm->show();
    DSPostingBoardForm->LeadersTimerTimer();
    SetTimingScreenShowing(screen, false);
    const QTableView* view = DSPostingBoardForm->LeadersGrid;
    QAbstractItemModel* m = view->model();
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(),
              screen == TimingScreen::SingleCourse ? QStringLiteral("Run 1") : QStringLiteral("Red Course "));
    int total = 0;
    // The width is added before columns without a heading are skipped, so the total includes the
    // narrow dividers and can be held against the viewport.
    for (int c = 0; c < m->columnCount(); ++c) {
      total += view->columnWidth(c);
      const QString heading = m->headerData(c, Qt::Horizontal).toString();
      if (heading.isEmpty()) continue;
      const QVariant f = m->headerData(c, Qt::Horizontal, Qt::FontRole);
      // The model may give a column its own heading font. Without one the header's font applies,
      // and measuring with the wrong one would make the width check meaningless.
      const QFontMetrics fm(f.isValid() ? f.value<QFont>() : view->horizontalHeader()->font());
      const auto right = [&](int col) {
        return (m->headerData(col, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight) != 0;
      };
      // The extra space is asked for only where this heading and its left neighbour are both
      // right-aligned, as there the two texts can touch. The test for c > 0 comes first, so column
      // -1 is never queried.
      const int clear = c > 0 && right(c) && right(c - 1) ? fm.horizontalAdvance(QLatin1Char(' ')) : 0;
      EXPECT_GE(view->columnWidth(c), fm.horizontalAdvance(heading) + clear) << heading.toStdString() << " in " << c;
      // Columns 1 and 12 are the names of the left and right half, 12 being 1 + 11. They are
      // allowed to cut a name, so their cells are not measured.
      if (c == 1 || c == 12) continue;  // names take what is left
      const QFontMetrics cellFm(m->data(m->index(0, c), Qt::FontRole).isValid()
                                    ? m->data(m->index(0, c), Qt::FontRole).value<QFont>()
                                    : view->font());
      // The view draws a cell's text inside a focus margin on each side.
      const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
      for (int r = 0; r < m->rowCount(); ++r) {
        const QString cell = m->data(m->index(r, c)).toString();
        if (cell.isEmpty()) continue;
        EXPECT_GE(view->columnWidth(c), cellFm.horizontalAdvance(cell) + margin) << cell.toStdString() << " in " << c;
      }
    }
    EXPECT_EQ(m->data(m->index(1, 2)).toString(), QStringLiteral("Master"));
    EXPECT_LE(total, view->viewport()->width());
    if (screen == TimingScreen::SingleCourse)
      EXPECT_EQ(view->columnWidth(1), 285) << "the names keep their width where all fits";
    else
      EXPECT_LT(view->columnWidth(1), 285) << "a long course name's room comes from the names";
    EXPECT_EQ(view->columnWidth(9), 6);
    EXPECT_EQ(view->columnWidth(10), 4);
    // Hidden at the end of the round so that the next format starts from a newly shown window.
    DSPostingBoardForm->hide();
  }
}

// Covers a one-digit hour, where the first place stays blank, and noon, which reads 12 and not 0.
// Between the two, the texts travel from the editor into the defaults, the saved file and finally
// the clock window.
TEST_F(DisplayWindowsTest, TheClockShowsTwelveHourTimeAndTheEditorsTexts) {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(9, 5, 7)));
  DSTODForm->show();
  DSTODForm->Timer1Timer();
  QString shown;
  for (int i = 1; i <= 8; ++i) shown += DSTODForm->Digit[i]->text();
  EXPECT_EQ(shown, QStringLiteral(" 9:05:07"));
  DSTODEditForm->show();
  // Setting the text is enough for the preview label to follow; no tick or button is needed.
  DSTODEditForm->Edit1->setText(QStringLiteral("Finish & Results"));
  EXPECT_EQ(DSTODEditForm->TopLabel->text(), QStringLiteral("Finish & Results"));
  DSTODEditForm->Edit2->setText(QStringLiteral("Valley Cup"));
  DSTODEditForm->Edit3->setText(QStringLiteral("Awards at 3 pm"));
  DSTODEditForm->Timer1Timer();
  Grab(DSTODEditForm, QStringLiteral("tod-edit"));
  // Accepting closes the editor, stores the texts in Defaults and writes Defaults.xml. The checks
  // below follow all three.
  DSTODEditForm->BitBtn1Click();
  EXPECT_FALSE(DSTODEditForm->isVisible());
  EXPECT_EQ(Defaults.DSTODText[1], QStringLiteral("Finish & Results"));
  QFile file(CurrentDataFolder + QStringLiteral("Defaults.xml"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Awards at 3 pm"));
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(12, 30, 0)));
  // One tick brings both the new time and the new text to the clock window, which has stayed open
  // throughout.
  DSTODForm->Timer1Timer();
  shown.clear();
  for (int i = 1; i <= 8; ++i) shown += DSTODForm->Digit[i]->text();
  EXPECT_EQ(shown, QStringLiteral("12:30:00"));
  EXPECT_EQ(DSTODForm->BottomLabel2->text(), QStringLiteral("Awards at 3 pm"));
  Grab(DSTODForm, QStringLiteral("tod"));
}

TEST_F(DisplayWindowsTest, TheSlideshowTurnsThroughTheFolderAndSkipsWhatItCannotDraw) {
  const QString folder = DSLogosFolder();
  DSLogosForm->show();
  EXPECT_EQ(DSLogosForm->windowTitle(), QStringLiteral("Kestrune Timing - No logos found in folder ") + folder);
  // With no files there is no current logo, which the zero-based LogoNum shows as -1. The captions
  // count from one, so LogoNum 0 goes with "Logo 1".
  EXPECT_EQ(DSLogosForm->LogoNum, -1);
  const struct {
    const char* name;
    const char* format;
    Qt::GlobalColor colour;
  } files[] = {{"a-sponsor.png", "PNG", Qt::red}, {"B-resort.jpg", "JPEG", Qt::darkBlue}, {"c-club.tif", "TIFF", Qt::darkGreen}};
  for (const auto& f : files) {
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(f.colour);
    // The painter is a temporary that ends with this statement, so drawing is finished before the
    // image is saved.
    QPainter(&image).drawText(image.rect(), Qt::AlignCenter, QString::fromLatin1(f.name));
    ASSERT_TRUE(image.save(QDir(folder).filePath(QString::fromLatin1(f.name)), f.format)) << f.name;
  }
  // A file whose extension gets it counted among the logos but whose content cannot be drawn. It
  // is closed before the first tick, so its bytes are on disk when the slideshow reads it.
  QFile wmf(QDir(folder).filePath(QStringLiteral("d-old.wmf")));
  ASSERT_TRUE(wmf.open(QIODevice::WriteOnly));
  wmf.write("\xd7\xcd\xc6\x9a not drawable here");
  wmf.close();
  // The new files show at the next change, without reopening.
  const QStringList captions = {"Kestrune Timing - Logo 1 of 4", "Kestrune Timing - Logo 2 of 4",
                                "Kestrune Timing - Logo 3 of 4", "Kestrune Timing - Logo 3 of 4",
                                "Kestrune Timing - Logo 1 of 4"};
  for (const QString& caption : captions) {
    DSLogosForm->Timer1Timer();
    EXPECT_EQ(DSLogosForm->windowTitle(), caption);
    if (DSLogosForm->LogoNum == 0) Grab(DSLogosForm, QStringLiteral("logos"));
  }
  EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("d-old.wmf")));
  // Hidden, it keeps its place and goes on with the next one.
  DSLogosForm->close();
  DSLogosForm->Timer1Timer();
  EXPECT_EQ(DSLogosForm->LogoNum, 0);
  DSLogosForm->show();
  EXPECT_EQ(DSLogosForm->LogoNum, 1);
}

TEST_F(DisplayWindowsTest, TheLogoInformationSetsTheDisplayTimeFromOneToSixtySeconds) {
  DSLogoExplanationForm->show();
  EXPECT_EQ(DSLogoExplanationForm->SpinEdit1->value(), 5);
  EXPECT_EQ(DSLogoExplanationForm->SpinEdit1->minimum(), 1);
  EXPECT_EQ(DSLogoExplanationForm->SpinEdit1->maximum(), 60);
  EXPECT_EQ(DSLogoExplanationForm->Label4->text(), DSLogosFolder());
  // Above the range, so the spin box itself limits it to 60. Accepting then yields 60 x 1,000
  // milliseconds, both in the running timer and in the stored setting.
  DSLogoExplanationForm->SpinEdit1->setValue(75);
  DSLogoExplanationForm->BitBtn1Click();
  EXPECT_EQ(DSLogosForm->Timer1->interval(), 60'000);
  EXPECT_EQ(SettingsControls.DSLogoDelayMs, 60'000);
  DSLogoExplanationForm->show();
  Grab(DSLogoExplanationForm, QStringLiteral("logo-information"));
  DSLogoExplanationForm->reject();
  DSDisplayImageForm->show();
  Grab(DSDisplayImageForm, QStringLiteral("display-image"));
  DSDisplayImageForm->reject();
}

// The scoreboard reads the dual-course screen through hooks, so the test supplies grids, colours
// and the swap flag itself and needs no dual-course window.
TEST_F(DisplayWindowsTest, TheDualScoreboardShowsBothCoursesInTheirColours) {
  ThirtyRacers();
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  for (int i = 1; i <= 25; ++i) Race.Comps[i].Results[0].Course = i % 2;  // odd bibs on the right
  // The hooks number the courses 1 and 2, so element 0 merely fills the place. Row 0 of the other
  // two stays empty and rows 1 to 6 hold bibs: even ones on the left, odd ones on the right. The
  // leader board shows six rows for the seven.
  TextGrid finished[3] = {TextGrid(1, 1), TextGrid(1, 7), TextGrid(1, 7)};
  for (int r = 1; r <= 6; ++r) {
    finished[1].SetCell(0, r, QString::number(2 * r));
    finished[2].SetCell(0, r, QString::number(2 * r - 1));
  }
  bool swapped = false;
  // These lambdas refer to local variables of this test, which is why the hooks are put back to an
  // empty set at the end, before the locals go.
  DualCourseScreenHooks.FinishedRowCount = [&](int32_t c) { return finished[c].RowCount(); };
  DualCourseScreenHooks.FinishedBib = [&](int32_t c, int row) { return finished[c].Cell(0, row); };
  // The lowest byte is red: 0x0000FF is expected as (255, 0, 0), and 0xFF8000 as (0, 128, 255).
  DualCourseScreenHooks.CourseColour = [](int32_t c) { return c == 1 ? 0x0000FFu : 0xFF8000u; };
  DualCourseScreenHooks.SwapLeftRight = [&] { return swapped; };
  DualCourseScreenHooks.Caption = [] { return QStringLiteral("Dual Course Timing"); };
  EXPECT_FALSE(DualDigitalScoreboardShowing());
  ToggleDualDigitalScoreboard();
  ASSERT_TRUE(DualDigitalScoreboardShowing());
  EXPECT_EQ(DualDSTimingForm->windowTitle(), QStringLiteral("Dual Course Timing - Digital Scoreboard"));
  DualDSTimingQueue.LeftAddToQueue(QStringLiteral("4"));
  DualDSTimingQueue.RightAddToQueue(QStringLiteral("3"));
  DualDSTimingForm->Timer1Timer();
  DualDSTimingForm->LeadersTimerTimer();
  EXPECT_EQ(DualDSTimingForm->Half[0].BibLabel->text(), QStringLiteral("4"));
  EXPECT_EQ(DualDSTimingForm->Half[1].BibLabel->text(), QStringLiteral("3"));
  EXPECT_EQ(DualDSTimingForm->Half[0].Color[1]->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(DualDSTimingForm->Half[1].Color[3]->palette().color(QPalette::Window), QColor(0, 128, 255));
  QAbstractItemModel* m = DualDSTimingForm->Half[0].LeadersGrid->model();
  EXPECT_EQ(m->rowCount(), 6);
  EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("2"));
  EXPECT_EQ(DualDSTimingForm->Half[0].LeadersGrid->rowHeight(0), 57);
  EXPECT_EQ(DualDSTimingForm->Half[0].LeadersGrid->columnWidth(1), 295);
  Grab(DualDSTimingForm, QStringLiteral("dual-ds"));
  // The flag changes first because the scoreboard asks for it through the hook. After the swap and
  // a tick, bib 4 and its red bars are in the right half, although the racer's course has not
  // changed.
  swapped = true;
  DualDSSwapSides();
  DualDSTimingForm->Timer1Timer();
  EXPECT_EQ(DualDSTimingForm->Half[1].BibLabel->text(), QStringLiteral("4"));
  EXPECT_EQ(DualDSTimingForm->Half[1].Color[1]->palette().color(QPalette::Window), QColor(255, 0, 0));
  Grab(DualDSTimingForm, QStringLiteral("dual-ds-swapped"));
  ToggleDualDigitalScoreboard();
  // Closing the window also stops its queue from taking finishers, as with the single scoreboard.
  EXPECT_FALSE(DualDSTimingQueue.Left.Showing);
  DualCourseScreenHooks = DualCourseScreenHooksType{};
}

}  // namespace
