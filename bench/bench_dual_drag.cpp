// The drag-race screen in a race of 5000: a finish impulse to the finished
// grid written and the exit speed's board message built, and one race
// summary tick of a finished pairing. The goal is under 1 ms each.

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTime>

#include "FullField.h"
#include "core/Defaults.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "timing/DualDragCourse.h"
#include "core/TimingScreens.h"

namespace {

constexpr int64_t kT = 36'000'000'000;  // 10:00 in µs

// A rolling drag race on the full field, an ALGE board, the screen open.
TDualDragCourse& OpenDragScreen() {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
  FillFullField();
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  RaceOptions.RollingDragRaceCheckBox = true;
  Race.Intermediates.NumST = 2;
  Race.Intermediates.STLength(1) = Race.Intermediates.STLength(2) = 6600;
  InitTimingData(TimingHub.TimingData);
  TimingHub.TimingData.SerialLAN = kConnectSerial;
  TimingHub.TimingData.Index = 18;
  TimingHub.TimingData.Port = 3;
  TimingHub.TimingData.SBIndex = 2;
  SetDefaultInputMaps(TimingHub.TimingData);
  Defaults.TimingData = TimingHub.TimingData;
  DualDragCourseHooks = DefaultDualDragCourseHooks();
  TDualDragCourse& d = DualDragCourse;
  d.FormShow();
  return d;
}

// A car of the lane rolled through the first trap and into the second.
void Roll(TDualDragCourse& d, int32_t lane, const QString& bib, int64_t at) {
  d.StartGrid(lane).SetCell(0, 1, bib);
  d.StartGridExit(lane);
  d.DragStartReceived(lane, -1, int32_t(at / 1000), int32_t(at / 1000), at);
  d.SpeedTrapEndReceived(lane, 1, at + 985'157);
  d.SpeedTrapStartReceived(lane, 2, at + 6'000'000);
}

void Close(TDualDragCourse& d) {
  d.LeftOnCourseGrid.ClearRows(0);
  d.RightOnCourseGrid.ClearRows(0);
  d.FormClose();
  DualDragCourseHooks = DualDragCourseHooksType{};
  ClearTestClock();
}

void BM_DragFinish(benchmark::State& state) {
  TDualDragCourse& d = OpenDragScreen();
  int64_t t = kT;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t lane = 1 + k % 2;
    // Bibs from the end of the list, where a lookup has the furthest to go.
    const QString bib = Race.Comps[Race.NumComps - k % 100].Bib;
    ++k;
    Roll(d, lane, bib, t);
    t += 7'000'000;
    if (TimingLogCount > 10000) ClearLog();
    state.ResumeTiming();
    d.DragFinishReceived(lane, -1, int32_t(t / 1000), t);
    benchmark::DoNotOptimize(d.FinishedGrid(lane).Cell(0, 1));
  }
  Close(d);
}
BENCHMARK(BM_DragFinish)->Unit(benchmark::kMicrosecond);

void BM_DragRaceSummaryTick(benchmark::State& state) {
  TDualDragCourse& d = OpenDragScreen();
  d.PrintingRadioGroup = 1;  // both copies
  int64_t t = kT;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t lane = 1; lane <= 2; ++lane) {
      Roll(d, lane, Race.Comps[Race.NumComps - k % 100 - lane].Bib, t);
      d.DragFinishReceived(lane, -1, int32_t((t + 7'000'000) / 1000), t + 7'000'000);
    }
    ++k;
    t += 8'000'000;
    ClearLog();
    state.ResumeTiming();
    d.DragRaceSummary();
    benchmark::DoNotOptimize(TimingLogCount);
  }
  Close(d);
}
BENCHMARK(BM_DragRaceSummaryTick)->Unit(benchmark::kMicrosecond);

}  // namespace
