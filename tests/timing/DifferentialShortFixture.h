/*
 * Resets the globals a differential-screen test depends on and puts recording lambdas in place of
 * the screen's hooks. The lambdas that stand for output add a line to calls; the other two answer
 * with boards and boardType. A test makes its own screen object, types bibs through EnterBibs and
 * compares calls and Log. The lambdas hold a pointer to the fixture, so TearDown must empty the
 * hooks before it goes.
 */
#pragma once
// The differential screen's tests: a dual race with bibs 12, 14, 20 and 21,
// the hub's queue empty, the test clock at 10:00 and the screen's hooks
// recording the scoreboard calls.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "timing/DifferentialShort.h"
#include "timing/SingleCourseFixture.h"
#include "core/TimingScreens.h"

class DifferentialShortFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeDual;
    ClearLog();
    TimingHub.TimeQueueClear();
    TimingHub.InitializeGrids();
    TimingHub.hooks = TTimingHub::Hooks{};
    InitTimingData(TimingHub.TimingData);
    SetDefaultInputMaps(TimingHub.TimingData);
    DifferentialShortHooks = DifferentialShortHooksType{};
    DifferentialShortHooks.ResultToScoreboard = [this](int32_t board, const QString& bib, int32_t rank, int32_t ms,
                                                       int32_t course, int32_t flag) {
      // A call for board 1, bib 12, rank 1, 61'230 ms, course 2 and flag 0 is kept as SB 1 [12] 1
      // 61230 2 0.
      calls << QStringLiteral("SB %1 [%2] %3 %4 %5 %6").arg(board).arg(bib).arg(rank).arg(ms).arg(course).arg(flag);
    };
    // Read at each call, so a test may change boards after SetUp.
    DifferentialShortHooks.NumberOfBoards = [this] { return boards; };
    DifferentialShortHooks.BoardType = [this] { return boardType; };
    DifferentialShortHooks.MicrogateReset2 = [this](QChar c) { calls << QStringLiteral("Reset ") + c; };
    DifferentialShortHooks.DakSinglePage = [this](int32_t frame, const QString& text) {
      calls << QStringLiteral("Dak %1 [%2]").arg(frame).arg(text);
    };
    AddLaneRacers(QStringLiteral("U16"));
  }
  void TearDown() override {
    SetTimingScreenShowing(TimingScreen::DifferentialShort, false);
    DifferentialShortHooks = DifferentialShortHooksType{};
    ResetTimingTestState();
  }
  // Bibs typed into both current fields and taken with their exit.
  static void EnterBibs(TDifferentialShort& d, const QString& left, const QString& right) {
    d.BibEdit[1][0] = left;
    d.BibEdit[2][0] = right;
    d.BibEditExit(1, 0);
    d.BibEditExit(2, 0);
  }
  // Lines past TimingLogCount do not count as logged, so they are cut off.
  static QStringList Log() { return TimingLogLines.mid(0, TimingLogCount); }

  QStringList calls;
  int32_t boards = 1;
  int32_t boardType = 0;
};
