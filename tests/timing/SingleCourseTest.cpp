/*
 * Exercises the text grid and the single-course timing screen, from opening through starts,
 * finishes and net times to the boards, the leaders list and closing. Impulses reach the screen
 * directly through its receive methods or through the TimingHub queue, which the timer tick
 * empties. A start takes the start row's bib, or the one the timer sent, onto the course, where
 * slots fill from 10 downwards; a finish goes to slot 10, the oldest starter. Race, TimingHub, the
 * hooks and the scripted dialogs are shared, so timers, hooks and expected messages must be set
 * before the call that uses them.
 */
#include "timing/SingleCourseFixture.h"

#include <QTemporaryDir>

#include "core/FalseTimeLists.h"
#include "core/RaceFile.h"
#include "core/SetDataPath.h"
#include "core/Lib.h"
#include "core/TextGrid.h"
#include "devices/TimerLines.h"
#include "support/DialogScript.h"

namespace {

// Cells are addressed by column, then row. SetCell returns true only when the text really changes,
// so a repeated write and a write outside the grid both return false, and reading outside gives an
// empty string.
TEST(TextGridTest, WritesReportChangesAndEdgesAreSafe) {
  TextGrid g(3, 2);
  EXPECT_TRUE(g.SetCell(1, 1, QStringLiteral("a")));
  EXPECT_FALSE(g.SetCell(1, 1, QStringLiteral("a")));
  EXPECT_FALSE(g.SetCell(5, 1, QStringLiteral("x")));
  EXPECT_EQ(g.Cell(5, 9), QString());
  g.SetRowCount(4);
  EXPECT_EQ(g.Cell(1, 1), QStringLiteral("a"));
  EXPECT_EQ(g.Cell(2, 3), QString());
  // Shrinking drops the cells of the rows cut off, while growing to four rows above kept the old
  // text and added empty rows.
  g.SetRowCount(1);
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.Cell(1, 1), QString());
  g.SetFixedRows(1);
  g.SetCell(0, 0, QStringLiteral("Bib"));
  // RowCount counts all rows of the grid, but the Qt model's rowCount leaves out the fixed ones:
  // one row less one fixed row is 0. The fixed row's text comes out as the column headers instead.
  EXPECT_EQ(g.rowCount(), 0);
  EXPECT_EQ(g.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bib"));
}

// Unlike the splits tests, nothing is opened here: many tests choose a timer, a hook or an
// expected dialog first, and those must be in place before the screen shows.
class SingleCourseTest : public SingleCourseFixture {};

TEST_F(SingleCourseTest, OpeningWritesTheLogClearsTheQueueAndPutsTheFirstForerunnerAtTheStart) {
  // An impulse left over from before the screen opened must not start the first forerunner, so
  // opening has to empty the queue.
  TimingHub.TimeQueueAdd(1, k10h, QString(), 0);
  screen->FormShow();
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::SingleCourse));
  EXPECT_FALSE(screen->PracticeMode);
  EXPECT_EQ(TimingHub.TimeQueueCount(), 0);
  EXPECT_EQ(Log(), QStringList({QString(), QStringLiteral("12/21/2026 10:00:00 AM Starting Timing - Single Course"),
                                QString()}));
  EXPECT_EQ(screen->StartBibKeep, QStringLiteral("FA"));
  EXPECT_EQ(screen->StartGrid.Cell(0, 1), QStringLiteral("FA"));
  EXPECT_EQ(screen->StartGrid.Cell(1, 1), QStringLiteral("Run 1"));
  EXPECT_EQ(screen->StartGrid.Cell(0, 0), QStringLiteral("Bib"));
  EXPECT_EQ(screen->StartGrid.Cell(5, 0), QString());
  // The lookup needs an int32_t to write the slot to; the temporary lives until the end of the
  // full expression, which is long enough.
  EXPECT_TRUE(FindCompetitorByBib(QStringLiteral("FA"), *std::make_unique<int32_t>()));
  EXPECT_EQ(screen->MinimumTimeLabel, QStringLiteral("Minimum Time:  none"));
}

TEST_F(SingleCourseTest, OpeningWritesXonToTheTimersThatWantIt) {
  for (int type : {1, 2, 16, 15}) {
    UseTimer(type, 3);
    // Emptied after the timer is chosen, so that the port holds only what opening the screen
    // writes.
    port.clear();
    screen->FormShow();
    EXPECT_EQ(port, type == 15 ? QByteArray() : QByteArray(1, char(17))) << type;
    // Nobody is on course, so closing must succeed; the next timer type then gets a fresh opening.
    ASSERT_TRUE(screen->FormClose());
  }
}

