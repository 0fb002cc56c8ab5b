// The drag screen headless: the trap stamps of a run, the speeds to the
// boards, the held start-line crossings, the trap hold-back and range check,
// the start rows, the false finish and the once-a-second race summary.

#include <gtest/gtest.h>

#include <memory>

#include "core/Lib.h"
#include "core/Results.h"
#include "timing/DualDragCourseFixture.h"

namespace {
// Runs the drag screen without a window by feeding it start, speed trap and finish impulses with
// microsecond stamps. The tests then read the run stored in Race, the screen's grids, the recorded
// board calls and the log. A run's start opens trap 1 and the start-line crossing closes it, which
// gives the entry speed and begins the E.T.; the finish closes trap 2 and gives the exit speed.
// Timer handlers are called by hand after moving the test clock, so nothing depends on real time.
// A test must open the screen before it sends impulses.
constexpr int64_t kT = 36'000'000'000;  // 10:00:00 in µs

class DualDragCourseTest : public DualDragCourseFixture {
 protected:
  void SetUp() override {
    // The base set-up goes first: it clears the race and installs the recording hooks before the
    // screen exists.
    DualDragCourseFixture::SetUp();
    screen = std::make_unique<TDualDragCourse>();
  }
  void TearDown() override {
    // The screen goes before the base tear-down, so it never outlives the hooks and race state it
    // was used with.
    screen.reset();
    DualDragCourseFixture::TearDown();
  }
  void Open() {
    screen->FormShow();
    // Drops whatever opening sent to the boards, so that a test compares just the calls of its own
    // impulses.
    calls.clear();
  }
  std::unique_ptr<TDualDragCourse> screen;
};

TEST_F(DualDragCourseTest, OpeningShowsTheDragScreenAndWritesNothingToTheLog) {
  DualDragCourseHooks.MainCaption = [] { return QStringLiteral("Norrvik - Sprint.skr"); };
  // Leftovers of an earlier session: a held crossing or finish stamp that survived opening would
  // be given to the first new car or start a summary, so FormShow must zero both.
  screen->LeftEarlyInt64Hold = 5;
  screen->RightFinishStamp = 7;
  screen->FormShow();
  EXPECT_TRUE(Log().isEmpty()) << Log().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::DualDragCourse));
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DualCourse));
  EXPECT_EQ(screen->Caption, QStringLiteral("Dual \"rolling\"Drag Race Timing - Norrvik - Sprint.skr"));
  EXPECT_EQ(screen->LeftEarlyInt64Hold, 0);
  EXPECT_EQ(screen->RightFinishStamp, 0);
  const QStringList headings{QStringLiteral("Number"), QStringLiteral("Driver"), QStringLiteral("Class"),
                             QStringLiteral("Start Speed"), QStringLiteral("Time"), QStringLiteral("Finish Speed")};
  const int widths[] = {20, 110, 60, 60, 30, 60};
  for (int32_t lane = 1; lane <= 2; ++lane) {
    ASSERT_EQ(screen->FinishedGrid(lane).ColCount(), 6);
    ASSERT_EQ(screen->OnCourseGrid(lane).ColCount(), 6);
    EXPECT_EQ(screen->StartGrid(lane).ColCount(), 3) << "the start row names the racer only";
    for (int col = 0; col < 6; ++col) {
      EXPECT_EQ(screen->FinishedGrid(lane).Cell(col, 0), headings[col]);
      EXPECT_EQ(screen->FinishedGrid(lane).ColWidth(col), widths[col]);
    }
    // There is no heading row here, so row 0 can hold a car; the finished grids keep row 0 for
    // headings and list cars from row 1.
    EXPECT_EQ(screen->OnCourseGrid(lane).FixedRows(), 0);
  }
  EXPECT_EQ(screen->TrashGrid.Cell(1, 0), QStringLiteral("Number"));
  EXPECT_EQ(screen->TrashGrid.Cell(2, 0), QStringLiteral("Driver"));
  EXPECT_TRUE(bool(TimingHub.hooks.LeftSpeedTrapEndReceived)) << "the traps come straight from the hub";
  EXPECT_TRUE(bool(TimingHub.hooks.RightSpeedTrapStartReceived));
  EXPECT_TRUE(screen->FormClose());
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DualDragCourse));
  // Closing must unhook the screen from the hub, or later trap impulses would still be sent to a
  // closed screen.
  EXPECT_FALSE(bool(TimingHub.hooks.LeftSpeedTrapEndReceived));
}

