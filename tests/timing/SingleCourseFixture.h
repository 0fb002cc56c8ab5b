#pragma once
// A fresh race of three competitors, a configured serial timer in the hub
// (an ALGE Timy, which prints), the test clock at 10:00:00 and a screen
// opened on it. The scoreboard, Daktronics and running clock calls are
// recorded as texts.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "devices/DSTimingQueue.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "support/DialogScript.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"

inline constexpr int32_t k10h = 36'000'000;

// A finished run of ms that started at 9:00.
inline TimeType RaceFixtureRun(int32_t ms) {
  TimeType r;
  r.Status = StatusTime;
  r.Start = 32'400'000;
  r.Finish = r.Start + ms;
  return r;
}

// The hub fresh for a dual screen, an ALGE Timy on COM3 taking every write.
inline void ResetHubForDualScreen() {
  TimingHub.TimeQueueClear();
  TimingHub.InitializeGrids();
  TimingHub.hooks = TTimingHub::Hooks{};
  TimingHub.CommonStart = false;
  InitTimingData(TimingHub.TimingData);
  TimingHub.TimingData.SerialLAN = kConnectSerial;
  TimingHub.TimingData.Index = 15;
  TimingHub.TimingData.Port = 3;
  SetDefaultInputMaps(TimingHub.TimingData);
  TimingHub.hooks.TimerFreeWriteBuffer = [] { return int64_t(4096); };
  TimingHub.hooks.TimerWrite = [](const QByteArray&) {};
}

// The lanes' racers of the two-lane screens: Eva Berg 12, Eva Lind 14,
// Eva Holm 20 and Eva Sand 21 of one class.
inline void AddLaneRacers(const QString& className) {
  const char* const names[][2] = {{"12", "Berg"}, {"14", "Lind"}, {"20", "Holm"}, {"21", "Sand"}};
  for (const auto& n : names) {
    int32_t slot = 0;
    AddCompetitor(QString::fromLatin1(n[0]), slot);
    ASSERT_GT(slot, 0) << n[0];
    Race.Comps[slot].FirstName = QStringLiteral("Eva");
    Race.Comps[slot].LastName = QString::fromLatin1(n[1]);
    Race.Comps[slot].Class = className;
  }
}

// What a timing-screen test leaves behind: the hub, the log, the race, its
// options and the clock as a fresh program has them.
inline void ResetTimingTestState() {
  TimingHub.hooks = TTimingHub::Hooks{};
  InitTimingData(TimingHub.TimingData);
  TimingHub.TimeQueueClear();
  ClearLog();
  ClearRace(Race);
  RaceOptions = RaceOptionsType{};
  SettingsControls = SettingsControlsType{};
  ClearTestClock();
  ErrorLogText.clear();
}

class SingleCourseFixture : public ::testing::Test {
 public:
  void SetUp() override {
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeSingle;
    SettingsControls = SettingsControlsType{};
    ClearLog();
    DSTimingQueue = TDSTimingQueue{};
    TimingHub.TimeQueueClear();
    TimingHub.InitializeGrids();
    TimingHub.hooks = TTimingHub::Hooks{};
    TimingHub.PTBOpen = false;
    InitTimingData(TimingHub.TimingData);
    UseTimer(15, 3);
    TimingHub.hooks.TimerFreeWriteBuffer = [] { return int64_t(4096); };
    TimingHub.hooks.TimerWrite = [this](const QByteArray& b) { port += b; };
    SingleCourseHooks = SingleCourseHooksType{};
    SingleCourseHooks.ResultToScoreboard = [this](int32_t board, const QString& bib, int32_t rank, int32_t ms,
                                                  int32_t course, int32_t flag) {
      calls << QStringLiteral("SB %1 %2 %3 %4 %5 %6").arg(board).arg(bib).arg(rank).arg(ms).arg(course).arg(flag);
    };
    SingleCourseHooks.ScoreboardCountFrom = [this](int32_t board, const QString& bib, int32_t from) {
      calls << QStringLiteral("Count %1 %2 %3").arg(board).arg(bib).arg(from);
    };
    SingleCourseHooks.ClearScoreboardCount = [this](int32_t board) { calls << QStringLiteral("StopCount %1").arg(board); };
    SingleCourseHooks.CompToDak = [this](const QString& bib, int32_t run) {
      calls << QStringLiteral("Dak %1 %2").arg(bib).arg(run);
    };
    SingleCourseHooks.DakClearSeries = [this] { calls << QStringLiteral("ClearSeries"); };
    SingleCourseHooks.DakAddToSeries = [this](const QString& page) { pages << page; };
    SingleCourseHooks.DakStartSeries = [this](int32_t frame) { calls << QStringLiteral("StartSeries %1").arg(frame); };
    for (const char* bib : {"1", "2", "3"}) {
      int32_t slot = 0;
      AddCompetitor(QString::fromLatin1(bib), slot);
      Race.Comps[slot].FirstName = QStringLiteral("Ann");
      Race.Comps[slot].LastName = QStringLiteral("Racer") + QString::fromLatin1(bib);
      Race.Comps[slot].Class = QStringLiteral("J1");
    }
    screen = std::make_unique<TSingleCourse>();
    active = screen.get();
  }
  void TearDown() override {
    screen.reset();
    SetTimingScreenShowing(TimingScreen::SingleCourse, false);
    SingleCourseHooks = SingleCourseHooksType{};
    ResetTimingTestState();
  }

  static void UseTimer(int index, int port) {
    TimingHub.TimingData.SerialLAN = kConnectSerial;
    TimingHub.TimingData.Index = int8_t(index);
    TimingHub.TimingData.Port = int8_t(port);
    SetDefaultInputMaps(TimingHub.TimingData);
  }
  // Opens the screen; the log keeps only what follows.
  void Open() {
    screen->FormShow();
    ClearLog();
    calls.clear();
    port.clear();
  }
  void StartAt(const QString& bib, int32_t ms) {
    screen->StartGrid.SetCell(0, 1, bib);
    screen->StartGridExit();
    screen->StartReceived(-1, ms, ms);
  }
  static CompType& Comp(const QString& bib) {
    int32_t slot = 0;
    FindCompetitorByBib(bib, slot);
    return Race.Comps[slot];
  }
  QString Slot(int slot) const { return active->OnCourseGrid.Cell(0, TSingleCourse::SlotRow(slot)); }
  static QStringList Log() { return TimingLogLines.mid(0, TimingLogCount); }

  std::unique_ptr<TSingleCourse> screen;
  TSingleCourse* active = nullptr;  // the screen Slot() reads
  QStringList calls;
  QStringList pages;
  QByteArray port;
};