TEST_F(SingleCourseTest, WithoutATimerTheScreenPractisesInWholeSeconds) {
  UseTimer(0, 0);
  // The practice message appears while the screen opens, so it has to be expected before Open.
  DialogScript::ExpectMessagePrefix(QStringLiteral("Practice Mode\r\r"));
  Open();
  ASSERT_TRUE(screen->PracticeMode);
  EXPECT_TRUE(DialogScript::ShownMessages().last().text.endsWith(QStringLiteral("NEVER USE PRACTICE TIMES AS REAL TIMES!")));
  AdvanceTestClock(456);
  screen->PracticeStartButtonClick();
  AdvanceTestClock(30'000);
  screen->PracticeFinishButtonClick();
  const CompType& fa = Comp(QStringLiteral("FA"));
  ASSERT_EQ(fa.Results.size(), 1u);
  // The start was pressed at 10:00:00.456. Start drops the fraction and only SystemStart keeps it;
  // the finish at 10:00:30.456 is cut the same way, which leaves a run of exactly 30 s.
  EXPECT_EQ(fa.Results[0].Start, k10h);
  EXPECT_EQ(fa.Results[0].SystemStart, k10h + 456);
  EXPECT_EQ(fa.Results[0].Finish, k10h + 30'000);
  EXPECT_EQ(screen->StartBibKeep, QStringLiteral("FB"));
}

TEST_F(SingleCourseTest, TheAlgeTdC4000IsAnnouncedAndTakesOnlyNetTimes) {
  UseTimer(12, 3);
  // The announcement comes up during FormShow, and the whole text is compared, line breaks
  // included.
  DialogScript::ExpectMessage(QStringLiteral("ALGE TdC4000\r\rThis simply expects elapsed times from the TdC 4000\r"
                                             "Nothing needs to be done except watch the screen and\r"
                                             "results should appear in the Finished Window."));
  screen->FormShow();
  EXPECT_TRUE(screen->NetTimesPanelVisible);
  EXPECT_EQ(screen->TimerLabel, QStringLiteral("ALGE TdC4000/8000"));
}

TEST_F(SingleCourseTest, AStartAndAFinishMakeARunAndLogIt) {
  Open();
  StartAt(QStringLiteral("1"), k10h);
  // The first starter takes slot 10, which the grid shows in row 11 because row 0 holds the
  // headers.
  EXPECT_EQ(Slot(10), QStringLiteral("1"));
  EXPECT_EQ(screen->OnCourseGrid.Cell(1, 11), QStringLiteral("Run 1"));
  // After a bib that is no forerunner the start row returns to FA, as the bib list is not being
  // followed here.
  EXPECT_EQ(screen->StartBibKeep, QStringLiteral("FA"));
  EXPECT_EQ(calls, QStringList({QStringLiteral("Count 1 1 36000000")}));
  calls.clear();
  screen->FinishReceived(-1, k10h + 65'432);
  const CompType& c = Comp(QStringLiteral("1"));
  ASSERT_EQ(c.Results.size(), 1u);
  EXPECT_EQ(c.Results[0].Status, StatusTime);
  // The finish is kept to the millisecond, but the result is cut, not rounded, to hundredths:
  // 65'432 becomes 65'430.
  EXPECT_EQ(CalcResultTime(c, 1), 65'430);
  EXPECT_EQ(Slot(10), QString());
  EXPECT_EQ(screen->FinishedGrid.Cell(0, 1), QStringLiteral("1"));
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Start 10:00:00.000 bib 1    run 1"),
                                QStringLiteral("Finish 10:01:05.432 bib 1    run 1"),
                                QStringLiteral("Elapsed bib 1 run 1      1:05.43")}));
  ASSERT_GE(calls.size(), 2);
  // The board gets the cut result first, and the call that stops the running clock comes last, now
  // that the course is empty.
  EXPECT_EQ(calls[0], QStringLiteral("SB 1 1 1 65430 0 0"));
  EXPECT_EQ(calls.last(), QStringLiteral("StopCount 1"));
  EXPECT_EQ(port.toStdString(), std::string("DTP1   Ann Racer1          \r"
                             "DTP     Run 1  1:05.43 (1)\r"
                             "DTP\r"));
}

// The run is the timer's own net time: taken from its stamps where both the
// start and the finish have one, cut to milliseconds, then to hundredths.
TEST_F(SingleCourseTest, ARunIsTakenAtTheTimersPrecisionWhereBothStampsAreThere) {
  struct Case {
    int64_t startMicro, finishMicro;  // 0: a line with milliseconds only
    int32_t finish;                   // stored
    int32_t result;
  };
  // 10:43:50.7466 to 10:44:49.0263: the timer says 58.27.
  const int32_t start = 38'630'746, timerFinish = 38'689'026;
  // With both stamps the difference is 58'279'700 microseconds, cut to 58'279 ms and then to
  // 58'270. The finish is stored as start plus 58'279, so it is 38'689'025, one millisecond before
  // the timer's own. If either stamp is missing, the plain milliseconds give 38'689'026 -
  // 38'630'746 = 58'280.
  const Case cases[] = {
      {38'630'746'600LL, 38'689'026'300LL, 38'689'025, 58'270},
      {0, 38'689'026'300LL, timerFinish, 58'280},  // no stamp at the start: as before
      {38'630'746'600LL, 0, timerFinish, 58'280},
      {0, 0, timerFinish, 58'280},
  };
  Open();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    // A new bib for each case keeps every competitor at a single run, which the checks on Results
    // rely on.
    const QString bib = QString::number(++n);
    screen->StartGrid.SetCell(0, 1, bib);
    screen->StartGridExit();
    screen->StartReceived(-1, start, start, c.startMicro);
    screen->FinishReceived(-1, timerFinish, c.finishMicro);
    const CompType& comp = Comp(bib);
    ASSERT_EQ(comp.Results.size(), 1u);
    EXPECT_EQ(comp.Results[0].Start, start);
    EXPECT_EQ(comp.Results[0].Finish, c.finish);
    EXPECT_EQ(CalcResultTime(comp, 1), c.result);
  }
  // The time of day in the log is the timer's.
  EXPECT_EQ(Log()[1], QStringLiteral("Finish 10:44:49.026 bib 1    run 1"));
  EXPECT_EQ(Log()[2], QStringLiteral("Elapsed bib 1 run 1        58.27"));
  // A start edited after it was taken has no stamp any more.
  StartAt(QStringLiteral("FA"), start);
  Comp(QStringLiteral("FA")).Results[0].Start = start + 1;
  screen->FinishReceived(-1, timerFinish, 38'689'026'300LL);
  EXPECT_EQ(Comp(QStringLiteral("FA")).Results[0].Finish, timerFinish);
  // Across midnight (23:59:59.9999 to 00:00:01.0005) the finish is stored
  // after its start, so that the run keeps its length.
  screen->StartGrid.SetCell(0, 1, QStringLiteral("FB"));
  screen->StartGridExit();
  screen->StartReceived(-1, 86'399'999, 86'399'999, 86'399'999'900LL);
  // From 86'399'999'900 to 1'000'500 on the next day is 1'000'600 microseconds, cut to 1'000 ms.
  // Added to the start this gives 86'400'999, a value beyond one day.
  screen->FinishReceived(-1, 1'000, 1'000'500LL);
  EXPECT_EQ(Comp(QStringLiteral("FB")).Results[0].Finish, 86'399'999 + 1'000);
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("FB")), 1), 1'000);
}

// A TAG line carries microseconds: its runs are taken at that precision too.
TEST_F(SingleCourseTest, ANewBibTypedWithALetterTheRaceFileCannotKeepIsNamedOnce) {
  Open();
  DialogScript::ExpectMessage(QStringLiteral(
      "These characters cannot be kept in the race file\rand will be saved as \"?\":\r\rBib: \u0141"));
  screen->StartGrid.SetCell(0, 1, QStringLiteral("\u01417"));
  screen->StartGridExit();
  // Nothing pending means that the message has been shown. Only one is expected, so typing the
  // same bib again below must not bring it up a second time.
  EXPECT_EQ(0, DialogScript::PendingCount());
  // The racer is at the start all the same, and typed again it is known.
  EXPECT_EQ(QStringLiteral("\u01417"), screen->StartBibKeep);
  screen->StartGrid.SetCell(0, 1, QStringLiteral("\u01417"));
  screen->StartGridExit();
  StartAt(QStringLiteral("2"), 36'000'000);
  EXPECT_EQ(1u, Comp(QStringLiteral("2")).Results.size());
}

TEST_F(SingleCourseTest, ATAGTimersMicrosecondsReachTheRun) {
  UseTimer(1, 3);
  Open();
  screen->StartGrid.SetCell(0, 1, QStringLiteral("1"));
  screen->StartGridExit();
  // Builds a timer line by column: the record type at 1, the input at 13 and the time at 16. Input
  // 1 is a start and input 2 a finish.
  const auto tag = [](const char* input, const char* time) {
    return TimerLine(31).Put(1, "T ").Put(13, input).Put(16, time).Bytes();
  };
  TimingHub.ReceiveTimerData(tag(" 1", "10:00:00.000999"));
  TimingHub.ReceiveTimerData(tag(" 2", "10:01:00.000000"));
  // Receiving the lines only queues the impulses; this one tick takes the start and then the
  // finish.
  screen->SingleCourseTimerTimer();
  // Cut to milliseconds before subtracting, the start would read 10:00:00.000 and the run 60'000.
  // Subtracting first gives 59'999 ms, hence 59'990.
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("1")), 1), 59'990);  // 59.999001, not 60.000
}

// A CP 540 names its starter with the bib padded by zeros: "0011" starts
// competitor 11 as "  11" does, and nobody is added to the race.
TEST_F(SingleCourseTest, ACP540BibWithLeadingZerosStartsThatCompetitor) {
  UseTimer(24, 3);
  int32_t slot = 0;
  // Competitor 11 joins the fixture's three, so NumComps stays at 4 in both cases only if "0011"
  // is recognised as the same bib.
  AddCompetitor(QStringLiteral("11"), slot);
  Open();
  const struct {
    const char* bib;
    const char* time;
    int32_t ms;
  } cases[] = {{"  11", "10:00:00.000", k10h}, {"0011", "10:01:00.000", k10h + 60'000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bib);
    // Bib 2 stands in the start row to show that the bib in the timer's line wins over it.
    screen->StartGrid.SetCell(0, 1, QStringLiteral("2"));
    screen->StartGridExit();
    TimingHub.ReceiveTimerData(TimerLine(31).Put(1, "TN").Put(4, c.bib).Put(14, " 1").Put(17, c.time).Bytes());
    screen->SingleCourseTimerTimer();
    EXPECT_EQ(Race.NumComps, 4);
    // Must stop the test here if there is no run, since back() on an empty vector is undefined.
    ASSERT_FALSE(Comp(QStringLiteral("11")).Results.empty());
    EXPECT_EQ(Comp(QStringLiteral("11")).Results.back().Start, c.ms);
    EXPECT_TRUE(Comp(QStringLiteral("2")).Results.empty()) << "the start row's racer waits";
    // Takes competitor 11 off the course again before the next case starts it.
    screen->FinishReceived(-1, c.ms + 30'000);
  }
}

// With the competitor list full a timer's bib the race does not have
// cannot start: the start is logged as not assigned and whoever stands in
// the start row keeps waiting. A bib of the race still starts.
TEST_F(SingleCourseTest, ATimerBibTheFullListCannotTakeStartsNobody) {
  UseTimer(24, 3);
  // Fills the list with bibs from 1004 up to 6000, so neither 3 nor 77 is used twice. NumComps is
  // raised only after the loop because the loop starts from it.
  for (int32_t s = Race.NumComps + 1; s <= kMaxCompetitors; ++s) Race.Comps[s].Bib = QString::number(1000 + s);
  Race.NumComps = kMaxCompetitors;
  Open();
  const struct {
    const char* bib;
    const char* time;
    const char* logLine;
  } cases[] = {
      {"   3", "10:00:00.000", "Start 10:00:00.000 bib 3    run 1"},
      {"  77", "10:01:00.000", "Start 10:01:00.000 not assigned: bib 77 cannot be added, the competitor list is full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bib);
    screen->StartGrid.SetCell(0, 1, QStringLiteral("2"));
    screen->StartGridExit();
    ClearLog();
    // Only bib 77 has to be added and so meets the full list; bib 3 is already in the race and
    // must start without a message.
    if (QByteArray(c.bib).trimmed() == "77")
      DialogScript::ExpectMessage(QStringLiteral("Maximum number of competitors exceeded (5000)"));
    TimingHub.ReceiveTimerData(TimerLine(31).Put(1, "TN").Put(4, c.bib).Put(14, " 1").Put(17, c.time).Bytes());
    screen->SingleCourseTimerTimer();
    EXPECT_TRUE(Log().contains(QString::fromLatin1(c.logLine))) << Log().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Comp(QStringLiteral("2")).Results.empty()) << "the start row's racer waits";
  }
  EXPECT_EQ(screen->StartBibKeep, QStringLiteral("2")) << "the refused bib does not stand in the start row";
  EXPECT_EQ(Comp(QStringLiteral("3")).Results.size(), 1u);
  EXPECT_EQ(Race.NumComps, kMaxCompetitors);
}

// While the failure message of a Save As (or of a copy to a folder) into a
// missing folder is open, its event loop keeps the screen's tick running:
// what the tick takes meanwhile stays in the race and in the next autosave.
TEST_F(SingleCourseTest, TimesTakenWhileAFailedSaveAsIsReportedStayInTheRace) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Both this folder and the file name label are global, so the end of the test clears them again.
  CurrentDataFolder = dir.path() + QLatin1Char('/');
  const QString file = dir.path() + QStringLiteral("/race.xml");
  struct Case {
    bool copyOnly;
    bool keepRegistration;
    int32_t channel;  // what the tick takes while the message is open
  };
  // Every pairing of copy with keep occurs once; channel 2 makes the tick take a finish, channel 1
  // a start.
  const Case cases[] = {{false, false, 2}, {false, true, 1}, {true, false, 2}, {true, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("copy %1 keep %2 channel %3").arg(c.copyOnly).arg(c.keepRegistration).arg(c.channel).toStdString());
    // The round before ended by loading the race back from the file, so each round builds its
    // race, file, queue and screen anew.
    ClearRace(Race);
    for (const char* bib : {"1", "2"}) {
      int32_t slot = 0;
      AddCompetitor(QString::fromLatin1(bib), slot);
    }
    Race.RTRaceID = 4242;
    ASSERT_TRUE(SaveRace(QString(), file));
    TimingHub.TimeQueueClear();
    screen = std::make_unique<TSingleCourse>();
    // The assignment above destroyed the previous screen, so the fixture's pointer has to follow
    // the new one.
    active = screen.get();
    Open();
    StartAt(QStringLiteral("1"), k10h);
    screen->StartGrid.SetCell(0, 1, QStringLiteral("2"));
    screen->StartGridExit();
    // Queued but not yet taken: no tick runs until the failure message is open.
    TimingHub.AddTimeImpulse(c.channel, c.channel, c.channel, k10h + 50'000, QString(), 0);
    QString shown;
    // The callback runs while the message is showing and plays the part of the tick that its event
    // loop would let through. The text is read there too, for the check on the recovery file.
    DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to save race.\r\r"), mrOk, [&] {
      screen->SingleCourseTimerTimer();
      shown = DialogScript::ShownMessages().last().text;
    });
    // The folder "gone" does not exist, so the save fails whichever options are set.
    EXPECT_FALSE(SaveRaceAs(dir.path() + QStringLiteral("/gone/copy.xml"), c.keepRegistration, c.copyOnly));
    EXPECT_FALSE(shown.contains(QStringLiteral("Recovery file"))) << "no temporary file was made";
    EXPECT_EQ(Race.RTRaceID, 4242) << "the registration is put back";
    EXPECT_EQ(RaceOptions.FileNameLabel, file);
    // The hold on saving must be released after the failure, or the autosave below could not write
    // what the tick took.
    EXPECT_FALSE(SaveHold);
    if (c.channel == 2) {
      EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Finish, k10h + 50'000);
      EXPECT_EQ(screen->FinishedGrid.Cell(0, 1), QStringLiteral("1"));
    } else {
      ASSERT_EQ(Comp(QStringLiteral("2")).Results.size(), 1u);
      EXPECT_EQ(Comp(QStringLiteral("2")).Results[0].Start, k10h + 50'000);
      // Both finishes that follow are assigned, in the order of the starts.
      screen->FinishReceived(-1, k10h + 60'000);
      screen->FinishReceived(-1, k10h + 90'000);
      // Bib 1 started at 0 s and bib 2 at 50 s; the finishes at 60 s and 90 s therefore give 60.00
      // and 40.00.
      EXPECT_EQ(Log().last(), QStringLiteral("Elapsed bib 2 run 1        40.00"));
      EXPECT_EQ(Slot(10), QString());
    }
    // The next autosave writes what was taken.
    ASSERT_TRUE(SaveRace(QString(), QString()));
    ClearRace(Race);
    ASSERT_TRUE(OpenRace(file, 1));
    if (c.channel == 2) {
      EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("1")), 1), 50'000);
    } else {
      EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("1")), 1), 60'000);
      EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("2")), 1), 40'000);
    }
    screen->OnCourseGrid.ClearRows(0);
  }
  CurrentDataFolder.clear();
  RaceOptions.FileNameLabel.clear();
}