TEST_F(DualDragCourseTest, ARunWritesItsTrapStampsAndBothSpeedsGoToItsLanesBoard) {
  Open();
  struct Case {
    int32_t lane;
    const char* bib;
  } cases[] = {{1, "12"}, {2, "14"}};
  for (const Case& c : cases) {
    calls.clear();
    const QString bib = QString::fromLatin1(c.bib);
    // The 123 µs keep the stamps off whole milliseconds, so the checks below show that the
    // millisecond fields are cut, not rounded. On lane 1 the crossing at 36,010,985,280 µs is
    // stored as 36,010,985 ms. The lanes run 10 s apart.
    const int64_t start = kT + 123 + c.lane * 10'000'000;
    RunLane(*screen, c.lane, bib, start);
    const TimeType& run = LastRun(bib);
    EXPECT_EQ(run.Course, c.lane - 1);
    EXPECT_EQ(run.StartOfSpeed(1), int32_t(start / 1000));
    EXPECT_EQ(run.MicroStartOfSpeed(1), start);
    EXPECT_EQ(run.MicroEndOfSpeed(1), start + kUs45678);
    EXPECT_EQ(run.EndOfSpeed(1), int32_t((start + kUs45678) / 1000));
    EXPECT_EQ(run.MicroStartOfSpeed(2), start + kUs45678 + 5'000'000);
    const int64_t finish = start + 2 * kUs45678 + 5'000'000;
    EXPECT_EQ(run.Finish, int32_t(finish / 1000));
    EXPECT_EQ(run.EndOfSpeed(2), run.Finish) << "the finish closes the second trap";
    EXPECT_EQ(run.MicroEndOfSpeed(2), finish);
    EXPECT_EQ(run.Status, StatusTime);
    EXPECT_NEAR(CalcSpeed(run, 1), 45.678, 0.0005);
    EXPECT_NEAR(CalcSpeed(run, 2), 45.678, 0.0005);
    // On lane 1 the finish at 36,016,970 ms less the crossing at 36,010,985 ms is 5,985 ms, cut to
    // hundredths: 5,980, shown as 5.98.
    EXPECT_EQ(RunTime(run), (run.Finish - run.EndOfSpeed(1)) / 10 * 10) << "the E.T. runs from the start line";
    const QString b = QString::number(c.lane);
    // The recorded fields are board, bib, rank, value, course and flag. The value is the speed in
    // thousandths cut to hundredths, so 45.678 mph goes out as 45670. The second call names the
    // speed, 1 for entry and 2 for exit, and must follow its result.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("SB %1 %2 0 45670 %1 0").arg(b, bib), QStringLiteral("Speed %1 1").arg(b),
                                  QStringLiteral("SB %1 %2 0 45670 %1 0").arg(b, bib), QStringLiteral("Speed %1 2").arg(b)}))
        << "entry speed then exit speed, no time and no running clock";
    EXPECT_EQ(screen->FinishedGrid(c.lane).Cell(0, 1), bib);
    EXPECT_NE(screen->FinishStamp(c.lane), 0);
  }
  screen->RefreshFinishedRows();
  EXPECT_EQ(screen->LeftFinishedGrid.Cell(1, 1), QStringLiteral("Eva Berg"));
  EXPECT_EQ(screen->LeftFinishedGrid.Cell(2, 1), QStringLiteral("Pro"));
  EXPECT_EQ(TrimText(screen->LeftFinishedGrid.Cell(3, 1)), QStringLiteral("45.67 mph"));
  EXPECT_EQ(TrimText(screen->LeftFinishedGrid.Cell(4, 1)), QStringLiteral("5.98"));
  EXPECT_EQ(TrimText(screen->LeftFinishedGrid.Cell(5, 1)), QStringLiteral("45.67 mph"));
  EXPECT_TRUE(Log().isEmpty()) << Log().join(QLatin1Char('|')).toStdString();
}

