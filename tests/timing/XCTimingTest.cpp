/*
 * Drives the cross-country timing screen: bibs are typed through the edit-exit calls, impulses are
 * fed directly or through the hub's queue and the tick, and the race, log, grids and recorded hook
 * calls are compared. The start and the finish each have a queue that holds bibs waiting for
 * impulses or times waiting for bibs; when the other kind arrives, the oldest entry is paired with
 * it. Open shows the screen and then clears the log, calls and port, so expectations after it see
 * just what follows. Race, options and hub are shared globals that the fixture sets up before each
 * test.
 */
#include "timing/XCTimingFixture.h"

namespace {

class XCTimingTest : public XCTimingFixture {
 protected:
  // The time text of a queue or a list.
  static QString T(int32_t ms) { return MsToTimeText(ms, 12, 3); }
  // Item n of the combo's list stands for n intermediates before the finish, so Expect(3) makes a
  // racer's fourth pass the finish.
  void Expect(int32_t n) { RaceOptions.IntermediatesComboBox = IntermediatesComboBoxItems().at(n); }
};

TEST_F(XCTimingTest, OpeningLogsTheSessionClearsTheHubsQueueAndEmptiesBothQueues) {
  // An impulse left over from before the screen opened. Unless opening clears it, the first tick
  // would take it as a start of this session.
  TimingHub.TimeQueueAdd(1, kXc10h, QString(), 0);
  screen->RunNumber = 1;
  screen->FormShow();
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::XCTiming));
  EXPECT_TRUE(screen->TimersEnabled);
  EXPECT_FALSE(screen->PracticeMode);
  EXPECT_EQ(TimingHub.TimeQueueCount(), 0);
  EXPECT_EQ(Log(), QStringList({QString(), QStringLiteral("Starting XC Timing Session, Run 1"), QString()}));
  EXPECT_EQ(screen->StartQueueGrid.Cell(0, 0), QStringLiteral("empty"));
  EXPECT_EQ(screen->FinishQueueGrid.ColCount(), 6);
  EXPECT_EQ(screen->FinishQueueGrid.Cell(2, 0), QStringLiteral(" Elapsed"));
  EXPECT_EQ(screen->ClassComboItems, QStringList({QStringLiteral(" All Classes"), QStringLiteral("J1"), QStringLiteral("J2")}));
  EXPECT_FALSE(screen->StartButtons.RemoveTop);
  EXPECT_FALSE(screen->StartButtons.Dup);
  EXPECT_EQ(screen->CanoeSlalomScoreboardChar, QLatin1Char(' '));
  screen->FormClose();
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::XCTiming));
}

