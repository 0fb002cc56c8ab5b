// The dual-course screen headless: starts, finishes and net times on both
// courses, the channel table, the start rows, the racer actions with the
// four false-time lists, the outputs and closing.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/FalseTimeLists.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "devices/DSTimingQueue.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "support/DialogScript.h"
#include "timing/DualCourse.h"
#include "timing/SingleCourseFixture.h"
#include "core/TimingScreens.h"

namespace {

// Drives the two-course screen without a window. Tests pass starts, finishes and net times
// straight to the screen, or queue impulses in TimingHub and tick its timer, then check the
// racers' results, the grids, the log and the recorded output. The screen works on global state,
// so SetUp resets that before building the screen and TearDown clears it after destroying it. The
// hooks stand in for scoreboards, Dak output and the pop-up: they write to calls and pages or
// return popUpAnswer. The clock is fixed at 10:00, the time k10h also means, and tests move it by
// hand.
class DualCourseTest : public ::testing::Test {
 public:
  // The race starts with bibs 1 to 6 in class J1. Tests rely on any other number, such as 77 or
  // 99, being unknown to it.
  void SetUp() override {
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeDual;
    SettingsControls = SettingsControlsType{};
    ClearLog();
    DualDSTimingQueue = TDualDSTimingQueue{};
    ResetHubForDualScreen();
    DualCourseHooks = DualCourseHooksType{};
    DualCourseHooks.ResultToScoreboard = [this](int32_t board, const QString& bib, int32_t rank, int32_t ms,
                                                int32_t course, int32_t flag) {
      calls << QStringLiteral("SB %1 %2 %3 %4 %5 %6").arg(board).arg(bib).arg(rank).arg(ms).arg(course).arg(flag);
    };
    DualCourseHooks.NumberOfBoards = [this] { return boards; };
    DualCourseHooks.ScoreboardCountFrom = [this](int32_t board, const QString& bib, int32_t from) {
      calls << QStringLiteral("Count %1 %2 %3").arg(board).arg(bib).arg(from);
    };
    DualCourseHooks.ClearScoreboardCount = [this](int32_t board) { calls << QStringLiteral("StopCount %1").arg(board); };
    DualCourseHooks.DakSinglePage = [this](int32_t frame, const QString& text) {
      calls << QStringLiteral("Dak %1 [%2]").arg(frame).arg(text);
    };
    DualCourseHooks.DakAddToSeries = [this](const QString& page) { pages << page; };
    DualCourseHooks.DakStartSeries = [this](int32_t frame) { calls << QStringLiteral("StartSeries %1").arg(frame); };
    // The screen fills its PopUp settings before it asks, so a test can check the offers
    // afterwards and choose the action beforehand through popUpAnswer.
    DualCourseHooks.ShowTimingPopUp = [this](const TimingPopUpSettings&) { return popUpAnswer; };
    for (int i = 1; i <= 6; ++i) {
      int32_t slot = 0;
      AddCompetitor(QString::number(i), slot);
      Race.Comps[slot].FirstName = QStringLiteral("Ann");
      Race.Comps[slot].LastName = QStringLiteral("Racer") + QString::number(i);
      Race.Comps[slot].Class = QStringLiteral("J1");
    }
    screen = std::make_unique<TDualCourse>();
  }
  // The hooks capture this fixture, so they must be replaced before it goes away; a later call
  // would reach a destroyed object. The screen goes first because it could still use them.
  void TearDown() override {
    screen.reset();
    SetTimingScreenShowing(TimingScreen::DualCourse, false);
    DualCourseHooks = DualCourseHooksType{};
    TimingHub.hooks = TTimingHub::Hooks{};
    InitTimingData(TimingHub.TimingData);
    TimingHub.TimeQueueClear();
    TimingHub.CommonStart = false;
    for (auto* l : {&LeftFalseStartList, &LeftFalseFinishList, &RightFalseStartList, &RightFalseFinishList})
      ClearFalseTimeList(*l);
    ClearLog();
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    SettingsControls = SettingsControlsType{};
    ClearTestClock();
  }
  void Open() {
    screen->FormShow();
    ClearLog();
    calls.clear();
  }
  // Follows the operator's order: type the bib in the start row, leave the grid so that it is
  // taken over, then let the start arrive. Without the exit the start would not have the typed bib
  // prepared. The -1 stands where a hub row's sequence number would go.
  void StartAt(int32_t course, const QString& bib, int32_t ms) {
    screen->StartGrid(course).SetCell(0, 1, bib);
    screen->StartGridExit(course);
    screen->StartReceived(course, -1, ms, ms);
  }
  // Looks the racer up afresh and returns a reference into Race, so tests can read or change the
  // results in place. The bib must be in the race, since the outcome of the search is not checked.
  static CompType& Comp(const QString& bib) {
    int32_t slot = 0;
    FindCompetitorByBib(bib, slot);
    return Race.Comps[slot];
  }
  // Gives the bib at a place on course. The four places are rows 7, 5, 3 and 1: row 7 is next to
  // finish and newer starters stand further up.
  QString Row(int32_t course, int row) const { return screen->OnCourseGrid(course).Cell(0, row); }
  // Only the first TimingLogCount entries belong to the log, so the list is cut to that length.
  static QStringList Log() { return TimingLogLines.mid(0, TimingLogCount); }

