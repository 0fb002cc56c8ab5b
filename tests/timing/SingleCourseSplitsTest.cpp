// Intermediates and speed traps matched to the racers on course, their
// limits, and the interval pop-up's repairs.
#include "timing/SingleCourseFixture.h"

namespace {

// Gives the race two intermediates and one speed trap before the screen opens, and replaces the
// interval pop-up with a hook. The hook records the settings it is handed and answers with
// whatever choice holds at that moment, so a test sets choice first and clicks afterwards.
class SingleCourseSplitsTest : public SingleCourseFixture {
 protected:
  void SetUp() override {
    SingleCourseFixture::SetUp();
    Race.Intermediates.NumIntermediates = 2;
    Race.Intermediates.NumST = 1;
    Race.Intermediates.STDistanceUnits = 1;
    Race.Intermediates.STSpeedUnits = 1;
    Race.Intermediates.STLength1 = 1000;  // 10 m
    SingleCourseHooks.ShowIntervalPopUp = [this](const IntervalPopUpSettings& p) {
      popUps.push_back(p);
      return choice;
    };
    Open();
  }
  std::vector<IntervalPopUpSettings> popUps;
  // The first number picks the action (1 false interval, 2 missed or undo missed, 3 false speed),
  // the second the intermediate, the third the trap. A default-constructed choice is a cancel.
  IntervalPopUpChoice choice;
};

TEST_F(SingleCourseSplitsTest, AnIntermediateMinimumPassesOverARacerUntilItsWholeSecondsAreAbove) {
  Race.Intermediates.IntermediateMinTime1 = 20;
  StartAt(QStringLiteral("1"), k10h);
  // 20.9 s counts as 20 whole seconds, which is not above the minimum of 20, so bib 1 is passed
  // over; 21.0 s is enough.
  screen->IntermediateReceived(-1, k10h + 20'900, 1);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Int1, 0);
  EXPECT_EQ(Log().last(), QStringLiteral("Intermediate 1 at    10:00:20.900 not assigned"));
  screen->IntermediateReceived(-1, k10h + 21'000, 1);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Int1, k10h + 21'000);
  EXPECT_EQ(Log().last(), QStringLiteral("Bib 1    intermediate 1    10:00:21.000 run 1"));
}

TEST_F(SingleCourseSplitsTest, IntermediatesGoToTheOldestStarterThatLacksThem) {
  StartAt(QStringLiteral("1"), k10h);
  StartAt(QStringLiteral("2"), k10h + 5000);
  screen->IntermediateReceived(-1, k10h + 10'000, 1);
  // Bib 1 already has intermediate 1, so this impulse falls to bib 2. The third one finds no
  // starter that lacks it and is only logged.
  screen->IntermediateReceived(-1, k10h + 14'000, 1);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Int1, k10h + 10'000);
  EXPECT_EQ(Comp(QStringLiteral("2")).Results[0].Int1, k10h + 14'000);
  screen->IntermediateReceived(-1, k10h + 15'000, 1);
  EXPECT_EQ(Log().last(), QStringLiteral("Intermediate 1 at    10:00:15.000 not assigned"));

  // A missed intermediate counts as there: the impulse goes on to bib 2.
  Comp(QStringLiteral("1")).Results[0].Int2 = -1;
  screen->IntermediateReceived(-1, k10h + 20'000, 2);
  EXPECT_EQ(Comp(QStringLiteral("2")).Results[0].Int2, k10h + 20'000);

  screen->IntermediateReceived(-1, k10h + 21'000, 7);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Int7, k10h + 21'000) << "7..10 are matched too";
  screen->IntermediateReceived(-1, k10h + 22'000, 11);
  EXPECT_EQ(Log().last(), QStringLiteral("Intermediate 11 not assigned: invalid input"));
}

TEST_F(SingleCourseSplitsTest, AnIntermediateAfterMidnightIsStoredAfterItsStart) {
  // The start is 23:59:50, or 86'390'000. The impulse's time of day, 15'000, is smaller than that,
  // so a day is added before it is stored: 86'415'000 - 86'390'000 gives the segment of 25'000.
  StartAt(QStringLiteral("1"), 86'400'000 - 10'000);
  screen->IntermediateReceived(-1, 15'000, 1);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Int1, 86'400'000 + 15'000);
  EXPECT_EQ(CalcSegmentTime(Comp(QStringLiteral("1")), QStringLiteral("1S13")), 25'000);
}

TEST_F(SingleCourseSplitsTest, TrapStartsAndEndsGiveASpeedWithinItsLimits) {
  StartAt(QStringLiteral("1"), k10h);
  // Bib 1 has no trap start yet, so an end has nobody to go to.
  screen->SpeedTrapEndReceived(1, k10h + 1000);
  EXPECT_EQ(Log().last(), QStringLiteral("End of speed trap 1 at    10:00:01.000 not assigned"));
  screen->SpeedTrapStartReceived(1, k10h + 10'000);
  EXPECT_EQ(Log().last(), QStringLiteral("Bib 1    start of speed trap 1    10:00:10.000 run 1"));
  Race.Intermediates.STMaxSpeed1 = 80;
  screen->SpeedTrapEndReceived(1, k10h + 10'400);  // 10 m in 0.4 s: 90 km/h
  // No run is added to bib 1 after this, so the reference keeps showing the live run to the end of
  // the test.
  const TimeType& run = Comp(QStringLiteral("1")).Results[0];
  EXPECT_EQ(run.EndOfSpeed1, 0);
  EXPECT_EQ(Log().last(), QStringLiteral("Bib 1    end of speed removed, speed above max (80)"));
  // The end is logged as taken first and its removal afterwards, which puts the taken line third
  // from last.
  EXPECT_TRUE(Log()[Log().size() - 3].startsWith(QStringLiteral("Bib 1    end  of speed trap 1 ")));
  Race.Intermediates.STMaxSpeed1 = 0;
  Race.Intermediates.STMinSpeed1 = 95;
  // The removal left the trap's start in place, so the same end can be sent again. Its 90 km/h is
  // now under the minimum of 95.
  screen->SpeedTrapEndReceived(1, k10h + 10'400);
  EXPECT_EQ(Log().last(), QStringLiteral("Bib 1    end of speed removed, speed below min (95)"));
  Race.Intermediates.STMinSpeed1 = 0;
  screen->SpeedTrapEndReceived(1, k10h + 10'400);
  EXPECT_EQ(run.EndOfSpeed1, k10h + 10'400) << "no limits: every speed";
  EXPECT_NEAR(CalcSpeed(run, 1), 90.0, 0.01);
  screen->SpeedTrapStartReceived(4, k10h);
  EXPECT_EQ(Log().last(), QStringLiteral("Speed trap input not assigned: invalid trap number"));
}

TEST_F(SingleCourseSplitsTest, ATrapOnAnIntermediatesInputKeepsThatIntermediatesMinimum) {
  // The trap starts on timer input 3, which the map gives intermediate 1.
  TimingHub.TimingData.Mapping.Map[1][3] = 3;
  TimingHub.TimingData.STStart[1] = 3;
  Defaults.TimingData = TimingHub.TimingData;
  EXPECT_EQ(TSingleCourse::IntermediateOfTrap(1), 1);
  EXPECT_EQ(TSingleCourse::TrapOfIntermediate(1), 1);
  Race.Intermediates.IntermediateMinTime1 = 20;
  StartAt(QStringLiteral("1"), k10h);
  // The trap compares milliseconds where the intermediate itself compares whole seconds: exactly
  // 20.000 s is still refused, 20.001 s is taken.
  screen->SpeedTrapStartReceived(1, k10h + 20'000);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].StartOfSpeed1, 0);
  screen->SpeedTrapStartReceived(1, k10h + 20'001);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].StartOfSpeed1, k10h + 20'001);

  // A missed intermediate takes its trap along; undoing it clears both.
  Comp(QStringLiteral("1")).Results[0].EndOfSpeed1 = k10h + 20'500;
  choice = {2, 1, 0};
  // Row 12 is the detail row under row 11, which shows slot 10, here bib 1.
  screen->OnCourseGridClick(12);
  const TimeType& run = Comp(QStringLiteral("1")).Results[0];
  EXPECT_EQ(run.Int1, -1);
  EXPECT_EQ(run.StartOfSpeed1, -1);
  EXPECT_EQ(run.EndOfSpeed1, 0);
  EXPECT_EQ(Log().last(), QStringLiteral("Bib 1    intermeditae 1 missed run 1"));
  screen->SpeedTrapEndReceived(1, k10h + 21'000);
  EXPECT_EQ(run.EndOfSpeed1, 0) << "a missed trap takes no end";
  InitTimingData(Defaults.TimingData);
}

TEST_F(SingleCourseSplitsTest, TheIntervalPopUpMarksAndUndoesAMissedIntermediate) {
  StartAt(QStringLiteral("1"), k10h);
  screen->IntermediateReceived(-1, k10h + 10'000, 1);
  choice = {2, 2, 0};
  screen->OnCourseGridClick(12);
  ASSERT_EQ(popUps.size(), 1u);
  EXPECT_EQ(popUps[0].Caption, QStringLiteral("Bib - 1 Int/Sp"));
  EXPECT_TRUE(popUps[0].FalseIntEnabled[1]);
  EXPECT_TRUE(popUps[0].FalseIntEnabled[2]) << "beyond the run's last intermediate";
  EXPECT_FALSE(popUps[0].FalseIntEnabled[3]) << "the race has two";
  EXPECT_TRUE(popUps[0].FalseSpeedEnabled[1]);
  EXPECT_FALSE(popUps[0].FalseSpeedEnabled[2]);
  const TimeType& run = Comp(QStringLiteral("1")).Results[0];
  EXPECT_EQ(run.Int2, -1);
  // The choice is still {2, 2, 0}, but Int2 now holds -1, so the same action becomes the undo and
  // sets it back to 0. The caption is built before the choice is carried out, hence it already
  // offers the undo.
  screen->OnCourseGridClick(12);
  EXPECT_EQ(popUps[1].IntMissedCaption[2], QStringLiteral("undo I&nt 2 missed"));
  EXPECT_FALSE(popUps[1].FalseIntEnabled[2] == false);
  EXPECT_EQ(run.Int2, 0);
  EXPECT_EQ(Log().last(), QStringLiteral("Bib 1    undo missed interval 2 run 1"));

  choice = {1, 1, 0};
  screen->OnCourseGridClick(12);
  EXPECT_EQ(run.Int1, 0);
  EXPECT_EQ(Log().last(), QStringLiteral("Bib 1    false interval 1 run 1"));
  choice = {3, 0, 1};
  // The pop-up can be reached by bib as well as by grid row; the false speed names trap 1 in the
  // third number.
  screen->CompIntervalClicked(QStringLiteral("1"));
  EXPECT_EQ(Log().last(), QStringLiteral("Bib 1    false speed 1 run 1"));
  choice = {};
  const int logged = Log().size();
  screen->CompIntervalClicked(QString());
  screen->CompIntervalClicked(QStringLiteral("1"));
  EXPECT_EQ(Log().size(), logged) << "cancel changes nothing";
}

TEST_F(SingleCourseSplitsTest, TheSettingsLabelsListTheMinimumsAndSpeeds) {
  Race.Intermediates.IntermediateMinTime2 = 35;
  Race.Intermediates.STMinSpeed1 = 20;
  Race.Intermediates.STMaxSpeed1 = 140;
  screen->ShowSplitSettings();
  // A minimum of 0 reads as "none", with one entry for each of the race's two intermediates; a
  // trap shows its lower and upper limit.
  EXPECT_EQ(screen->IntermediatesMinTimesLabel1, QStringLiteral("Int: none,35"));
  EXPECT_EQ(screen->IntermediatesMinTimesLabel2, QStringLiteral("Spd: 20-140"));
}

}  // namespace