// Start, start-line crossing, second trap and finish on either side of
// midnight: the E.T. and both speeds are those of the same run at 10:00.
TEST_F(DualDragCourseTest, ARunAcrossMidnightKeepsItsETAndSpeeds) {
  // One day in microseconds. Stamps are taken modulo this below, as a timer whose clock begins
  // again at midnight would send them.
  constexpr int64_t kUsDay = 86'400'000'000;
  struct Case {
    const char* name;
    int64_t start;
    bool crossingHeldFirst;
  } cases[] = {
      {"10:00", kT, false},
      {"start and crossing at 23:59:58, finish after midnight", kUsDay - 2'000'000, false},
      {"start at 23:59:59.5, crossing after midnight", kUsDay - 500'000, false},
      {"crossing after midnight seen before the start", kUsDay - 500'000, true},
  };
  for (const Case& c : cases) {
    Open();
    const QString bib = QStringLiteral("12");
    const int64_t crossing = c.start + kUs45678;
    // No car is on the lane yet, so the crossing is held. In this case its stamp is 485,157 µs and
    // the start's is 86,399,500,000 µs: the smaller number is the later instant, and the start
    // must still take it.
    if (c.crossingHeldFirst) screen->LeftSpeedTrapEndReceived(1, crossing % kUsDay);
    StartAt(*screen, 1, bib, c.start);
    if (!c.crossingHeldFirst) screen->SpeedTrapEndReceived(1, 1, crossing % kUsDay);
    screen->SpeedTrapStartReceived(1, 2, (crossing + 5'000'000) % kUsDay);
    FinishAt(*screen, 1, (crossing + 5'000'000 + kUs45678) % kUsDay);
    // Bib 12 gains a run in each pass and the earlier ones stay, so the last result is the one
    // just made.
    const TimeType& run = LastRun(bib);
    EXPECT_EQ(run.Status, StatusTime) << c.name;
    // Crossing and finish are 5,985 ms apart in each case, cut to 5,980. For the start at 23:59:58
    // that is 86,398,985 ms to 4,970 ms of the next day.
    EXPECT_EQ(RunTime(run), 5980) << c.name;
    EXPECT_NEAR(CalcSpeed(run, 1), 45.678, 0.0005) << c.name;
    EXPECT_NEAR(CalcSpeed(run, 2), 45.678, 0.0005) << c.name;
    for (int32_t trap = 1; trap <= 2; ++trap) {
      // Both forms of a stamp must be on the same day count: if one were carried over midnight and
      // the other not, they would differ by a whole day.
      EXPECT_EQ(run.EndOfSpeed(trap), int32_t(run.MicroEndOfSpeed(trap) / 1000)) << c.name << " trap " << trap;
      EXPECT_EQ(run.StartOfSpeed(trap), int32_t(run.MicroStartOfSpeed(trap) / 1000)) << c.name << " trap " << trap;
    }
    screen->RefreshFinishedRows();
    EXPECT_EQ(TrimText(screen->LeftFinishedGrid.Cell(4, 1)), QStringLiteral("5.98")) << c.name;
    EXPECT_EQ(TrimText(screen->LeftFinishedGrid.Cell(3, 1)), QStringLiteral("45.67 mph")) << c.name;
    EXPECT_EQ(TrimText(screen->LeftFinishedGrid.Cell(5, 1)), QStringLiteral("45.67 mph")) << c.name;
    EXPECT_TRUE(screen->FormClose());
  }
}

TEST_F(DualDragCourseTest, OnCourseRowsShowStartedThenTheEntrySpeedAndTheSeconds) {
  Open();
  StartAt(*screen, 1, QStringLiteral("12"), kT);
  AdvanceTestClock(3'000);
  screen->RefreshOnCourseRows();
  // A reference, so the checks below see each refresh. The first car on a lane stands in row 7,
  // the last row.
  const TextGrid& g = screen->LeftOnCourseGrid;
  EXPECT_EQ(g.Cell(0, 7), QStringLiteral("12"));
  EXPECT_EQ(g.Cell(3, 7), QStringLiteral("Started")) << "no entry speed yet";
  EXPECT_EQ(g.Cell(4, 7), QStringLiteral("       3"));
  EXPECT_EQ(g.Cell(5, 7), QString());
  screen->SpeedTrapEndReceived(1, 1, kT + kUs45678);
  screen->RefreshOnCourseRows();
  EXPECT_EQ(TrimText(g.Cell(3, 7)), QStringLiteral("45.67 mph"));
  // The maximum time puts the car out.
  screen->MaximumTime = 2'000;
  // The car has been out for 3 s by the test clock, more than the 2,000 ms just set, so this
  // refresh takes it off the course.
  screen->RefreshOnCourseRows();
  EXPECT_TRUE(g.Cell(0, 7).isEmpty());
  EXPECT_EQ(screen->TrashGrid.Cell(1, 1), QStringLiteral("12"));
  EXPECT_TRUE(Log().isEmpty()) << "the DNF writes no log line";
}

TEST_F(DualDragCourseTest, RefusedImpulsesAreDroppedSilently) {
  Open();
  // A finish with nobody on the lane must change nothing and log nothing.
  FinishAt(*screen, 1, kT);
  // Fills the lane with four cars, FB, FD, FF and FH, one second apart; four is the most it takes.
  for (int i = 0; i < 4; ++i) StartAt(*screen, 2, QStringLiteral("F") + QChar('B' + 2 * i), kT + i * 1'000'000);
  StartAt(*screen, 2, QStringLiteral("14"), kT + 9'000'000);
  EXPECT_TRUE(Comp(QStringLiteral("14")).Results.empty()) << "a fifth car on the lane is not started";
  screen->SetMinMaxTimes(QStringLiteral("0:30"), QString());
  // FB started at kT, so it has been out for 29.999 s, one millisecond short of the 30 s minimum,
  // and must stay on course.
  FinishAt(*screen, 2, kT + 29'999'000);
  EXPECT_EQ(screen->RightOnCourseGrid.Cell(0, 7), QStringLiteral("FB")) << "under the minimum time";
  EXPECT_EQ(screen->RightFinishStamp, 0);
  EXPECT_TRUE(Log().isEmpty()) << Log().join(QLatin1Char('|')).toStdString();
}

TEST_F(DualDragCourseTest, AStartLineCrossingBeforeTheStartIsHeldForTheNextCar) {
  Open();
  struct Case {
    const char* name;
    int64_t held;  // the crossing, against the start at kT
    bool taken;
  } cases[] = {{"later than the start", kT + kUs45678, true}, {"earlier than the start", kT - 1, false}};
  int64_t at = 0;
  for (const Case& c : cases) {
    // Each case gets its own minute, so its stamps cannot be mixed up with those of the case
    // before.
    at += 60'000'000;
    screen->LeftSpeedTrapEndReceived(1, c.held + at);
    EXPECT_EQ(screen->LeftEarlyInt64Hold, c.held + at) << c.name;
    EXPECT_EQ(screen->RightEarlyInt64Hold, 0) << c.name;
    // The start arrives after the crossing, but it is the stamps that decide: a crossing 985,157
    // µs after the start closes trap 1, one 1 µs before it is thrown away. The hold is emptied
    // either way, so a stale crossing cannot pass to a later car.
    StartAt(*screen, 1, QStringLiteral("12"), kT + at);
    EXPECT_EQ(LastRun(QStringLiteral("12")).MicroEndOfSpeed(1), c.taken ? c.held + at : 0) << c.name;
    EXPECT_EQ(screen->LeftEarlyInt64Hold, 0) << c.name << ": the hold is cleared by the start";
    // Empties the lane; with a car still out and its first trap open, the next crossing would go
    // to that car and not be held.
    screen->DnfCompetitor(1, QStringLiteral("12"));
  }
}

TEST_F(DualDragCourseTest, ASecondStartLineCrossingGoesToTheNextCarOnTheLane) {
  Open();
  StartAt(*screen, 2, QStringLiteral("14"), kT);
  StartAt(*screen, 2, QStringLiteral("20"), kT + 2'000'000);
  // Bib 14 is first in line with its trap open, so it takes this crossing. That closes its trap,
  // and the next crossing passes to 20, which started at 2 s and crosses at 3 s.
  screen->RightSpeedTrapEndReceived(1, kT + kUs45678);
  screen->RightSpeedTrapEndReceived(1, kT + 3'000'000);
  EXPECT_EQ(LastRun(QStringLiteral("14")).MicroEndOfSpeed(1), kT + kUs45678);
  EXPECT_EQ(LastRun(QStringLiteral("20")).MicroEndOfSpeed(1), kT + 3'000'000);
  screen->RightSpeedTrapEndReceived(1, kT + 4'000'000);
  EXPECT_EQ(screen->RightEarlyInt64Hold, kT + 4'000'000) << "nobody left to take it";
  // Trap 2 is closed by the finish, so an end impulse for it must neither reach a run nor replace
  // the held crossing.
  screen->RightSpeedTrapEndReceived(2, kT + 5'000'000);
  EXPECT_EQ(screen->RightEarlyInt64Hold, kT + 4'000'000) << "ends of other traps are not this screen's";
}

TEST_F(DualDragCourseTest, TrapStartsAreHeldBackForCarsUnderTheIntermediateMinimum) {
  // Trap 2's single-course start input 5 is intermediate 2 (channel 4), at
  // least 5 s after the start.
  Defaults.TimingData.STStart[2] = 5;
  Defaults.TimingData.Mapping.Map[1][5] = 4;
  Race.Intermediates.IntermediateMinTime(2) = 5;
  Open();
  StartAt(*screen, 1, QStringLiteral("12"), kT);
  StartAt(*screen, 1, QStringLiteral("14"), kT + 2'000'000);
  // The later starter passed: it stands next to finish.
  screen->LeftOnCourseGrid.SetCell(0, 7, QStringLiteral("14"));
  screen->LeftOnCourseGrid.SetCell(0, 5, QStringLiteral("12"));
  // The search begins at row 7. Bib 14 has been out for 3 s and 12 for exactly 5 s; the minimum
  // must be exceeded, so neither takes the impulse.
  screen->LeftSpeedTrapStartReceived(2, kT + 5'000'000);
  EXPECT_EQ(LastRun(QStringLiteral("14")).MicroStartOfSpeed(2), 0);
  EXPECT_EQ(LastRun(QStringLiteral("12")).MicroStartOfSpeed(2), 0) << "exactly the minimum is not past it";
  // Now 14 is at 4 s and 12 at 6 s. The car next to finish is passed over and the one behind it
  // takes the stamp.
  screen->LeftSpeedTrapStartReceived(2, kT + 6'000'000);
  EXPECT_EQ(LastRun(QStringLiteral("14")).MicroStartOfSpeed(2), 0) << "4 s on course";
  EXPECT_EQ(LastRun(QStringLiteral("12")).MicroStartOfSpeed(2), kT + 6'000'000);
  EXPECT_EQ(LastRun(QStringLiteral("12")).StartOfSpeed(2), int32_t((kT + 6'000'000) / 1000));
  // Without a minimum the car in row 7 takes it, although 14 has been out for just 4.5 s.
  screen->LeftSpeedTrapStartReceived(3, kT + 6'500'000);
  EXPECT_EQ(LastRun(QStringLiteral("14")).MicroStartOfSpeed(3), kT + 6'500'000) << "trap 3 has no minimum";
  screen->LeftSpeedTrapStartReceived(1, kT + 7'000'000);
  EXPECT_EQ(LastRun(QStringLiteral("14")).MicroStartOfSpeed(1), kT + 2'000'000) << "trap 1 starts with the start";
}

TEST_F(DualDragCourseTest, AnEntrySpeedOutsideTheLimitsStillReachesTheBoardButIsWithdrawn) {
  Open();
  struct Case {
    int32_t min, max;
    bool kept;
  } cases[] = {{50, 0, false}, {0, 45, false}, {45, 46, true}, {0, 0, true}};
  // The entry speed is 45.678 mph each time: below a minimum of 50, above a maximum of 45, and
  // within 45 to 46. A limit of 0 means no limit, which is why 0 to 45 fails on its maximum alone.
  for (const Case& c : cases) {
    Race.Intermediates.STMinSpeed(1) = c.min;
    Race.Intermediates.STMaxSpeed(1) = c.max;
    StartAt(*screen, 1, QStringLiteral("12"), kT);
    calls.clear();
    screen->SpeedTrapEndReceived(1, 1, kT + kUs45678);
    // The board is served before the range check, so the calls are the same whether the speed is
    // kept or not.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("SB 1 12 0 45670 1 0"), QStringLiteral("Speed 1 1")})) << c.min << "-" << c.max;
    const TimeType& run = LastRun(QStringLiteral("12"));
    // Withdrawing zeroes both the microsecond and the millisecond end, which opens trap 1 again
    // for the next crossing.
    EXPECT_EQ(run.MicroEndOfSpeed(1), c.kept ? kT + kUs45678 : 0) << c.min << "-" << c.max;
    EXPECT_EQ(run.EndOfSpeed(1) != 0, c.kept);
    if (!c.kept) {
      // The limits come off first because a crossing at 2 s is 22.5 mph and could be refused as
      // well. The reference to the run stays good, since no run is added here.
      Race.Intermediates.STMinSpeed(1) = 0;
      Race.Intermediates.STMaxSpeed(1) = 0;
      screen->SpeedTrapEndReceived(1, 1, kT + 2'000'000);
      EXPECT_EQ(run.MicroEndOfSpeed(1), kT + 2'000'000) << "the car waits for another crossing";
    }
    screen->DnfCompetitor(1, QStringLiteral("12"));
  }
}

TEST_F(DualDragCourseTest, ThePopUpOffersNoBoardEntryAndItsDnfWritesNoLogLine) {
  Open();
  StartAt(*screen, 2, QStringLiteral("14"), kT);
  TimingPopUpSettings offered;
  int32_t answer = puToDak;
  // Records what the pop-up was offered and returns the current answer. The answer is captured by
  // reference, so changing it later changes what the next click chooses.
  DualDragCourseHooks.ShowTimingPopUp = [&](const TimingPopUpSettings& s) {
    offered = s;
    return answer;
  };
  // Even if the answer is puToDak, nothing may be set for a board that this screen doesn't offer.
  screen->OnCourseGridClick(2, 7);
  EXPECT_EQ(offered.Caption, QStringLiteral("Bib - 14"));
  EXPECT_FALSE(offered.ToDakVisible) << "no Daktronics board on this screen";
  EXPECT_TRUE(screen->BibToDak2.isEmpty());
  answer = puDNF;
  screen->OnCourseGridClick(2, 7);
  EXPECT_TRUE(screen->RightOnCourseGrid.Cell(0, 7).isEmpty());
  // Column 0 tells the lane, R for the right one.
  EXPECT_EQ(screen->TrashGrid.Cell(0, 1), QStringLiteral("R"));
  EXPECT_EQ(LastRun(QStringLiteral("14")).Status, StatusDNF);
  EXPECT_TRUE(Log().isEmpty()) << Log().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(calls.join(QLatin1Char('|')).contains(QStringLiteral("Count"))) << "no running clock";
}

TEST_F(DualDragCourseTest, AStartBibFromTheTimerMustBeInTheRace) {
  Open();
  screen->LeftStartGrid.SetCell(0, 1, QStringLiteral("12"));
  screen->LeftStartGridExit();
  // The impulse brings a bib that is not in the race, so the racer typed into the left start row
  // is started instead. On the right no bib was typed, and 21 comes from the impulse itself. The
  // 456 and 789 µs are below a millisecond, so they can be seen in the stored start only if the
  // microsecond stamp was used.
  TimingHub.AddTimeImpulse(1, 1, 1, int32_t(kT / 1000), QStringLiteral("99"), kT + 456);
  TimingHub.AddTimeImpulse(3, 3, 3, int32_t(kT / 1000), QStringLiteral("21"), kT + 789);
  // Impulses wait in the hub until this timer handler collects them.
  screen->DualCourseTimerTimer();
  int32_t slot = 0;
  EXPECT_FALSE(FindCompetitorByBib(QStringLiteral("99"), slot)) << "no competitor is added";
  EXPECT_EQ(screen->LeftOnCourseGrid.Cell(0, 7), QStringLiteral("12")) << "the racer at the start went";
  EXPECT_EQ(LastRun(QStringLiteral("12")).MicroStartOfSpeed(1), kT + 456) << "with the impulse's own stamp";
  EXPECT_EQ(screen->RightOnCourseGrid.Cell(0, 7), QStringLiteral("21")) << "a bib in the race is taken";
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(DualDragCourseTest, AnUndoneFalseFinishTakesItsExitSpeedFromTheMilliseconds) {
  Open();
  RunLane(*screen, 1, QStringLiteral("12"), kT);
  // A copy, not a reference, because the false finish changes the run in place.
  const TimeType before = LastRun(QStringLiteral("12"));
  // The refresh comes before the check that the false finish button is enabled.
  screen->RefreshFinishedRows();
  ASSERT_TRUE(screen->LeftFalseFinishButtonEnabled);
  screen->FalseFinishButtonClick(1);
  EXPECT_EQ(LastRun(QStringLiteral("12")).Finish, 0);
  EXPECT_EQ(screen->LeftOnCourseGrid.Cell(0, 7), QStringLiteral("12"));
  calls.clear();
  screen->UndoFFButtonClick(1);
  const TimeType& after = LastRun(QStringLiteral("12"));
  EXPECT_EQ(after.Finish, before.Finish);
  // Undoing brings back the finish in milliseconds but not its microsecond stamp; 0 means there is
  // none.
  EXPECT_EQ(after.MicroEndOfSpeed(2), 0);
  // The speed then comes from whole milliseconds: trap 2 lasts 36,006,970 - 36,005,985 = 985 ms,
  // and 45 / 0.985 is 45.685 mph, not 45.678.
  EXPECT_NEAR(CalcSpeed(after, 2), 45.0 / ((before.Finish - after.StartOfSpeed(2)) / 1000.0), 1e-9);
  // The exit speed goes to the board again, as a result followed by its speed number.
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[1], QStringLiteral("Speed 1 2"));
  EXPECT_TRUE(Log().isEmpty()) << Log().join(QLatin1Char('|')).toStdString();
}

// An undone false start has no microsecond stamp: its start-line crossing,
// held while the start was withdrawn or arriving after the undo, still
// closes the first trap from the milliseconds and gives the car its E.T.
TEST_F(DualDragCourseTest, AnUndoneFalseStartStillTakesItsStartLineCrossing) {
  for (bool heldDuringFalseStart : {true, false}) {
    Open();
    const int64_t crossing = kT + kUs45678;
    StartAt(*screen, 1, QStringLiteral("12"), kT);
    screen->FalseStartButtonClick(1);
    ASSERT_TRUE(screen->LeftOnCourseGrid.Cell(0, 7).isEmpty());
    // The false start left the lane empty, so this crossing is held, and the undo below must pick
    // it up.
    if (heldDuringFalseStart) screen->SpeedTrapEndReceived(1, 1, crossing);
    screen->UndoFSButtonClick(1);
    ASSERT_EQ(screen->LeftOnCourseGrid.Cell(0, 7), QStringLiteral("12"));
    calls.clear();
    // A stamp of 0 counts as no crossing. It must neither send a speed nor close a trap that is
    // still open, as the late crossing in the second pass shows.
    screen->SpeedTrapEndReceived(1, 1, 0);
    EXPECT_TRUE(calls.isEmpty()) << "a crossing without a stamp sends no speed";
    if (!heldDuringFalseStart) screen->SpeedTrapEndReceived(1, 1, crossing);
    const TimeType& run = LastRun(QStringLiteral("12"));
    EXPECT_EQ(run.MicroStartOfSpeed(1), 0);
    // With no microsecond start the trap is timed in milliseconds: 985,157 µs is cut to 985 ms.
    EXPECT_EQ(run.EndOfSpeed(1), int32_t(crossing / 1000)) << heldDuringFalseStart;
    EXPECT_NEAR(CalcSpeed(run, 1), 45.0 / 0.985, 1e-9) << "from the milliseconds";
    EXPECT_EQ(screen->LeftEarlyInt64Hold, 0);
    FinishAt(*screen, 1, kT + 6'000'000);
    // The exact difference is 5,015 ms, but a run time is cut to hundredths, so up to 9 ms may be
    // missing.
    EXPECT_NEAR(RunTime(LastRun(QStringLiteral("12"))), 6'000 - 985, 9) << "the E.T. from the start line";
    // Empties the finished list, so the second pass begins without the first pass's car.
    screen->LeftFinishedGrid.ClearRows(1);
    ASSERT_TRUE(screen->FormClose());
  }
}

// ---- race summary

TEST_F(DualDragCourseTest, ASingleFinishIsSummarisedOnceAfterMoreThanFourSeconds) {
  Open();
  RaceOptions.HeaderLine1 = QStringLiteral("Club Sprint");
  RunLane(*screen, 1, QStringLiteral("12"), kT);
  for (int copies : {0, 1}) {
    // The setting counts from 0: 0 is one copy, 1 is two.
    screen->PrintingRadioGroup = copies;
    ClearLog();
    // Sets the finish stamp anew from the test clock, because the wait is counted on that clock
    // and not from the run's own stamps.
    screen->LeftFinishStamp = NowMs();
    AdvanceTestClock(4'000);
    screen->SecondTimerTimer();
    EXPECT_TRUE(Log().isEmpty()) << "not yet at 4 s";
    // The wait must be more than 4,000 ms, so it takes this one extra millisecond.
    AdvanceTestClock(1);
    screen->SecondTimerTimer();
    const QString date = ClockNow().toString(QStringLiteral("d/M/yy h:mm:ss ap"));
    // The clock runs on between passes: 4.001 s after 10:00 in the first, 8.002 s in the second.
    EXPECT_EQ(date, QStringLiteral("21/12/26 10:00:%1 am").arg(copies == 0 ? QStringLiteral("04") : QStringLiteral("08")));
    EXPECT_EQ(Log(), (QStringList{QStringLiteral("Club Sprint"), date, QString(), QStringLiteral("#12  Eva Berg  Pro"),
                                  QStringLiteral("Left, Run 1"), QStringLiteral("Start :  45.67 mph"),
                                  QStringLiteral("E.T.  : ") + FormatResult(Comp(QStringLiteral("12")), 1),
                                  QStringLiteral("Finish:  45.67 mph"), QString(), QStringLiteral("--------------------"),
                                  QString(), QString()}))
        << "once even with 2 Copies: " << copies;
    EXPECT_EQ(screen->LeftFinishStamp, 0);
    screen->SecondTimerTimer();
    EXPECT_EQ(Log().size(), 12) << "a pairing is summarised once";
  }
}

TEST_F(DualDragCourseTest, BothFinishedAreSummarisedAtTheNextTickInEachCopy) {
  Open();
  RunLane(*screen, 1, QStringLiteral("12"), kT);
  RunLane(*screen, 2, QStringLiteral("14"), kT);  // the same instants on both lanes
  screen->PrintingRadioGroup = 1;
  // The clock has not moved since the finishes: with both lanes in, there is no 4 s wait.
  screen->SecondTimerTimer();
  const QStringList log = Log();
  const QString date = QStringLiteral("21/12/26 10:00:00 am");
  // No header line is set in this test, so a copy begins with its date. On a dead heat the right
  // lane is named as ahead, by 0.000.
  const QStringList copy = {date,
                            QString(),
                            QStringLiteral("#12  Eva Berg  Pro"),
                            QStringLiteral("Left, Run 1"),
                            QStringLiteral("Start :  45.67 mph"),
                            QStringLiteral("E.T.  : ") + FormatResult(Comp(QStringLiteral("12")), 1),
                            QStringLiteral("Finish:  45.67 mph"),
                            QString(),
                            QString(),
                            QStringLiteral("#14  Eva Lind  Pro"),
                            QStringLiteral("Right, Run 1"),
                            QString(),
                            QStringLiteral("Start :  45.67 mph"),
                            QStringLiteral("E.T.  : ") + FormatResult(Comp(QStringLiteral("14")), 1),
                            QStringLiteral("Finish:  45.67 mph"),
                            QString(),
                            QStringLiteral("#14 started 0.000 ahead of #12"),
                            QStringLiteral("#14 finished 0.000 ahead of #12"),
                            QStringLiteral("--------------------"),
                            QString()};
  QStringList expected = copy;
  // Two blank lines and a rule stand between the copies, and one blank line ends the whole, once
  // for both.
  expected << QString() << QString() << QStringLiteral("--------------------") << copy << QString();
  EXPECT_EQ(log, expected);
  EXPECT_EQ(screen->LeftFinishStamp, 0);
  EXPECT_EQ(screen->RightFinishStamp, 0);

  // With one copy, and the left car ahead on both lines.
  ClearLog();
  screen->PrintingRadioGroup = 0;
  RunLane(*screen, 1, QStringLiteral("20"), kT + 60'000'000);
  // The right car runs 12,345 µs behind, which the summary cuts to 0.012 s. Both lanes make the
  // same run, so the gap at the finish equals the gap at the start.
  RunLane(*screen, 2, QStringLiteral("21"), kT + 60'000'000 + 12'345);
  screen->SecondTimerTimer();
  EXPECT_EQ(Log().size(), copy.size() + 1);
  EXPECT_TRUE(Log().contains(QStringLiteral("#20 started 0.012 ahead of #21")));
  EXPECT_TRUE(Log().contains(QStringLiteral("#20 finished 0.012 ahead of #21")));
}

TEST_F(DualDragCourseTest, TheSummaryComparesTheLanesAcrossMidnight) {
  // The timer's stamps begin again at midnight; a lane started just before
  // it keeps its times after its start, the other lane's are of the new day.
  constexpr int64_t kUsDay = 86'400'000'000;
  struct Case {
    const char* name;
    int64_t left;  // the left car's start; the right one starts 12.345 ms later
  } cases[] = {
      {"10:00", kT},
      {"left before midnight, right after it", kUsDay - 10'000},
      {"both after midnight", kUsDay + 5'000'000},
  };
  for (const Case& c : cases) {
    Open();
    ClearLog();
    auto run = [&](int32_t lane, const QString& bib, int64_t start) {
      // In the second case the left car starts at 86,399,990,000 µs and the right one at 2,345 µs.
      // Compared as plain numbers the right car would be ahead by almost a day; the true gap is
      // 12,345 µs.
      StartAt(*screen, lane, bib, start % kUsDay);
      screen->SpeedTrapEndReceived(lane, 1, (start + kUs45678) % kUsDay);
      screen->SpeedTrapStartReceived(lane, 2, (start + kUs45678 + 5'000'000) % kUsDay);
      FinishAt(*screen, lane, (start + 2 * kUs45678 + 5'000'000) % kUsDay);
    };
    run(1, QStringLiteral("20"), c.left);
    run(2, QStringLiteral("21"), c.left + 12'345);
    screen->SecondTimerTimer();
    EXPECT_TRUE(Log().contains(QStringLiteral("#20 started 0.012 ahead of #21"))) << c.name << "\n"
                                                                                   << Log().join('\n').toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("#20 finished 0.012 ahead of #21"))) << c.name;
    EXPECT_TRUE(screen->FormClose());
    // Clears the runs of both racers, so the next case starts without results from this one.
    for (const char* bib : {"20", "21"}) Comp(QString::fromLatin1(bib)).Results.clear();
  }
}

TEST_F(DualDragCourseTest, SummaryEdgeCases) {
  Open();
  RunLane(*screen, 1, QStringLiteral("12"), kT);
  RunLane(*screen, 2, QStringLiteral("14"), kT + 1'000'000);
  // A false finish of the left car: its lane has no competitor on top.
  screen->FalseFinishButtonClick(1);
  // With the left finish withdrawn, the summary still comes at this tick without the clock moving.
  // It lists just the right car, leaves out the ahead lines and clears both stamps.
  screen->SecondTimerTimer();
  QStringList log = Log();
  EXPECT_FALSE(log.contains(QStringLiteral("#12  Eva Berg  Pro")));
  EXPECT_TRUE(log.contains(QStringLiteral("#14  Eva Lind  Pro")));
  EXPECT_FALSE(log.join(QLatin1Char('|')).contains(QStringLiteral("ahead of"))) << "nothing to compare with";
  EXPECT_EQ(log.mid(log.size() - 3), (QStringList{QStringLiteral("--------------------"), QString(), QString()}));
  EXPECT_EQ(screen->LeftFinishStamp, 0);
  EXPECT_EQ(screen->RightFinishStamp, 0);
  // Nothing chosen to print: the empty line only.
  ClearLog();
  // With no copy chosen the closing blank line is still written, and the stamp is still cleared,
  // so the next tick does not repeat it.
  screen->PrintingRadioGroup = -1;
  screen->RightFinishStamp = NowMs();
  AdvanceTestClock(5'000);
  screen->SecondTimerTimer();
  EXPECT_EQ(Log(), QStringList{QString()});
  EXPECT_EQ(screen->RightFinishStamp, 0);
}
}  // namespace