  std::unique_ptr<TDualCourse> screen;
  QStringList calls, pages;
  int32_t boards = 1;
  // Cancel is the default, so a click on a grid only fills the offers until a test picks an
  // action.
  int32_t popUpAnswer = puCancel;
};

// Each course keeps its own queue of racers, and a finish goes to the one in row 7 of that course.
// Bib 3 starts at 1,000 and finishes at 43,500, which makes 42,500 ms.
TEST_F(DualCourseTest, StartsAndFinishesOnBothCoursesWriteTheirOwnCourse) {
  Open();
  StartAt(1, QStringLiteral("1"), k10h);
  StartAt(1, QStringLiteral("2"), k10h + 5'000);
  StartAt(2, QStringLiteral("3"), k10h + 1'000);
  EXPECT_EQ(Row(1, 7), QStringLiteral("1"));
  EXPECT_EQ(Row(1, 5), QStringLiteral("2"));
  EXPECT_EQ(Row(2, 7), QStringLiteral("3"));
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Status, StatusUnderWayDual);
  // A result stores the course from 0, so the right course is 1 here, while the screen's methods
  // and CalcCourseResultTime count courses from 1.
  EXPECT_EQ(Comp(QStringLiteral("3")).Results[0].Course, 1);

  screen->FinishReceived(1, -1, k10h + 40'000);
  screen->FinishReceived(2, -1, k10h + 43'500);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Finish, k10h + 40'000);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Status, StatusTime);
  EXPECT_EQ(Row(1, 7), QStringLiteral("2")) << "the next left finish goes to the second starter";
  EXPECT_EQ(screen->LeftFinishedGrid.Cell(0, 1), QStringLiteral("1"));
  EXPECT_EQ(screen->RightFinishedGrid.Cell(0, 1), QStringLiteral("3"));
  EXPECT_EQ(CalcCourseResultTime(Comp(QStringLiteral("3")), 2, kFinalRun), 42'500);
  const QStringList log = Log();
  EXPECT_TRUE(log.contains(QStringLiteral("Red Finish ") + MsToTimeText(k10h + 40'000, 12, 3) + QStringLiteral(" bib 1    run 1")));
  EXPECT_TRUE(log.contains(QStringLiteral("Blue Elapsed bib 3 ") + MsToTimeText(42'500, 12, 2)));
  EXPECT_TRUE(calls.contains(QStringLiteral("SB 1 1 1 40000 1 0")));
  EXPECT_TRUE(calls.contains(QStringLiteral("SB 2 3 1 42500 2 0")));

  // The runs column counts left + right runs.
  screen->RefreshFinishedRows();
  // Read as left runs plus right runs: bib 1 has one run on the left, bib 3 one on the right.
  EXPECT_EQ(screen->LeftFinishedGrid.Cell(4, 1), QStringLiteral("1+0"));
  EXPECT_EQ(screen->RightFinishedGrid.Cell(4, 1), QStringLiteral("0+1"));
}

TEST_F(DualCourseTest, RefusalsAreLoggedAndChangeNothing) {
  Open();
  screen->FinishReceived(2, -1, k10h);
  EXPECT_EQ(Log().last(), QStringLiteral("Blue Finish at ") + MsToTimeText(k10h, 12, 3) +
                              QStringLiteral(" not assigned, nobody on course"));
  // Four starters fill all the places of the left course, so the fifth start has nowhere to go and
  // creates no result.
  for (int i = 1; i <= 4; ++i) StartAt(1, QString::number(i), k10h + i * 1000);
  StartAt(1, QStringLiteral("5"), k10h + 9000);
  EXPECT_EQ(Log().last(), QStringLiteral("Red Start ") + MsToTimeText(k10h + 9000, 12, 3) +
                              QStringLiteral(" not assigned, too many on course"));
  EXPECT_TRUE(Comp(QStringLiteral("5")).Results.empty());
  EXPECT_EQ(screen->LeftStartGrid.Cell(0, 1), QStringLiteral("5")) << "the racer stays at the start";
  StartAt(2, QStringLiteral("6"), k10h + 9000);
  EXPECT_EQ(Row(2, 7), QStringLiteral("6")) << "the other course is not affected";

  // Minimum time: 1 ms short is ignored, exactly the minimum is taken.
  screen->SetMinMaxTimes(QStringLiteral("0:30"), QString());
  // Started at 9,000, this finish gives 29,999 ms. The log shows 29.99 because hundredths are cut,
  // not rounded; rounding would print the 30.00 it falls short of.
  screen->FinishReceived(2, -1, k10h + 9000 + 29'999);
  EXPECT_EQ(Log().last(), QStringLiteral("Blue Finish ") + MsToTimeText(k10h + 38'999, 12, 3) +
                              QStringLiteral(" ignored, elapsed (29.99) less than minimum of 30.00"));
  EXPECT_EQ(Row(2, 7), QStringLiteral("6"));
  // Exactly 30,000 ms is enough: the limit itself counts as valid.
  screen->FinishReceived(2, -1, k10h + 9000 + 30'000);
  EXPECT_EQ(Comp(QStringLiteral("6")).Results[0].Finish, k10h + 39'000);
}

TEST_F(DualCourseTest, ANewBibTypedWithALetterTheRaceFileCannotKeepIsNamed) {
  Open();
  // The expected message is scripted before the step that raises it. The count of 0 at the end
  // proves that it really came up, and the bib starts all the same.
  DialogScript::ExpectMessage(QStringLiteral(
      "These characters cannot be kept in the race file\rand will be saved as \"?\":\r\rBib: \U0001F3BF"));
  StartAt(2, QStringLiteral("\U0001F3BF1"), k10h);
  EXPECT_EQ(Row(2, 7), QStringLiteral("\U0001F3BF1"));
  EXPECT_EQ(0, DialogScript::PendingCount());
}

// Impulses are handled in queue order. Channel 1 starts the left course, 3 starts and 4 finishes
// the right one; with CommonStart on, the single channel 1 impulse starts both rows.
TEST_F(DualCourseTest, ChannelTableAndCommonStart) {
  Open();
  TimingHub.CommonStart = true;
  screen->LeftStartGrid.SetCell(0, 1, QStringLiteral("1"));
  screen->LeftStartGridExit();
  screen->RightStartGrid.SetCell(0, 1, QStringLiteral("2"));
  screen->RightStartGridExit();
  TimingHub.AddTimeImpulse(1, 1, 1, k10h, QString(), 0);
  TimingHub.AddTimeImpulse(7, 7, 7, k10h + 10, QString(), 0);
  screen->DualCourseTimerTimer();
  EXPECT_EQ(Row(1, 7), QStringLiteral("1"));
  EXPECT_EQ(Row(2, 7), QStringLiteral("2")) << "one impulse starts both start rows";
  EXPECT_EQ(TimingHub.TimeQueueCount(), 0) << "channel 7 is consumed";
  TimingHub.CommonStart = false;
  TimingHub.AddTimeImpulse(4, 4, 4, k10h + 50'000, QString(), 0);
  TimingHub.AddTimeImpulse(3, 3, 3, k10h + 51'000, QStringLiteral("5"), 0);
  // A bib of 0 in an impulse means no bib was given. FA from the start row starts and takes row 5,
  // behind bib 5.
  TimingHub.AddTimeImpulse(3, 3, 3, k10h + 55'000, QStringLiteral("0"), 0);
  screen->DualCourseTimerTimer();
  EXPECT_EQ(screen->RightFinishedGrid.Cell(0, 1), QStringLiteral("2"));
  EXPECT_EQ(Row(2, 7), QStringLiteral("5")) << "the impulse's bib becomes the starter";
  EXPECT_EQ(Row(2, 5), QStringLiteral("FA")) << "bib 0 keeps the start row's racer";
}

// With the competitor list full a timer's bib the race does not have
// cannot start: that course's start is logged as not assigned and whoever
// stands in its start row keeps waiting; a bib of the race still starts,
// and a common start still starts the other course.
TEST_F(DualCourseTest, ATimerBibTheFullListCannotTakeStartsNobody) {
  // The filler bibs lie above 1000, the last slot getting 6000, so none of them can be the 77 that
  // the cases need to be unknown.
  for (int32_t s = Race.NumComps + 1; s <= kMaxCompetitors; ++s) Race.Comps[s].Bib = QString::number(1000 + s);
  Race.NumComps = kMaxCompetitors;
  Open();
  const struct {
    const char* bib;
    bool common;
    const char* logLine;
    const char* left;  // who went on the left course
  } cases[] = {
      {"3", false, "Red Start 10:00:00.000 bib 3", "3"},
      {"77", false, "Red Start 10:01:00.000 not assigned: bib 77 cannot be added, the competitor list is full", ""},
      {"77", true, "Red Start 10:02:00.000 not assigned: bib 77 cannot be added, the competitor list is full", ""},
  };
  int32_t at = k10h;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bib) + (c.common ? " common start" : ""));
    // Starters of the previous case would still be on course and keep their results, so both
    // courses, both start rows and the three racers are reset for each case.
    for (int32_t course : {1, 2}) {
      screen->OnCourseGrid(course).ClearRows(0);
      screen->StartGrid(course).SetCell(0, 1, course == 1 ? QStringLiteral("2") : QStringLiteral("4"));
      screen->StartGridExit(course);
    }
    for (const char* bib : {"2", "3", "4"}) Comp(QString::fromLatin1(bib)).Results.clear();
    ClearLog();
    TimingHub.CommonStart = c.common;
    // Only 77 has to be added to the race, so only its cases bring up the message about the full
    // list.
    if (QByteArray(c.bib) == "77")
      DialogScript::ExpectMessage(QStringLiteral("Maximum number of competitors exceeded (5000)"));
    TimingHub.AddTimeImpulse(1, 1, 1, at, QString::fromLatin1(c.bib), 0);
    // One minute between the cases gives each log line its own time, 10:00, 10:01 and 10:02,
    // matching the table.
    at += 60'000;
    screen->DualCourseTimerTimer();
    TimingHub.CommonStart = false;
    EXPECT_TRUE(Log().join(QLatin1Char('\n')).contains(QString::fromLatin1(c.logLine))) << Log().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Row(1, 7), QString::fromLatin1(c.left));
    EXPECT_TRUE(Comp(QStringLiteral("2")).Results.empty()) << "the start row's racer waits";
    // In the common start the failed bib concerns only the left course, so bib 4 still leaves from
    // the right start row.
    EXPECT_EQ(Row(2, 7), c.common ? QStringLiteral("4") : QString()) << "the other course";
    EXPECT_EQ(0, DialogScript::PendingCount());
  }
  EXPECT_EQ(Race.NumComps, kMaxCompetitors);
}

TEST_F(DualCourseTest, TheHubsRowIsLabelledWithTheCourseName) {
  Open();
  // The order matters: both starts come first, so that each finish finds its racer on course.
  struct Case {
    int32_t course;
    bool finish;
    const char* bib;
    const char* label;
  } cases[] = {{1, false, "1", "RedSt to 1"}, {2, false, "2", "Blue St to 2"}, {1, true, "1", "RedFin to 1"},
               {2, true, "2", "Blue Fin to 2"}};
  int32_t t = k10h;
  for (const Case& c : cases) {
    t += 10'000;
    // The hub's row of the impulse, as the hub writes it.
    const int row = TimingHub.TimesGrid.AddRow();
    // The screen is given the sequence number and must find the row by its tgSeq cell. Adding 900
    // keeps it different from the row index, so mixing up the two would fail the test.
    const int32_t seq = 900 + row;
    TimingHub.TimesGrid.SetCell(tgSeq, row, QString::number(seq));
    if (c.finish) {
      screen->FinishReceived(c.course, seq, t);
    } else {
      screen->StartGrid(c.course).SetCell(0, 1, QString::fromLatin1(c.bib));
      screen->StartGridExit(c.course);
      screen->StartReceived(c.course, seq, t, t);
    }
    EXPECT_EQ(TimingHub.TimesGrid.Cell(tgAction, row), QString::fromLatin1(c.label));
  }
  TimingHub.TimeQueueClear();
}

// A net time needs no start: the racer is entered as finished on the left course at once, and the
// unknown bib 77 is added to the race. A time of -1 records a DNF, which goes to the trash grid
// and not to the finished one.
TEST_F(DualCourseTest, NetTimesGoToTheLeftCourseAndMinusOneIsADnf) {
  Open();
  screen->ElapsedTimeReceived(77, 61'230);
  EXPECT_EQ(CalcCourseResultTime(Comp(QStringLiteral("77")), 1, kFinalRun), 61'230);
  EXPECT_EQ(screen->LeftFinishedGrid.Cell(0, 1), QStringLiteral("77"));
  screen->ElapsedTimeReceived(2, -1);
  const CompType& c = Comp(QStringLiteral("2"));
  ASSERT_EQ(c.Results.size(), 1u);
  EXPECT_EQ(c.Results[0].Status, StatusDNF);
  EXPECT_EQ(screen->TrashGrid.Cell(0, 1), QStringLiteral("L"));
  EXPECT_EQ(screen->TrashGrid.Cell(1, 1), QStringLiteral("2"));
  EXPECT_EQ(screen->LeftFinishedGrid.Cell(0, 1), QStringLiteral("77"));
}

// Times are milliseconds of the day, so a finish after midnight is smaller than its start. 20,500
// minus 86,390,000 is negative; adding one day of 86,400,000 gives 30,500 ms.
TEST_F(DualCourseTest, RunsAcrossMidnightAreDifferencesWithinADay) {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(23, 59, 50)));
  Open();
  const int32_t start = 86'400'000 - 10'000;
  StartAt(2, QStringLiteral("1"), start);
  SetTestClock(QDateTime(QDate(2026, 12, 22), QTime(0, 0, 20)));
  screen->RefreshOnCourseRows();
  // The running time takes the same step over midnight: from 23:59:50 to 0:00:20 are 30 seconds.
  EXPECT_EQ(TrimText(screen->RightOnCourseGrid.Cell(6, 7)), QStringLiteral("30"));
  screen->FinishReceived(2, -1, 20'500);
  EXPECT_EQ(CalcCourseResultTime(Comp(QStringLiteral("1")), 2, kFinalRun), 30'500);
}

// With automatic bibs on, the next bib is two steps on, so the left course keeps FA, FC up to FY
// and the right one FB, FD up to FZ, each wrapping to its own first letter. Numbers do likewise:
// after 5 the left returns to 1, after 6 the right returns to 2. An unknown bib, or the setting
// switched off, gives FA.
TEST_F(DualCourseTest, NextStartBibKeepsEachCoursesForerunnerLetters) {
  struct Case {
    bool autoAssign;
    const char* bib;
    const char* next;
  } cases[] = {{true, "FA", "FC"}, {true, "FB", "FD"}, {true, "FY", "FA"}, {true, "FZ", "FB"}, {true, "1", "3"},
               {true, "5", "1"},   {true, "6", "2"},   {true, "99", "FA"}, {false, "1", "FA"}, {false, "FA", "FA"}};
  for (const Case& c : cases) {
    SettingsControls.AutoAssignTimingBib = c.autoAssign;
    EXPECT_EQ(screen->NextStartBib(QString::fromLatin1(c.bib)), QString::fromLatin1(c.next)) << c.bib;
  }
  SettingsControls.AutoAssignTimingBib = true;
  Open();
  // Nothing is typed here. The forerunners already in the start rows leave, and each row's kept
  // bib moves on within its own letters.
  screen->StartReceived(1, -1, k10h, k10h);
  screen->StartReceived(2, -1, k10h, k10h);
  EXPECT_EQ(screen->LeftStartBibKeep, QStringLiteral("FC"));
  EXPECT_EQ(screen->RightStartBibKeep, QStringLiteral("FD"));
}

// Ticks redraw the running time, but they must not mark the racer as changed. The stamp stays the
// same after three ticks, although the grid now shows 5 seconds.
TEST_F(DualCourseTest, ARedrawStampsOnlyWhatChanged) {
  Open();
  StartAt(1, QStringLiteral("1"), k10h);
  const int64_t stamp = Comp(QStringLiteral("1")).ChangeStamp;
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 5)));
  for (int i = 0; i < 3; ++i) screen->DualCourseTimerTimer();
  EXPECT_EQ(Comp(QStringLiteral("1")).ChangeStamp, stamp);
  EXPECT_EQ(TrimText(screen->LeftOnCourseGrid.Cell(5, 7)), QStringLiteral("5"));
}

TEST_F(DualCourseTest, FalseStartsAndFinishesAndTheirUndo) {
  Open();
  StartAt(1, QStringLiteral("1"), k10h);
  StartAt(1, QStringLiteral("2"), k10h + 1000);
  StartAt(1, QStringLiteral("3"), k10h + 2000);
  // A false start takes back the latest starter: bib 3 leaves row 3, its result is removed, it
  // returns to the start row and the time goes on the left false start list.
  screen->FalseStartButtonClick(1);
  EXPECT_EQ(Row(1, 3), QString()) << "the newest starter leaves, not row 7";
  EXPECT_EQ(Row(1, 7), QStringLiteral("1"));
  EXPECT_TRUE(Comp(QStringLiteral("3")).Results.empty());
  EXPECT_EQ(screen->LeftStartGrid.Cell(0, 1), QStringLiteral("3"));
  EXPECT_EQ(Log().last(), QStringLiteral("Red False start,  bib 3"));
  EXPECT_EQ(LeftFalseStartList.Count, 1);
  // The undo takes the entry off the list again and restores the original start time, not the time
  // of the click.
  screen->UndoFSButtonClick(1);
  EXPECT_EQ(Row(1, 3), QStringLiteral("3"));
  EXPECT_EQ(Comp(QStringLiteral("3")).Results[0].Start, k10h + 2000);
  EXPECT_EQ(LeftFalseStartList.Count, 0);

  screen->FinishReceived(1, -1, k10h + 30'000);
  // A false finish puts the last finisher back into row 7 and moves the others one place back. Its
  // finish is cleared to 0 and it counts as under way again.
  screen->FalseFinishButtonClick(1);
  EXPECT_EQ(Row(1, 7), QStringLiteral("1")) << "the finisher is next to finish again";
  EXPECT_EQ(Row(1, 5), QStringLiteral("2"));
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Status, StatusUnderWayDual);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Finish, 0);
  EXPECT_EQ(Log().last(), QStringLiteral("Red False finish, bib 1"));
  screen->UndoFFButtonClick(1);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Finish, k10h + 30'000);
  EXPECT_EQ(RightFalseStartList.Count + RightFalseFinishList.Count, 0) << "the right lists are their own";

  // Four on course: a false finish is ignored, an undo false start waits.
  StartAt(1, QStringLiteral("4"), k10h + 40'000);
  StartAt(1, QStringLiteral("5"), k10h + 41'000);
  screen->FalseStartButtonClick(1);
  // Bibs 2, 3, 4 and 6 now fill the course. Undoing the false start of bib 5 would need a fifth
  // place, so its entry stays on the list for a later try.
  StartAt(1, QStringLiteral("6"), k10h + 42'000);
  EXPECT_EQ(Row(1, 1), QStringLiteral("6"));
  screen->UndoFSButtonClick(1);
  EXPECT_EQ(LeftFalseStartList.Count, 1) << "kept while the course is full";
  // The last finisher would need a place on course too, so nothing is taken back and no entry is
  // made.
  screen->FalseFinishButtonClick(1);
  EXPECT_EQ(LeftFalseFinishList.Count, 0);
}

TEST_F(DualCourseTest, PopUpActionsOnACourse) {
  Open();
  StartAt(2, QStringLiteral("1"), k10h);
  StartAt(2, QStringLiteral("2"), k10h + 1000);
  StartAt(2, QStringLiteral("3"), k10h + 2000);

  // Pass: bib 2 (row 5) passed bib 1 (row 7).
  popUpAnswer = puPassedBib;
  // The captions name the neighbours before the swap: row 7 ahead holds bib 1, row 3 behind holds
  // bib 3. Passing then exchanges rows 5 and 7.
  screen->OnCourseGridClick(2, 5);
  EXPECT_EQ(screen->PopUp.PassedBibCaption, QStringLiteral("&Passed bib 1"));
  EXPECT_EQ(screen->PopUp.PassedByCaption, QStringLiteral("&Was passed by bib 3"));
  EXPECT_EQ(Row(2, 7), QStringLiteral("2"));
  EXPECT_EQ(Row(2, 5), QStringLiteral("1"));
  EXPECT_EQ(Log().last(), QStringLiteral("BlueBib 2 passed bib 1"));

  // DSQ on course and its undo.
  popUpAnswer = puDSQ;
  // Disqualifying leaves the racer in its row, so a second click on the same row can undo it; the
  // caption follows the status found at the click.
  screen->OnCourseGridClick(2, 3);
  EXPECT_EQ(Comp(QStringLiteral("3")).Results[0].Status, StatusDSQ);
  EXPECT_EQ(screen->PopUp.DSQCaption, QStringLiteral("DS&Q"));
  screen->OnCourseGridClick(2, 3);
  EXPECT_EQ(screen->PopUp.DSQCaption, QStringLiteral("Undo DS&Q"));
  EXPECT_EQ(Comp(QStringLiteral("3")).Results[0].Status, StatusUnderWayDual);

  // DNF and its undo puts the racer back in start order.
  popUpAnswer = puDNF;
  // The pass has moved bib 1 to row 5. Its DNF closes the gap, so bib 3 comes up from row 3.
  screen->OnCourseGridClick(2, 5);  // bib 1, the first starter
  EXPECT_EQ(Row(2, 7), QStringLiteral("2"));
  EXPECT_EQ(Row(2, 5), QStringLiteral("3"));
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Status, StatusDNF);
  EXPECT_EQ(screen->TrashGrid.Cell(0, 1), QStringLiteral("R"));
  EXPECT_EQ(Log().last(), QStringLiteral("Blue DNF bib 1 run 1"));
  DialogScript::ExpectMessage(QStringLiteral("Bib 1\r\rUndo DNF and put back on course ?"), mrYes);
  // The place comes from the start times, not from where the racer stood before. Bib 1 returns to
  // row 7 ahead of bib 2, although the pass had put it behind.
  screen->TrashGridClick(1);
  EXPECT_EQ(Row(2, 7), QStringLiteral("1"));
  EXPECT_EQ(Row(2, 5), QStringLiteral("2"));
  EXPECT_EQ(Row(2, 3), QStringLiteral("3"));
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Status, StatusUnderWayDual);
  EXPECT_EQ(screen->TrashGrid.Cell(1, 1), QString());

  // Swap with finisher: the finisher goes back on course.
  screen->FinishReceived(2, -1, k10h + 30'000);  // bib 1
  popUpAnswer = puSwapWithFinisher;
  // Bib 1 had been given the finish, leaving bib 2 in row 7. The swap hands the finish time to bib
  // 2 and puts bib 1 in row 7 with its finish at 0.
  screen->OnCourseGridClick(2, 7);  // bib 2 really finished
  EXPECT_EQ(Comp(QStringLiteral("2")).Results[0].Finish, k10h + 30'000);
  EXPECT_EQ(Comp(QStringLiteral("2")).Results[0].Status, StatusTime);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Finish, 0);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Status, StatusDNF);
  EXPECT_EQ(Row(2, 7), QStringLiteral("1"));
  EXPECT_EQ(screen->RightFinishedGrid.Cell(0, 1), QStringLiteral("2"));

  // Swap with start: the run belongs to the racer at the start.
  screen->RightStartGrid.SetCell(0, 1, QStringLiteral("4"));
  screen->RightStartGridExit();
  popUpAnswer = puSwapWithStart;
  // Bib 4 takes over the whole run, including the start time of 2,000 and the place in row 5. Bib
  // 3 loses its result and becomes the bib kept in the start row.
  screen->OnCourseGridClick(2, 5);  // bib 3 did not start; 4 did
  EXPECT_TRUE(Comp(QStringLiteral("3")).Results.empty());
  EXPECT_EQ(Comp(QStringLiteral("4")).Results[0].Start, k10h + 2000);
  EXPECT_EQ(Comp(QStringLiteral("4")).Results[0].Course, 1);
  EXPECT_EQ(Row(2, 5), QStringLiteral("4"));
  EXPECT_EQ(screen->RightStartBibKeep, QStringLiteral("3"));
  EXPECT_EQ(Log().last(), QStringLiteral("BlueStarter, bib 4 swapped with bib 3"));
}

// What the pop-up offers depends on where the racer stands: someone at the start can neither be
// DNF nor pass, and row 7 has nobody ahead to pass.
TEST_F(DualCourseTest, PopUpOffersByPlace) {
  Open();
  StartAt(1, QStringLiteral("1"), k10h);
  screen->StartGridClick(1, 1);
  EXPECT_FALSE(screen->PopUp.DNFEnabled);
  EXPECT_FALSE(screen->PopUp.DSQEnabled);
  EXPECT_FALSE(screen->PopUp.PassedBibEnabled);
  EXPECT_FALSE(screen->PopUp.SwapWithFinisherEnabled) << "no finisher yet";
  EXPECT_FALSE(screen->PopUp.EditEnabled) << "FC is a forerunner";
  EXPECT_EQ(screen->PopUp.Left, 390);
  screen->OnCourseGridClick(1, 7);
  EXPECT_FALSE(screen->PopUp.PassedBibEnabled) << "row 7 has nobody ahead";
  EXPECT_TRUE(screen->PopUp.DNFEnabled);
  EXPECT_EQ(screen->PopUp.Top, 150);
}

TEST_F(DualCourseTest, MaximumTimeSendsARacerToTheTrash) {
  Open();
  // An empty text sets no minimum, and a plain number is read as seconds, so "90" means 90,000 ms.
  screen->SetMinMaxTimes(QString(), QStringLiteral("90"));
  EXPECT_EQ(screen->MaximumTimeLabel, QStringLiteral("Maximum Time   ") + MsToTimeTextWide(90'000, 5, 0) + QStringLiteral(".00"));
  StartAt(1, QStringLiteral("1"), k10h);
  // At 10:01:31 the racer has been out for 91 seconds, one more than allowed. The tick does the
  // check, so no finish impulse is needed.
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 1, 31)));
  screen->DualCourseTimerTimer();
  EXPECT_EQ(Row(1, 7), QString());
  EXPECT_EQ(screen->TrashGrid.Cell(1, 1), QStringLiteral("1"));
}

TEST_F(DualCourseTest, RunningClocksOnlyWithTwoBoards) {
  Open();
  StartAt(1, QStringLiteral("1"), k10h);
  // One board gets no running clock at all; the filter would catch both the Count and the
  // StopCount calls.
  EXPECT_TRUE(calls.filter(QStringLiteral("Count")).isEmpty());
  boards = 2;
  TimingHub.TimingData.SBWC = true;
  // Gives bib 2 an earlier run of 40,001 minus 1, or 40,000 ms, so its second run has a time to
  // add to.
  Comp(QStringLiteral("2")).Results.push_back(TimeType{});
  Comp(QStringLiteral("2")).Results[0].Status = StatusTime;
  Comp(QStringLiteral("2")).Results[0].Start = 1;
  Comp(QStringLiteral("2")).Results[0].Finish = 40'001;
  StartAt(2, QStringLiteral("2"), k10h + 5000);
  EXPECT_TRUE(calls.contains(QStringLiteral("Count 1 1 %1").arg(k10h)));
  // A board counts from a given start time. Moving that 40,000 ms back makes the clock show the
  // first run and the running one together.
  EXPECT_TRUE(calls.contains(QStringLiteral("Count 2 2 %1").arg(k10h + 5000 - 40'000))) << calls.join('|').toStdString();
  screen->FinishReceived(1, -1, k10h + 30'000);
  EXPECT_TRUE(calls.contains(QStringLiteral("StopCount 1")));
}

// Each half of the frame has 54 characters: 4 for the bib, 20 for the name, then 10 for the
// running time at position 24, and the rest. The right half therefore begins at 54.
TEST_F(DualCourseTest, DakFrame4HasTwoHalvesAndLeadersPages) {
  Open();
  StartAt(1, QStringLiteral("1"), k10h);
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 12)));
  const QString frame = screen->DakFrame4(QStringLiteral("1"), QStringLiteral("99"));
  ASSERT_EQ(frame.size(), 108);
  EXPECT_EQ(frame.left(24), QStringLiteral("1   ") + PadRight(FormatCompName(Comp(QStringLiteral("1"))), 20));
  EXPECT_EQ(frame.mid(24, 10), QStringLiteral("  12      "));
  EXPECT_EQ(frame.mid(54), QString(54, QLatin1Char(' '))) << "a bib not in the race is blank";

  // Followed racers go out on every tick.
  popUpAnswer = puToDak;
  // Choosing a racer for the Dak only remembers the bib. The tick sends the frame, a single one
  // for both halves, and the arrow in the grid marks the racer followed.
  screen->OnCourseGridClick(1, 7);
  EXPECT_EQ(screen->BibToDak1, QStringLiteral("1"));
  calls.clear();
  screen->DualCourseTimerTimer();
  EXPECT_EQ(calls.filter(QStringLiteral("Dak 4 [")).size(), 1);
  EXPECT_TRUE(screen->LeftOnCourseGrid.Cell(1, 7).startsWith(QStringLiteral("-->")));

  // Freeze: after the finish and the freeze time the left half follows the start row.
  screen->FinishReceived(1, -1, k10h + 20'000);
  // The finish was at 10:00:20, so three seconds have passed and the finished time no longer holds
  // the left half.
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 23)));
  screen->DualCourseTimerTimer();
  EXPECT_EQ(screen->BibToDak1, screen->LeftStartGrid.Cell(0, 1));

  // Replaces all results with one run on each course, differing by 100 ms per bib from 30,100 to
  // 30,600, so that the order of the leaders has no ties.
  for (int i = 1; i <= 6; ++i) {
    Comp(QString::number(i)).Results.clear();
    for (int8_t course = 0; course <= 1; ++course) {
      TimeType r;
      r.Status = StatusTime;
      r.Course = course;
      r.Start = 1;
      r.Finish = 1 + 30'000 + i * 100;
      Comp(QString::number(i)).Results.push_back(r);
    }
  }
  screen->LeadersToDakButtonClick();
  ASSERT_EQ(pages.size(), 2);
  // A page of 200 characters holds five entries of 40. Of six racers the sixth goes to the second
  // page alone, which leaves 160 blanks.
  EXPECT_EQ(pages[1].size(), 200);
  EXPECT_EQ(pages[1].mid(40), QString(160, QLatin1Char(' ')));
  EXPECT_TRUE(calls.contains(QStringLiteral("StartSeries 6")));
  // Showing the leaders ends the following, or the next tick would send frame 4 over the pages.
  EXPECT_TRUE(screen->BibToDak1.isEmpty());
}

// Closing is refused by returning false, and the screen stays registered as showing. Once the last
// racer has finished the same call succeeds and removes the forerunners from the race.
TEST_F(DualCourseTest, CloseIsRefusedWhileRacersAreOnCourse) {
  Open();
  StartAt(2, QStringLiteral("1"), k10h);
  DialogScript::ExpectMessagePrefix(QStringLiteral("There are still competitors on course"), mrOk);
  EXPECT_FALSE(screen->FormClose());
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::DualCourse));
  screen->FinishReceived(2, -1, k10h + 30'000);
  EXPECT_TRUE(screen->FormClose());
  int32_t slot = 0;
  EXPECT_FALSE(FindCompetitorByBib(QStringLiteral("FA"), slot)) << "forerunners leave the race";
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DualCourse));
}

TEST_F(DualCourseTest, ColumnsFollowTheTwoCheckBoxesAndColoursTheNames) {
  // Options and check boxes are set before Open() because showing the screen is what builds the
  // columns and colours from them.
  screen->ShowClassCheckbox = false;
  screen->ShowTeamCheckbox = false;
  RaceOptions.Course1Edit = QStringLiteral("green");
  RaceOptions.Course2Edit = QStringLiteral("Yellow");
  Open();
  EXPECT_EQ(screen->LeftStartGrid.ColCount(), 6);
  EXPECT_EQ(screen->LeftStartGrid.Cell(2, 0), QStringLiteral("Runs"));
  EXPECT_EQ(screen->LeftStartGrid.Cell(3, 0), QStringLiteral(">> green <<"));
  // The arrows mark the course a start grid belongs to. The other grid has three blanks on each
  // side instead, which keeps the heading the same length.
  EXPECT_EQ(screen->RightStartGrid.Cell(3, 0), QStringLiteral("   green   "));
  // The colour is found for "green" and for "Yellow" alike, so here the case of the name does not
  // matter. The caption is white on the dark green but not on the bright yellow.
  EXPECT_EQ(screen->CourseColour[1], 0x008000);
  EXPECT_TRUE(screen->CaptionWhite[1]);
  EXPECT_EQ(screen->CourseColour[2], 0xFFFF00);
  EXPECT_FALSE(screen->CaptionWhite[2]);
  // Whole-number division: 134 / 6 is cut to 22, so the first column gets 25 + 22 + 1 = 48.
  EXPECT_EQ(screen->LayoutColWidths(1008)[0], 25 + (30 + 104) / 6 + 1);
}
}  // namespace
