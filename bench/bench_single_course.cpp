// One finish on the single-course screen in a race of 5000: the Timy line's
// characters into the hub, then the screen taking the impulse and writing
// the run (and, whole tick, redrawing its grids and the leaders). The 200 ms
// wait between ticks is not part of it.

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTime>

#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "timing/SingleCourse.h"
#include "timing/TODFix.h"
#include "core/TimingScreens.h"

namespace {

// The hub set up for an ALGE Timy on COM3.
void UseTimy() {
  InitTimingData(TimingHub.TimingData);
  TimingHub.TimingData.SerialLAN = kConnectSerial;
  TimingHub.TimingData.Index = 15;
  TimingHub.TimingData.Port = 3;
  SetDefaultInputMaps(TimingHub.TimingData);
}

// fullTick: the whole tick with its redraws and the leaders; else only the
// impulse taken from the queue and written into the run.
void FinishLine(benchmark::State& state, bool fullTick) {
  const int comps = int(state.range(0));
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(1, 0, 0)));
  ClearRace(Race);
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  for (int i = 1; i <= comps; ++i) {
    int32_t slot = 0;
    AddCompetitor(QString::number(i), slot);
    Race.Comps[slot].LastName = QStringLiteral("Racer %1").arg(i);
    TimeType run;
    run.Status = StatusTime;
    run.Start = 3'600'000;
    run.Finish = run.Start + 60'000 + (i * 7919) % 30'000;
    Race.Comps[slot].Results.push_back(run);
  }
  UseTimy();
  TSingleCourse& sc = SingleCourse;
  sc.FormShow();
  int32_t t = 3'600'000;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString bib = QString::number(1 + k++ % comps);
    int32_t slot = 0;
    FindCompetitorByBib(bib, slot);
    Race.Comps[slot].Results.resize(1);
    sc.StartGrid.SetCell(0, 1, bib);
    sc.StartGridExit();
    t += 3000;
    sc.StartReceived(-1, t, t);
    t += 3000;
    const QByteArray line =
        (QStringLiteral("c1  ") + QTime::fromMSecsSinceStartOfDay(t).toString(QStringLiteral("hh:mm:ss.zzz"))).toLatin1();
    if (TimingLogCount > 10000) ClearLog();
    state.ResumeTiming();
    TimingHub.ReceiveTimerData(line);
    if (fullTick)
      sc.SingleCourseTimerTimer();
    else
      sc.TakeImpulses();
    benchmark::DoNotOptimize(Race.Comps[slot].Results.back().Finish);
  }
  sc.OnCourseGrid.ClearRows(0);
  sc.FormClose();
  ClearTestClock();
}
void BM_FinishLineToRace(benchmark::State& state) { FinishLine(state, false); }
void BM_FinishLineWholeTick(benchmark::State& state) { FinishLine(state, true); }
BENCHMARK(BM_FinishLineToRace)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FinishLineWholeTick)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

// An intermediate impulse with ten racers on course in a race of 5000: the
// nine oldest starters already have it, so the newest one takes it.
void BM_IntermediateTenOnCourse(benchmark::State& state) {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(1, 0, 0)));
  ClearRace(Race);
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  Race.Intermediates.NumIntermediates = 2;
  for (int i = 1; i <= kMaxCompetitors; ++i) {
    int32_t slot = 0;
    AddCompetitor(QString::number(i), slot);
  }
  UseTimy();
  TSingleCourse& sc = SingleCourse;
  sc.FormShow();
  for (int i = 0; i < kSlotCount; ++i) {
    sc.StartGrid.SetCell(0, 1, QString::number(4990 + i));
    sc.StartGridExit();
    sc.StartReceived(-1, 3'600'000 + i * 1000, 3'600'000 + i * 1000);
  }
  int32_t t = 3'700'000;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kSlotCount; ++i) Race.Comps[4990 + i].Results.back().Int1 = i < 9 ? 3'650'000 : 0;
    if (TimingLogCount > 10000) ClearLog();
    ++t;
    state.ResumeTiming();
    sc.IntermediateReceived(-1, t, 1);
    benchmark::DoNotOptimize(Race.Comps[4999].Results.back().Int1);
  }
  sc.OnCourseGrid.ClearRows(0);
  sc.FormClose();
  ClearTestClock();
}
BENCHMARK(BM_IntermediateTenOnCourse)->Unit(benchmark::kMicrosecond);

// Opening the time-of-day fix on a log of 10,000 lines: every line read for
// its time, the competitor's start found and the grid filled.
void BM_TODFixScan(benchmark::State& state) {
  ClearRace(Race);
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  int32_t slot = 0;
  AddCompetitor(QStringLiteral("77"), slot);
  TimeType run;
  run.Status = StatusDNF;
  run.Start = 3'600'000 + 9000 * 100;
  Race.Comps[slot].Results.push_back(run);
  ClearLog();
  for (int i = 0; i < 10'000; ++i) {
    const int32_t t = 3'600'000 + i * 100;
    const QString bib = QString::number(i % 3 == 0 ? 77 : i % 500);
    AddToLog((i % 2 == 0 ? QStringLiteral("Start ") : QStringLiteral("Finish ")) + MsToTimeText(t, 12, 3) +
                 QStringLiteral(" bib ") + Bib4(bib) + QStringLiteral(" run 1"),
             false);
  }
  TTODFix& fix = TODFix;
  fix.Who = slot;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fix.FormShow());
    benchmark::DoNotOptimize(fix.LogStart);
  }
  ClearLog();
}
BENCHMARK(BM_TODFixScan)->Unit(benchmark::kMillisecond);

}  // namespace