TEST_F(SingleCourseTest, RefusedImpulsesAreLoggedAndChangeNothing) {
  Open();
  screen->FinishReceived(-1, k10h + 5'000);
  EXPECT_EQ(Log().last(), QStringLiteral("Finish at 10:00:05.000 not assigned, nobody on course"));
  // A bare number is seconds, and an empty text sets no limit.
  screen->SetMinMaxTimes(QStringLiteral("30"), QString());
  EXPECT_EQ(screen->MinimumTimeLabel, QStringLiteral("Minimum Time     :30.00"));
  screen->SetMinMaxTimes(QStringLiteral("30"), QStringLiteral("60:00"));
  EXPECT_EQ(screen->MaximumTimeLabel, QStringLiteral("Maximum Time   1:00:00.00")) << "the hour stays";
  StartAt(QStringLiteral("2"), k10h);
  // 29'999 ms is below the minimum of 30'000, so the finish is dropped and bib 2 stays on course.
  // A run of exactly 30'000 is accepted.
  screen->FinishReceived(-1, k10h + 29'999);
  EXPECT_EQ(Log().last(), QStringLiteral("Finish 10:00:29.999 ignored, elapsed (29.99) less than minimum of 30.00"));
  EXPECT_EQ(Slot(10), QStringLiteral("2"));
  screen->FinishReceived(-1, k10h + 30'000);
  EXPECT_EQ(Slot(10), QString());
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("2")), 1), 30'000);
}

TEST_F(SingleCourseTest, TenOnCourseRefuseTheEleventhStart) {
  Open();
  // Ten forerunners, FA to FJ, start a second apart and fill the slots from 10 down to 1.
  for (int i = 0; i < 10; ++i) StartAt(QStringLiteral("F") + QChar('A' + i), k10h + i * 1000);
  EXPECT_EQ(Slot(10), QStringLiteral("FA"));
  EXPECT_EQ(Slot(1), QStringLiteral("FJ"));
  // 0 stands for no free slot, as the slots count from 1.
  EXPECT_EQ(screen->FirstFreeOnCourseRow(), 0);
  StartAt(QStringLiteral("1"), k10h + 20'000);
  EXPECT_EQ(Log().last(), QStringLiteral("Start 10:00:20.000 not assigned, too many on course"));
  EXPECT_TRUE(Comp(QStringLiteral("1")).Results.empty());
  // The refused starter is not lost: it stays in the start row and can start once a slot is free.
  EXPECT_EQ(screen->StartBibKeep, QStringLiteral("1"));
  // The oldest starter finishes first; the others move one slot on.
  screen->FinishReceived(-1, k10h + 60'000);
  EXPECT_EQ(Slot(10), QStringLiteral("FB"));
  EXPECT_EQ(Slot(1), QString());
  EXPECT_TRUE(screen->BibOnCourse(QStringLiteral("FJ")));
  EXPECT_FALSE(screen->BibOnCourse(QStringLiteral("FA")));
}

TEST_F(SingleCourseTest, ADeletedRacerInTheLastSlotRefusesFinishesUntilMarkedDnf) {
  Open();
  StartAt(QStringLiteral("3"), k10h);
  // The racer still stands in slot 10 but has lost its run, so there is nothing to write the
  // finish to. Renaming the bib further down gives the second kind of refusal, where the
  // competitor itself cannot be found.
  Race.Comps[3].Results.clear();
  screen->FinishReceived(-1, k10h + 1000);
  EXPECT_EQ(Log().last(), QStringLiteral("Finish 10:00:01.000 not assigned: bib 3 has no current run"));
  Race.Comps[3].Bib = QStringLiteral("33");
  screen->SingleCourseTimerTimer();
  EXPECT_EQ(Race.NumComps, 3) << "the redraw does not bring the deleted bib back";
  screen->FinishReceived(-1, k10h + 2000);
  EXPECT_EQ(Log().last(), QStringLiteral("Finish 10:00:02.000 not assigned: bib 3 no longer exists"));
  EXPECT_EQ(Slot(10), QStringLiteral("3"));
  EXPECT_EQ(screen->OnCourseGrid.Cell(4, 11), QString());
  // A refused finish leaves the slot taken, so marking the bib DNF is what clears it, even though
  // no competitor of that bib exists any more.
  screen->DnfCompetitor(QStringLiteral("3"));
  EXPECT_EQ(Log().last(), QStringLiteral("DNF bib 3"));
  EXPECT_EQ(Slot(10), QString());
}

TEST_F(SingleCourseTest, ADisqualifiedRacerKeepsItsStatusButGetsItsFinish) {
  Open();
  StartAt(QStringLiteral("1"), k10h);
  // The status is set while the racer is still on course. The finish must be stored without
  // turning it back into a timed run.
  Comp(QStringLiteral("1")).Results[0].Status = StatusDSQ;
  screen->FinishReceived(-1, k10h + 40'000);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Status, StatusDSQ);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Finish, k10h + 40'000);
  EXPECT_EQ(screen->FinishedGrid.Cell(0, 1), QStringLiteral("1"));
}

TEST_F(SingleCourseTest, NetTimesGoToTheChosenRunAndADnfMarksOnlyThatRun) {
  UseTimer(12, 3);
  DialogScript::ExpectMessagePrefix(QStringLiteral("ALGE TdC4000"));
  Open();
  // The choice counts from 0, so 1 means run 2.
  screen->RunRadio = 1;
  screen->ElapsedTimeReceived(7, 83'456);
  const CompType& seven = Comp(QStringLiteral("7"));
  // Bib 7 was not in the race and is added by its net time. Run 1 is created empty with
  // StatusNone, so that the time can stand as run 2.
  ASSERT_EQ(seven.Results.size(), 2u);
  EXPECT_EQ(seven.Results[0].Status, StatusNone);
  EXPECT_EQ(RunTime(seven.Results[1]), 83'450);
  EXPECT_EQ(Log().last(), QStringLiteral("Elapsed 1:23.450 bib 7    run 2"));
  EXPECT_EQ(screen->FinishedGrid.Cell(0, 1), QStringLiteral("7"));

  screen->RunRadio = 0;
  // A net time of -1 is a DNF. It marks only the chosen run 1 and moves the bib from the finished
  // list to the trash list, while run 2 keeps its time.
  screen->ElapsedTimeReceived(7, -1);
  EXPECT_EQ(seven.Results[0].Status, StatusDNF);
  EXPECT_EQ(seven.Results[1].Status, StatusTime);
  EXPECT_EQ(Log().last(), QStringLiteral("DNF bib 7    run 1"));
  EXPECT_EQ(screen->TrashGrid.Cell(0, 1), QStringLiteral("7"));
  EXPECT_EQ(screen->TrashGrid.Cell(1, 1), QStringLiteral("Run 1"));
  EXPECT_EQ(screen->FinishedGrid.Cell(0, 1), QString());
  // A net time of more than ten minutes keeps its first digit in the log.
  screen->ElapsedTimeReceived(8, 754'560);
  EXPECT_EQ(Log().last(), QStringLiteral("Elapsed 12:34.560 bib 8    run 1"));
}

TEST_F(SingleCourseTest, TheTickTakesEveryImpulseOfTheQueueByChannel) {
  Open();
  TimingHub.AddTimeImpulse(1, 1, 1, k10h, QStringLiteral("2"), 0);
  // An impulse on channel 9 is neither start nor finish: it leaves the queue with the others and
  // changes no run.
  TimingHub.AddTimeImpulse(9, 0, 9, k10h + 100, QString(), 0);
  TimingHub.AddTimeImpulse(2, 2, 2, k10h + 50'000, QString(), 0);
  TimingHub.AddTimeImpulse(1, 1, 1, k10h + 60'000, QStringLiteral("0"), 0);
  screen->SingleCourseTimerTimer();
  EXPECT_EQ(TimingHub.TimeQueueCount(), 0);
  // The impulses are taken in the order they were queued, so bib 2 is on course before the finish
  // arrives.
  EXPECT_EQ(CalcResultTime(Comp(QStringLiteral("2")), 1), 50'000);
  // A bib "0" from the timer leaves the racer at the start as it was.
  EXPECT_EQ(Slot(10), QStringLiteral("FA"));
  EXPECT_EQ(screen->StatusBarPanel2, QStringLiteral("10:00:00 am      "));
  EXPECT_EQ(screen->FinishedGrid.Cell(0, 1), QStringLiteral("2"));
  EXPECT_EQ(screen->FinishedGrid.Cell(6, 1), QStringLiteral("    50.00 (1)"));
  // The tick must clear its busy mark when it is done.
  EXPECT_FALSE(screen->BusyWorking);
}

TEST_F(SingleCourseTest, OnCourseRowsShowTheRunningTimeAndTheMaximumTimeMarksDnf) {
  Open();
  StartAt(QStringLiteral("1"), k10h);
  AdvanceTestClock(65'000);
  screen->RefreshOnCourseRows();
  EXPECT_EQ(screen->OnCourseGrid.Cell(6, 11), QStringLiteral("    1:05"));
  // Bib 1 has been on course for 65 s, over the new limit of 60'000 ms. Redrawing the rows is what
  // applies the limit, so the next refresh marks the DNF and clears the slot.
  screen->SetMinMaxTimes(QString(), QStringLiteral("1:00"));
  EXPECT_EQ(screen->MaximumTime, 60'000);
  screen->RefreshOnCourseRows();
  EXPECT_EQ(Slot(10), QString());
  EXPECT_EQ(screen->TrashGrid.Cell(0, 1), QStringLiteral("1"));
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Status, StatusDNF);
  EXPECT_EQ(Log().last(), QStringLiteral("DNF bib 1 run 1"));
}

TEST_F(SingleCourseTest, TheDetailRowShowsTheIntermediatesOfTheRacerAbove) {
  Open();
  StartAt(QStringLiteral("1"), k10h);
  TimeType& run = Comp(QStringLiteral("1")).Results[0];
  run.Int1 = k10h + 20'000;
  // -1 marks an intermediate as missed, which the row spells out; one that is still 0 gets no
  // cell.
  run.Int2 = -1;
  screen->RefreshOnCourseRows();
  EXPECT_EQ(screen->OnCourseGrid.Cell(0, 12), QStringLiteral("1"));
  EXPECT_EQ(screen->OnCourseGrid.Cell(2, 12), QStringLiteral("Int1=20.000(1)   "));
  EXPECT_EQ(screen->OnCourseGrid.Cell(3, 12), QStringLiteral("2=missed  "));
  EXPECT_EQ(screen->OnCourseGrid.Cell(4, 12), QString());
  screen->FinishReceived(-1, k10h + 60'000);
  screen->RefreshOnCourseRows();
  EXPECT_EQ(screen->OnCourseGrid.Cell(0, 12), QString());
  EXPECT_EQ(screen->OnCourseGrid.Cell(2, 12), QString());
}

TEST_F(SingleCourseTest, ClosingIsRefusedWithARacerOnCourseAndRemovesTheForerunners) {
  Open();
  StartAt(QStringLiteral("FA"), k10h);
  DialogScript::ExpectMessage(QStringLiteral("There are still competitors on course\r\r"
                                             "You cannot exit the timing screen until the course is cleared"));
  EXPECT_FALSE(screen->FormClose());
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::SingleCourse));
  screen->FinishReceived(-1, k10h + 10'000);
  EXPECT_TRUE(screen->FormClose());
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::SingleCourse));
  for (int32_t s = kFirstForerunnerSlot; s <= kNumCompSlots; ++s) EXPECT_TRUE(Race.Comps[s].Bib.isEmpty()) << s;
  // The forerunners have slots of their own and are not counted, so the three competitors remain.
  EXPECT_EQ(Race.NumComps, 3);
}

// A forerunner moves to the next letter, from FZ back to FA, whether or not bibs are assigned
// automatically, and lower case comes back as upper. Other bibs give FA without automatic
// assignment; with it they follow the list, from the last bib back to the first, and a bib not in
// the list gives an empty text.
TEST_F(SingleCourseTest, NextStartBibFollowsForerunnerLettersOrTheList) {
  struct Case {
    const char* bib;
    bool autoAssign;
    const char* next;
  } cases[] = {{"FA", false, "FB"}, {"FY", false, "FZ"}, {"FZ", true, "FA"}, {"2", false, "FA"},
               {"1", true, "2"},    {"3", true, "1"},    {"99", true, ""},   {"fa", false, "FB"},
               {"fz", true, "FA"},  {"Fy", true, "FZ"}};
  for (const Case& c : cases) {
    SettingsControls.AutoAssignTimingBib = c.autoAssign;
    EXPECT_EQ(screen->NextStartBib(QString::fromLatin1(c.bib)), QString::fromLatin1(c.next)) << c.bib;
  }
}

// A forerunner typed in lower case is a forerunner all the same: the start
// row moves on, and the first finish belongs to its one run.
TEST_F(SingleCourseTest, AForerunnerTypedInLowerCaseIsStartedOnce) {
  Open();
  StartAt(QStringLiteral("fa"), k10h);
  EXPECT_EQ(screen->StartBibKeep, QStringLiteral("FB"));
  // The start row has moved on to FB, so the second start belongs to FB and not once more to fa.
  screen->StartReceived(-1, k10h + 10'000, k10h + 10'000);
  screen->FinishReceived(-1, k10h + 40'000);
  const CompType& fa = Comp(QStringLiteral("fa"));
  ASSERT_EQ(fa.Results.size(), 1u);
  EXPECT_EQ(CalcResultTime(fa, 1), 40'000);
  EXPECT_EQ(Comp(QStringLiteral("FB")).Results.size(), 1u);
  EXPECT_EQ(Log(), QStringList({QStringLiteral("Start 10:00:00.000 bib fa   run 1"),
                                QStringLiteral("Start 10:00:10.000 bib FB   run 1"),
                                QStringLiteral("Finish 10:00:40.000 bib fa   run 1"),
                                QStringLiteral("Elapsed bib fa run 1        40.00")}));
}

TEST_F(SingleCourseTest, TheStartRowTakesATypedBibOrPutsThePreviousOneBack) {
  Open();
  screen->StartGrid.SetCell(0, 1, QStringLiteral("44"));
  screen->StartGridExit();
  EXPECT_EQ(screen->StartBibKeep, QStringLiteral("44"));
  // Leaving the start row with an unknown bib adds it to the race, which makes four. Leaving it
  // empty adds nothing and restores the last bib.
  EXPECT_EQ(Race.NumComps, 4);
  screen->StartGrid.SetCell(0, 1, QString());
  screen->StartGridExit();
  EXPECT_EQ(screen->StartGrid.Cell(0, 1), QStringLiteral("44"));
}

TEST_F(SingleCourseTest, MinimumAndMaximumTextsReadAsTheDialogTakesThem) {
  struct Case {
    // Minutes and seconds are split at the colon, so "2:05" is 2 * 60 + 5 = 125 s; blanks around
    // the text are ignored and a text that is no number gives 0, which sets no limit.
    const char* text;
    int32_t ms;
  } cases[] = {{"1:30", 90'000}, {"90", 90'000}, {"0", 0}, {"", 0}, {" 2:05 ", 125'000}, {"abc", 0}};
  for (const Case& c : cases) EXPECT_EQ(TSingleCourse::MinMaxTextToMs(QString::fromLatin1(c.text)), c.ms) << c.text;
}

TEST_F(SingleCourseTest, TwoBoardsGetTheRunAndTheFinalResult) {
  SingleCourseHooks.NumberOfBoards = [] { return 2; };
  Open();
  // An earlier run of 45 s makes the coming start run 2, so the competitor has a final result as
  // well as a run to send.
  Race.Comps[1].Results = {RaceFixtureRun(45'000)};
  StartAt(QStringLiteral("1"), k10h);
  calls.clear();
  screen->FinishReceived(-1, k10h + 50'000);
  ASSERT_GE(calls.size(), 2);
  EXPECT_EQ(calls[0], QStringLiteral("SB 1 1 1 50000 0 0"));
  EXPECT_TRUE(calls[1].startsWith(QStringLiteral("SB 2 1 1 "))) << calls[1].toStdString();
}

TEST_F(SingleCourseTest, TheRunningClockIncludesTheFirstRunWhenAsked) {
  TimingHub.TimingData.SBWC = true;
  Open();
  Race.Comps[1].Results = {RaceFixtureRun(45'000)};
  StartAt(QStringLiteral("1"), k10h + 100'000);
  // The clock's start is moved back by the first run, to 36'100'000 - 45'000 = 36'055'000, so at
  // the moment of the second start it already reads 45 s.
  EXPECT_EQ(calls.last(), QStringLiteral("Count 1 1 %1").arg(k10h + 100'000 - 45'000));
}

TEST_F(SingleCourseTest, LeadersToDakSendsPagesOfFiveLines) {
  Open();
  for (int i = 1; i <= 7; ++i) {
    int32_t slot = 0;
    AddCompetitor(QString::number(10 + i), slot);
    // Bibs 11 to 17 get 59 s down to 53 s, so the last one added leads the list.
    Race.Comps[slot].Results = {RaceFixtureRun(60'000 - i * 1000)};
  }
  screen->LeadersToDakButtonClick();
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages[0].size(), 200);
  EXPECT_EQ(pages[1].size(), 200);
  // Each line is 40 characters wide: the bib and name take 30, the time 7, the rank 1 and two
  // blanks. Five lines make a page of 200.
  EXPECT_TRUE(pages[0].startsWith(QStringLiteral("17") + Spaces(28) + QStringLiteral("  53.001  16  "))) << "[" << pages[0].toStdString() << "]";
  EXPECT_TRUE(pages[1].startsWith(QStringLiteral("12")));
  // The second page has only bibs 12 and 11, which fill 80 characters; blanks make up the rest.
  EXPECT_EQ(pages[1].mid(80), Spaces(120));
  EXPECT_EQ(calls, QStringList({QStringLiteral("ClearSeries"), QStringLiteral("StartSeries 5")}));
}

TEST_F(SingleCourseTest, TheLeadersListSwitchesToTheFinalResultWithASecondRun) {
  Open();
  Race.Comps[1].Results = {RaceFixtureRun(50'000)};
  Race.Comps[2].Results = {RaceFixtureRun(40'000)};
  Race.Comps[3].Results = {RaceFixtureRun(50'000)};
  screen->RefreshLeaders();
  // Equal times keep list order; competitors without a result are left out.
  EXPECT_EQ(screen->LeadersGrid.Cell(0, 1), QStringLiteral("2"));
  EXPECT_EQ(screen->LeadersGrid.Cell(0, 2), QStringLiteral("1"));
  EXPECT_EQ(screen->LeadersGrid.Cell(0, 3), QStringLiteral("3"));
  EXPECT_EQ(screen->LeadersGrid.Cell(0, 4), QString());
  EXPECT_EQ(screen->LeadersGrid.Cell(1, 1), QString());
  EXPECT_EQ(screen->LeadersGrid.Cell(6, 1), QStringLiteral("    40.00 (1)"));
  // From an hour on, results show whole seconds and tie as they show.
  Race.Comps[1].Results = {RaceFixtureRun(3'600'400)};
  Race.Comps[2].Results = {RaceFixtureRun(3'600'100)};
  Race.Comps[3].Results = {RaceFixtureRun(3'601'000)};
  // The leaders have been worked out once already, so the competitors whose runs were changed are
  // stamped before the next refresh.
  for (int s = 1; s <= 3; ++s) StampCompetitor(Race.Comps[s]);
  screen->RefreshLeaders();
  EXPECT_EQ(screen->LeadersGrid.Cell(0, 1), QStringLiteral("1"));
  EXPECT_EQ(screen->LeadersGrid.Cell(0, 2), QStringLiteral("2"));
  EXPECT_EQ(screen->LeadersGrid.Cell(0, 3), QStringLiteral("3"));
  // A second run anywhere switches every leader to the final result.
  Race.Comps[3].Results.push_back(RaceFixtureRun(30'000));
  StampCompetitor(Race.Comps[3]);
  screen->RefreshLeaders();
  // Competitor 3 is the only one with a second run, so it leads the final result although its
  // first run was the slowest.
  EXPECT_EQ(screen->LeadersGrid.Cell(0, 1), QStringLiteral("3"));
  EXPECT_EQ(screen->LeadersGrid.Cell(9, 1), FormatResultWithRank(Race.Comps[3], 3, kFinalRun));
}

TEST_F(SingleCourseTest, TheDaktronicsBoardFollowsAFinisherForTheFreezeThenTheNextRacer) {
  Open();
  StartAt(QStringLiteral("1"), k10h);
  StartAt(QStringLiteral("2"), k10h + 5000);
  screen->BibToDak = QStringLiteral("1");
  AdvanceTestClock(20'000);
  calls.clear();
  screen->SingleCourseTimerTimer();
  EXPECT_TRUE(calls.contains(QStringLiteral("Dak 1 1")));
  EXPECT_EQ(screen->OnCourseGrid.Cell(4, 11), QStringLiteral("-->Ann Racer1"));
  screen->FinishReceived(-1, k10h + 20'000);
  EXPECT_EQ(screen->TimeDakBibFinished, k10h + 20'000);
  // The freeze is 10 s. At exactly 10'000 ms the finisher is still shown; one millisecond more
  // moves the board on to bib 2 and sets the finish time back to 0.
  AdvanceTestClock(10'000);
  screen->SingleCourseTimerTimer();
  EXPECT_EQ(screen->BibToDak, QStringLiteral("1"));
  AdvanceTestClock(1);
  screen->SingleCourseTimerTimer();
  EXPECT_EQ(screen->BibToDak, QStringLiteral("2"));
  EXPECT_EQ(screen->TimeDakBibFinished, 0);
}

TEST_F(SingleCourseTest, TheFreezeTimeAsksAndKeepsTheOldValueForZero) {
  DialogScript::ExpectInput(QStringLiteral("How many seconds should Dak stop for a finisher?"), QStringLiteral("0"));
  screen->DakFreezeButtonClick();
  // 0 is not taken as a freeze time, so the default of 10 s stays.
  EXPECT_EQ(screen->DakFreezeTime, 10);
  DialogScript::ExpectInput(QStringLiteral("How many seconds should Dak stop for a finisher?"), QStringLiteral("15"));
  screen->DakFreezeButtonClick();
  EXPECT_EQ(screen->DakFreezeTime, 15);
  EXPECT_EQ(screen->DakFreezeButtonCaption, QStringLiteral("Dak Finish Freeze(15)"));
}

TEST_F(SingleCourseTest, FinishersJoinTheDigitalScoreboardQueueOnlyWhileItShows) {
  Open();
  StartAt(QStringLiteral("1"), k10h);
  screen->FinishReceived(-1, k10h + 30'000);
  // Bib 1 finished while the digital scoreboard was not showing and is not queued later on either.
  EXPECT_TRUE(DSTimingQueue.Bibs.isEmpty());
  DSTimingQueue.Showing = true;
  StartAt(QStringLiteral("2"), k10h + 40'000);
  screen->FinishReceived(-1, k10h + 70'000);
  EXPECT_EQ(DSTimingQueue.Bibs, QStringList({QStringLiteral("2")}));
  screen->RemoveFromFinished(QStringLiteral("2"));
  EXPECT_TRUE(DSTimingQueue.Bibs.isEmpty());
}

TEST_F(SingleCourseTest, TheFinishedListKeepsNineteenNewestFirst) {
  Open();
  for (int i = 1; i <= 25; ++i) screen->AddToFinished(QString::number(100 + i), 1);
  // The header row counts too: 1 + 19 = 20. Of the 25 added bibs, 125 to 107 remain.
  EXPECT_EQ(screen->FinishedGrid.RowCount(), 20);
  EXPECT_EQ(screen->FinishedGrid.Cell(0, 1), QStringLiteral("125"));
  EXPECT_EQ(screen->FinishedGrid.Cell(0, 19), QStringLiteral("107"));
  screen->RemoveFromFinished(QStringLiteral("110"));
  EXPECT_EQ(screen->FinishedGrid.RowCount(), 19);
  // Bib 110 stood in row 125 - 110 + 1 = 16; removing it moves 109 up into that row.
  EXPECT_EQ(screen->FinishedGrid.Cell(0, 16), QStringLiteral("109"));
}

TEST_F(SingleCourseTest, RunNumberOfCellNeedsABlank) {
  EXPECT_EQ(TSingleCourse::RunNumberOfCell(QStringLiteral("Run 2")), 2);
  // The number is read from behind the blank. Without one the result is 0 and the error log gets a
  // line, instead of a run being guessed.
  EXPECT_EQ(TSingleCourse::RunNumberOfCell(QStringLiteral("Run2")), 0);
  EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("No space found in input string.")));
}

}  // namespace
