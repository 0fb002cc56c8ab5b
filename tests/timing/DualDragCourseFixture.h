#pragma once
// The drag screen's tests: a rolling drag race with bibs 12, 14, 20 and 21,
// three 66-foot speed traps (45 mph at one second), a serial timer set so the
// screen is not in practice mode, the test clock at 10:00 and the screen's
// hooks recording what goes to the boards.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include "core/Defaults.h"
#include "core/FalseTimeLists.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "timing/DualDragCourse.h"
#include "timing/SingleCourseFixture.h"
#include "core/TimingScreens.h"

// A trap crossed in this many µs reads 45.678 mph over 66 feet.
inline constexpr int64_t kUs45678 = 985'157;

class DualDragCourseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeDual;
    RaceOptions.RollingDragRaceCheckBox = true;
    Race.Intermediates.NumST = 3;
    for (int n = 1; n <= 3; ++n) Race.Intermediates.STLength(n) = 6600;
    ClearLog();
    ResetHubForDualScreen();
    InitTimingData(Defaults.TimingData);
    SetDefaultInputMaps(Defaults.TimingData);
    DualDragCourseHooks = DualDragCourseHooksType{};
    DualDragCourseHooks.ResultToScoreboard = [this](int32_t board, const QString& bib, int32_t rank, int32_t value,
                                                    int32_t course, int32_t flag) {
      calls << QStringLiteral("SB %1 %2 %3 %4 %5 %6").arg(board).arg(bib).arg(rank).arg(value).arg(course).arg(flag);
    };
    DualDragCourseHooks.SBDataSpeedNumForDragRacing = [this](int32_t board, int32_t n) {
      calls << QStringLiteral("Speed %1 %2").arg(board).arg(n);
    };
    DualDragCourseHooks.ScoreboardCountFrom = [this](int32_t board, const QString&, int32_t) {
      calls << QStringLiteral("Count %1").arg(board);
    };
    DualDragCourseHooks.NumberOfBoards = [] { return 2; };
    AddLaneRacers(QStringLiteral("Pro"));
  }
  void TearDown() override {
    SetTimingScreenShowing(TimingScreen::DualDragCourse, false);
    DualDragCourseHooks = DualDragCourseHooksType{};
    for (auto* l : {&LeftFalseStartList, &LeftFalseFinishList, &RightFalseStartList, &RightFalseFinishList})
      ClearFalseTimeList(*l);
    InitTimingData(Defaults.TimingData);
    TimingHub.CommonStart = false;
    ResetTimingTestState();
  }
  // The car at a lane's start row, and its start impulse.
  static void StartAt(TDualDragCourse& d, int32_t lane, const QString& bib, int64_t micro) {
    d.StartGrid(lane).SetCell(0, 1, bib);
    d.StartGridExit(lane);
    const int32_t ms = int32_t(micro / 1000);
    d.DragStartReceived(lane, -1, ms, ms, micro);
  }
  static void FinishAt(TDualDragCourse& d, int32_t lane, int64_t micro) {
    d.DragFinishReceived(lane, -1, int32_t(micro / 1000), micro);
  }
  // A whole run: start, start line (entry speed 45.678), second trap 5 s on,
  // finish (exit speed 45.678).
  static void RunLane(TDualDragCourse& d, int32_t lane, const QString& bib, int64_t start) {
    StartAt(d, lane, bib, start);
    d.SpeedTrapEndReceived(lane, 1, start + kUs45678);
    d.SpeedTrapStartReceived(lane, 2, start + kUs45678 + 5'000'000);
    FinishAt(d, lane, start + 2 * kUs45678 + 5'000'000);
  }
  static CompType& Comp(const QString& bib) {
    int32_t slot = 0;
    FindCompetitorByBib(bib, slot);
    return Race.Comps[slot];
  }
  static TimeType& LastRun(const QString& bib) { return Comp(bib).Results.back(); }
  static QStringList Log() { return TimingLogLines.mid(0, TimingLogCount); }

  QStringList calls;
};