TEST_F(XCTimingTest, WithoutATimerThePracticeButtonsFeedWholeSeconds) {
  // Replaces the fixture's configured timer with none. The message must be scripted before Open,
  // because FormShow shows it when it turns practice mode on.
  UseTimer(0, 0);
  DialogScript::ExpectMessagePrefix(QStringLiteral("Practice Mode\r\rBecause a timer has not been configured via the\r"));
  Open();
  ASSERT_TRUE(screen->PracticeMode);
  EXPECT_TRUE(DialogScript::ShownMessages().last().text.endsWith(
      QStringLiteral("Times are always to the whole second.\r\rNEVER USE PRACTICE TIMES AS REAL TIMES!")));
  screen->StartBibEditExit(QStringLiteral("12"));
  AdvanceTestClock(1'456);
  EXPECT_TRUE(screen->KeyDown(Qt::Key_F11));
  EXPECT_EQ(Run1(QStringLiteral("12")).Start, kXc10h + 1'000);
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Start  10:00:01.000 assigned to Bib 12")}));
}

TEST_F(XCTimingTest, ANewBibTypedAtALineWithALetterTheRaceFileCannotKeepIsNamed) {
  Open();
  DialogScript::ExpectMessage(QStringLiteral(
      "These characters cannot be kept in the race file\rand will be saved as \"?\":\r\rBib: \u0158"));
  // The escape takes exactly four hex digits, so this bib is the letter U+0158 followed by the
  // digit 9. The message names just the letter that cannot be kept.
  screen->StartBibEditExit(QStringLiteral("\u01589"));
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({QStringLiteral("\u01589")}));
  screen->FinishBibEditExit(QStringLiteral("\u01589"));  // known by now: not named again
  EXPECT_EQ(0, DialogScript::PendingCount());
}

TEST_F(XCTimingTest, BibsTypedFirstTakeTheImpulsesInTheOrderTheyWereTyped) {
  Open();
  for (const char* bib : {"12", "15", "17"}) screen->StartBibEditExit(QString::fromLatin1(bib));
  // New entries go in at the top, row 1, and column 0 counts upwards from the bottom, so number 1
  // is the next to start.
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({"17", "15", "12"}));
  EXPECT_EQ(Column(screen->StartQueueGrid, 0), QStringList({"3", "2", "1"}));
  EXPECT_EQ(screen->StartQueueGrid.Cell(2, 3), QStringLiteral("Kari Skier12"));
  EXPECT_TRUE(screen->StartButtons.InsertBottom);
  QStringList heads{screen->StartQueueGrid.Cell(0, 0)};
  for (int i = 0; i < 3; ++i) {
    screen->XcStartReceived(0, kXc10h + i * 15'000, QString());
    heads << screen->StartQueueGrid.Cell(0, 0);
  }
  EXPECT_EQ(heads, QStringList({"3 Comps", "2 Comps", "1 Comp", "empty"}));
  EXPECT_EQ(screen->StartQueueState, kXcEmpty);
  EXPECT_EQ(Run1(QStringLiteral("12")).Start, kXc10h);
  EXPECT_EQ(Run1(QStringLiteral("15")).Start, kXc10h + 15'000);
  EXPECT_EQ(Run1(QStringLiteral("17")).Start, kXc10h + 30'000);
  EXPECT_EQ(Run1(QStringLiteral("17")).Status, StatusUnderWaySingle);
  // The start list, newest first.
  EXPECT_EQ(Column(screen->StartDoneGrid, 0), QStringList({"17", "15", "12"}));
  EXPECT_EQ(screen->StartDoneGrid.Cell(1, 1), T(kXc10h + 30'000));
  EXPECT_EQ(Printed(), QStringList({"12 Kari Skier12       J1", "Assign St 10:00:00.000", "",
                                    "15 Kari Skier15       J1", "Assign St 10:00:15.000", "",
                                    "17 Kari Skier17       J1", "Assign St 10:00:30.000", ""}));
}

TEST_F(XCTimingTest, ImpulsesFirstWaitForBibsAndTheOlderGoesFirst) {
  Open();
  // No bib waits, so both times are queued and logged as received; a time taken at once by a
  // waiting bib gets no such line.
  screen->XcStartReceived(7, kXc10h, QString());
  screen->XcStartReceived(8, kXc10h + 2'000, QString());
  EXPECT_EQ(screen->StartQueueGrid.Cell(0, 0), QStringLiteral("2 Times"));
  EXPECT_EQ(screen->StartQueueGrid.Cell(1, 0), QStringLiteral("Start Time"));
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({T(kXc10h + 2'000), T(kXc10h)}));
  EXPECT_FALSE(screen->StartButtons.InsertBottom);
  EXPECT_TRUE(screen->StartButtons.False);
  screen->StartBibEditExit(QStringLiteral("12"));
  EXPECT_EQ(Run1(QStringLiteral("12")).Start, kXc10h);
  EXPECT_EQ(screen->StartQueueGrid.Cell(0, 0), QStringLiteral("1 Time"));
  EXPECT_EQ(Column(screen->StartQueueGrid, 0), QStringList({"1"}));
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Start received  10:00:00.000"), QStringLiteral("Start received  10:00:02.000"),
                                QStringLiteral("Start  10:00:00.000 assigned to Bib 12")}));
  // At the finish the same, with its own header.
  screen->XcFinishReceived(0, kXc10h + 60'000);
  // Times have no racer yet, so the grid drops a column; once the pairing leaves the queue empty
  // it is back at six.
  EXPECT_EQ(screen->FinishQueueGrid.ColCount(), 5);
  EXPECT_EQ(screen->FinishQueueGrid.Cell(0, 0), QStringLiteral("1 Time"));
  EXPECT_EQ(screen->FinishQueueGrid.Cell(1, 0), QStringLiteral("Finish Time"));
  screen->FinishBibEditExit(QStringLiteral(" 12"));  // trimmed, as at the start
  EXPECT_EQ(Run1(QStringLiteral("12")).Finish, kXc10h + 60'000);
  EXPECT_EQ(Run1(QStringLiteral("12")).Status, StatusTime);
  EXPECT_EQ(screen->FinishQueueGrid.Cell(0, 0), QStringLiteral("empty"));
  EXPECT_EQ(screen->FinishQueueGrid.ColCount(), 6);
}

TEST_F(XCTimingTest, ATimersBibIsUsedOnlyWhenNoBibWaits) {
  Open();
  screen->StartBibEditExit(QStringLiteral("15"));
  // The waiting 15 wins over the 12 sent by the timer, and 12 is neither queued nor given a run.
  // With the queue empty, the next impulse uses its own bib after trimming.
  screen->XcStartReceived(1, kXc10h, QStringLiteral("12"));
  EXPECT_EQ(Run1(QStringLiteral("15")).Start, kXc10h);
  EXPECT_TRUE(Comp(QStringLiteral("12")).Results.empty());
  EXPECT_EQ(screen->StartQueueState, kXcEmpty);
  screen->XcStartReceived(1, kXc10h + 1'000, QStringLiteral(" 12"));
  EXPECT_EQ(Run1(QStringLiteral("12")).Start, kXc10h + 1'000);
  EXPECT_EQ(screen->StartQueueState, kXcEmpty);
}

TEST_F(XCTimingTest, ABibTwiceInAQueueIsRefusedAndIgnoredBibsDoNothing) {
  Open();
  screen->StartBibEditExit(QStringLiteral("12"));
  // The comparison and the message use the trimmed bib, so 12 typed between blanks counts as the
  // 12 already waiting.
  DialogScript::ExpectMessage(QStringLiteral("12\r\rThis bib is already in the start queue!"));
  screen->StartBibEditExit(QStringLiteral(" 12 "));
  EXPECT_EQ(DialogScript::BeepCount(), 1);
  // Bibs are told apart without case.
  screen->StartBibEditExit(QStringLiteral("fa"));
  DialogScript::ExpectMessage(QStringLiteral("FA\r\rThis bib is already in the start queue!"));
  screen->StartBibEditExit(QStringLiteral("FA"));
  // Takes out the newest entry, fa. The bib 0 and the blank text that follow add nothing, which
  // leaves 12 alone.
  screen->StartRemoveTopClick();
  screen->AddBibToStartQueue(QStringLiteral("0"));
  screen->StartBibEditExit(QStringLiteral("  "));
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({"12"}));
  // The duplicate check is per queue: 12 still waits at the start and may wait at the finish too.
  screen->FinishBibEditExit(QStringLiteral("12"));
  DialogScript::ExpectMessage(QStringLiteral("12\r\rThis bib is already in the finish queue!"));
  screen->FinishBibEditExit(QStringLiteral("12"));
  // A bib nobody has is added to the race at either line.
  screen->FinishBibEditExit(QStringLiteral("99"));
  EXPECT_EQ(Column(screen->FinishQueueGrid, 1), QStringList({"99", "12"}));
  EXPECT_EQ(Race.NumComps, 6);
}

TEST_F(XCTimingTest, FinishesAreIntermediatesUntilTheExpectedNumberIsReached) {
  Expect(3);
  Open();
  Run1(QStringLiteral("12")).Start = kXc10h;
  Run1(QStringLiteral("12")).Status = StatusUnderWaySingle;
  // Passes 1 to 3 fill the intermediates, pass 4 is the finish and pass 5 overwrites it. Pass i
  // comes i minutes after the start, so the run ends with 5:00.00.
  for (int i = 1; i <= 5; ++i) {
    screen->FinishBibEditExit(QStringLiteral("12"));
    screen->XcFinishReceived(0, kXc10h + i * 60'000);
  }
  const TimeType& run = Run1(QStringLiteral("12"));
  EXPECT_EQ(run.Int1, kXc10h + 60'000);
  EXPECT_EQ(run.Int2, kXc10h + 120'000);
  EXPECT_EQ(run.Int3, kXc10h + 180'000);
  EXPECT_EQ(run.Finish, kXc10h + 300'000);
  EXPECT_EQ(run.Status, StatusTime);
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Assigning Intermediate 1 of 10:01:00.000 Bib 12"),
                                QStringLiteral("Assigning Intermediate 2 of 10:02:00.000 Bib 12"),
                                QStringLiteral("Assigning Intermediate 3 of 10:03:00.000 Bib 12"),
                                QStringLiteral("Finish 10:04:00.000 assigned to Bib 12 elapsed of   4:00.00 (1)"),
                                QStringLiteral("**** Overwriting Finish  10:04:00.000 Bib 12"),
                                QStringLiteral("Finish 10:05:00.000 assigned to Bib 12 elapsed of   5:00.00 (1)")}));
  // The finish list names the bib on each of its five rows with its result.
  EXPECT_EQ(Column(screen->FinishDoneGrid, 0), QStringList({"12", "12", "12", "12", "12"}));
  EXPECT_EQ(screen->FinishDoneGrid.Cell(1, 5), QStringLiteral("  5:00.00 (1)"));
  // The fields are board, bib, rank, milliseconds, course, flag and stage letter, here a blank,
  // hence the two spaces at the end. The intermediates send nothing, as the stop-on-intermediate
  // option is not switched on here.
  EXPECT_EQ(calls, QStringList({"SB 1 12 1 240000 0 0  ", "SB 1 12 1 300000 0 0  "}));
  EXPECT_EQ(Printed().mid(0, 2), QStringList({"12 Kari Skier12       J1", "Assign Int 10:01:00.000"}));
  EXPECT_EQ(Printed().mid(6, 4), QStringList({"12 Kari Skier12       J1", "Assign Fin 10:04:00.000",
                                           "Elapsed of   4:00.00 (1)", ""}));
}

TEST_F(XCTimingTest, TheNextIntermediateIsTheFirstFreeOneAfterTheHighestPresent) {
  // An intermediate of 0 is free, and -1 is one that was missed, which still counts as passed.
  // With 1 and 3 present the highest is 3, the race's number, so the next pass is the finish
  // although 2 is free; with 1 present and 2 missed the next is 3.
  struct Case {
    const char* name;
    int32_t own;  // the competitor's own number, 0 = the race's 3
    int32_t int1, int2, int3;
    int32_t wantInt;  // 0 = the finish
  } cases[] = {
      {"none yet", 0, 0, 0, 0, 1},
      {"1 and 3 present", 0, kXc10h + 1, 0, kXc10h + 3, 0},
      {"2 missed", 0, kXc10h + 1, -1, 0, 3},
      {"own number 1 overrides the race's", 1, kXc10h + 1, 0, 0, 0},
      {"own number 2", 2, kXc10h + 1, 0, 0, 2},
  };
  Expect(3);
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Comp(QStringLiteral("15")).NumIntermediates = c.own;
    TimeType& run = Run1(QStringLiteral("15"));
    // The same bib serves all cases, so the run is emptied first; a time left from the case before
    // would shift the next free intermediate.
    run = TimeType{};
    run.Start = kXc10h;
    run.Int1 = c.int1;
    run.Int2 = c.int2;
    run.Int3 = c.int3;
    screen->FinishBibEditExit(QStringLiteral("15"));
    screen->XcFinishReceived(0, kXc10h + 500'000);
    const TimeType& after = Run1(QStringLiteral("15"));
    if (c.wantInt == 0) {
      EXPECT_EQ(after.Finish, kXc10h + 500'000);
    } else {
      EXPECT_EQ(after.Int(c.wantInt), kXc10h + 500'000);
      EXPECT_EQ(after.Finish, 0);
    }
  }
}

// A run has ten intermediates; a larger own number (a hand-edited race file)
// must not take the finish as an eleventh that is kept nowhere.
TEST_F(XCTimingTest, AnOwnNumberAboveTenStillTakesTheFinishOnceTheTenArePresent) {
  Expect(3);
  Open();
  Comp(QStringLiteral("15")).NumIntermediates = 11;
  TimeType& run = Run1(QStringLiteral("15"));
  run.Start = kXc10h;
  // Int(k) counts from 1 and gives write access. The highest present is then 10, and a rule that
  // looked at the own number 11 alone would ask for one more.
  for (int k = 1; k <= 10; ++k) run.Int(k) = kXc10h + k * 1000;
  screen->FinishBibEditExit(QStringLiteral("15"));
  screen->XcFinishReceived(0, kXc10h + 500'000);
  EXPECT_EQ(Run1(QStringLiteral("15")).Finish, kXc10h + 500'000);
}

TEST_F(XCTimingTest, CanoeSlalomKeepsTheBibForItsIntermediatesAndSendsTheStageLetters) {
  RaceOptions.CanoeSlalomCheckBox = true;
  Expect(2);
  Open();
  ASSERT_TRUE(screen->CanoeSlalomPanelVisible);
  // With this set the intermediates go to the scoreboard as well, not just the finish.
  screen->SBStopOnIntermediateCheckBox = true;
  Run1(QStringLiteral("12")).Start = kXc10h;
  screen->FinishBibEditExit(QStringLiteral("12"));
  screen->FinishBibEditExit(QStringLiteral("15"));
  // Bib 12 stays at the bottom of the queue for all three impulses and leaves with its finish; if
  // it left after the first, 15 would take the second.
  for (int i = 1; i <= 3; ++i) screen->XcFinishReceived(0, kXc10h + i * 30'000);
  const TimeType& run = Run1(QStringLiteral("12"));
  EXPECT_EQ(run.Int1, kXc10h + 30'000);
  EXPECT_EQ(run.Int2, kXc10h + 60'000);
  EXPECT_EQ(run.Finish, kXc10h + 90'000);
  EXPECT_EQ(Column(screen->FinishQueueGrid, 1), QStringList({"15"}));
  EXPECT_EQ(calls, QStringList({"SB 1 12 1 30000 0 0 A", "SB 1 12 1 60000 0 0 B", "SB 1 12 1 90000 0 0 C"}));
  // The scoreboard line reads the letter through its hook.
  ASSERT_TRUE(Scoreboard.hooks.CanoeSlalomScoreboardChar);
  EXPECT_EQ(Scoreboard.hooks.CanoeSlalomScoreboardChar(), QLatin1Char('C'));

  // Without canoe slalom the bib leaves the queue with its intermediate.
  RaceOptions.CanoeSlalomCheckBox = false;
  // Opening again empties the queue in which 15 still waits; otherwise 15 would take the impulse
  // meant for 17.
  Open();
  Run1(QStringLiteral("17")).Start = kXc10h;
  screen->FinishBibEditExit(QStringLiteral("17"));
  screen->XcFinishReceived(0, kXc10h + 30'000);
  EXPECT_EQ(Run1(QStringLiteral("17")).Int1, kXc10h + 30'000);
  EXPECT_EQ(screen->FinishQueueState, kXcEmpty);
}

TEST_F(XCTimingTest, PenaltiesGoToTheNextToFinishAndNeverBelowZero) {
  RaceOptions.CanoeSlalomCheckBox = true;
  Open();
  screen->SBCountCheckBox = true;
  // The difference is this computer's clock less the timer's time, so here the timer runs 500 ms
  // behind the clock.
  screen->STimeDifference = 500;
  Run1(QStringLiteral("12")).Start = kXc10h;
  screen->AdjustXcPenalty(2);  // nobody waits: nothing
  screen->FinishBibEditExit(QStringLiteral("12"));
  calls.clear();
  screen->AdjustXcPenalty(-2);
  EXPECT_EQ(Run1(QStringLiteral("12")).Penalty, 0);
  // F5 adds 50 s, so taking 2 s off leaves 48'000 ms. The call before it, made at 0, was held at
  // 0.
  EXPECT_TRUE(screen->KeyDown(Qt::Key_F5));
  screen->AdjustXcPenalty(-2);
  EXPECT_EQ(Run1(QStringLiteral("12")).Penalty, 48'000);
  // The board counts up from a start moved back by the penalty and converted to this computer's
  // clock by the difference: 36'000'000 - 48'000 + 500 = 35'952'500.
  EXPECT_EQ(calls.last(), QStringLiteral("Count 1 12 %1").arg(kXc10h - 48'000 + 500));
  screen->Timer1Timer();
  EXPECT_EQ(screen->CanoeSlalomBibLabel, QStringLiteral("Bib: 12"));
  EXPECT_EQ(screen->CanoeSlalomPenaltyLabel, QStringLiteral("Penalty: 48"));
  // The elapsed column counts the penalty, in plain seconds for canoe slalom.
  AdvanceTestClock(10'000);
  screen->Timer1Timer();
  // Clock time since the start is 10'000 ms, the penalty adds 48'000 and the difference takes off
  // 500, as the start is in the timer's time: 57'500 ms.
  EXPECT_EQ(screen->FinishQueueGrid.Cell(2, 1), MsToSecondsText(10'000 + 48'000 - 500, 7, 0));
  screen->XcFinishReceived(0, kXc10h + 100'000);
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("12")), 1), 148'000);
  // This tick finds nobody waiting at the finish, so it blanks the label and stops the count.
  screen->Timer1Timer();
  EXPECT_EQ(screen->CanoeSlalomBibLabel, QStringLiteral("Bib:"));
  EXPECT_EQ(calls.last(), QStringLiteral("StopCount 1"));
}

TEST_F(XCTimingTest, DupFeedsTheLastTimeAgainAndDupPlusAddsATenthEachPress) {
  Open();
  EXPECT_FALSE(screen->StartButtons.Dup);
  screen->XcStartReceived(3, kXc10h, QString());
  EXPECT_TRUE(screen->StartButtons.DupPlus);
  ClearLog();
  // Each press adds 100 ms to the last time fed, copies included, so three presses give .100, .200
  // and .300 and the plain copy then repeats .300. With no bib waiting they all stay in the queue.
  for (int i = 0; i < 3; ++i) screen->StartDupPlusButtonClick();
  screen->StartDupButtonClick();
  EXPECT_EQ(Column(screen->StartQueueGrid, 1),
            QStringList({T(kXc10h + 300), T(kXc10h + 300), T(kXc10h + 200), T(kXc10h + 100), T(kXc10h)}));
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Duplicate start +0.1  10:00:00.100"),
                                QStringLiteral("Duplicate start +0.1  10:00:00.200"),
                                QStringLiteral("Duplicate start +0.1  10:00:00.300"),
                                QStringLiteral("Duplicate start 10:00:00.300")}));
  screen->XcFinishReceived(3, kXc10h + 60'000);
  ClearLog();
  screen->FinishDupPlusButtonClick();
  screen->FinishDupButtonClick();
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Duplicate finish 10:01:00.100"),
                                QStringLiteral("Duplicate finish 10:01:00.100")}));
  EXPECT_EQ(screen->FinishQueueGrid.Cell(0, 0), QStringLiteral("3 Times"));
}

// A racer started at 10:00 and one started 55 s before midnight: the copied
// finish is a time of the day it falls in, and the finish kept after the
// start shows as its own time of day in the log and the queue.
TEST_F(XCTimingTest, DupPlusAndAFinishJustBeforeMidnightShowTheNewDaysTime) {
  // In the second case the start is 86'345'000 and the finish 86'399'950. Adding 100 ms gives
  // 86'400'050, which wraps to 50 in the new day, hence 0.050 in the log.
  constexpr int32_t kDay = 86'400'000;
  struct Case {
    int32_t start, finish;
    const char* dupLine;
    const char* overwriteLine;
  } cases[] = {
      {kXc10h, kXc10h + 54'950, "Duplicate finish 10:00:55.050", "**** Overwriting Finish  10:00:54.950 Bib 12"},
      {kDay - 55'000, kDay - 50, "Duplicate finish        0.050", "**** Overwriting Finish  23:59:59.950 Bib 12"},
  };
  for (const Case& c : cases) {
    // Both cases use bib 12, so the race is emptied and the bib added again; a run kept from the
    // first case would bring extra overwrite lines.
    ClearRace(Race);
    int32_t slot = 0;
    AddCompetitor(QStringLiteral("12"), slot);
    Open();
    screen->XcStartReceived(0, c.start, QString());
    screen->StartBibEditExit(QStringLiteral("12"));
    screen->XcFinishReceived(0, c.finish);
    ClearLog();
    screen->FinishDupPlusButtonClick();
    EXPECT_EQ(Log(), QStringList({QString::fromLatin1(c.dupLine)})) << c.dupLine;
    EXPECT_EQ(Column(screen->FinishQueueGrid, 1), QStringList({T((c.finish + 100) % kDay), T(c.finish)})) << c.dupLine;
    // The first time goes to the racer, then the copy over it.
    screen->FinishBibEditExit(QStringLiteral("12"));
    EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("12")), 1), 54'950) << c.dupLine;
    ClearLog();
    screen->FinishBibEditExit(QStringLiteral("12"));
    ASSERT_FALSE(Log().isEmpty()) << c.dupLine;
    EXPECT_EQ(Log().first(), QString::fromLatin1(c.overwriteLine));
    // In the second case the wrapped 50 lies before the start, so a day is added to it: 86'400'050
    // - 86'345'000 = 55'050, the same as for the start at ten.
    EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("12")), 1), 55'050) << c.dupLine;
    screen->FormClose();
  }
}

// A racer waiting in the finish queue whose bib the race no longer has:
// the finish is logged as not assigned with its time. Told of the new bib,
// the queue follows it and the finish is the racer's.
TEST_F(XCTimingTest, AFinishForABibTheRaceNoLongerHasIsLoggedNotAssigned) {
  // `newBib` is put straight into the race while the old bib waits in the queue, and `told` says
  // whether BibRenamed follows. The first case keeps 12 for comparison.
  const struct {
    const char* newBib;
    bool told;
    const char* logLine;
  } cases[] = {
      {"12", false, "Finish 10:01:00.000 assigned to Bib 12"},
      {"112", true, "Finish 10:01:00.000 assigned to Bib 112"},
      {"112", false, "Finish 10:01:00.000 not assigned: bib 12 no longer exists"},
  };
  for (const auto& c : cases) {
    ClearRace(Race);
    int32_t slot = 0;
    AddCompetitor(QStringLiteral("12"), slot);
    Open();
    screen->StartBibEditExit(QStringLiteral("12"));
    screen->XcStartReceived(0, kXc10h, QString());
    screen->FinishBibEditExit(QStringLiteral("12"));
    Race.Comps[slot].Bib = QString::fromLatin1(c.newBib);
    if (c.told) screen->BibRenamed(QStringLiteral("12"), Race.Comps[slot].Bib);
    ClearLog();
    screen->XcFinishReceived(0, kXc10h + 60'000);
    bool found = false;
    for (const QString& l : Log()) found = found || l.startsWith(QString::fromLatin1(c.logLine));
    EXPECT_TRUE(found) << c.logLine << "\n" << Log().join(QLatin1Char('\n')).toStdString();
    // The || binds tighter than the conditional operator, so the whole condition picks the result:
    // 60'000 when the queue was told or the bib is unchanged, else 0.
    EXPECT_EQ(CalcResultTime(Race.Comps[slot], 1), c.told || QLatin1String(c.newBib) == QLatin1String("12") ? 60'000 : 0)
        << c.logLine;
    screen->FormClose();
  }
}

TEST_F(XCTimingTest, FalseStartRemovesTheNewestTimeOrPutsTheRacerBackAtTheStart) {
  Open();
  // Two times waiting: the newer goes, the start list stays.
  screen->StartBibEditExit(QStringLiteral("20"));
  screen->XcStartReceived(0, kXc10h - 5'000, QString());
  screen->XcStartReceived(0, kXc10h, QString());
  screen->XcStartReceived(0, kXc10h + 1'000, QString());
  screen->FalseStartButtonClick();
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({T(kXc10h)}));
  EXPECT_EQ(Column(screen->StartDoneGrid, 0), QStringList({"20"}));
  screen->StartRemoveBottomClick();
  ASSERT_EQ(screen->StartQueueState, kXcEmpty);

  // An empty queue: 12's start is undone and 12 waits for the next impulse.
  screen->StartBibEditExit(QStringLiteral("12"));
  screen->XcStartReceived(0, kXc10h + 2'000, QString());
  ClearLog();
  // With no time waiting the button undoes the last start: the time is dropped and 12 goes back
  // into the queue, where the next impulse is its new start.
  screen->FalseStartButtonClick();
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Start assignment to bib 12 undone")}));
  EXPECT_EQ(Run1(QStringLiteral("12")).Start, 0);
  EXPECT_EQ(Run1(QStringLiteral("12")).Status, StatusDNS);
  EXPECT_EQ(screen->StartQueueState, kXcBibs);
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({"12"}));
  EXPECT_EQ(Column(screen->StartDoneGrid, 0), QStringList({"20"}));
  EXPECT_FALSE(screen->CalledFromFalseStart);
  screen->XcStartReceived(0, kXc10h + 9'000, QString());
  EXPECT_EQ(Run1(QStringLiteral("12")).Start, kXc10h + 9'000);

  // Undo with 15 waiting: the undone bib goes below 15 and starts first.
  screen->StartBibEditExit(QStringLiteral("15"));
  // Bibs wait, so the undo queues the bib and not its time. It goes in at the bottom, because at
  // the top it would let 15 take the next impulse.
  screen->UndoStartButtonClick();
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({"15", "12"}));
  EXPECT_EQ(Column(screen->StartQueueGrid, 0), QStringList({"2", "1"}));
  screen->XcStartReceived(0, kXc10h + 20'000, QString());
  EXPECT_EQ(Run1(QStringLiteral("12")).Start, kXc10h + 20'000);

  // Undo into a queue of times: the time waits at the bottom for a bib.
  screen->StartRemoveTopClick();
  // The queue is empty after the removal, so this time has to wait. The undo then puts 12's
  // earlier start, 10:00:20.000, under it, and 17 takes that one first.
  screen->XcStartReceived(0, kXc10h + 30'000, QString());
  screen->UndoStartButtonClick();
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({T(kXc10h + 30'000), T(kXc10h + 20'000)}));
  screen->StartBibEditExit(QStringLiteral("17"));
  EXPECT_EQ(Run1(QStringLiteral("17")).Start, kXc10h + 20'000);
}

TEST_F(XCTimingTest, UndoAtTheFinishTakesBackTheLastPass) {
  Expect(3);
  Open();
  TimeType& run = Run1(QStringLiteral("12"));
  run.Start = kXc10h;
  for (int i = 1; i <= 2; ++i) {
    screen->FinishBibEditExit(QStringLiteral("12"));
    screen->XcFinishReceived(0, kXc10h + i * 60'000);
  }
  ClearLog();
  // On an empty queue a plain undo leaves the time waiting, not the bib, and clears the
  // intermediate of the last pass: 2, not 1.
  screen->UndoFinishButtonClick();
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Finish assignment to bib 12 undone")}));
  EXPECT_EQ(Run1(QStringLiteral("12")).Int1, kXc10h + 60'000);
  EXPECT_EQ(Run1(QStringLiteral("12")).Int2, 0);
  EXPECT_EQ(Column(screen->FinishQueueGrid, 1), QStringList({T(kXc10h + 120'000)}));
  EXPECT_EQ(Column(screen->FinishDoneGrid, 0), QStringList({"12"}));
  // False Finish with the time waiting only removes it; then it undoes
  // intermediate 1 and puts 12 back to wait.
  screen->FalseFinishButtonClick();
  EXPECT_EQ(screen->FinishQueueState, kXcEmpty);
  screen->FalseFinishButtonClick();
  EXPECT_EQ(Run1(QStringLiteral("12")).Int1, 0);
  EXPECT_EQ(Column(screen->FinishQueueGrid, 1), QStringList({"12"}));
  // Column 2 is Elapsed at the finish, so the name stands in column 3, one further than at the
  // start.
  EXPECT_EQ(screen->FinishQueueGrid.Cell(3, 1), QStringLiteral("Kari Skier12"));
  EXPECT_FALSE(screen->FinishButtons.Undo);
  screen->UndoFinishButtonClick();  // nothing listed: nothing happens
  EXPECT_EQ(Column(screen->FinishQueueGrid, 1), QStringList({"12"}));
}

TEST_F(XCTimingTest, InsertBottomPutsATypedBibNextInLine) {
  Open();
  screen->StartInsertBottomButtonClick();  // only while bibs wait
  screen->StartBibEditExit(QStringLiteral("12"));
  DialogScript::ExpectInput(QStringLiteral("Give bib that is next to start:"), QStringLiteral(" 15"));
  screen->StartInsertBottomButtonClick();
  // No value stands for a cancelled prompt, which leaves the queue as it is. The 15 from the
  // prompt before was trimmed and went in as number 1, below 12.
  DialogScript::ExpectInput(QStringLiteral("Give bib that is next to start:"), std::nullopt);
  screen->StartInsertBottomButtonClick();
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({"12", "15"}));
  EXPECT_EQ(Column(screen->StartQueueGrid, 0), QStringList({"2", "1"}));
  EXPECT_EQ(screen->StartQueueGrid.Cell(0, 0), QStringLiteral("2 Comps"));
  screen->FinishBibEditExit(QStringLiteral("17"));
  DialogScript::ExpectInput(QStringLiteral("Give bib that is next to finish:"), QStringLiteral("20"));
  screen->FinishInsertBottomButtonClick();
  EXPECT_EQ(Column(screen->FinishQueueGrid, 1), QStringList({"17", "20"}));
  EXPECT_EQ(screen->FinishQueueGrid.Cell(3, 2), QStringLiteral("Kari Skier20"));
}

TEST_F(XCTimingTest, LoadStartQueuesTheListInOrderAndSkipsTheStarted) {
  Open();
  Run1(QStringLiteral("17")).Start = kXc10h;
  screen->StartBibEditExit(QStringLiteral("20"));
  DialogScript::ExpectMessage(QStringLiteral("This will load all competitors without a start time\r"
                                             "into the Start Column in the current order from the\r"
                                             "Competitors Screen.\r\rContinue?"),
                              mrCancel);
  screen->LoadAllButtonClick();
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({"20"}));
  DialogScript::ExpectMessage(QStringLiteral("This will load all competitors without a start time\r"
                                             "into the Start Column in the current order from the\r"
                                             "Competitors Screen.\r\rContinue?"));
  // 20 has no start, so the load tries it too; the refusal is shown and the load goes on with 21.
  DialogScript::ExpectMessage(QStringLiteral("20\r\rThis bib is already in the start queue!"));
  screen->LoadAllButtonClick();
  // The list order is 12, 15, 20, 21, with 17 left out as started. New entries go on top of the
  // waiting 20, so 12 stands just above it and 21 ends up at the top.
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({"21", "15", "12", "20"}));
  // Everybody started: nothing to load.
  for (const char* bib : {"12", "15", "20", "21"}) Run1(QString::fromLatin1(bib)).Start = kXc10h;
  screen->InitXcGrids();
  DialogScript::ExpectMessagePrefix(QStringLiteral("This will load all"));
  screen->LoadAllButtonClick();
  EXPECT_EQ(screen->StartQueueState, kXcEmpty);
}

TEST_F(XCTimingTest, ASecondStartClearsTheFinishAndAFinishWithoutAStartKeepsItsStatus) {
  Open();
  TimeType& run = Run1(QStringLiteral("12"));
  run.Start = kXc10h;
  run.Finish = kXc10h + 60'000;
  run.Status = StatusTime;
  screen->StartBibEditExit(QStringLiteral("12"));
  ClearLog();
  screen->XcStartReceived(0, kXc10h + 120'000, QString());
  // The old finish belongs to the earlier start; left in place it would give 60'000 - 120'000 ms,
  // a run that ends before it begins.
  EXPECT_EQ(Run1(QStringLiteral("12")).Finish, 0);
  EXPECT_EQ(Run1(QStringLiteral("12")).Status, StatusUnderWaySingle);
  EXPECT_EQ(Log().first(), QStringLiteral("**** Overwriting Start  10:00:00.000 Bib 12"));
  EXPECT_EQ(screen->StartQueueGrid.Cell(4, 1), QString());

  screen->FinishBibEditExit(QStringLiteral("15"));
  ClearLog();
  screen->XcFinishReceived(0, kXc10h + 60'000);
  EXPECT_EQ(Run1(QStringLiteral("15")).Finish, kXc10h + 60'000);
  // Without a start there is no elapsed time, so the finish is kept but the status is not turned
  // into a time, and no result goes to the scoreboard.
  EXPECT_EQ(Run1(QStringLiteral("15")).Status, StatusNone);
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Finish 10:01:00.000 assigned to Bib 15 elapsed of ") +
                                FormatResult(Comp(QStringLiteral("15")), 1)}));
  EXPECT_TRUE(calls.isEmpty());
  // Queued again, the notes tell what the run already has.
  screen->FinishBibEditExit(QStringLiteral("15"));
  EXPECT_EQ(screen->FinishQueueGrid.Cell(5, 1), QStringLiteral("Has a Finish!"));
  Run1(QStringLiteral("15")).Int2 = kXc10h + 30'000;
  // A waiting bib cannot be queued twice, so 15 has to leave before it is queued again with new
  // notes. Adding 12 on top makes 15 the bottom entry that is removed.
  screen->FinishBibEditExit(QStringLiteral("12"));
  screen->FinishRemoveBottomClick();
  screen->FinishBibEditExit(QStringLiteral("15"));
  // The 2 is the number of the highest intermediate present, not a count: just Int2 is set.
  EXPECT_EQ(screen->FinishQueueGrid.Cell(5, 1), QStringLiteral("Has Fin + 2 Int!"));
}

TEST_F(XCTimingTest, LeadersAreFastestFirstInListOrderOnTiesAndFollowTheClassFilter) {
  const struct {
    const char* bib;
    int32_t ms;  // 0 = no time
  } runs[] = {{"12", 70'000}, {"15", 65'000}, {"17", 0}, {"20", 65'000}, {"21", 60'000}};
  for (const auto& r : runs) {
    TimeType& run = Run1(QString::fromLatin1(r.bib));
    run.Start = kXc10h;
    // 17 keeps a start without a finish, so it has no result and stays out of the leaders.
    if (r.ms == 0) continue;
    run.Finish = kXc10h + r.ms;
    run.Status = StatusTime;
  }
  Comp(QStringLiteral("20")).Results[0].Int1 = kXc10h + 30'000;
  Open();
  // 15 and 20 both have 65'000 ms and follow the order of the race list, 15 first. The second of
  // them still gets rank 2, not 3, as the next lines check.
  EXPECT_EQ(Column(screen->LeadersGrid, 0), QStringList({"21", "15", "20", "12"}));
  EXPECT_EQ(screen->LeadersGrid.Cell(1, 1), FormatResult(Comp(QStringLiteral("21")), 1) + QStringLiteral(" (1)"));
  EXPECT_EQ(screen->LeadersGrid.Cell(1, 3), FormatResult(Comp(QStringLiteral("20")), 1) + QStringLiteral(" (2)"));
  EXPECT_EQ(screen->LeadersGrid.Cell(4, 3), QStringLiteral("1 Intermediate"));
  // This scratch value receives the rank: 0 without a time, 1 for the fastest.
  EXPECT_EQ(Comp(QStringLiteral("17")).ScratchValues[1], 0);
  EXPECT_EQ(Comp(QStringLiteral("21")).ScratchValues[1], 1);
  screen->ClassComboChange(QStringLiteral("J1"));
  EXPECT_EQ(Column(screen->LeadersGrid, 0), QStringList({"15", "12"}));
  screen->ClassComboChange(QStringLiteral(" All Classes"));
  EXPECT_EQ(Column(screen->LeadersGrid, 0).size(), 4);
}

TEST_F(XCTimingTest, ClosingWithAnEntryWaitingAsksAndEmptiesTheQueuesOnYes) {
  Open();
  screen->XcStartReceived(0, kXc10h, QString());
  screen->FinishBibEditExit(QStringLiteral("12"));
  const QString ask = QStringLiteral("Data may be lost!\r\r- The start queue is not empty\r"
                                     "- The finish queue is not empty\r\r\rAre you sure you want to close?");
  DialogScript::ExpectMessage(ask, mrNo);
  EXPECT_FALSE(screen->FormCloseQuery());
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({T(kXc10h)}));
  screen->StartRemoveTopClick();
  DialogScript::ExpectMessage(QStringLiteral("Data may be lost!\r\r- The finish queue is not empty\r\r\r"
                                             "Are you sure you want to close?"),
                              mrYes);
  ASSERT_TRUE(screen->FormCloseQuery());
  screen->FormClose();
  EXPECT_EQ(screen->FinishQueueState, kXcEmpty);
  EXPECT_TRUE(screen->FinishQueueGrid.Cell(1, 1).isEmpty());
  EXPECT_FALSE(screen->TimersEnabled);
  EXPECT_TRUE(screen->FormCloseQuery());
}

TEST_F(XCTimingTest, TheTickTakesStartsAndFinishesFromTheHubAndDropsOtherChannels) {
  Open();
  screen->StartBibEditExit(QStringLiteral("12"));
  // The first argument is the channel: 1 is a start, 2 a finish and 3 neither. One tick works
  // through all three entries.
  TimingHub.TimeQueueAdd(1, kXc10h, QString(), 0);
  TimingHub.TimeQueueAdd(3, kXc10h + 1'000, QString(), 0);
  TimingHub.TimeQueueAdd(2, kXc10h + 50'000, QString(), 0);
  screen->Timer1Timer();
  EXPECT_EQ(Run1(QStringLiteral("12")).Start, kXc10h);
  EXPECT_EQ(Column(screen->FinishQueueGrid, 1), QStringList({T(kXc10h + 50'000)}));
  EXPECT_EQ(screen->StatusBarPanel2, QStringLiteral("10:00:00 am      "));
  // Set from the last impulse taken: the clock stands at 10:00:00 and the finish was at 10:00:50,
  // which gives -50'000.
  EXPECT_EQ(screen->STimeDifference, ClockTimeOfDayMs() - (kXc10h + 50'000));
  // The main window's counts go into the middle panel while the screen shows.
  EXPECT_TRUE(screen->SetCompCountsText(QStringLiteral("5 Competitors")));
  EXPECT_FALSE(screen->SetCompCountsText(QStringLiteral("5 Competitors")));
}

TEST_F(XCTimingTest, AMessageInsideTheTickDoesNotLetANestedTickTakeTheNextImpulseFirst) {
  Open();
  // Fills the 50 highest slots, from kNumCompSlots downwards, which are those for forerunners, so
  // FX cannot be added.
  for (int i = 1; i <= 50; ++i) Race.Comps[kNumCompSlots + 1 - i].Bib = QStringLiteral("F") + QString::number(i);
  // The timer's bib needs a forerunner slot there is none of.
  TimingHub.TimeQueueAdd(1, kXc10h, QStringLiteral("FX"), 0);
  TimingHub.TimeQueueAdd(1, kXc10h + 5'000, QString(), 0);
  // The callback runs a second tick while the message is up, in the middle of handling the first
  // impulse. That tick must leave the queue alone; if it took 10:00:05, the later time would be
  // logged first and stand at the bottom, next for a bib.
  DialogScript::ExpectMessage(QStringLiteral("No free forerunner slots."), mrOk, [this] { screen->Timer1Timer(); });
  screen->Timer1Timer();
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({T(kXc10h + 5'000), T(kXc10h)}));
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Start received  10:00:00.000"),
                                QStringLiteral("Start received  10:00:05.000")}));
}

TEST_F(XCTimingTest, EditingFromAListStampsTheCompetitorAndRefreshesTheList) {
  Open();
  screen->StartBibEditExit(QStringLiteral("12"));
  screen->XcStartReceived(0, kXc10h, QString());
  QList<int32_t> edited;
  int newComp = 0;
  XCTimingHooks.EditCompetitor = [&](int32_t slot) {
    edited << slot;
    // Changed inside the hook, as an edit dialog would, so the new name in the list shows that the
    // competitor is read again after the hook returns.
    Race.Comps[slot].LastName = QStringLiteral("Renamed");
    return 12;  // its New Comp button
  };
  XCTimingHooks.NewCompButtonClick = [&] { ++newComp; };
  const int64_t stamp = Comp(QStringLiteral("12")).ChangeStamp;
  screen->StartDoneGrid.Select(0, 1);
  // The second argument is the column that holds the bib: 0 in the start list, 1 in a queue.
  screen->EditXcCompetitor(screen->StartDoneGrid, 0);
  EXPECT_EQ(edited.size(), 1);
  EXPECT_EQ(newComp, 1);
  EXPECT_GT(Comp(QStringLiteral("12")).ChangeStamp, stamp);
  EXPECT_EQ(screen->StartDoneGrid.Cell(2, 1), QStringLiteral("Kari Renamed"));
  // A queue holding times has no competitor to edit.
  screen->XcStartReceived(0, kXc10h + 5'000, QString());
  screen->StartQueueGrid.Select(1, 1);
  // Column 1 of this row is now a time and must not be looked up as a bib, so the hook is not
  // called again.
  screen->EditXcCompetitor(screen->StartQueueGrid, 1);
  EXPECT_EQ(edited.size(), 1);
}

TEST_F(XCTimingTest, UndoingTheStartOfABibNoLongerInTheListPutsOnlyItsTimeBack) {
  Open();
  screen->StartBibEditExit(QStringLiteral("99"));
  screen->XcStartReceived(0, kXc10h, QString());
  int32_t slot = 0;
  ASSERT_TRUE(FindCompetitorByBib(QStringLiteral("99"), slot));
  // 99 was added last and sits in the highest used slot, so clearing it and lowering the count
  // removes it without moving anyone.
  ClearCompetitor(Race.Comps[slot]);
  --Race.NumComps;
  screen->FalseStartButtonClick();  // a bib cannot wait for an impulse
  EXPECT_EQ(screen->StartQueueState, kXcEmpty);
  EXPECT_TRUE(screen->StartQueueGrid.Cell(1, 1).isEmpty());
  screen->StartBibEditExit(QStringLiteral("12"));
  screen->XcStartReceived(0, kXc10h + 2'000, QString());
  screen->StartBibEditExit(QStringLiteral("15"));
  screen->XcStartReceived(0, kXc10h + 4'000, QString());
  Race.Comps[2].Bib.clear();  // 15 goes
  // Moves the last competitor into the freed slot, so that the used slots stay without a gap
  // before the count goes down.
  std::swap(Race.Comps[2], Race.Comps[Race.NumComps]);
  --Race.NumComps;
  screen->UndoStartButtonClick();  // its time waits again
  EXPECT_EQ(Column(screen->StartQueueGrid, 1), QStringList({T(kXc10h + 4'000)}));
  EXPECT_EQ(Column(screen->StartDoneGrid, 0), QStringList({"12"}));
}

}  // namespace
