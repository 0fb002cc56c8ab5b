// One finish on the dual-course screen in a race of 5000 on two courses:
// the Timy line's characters into the hub, then the screen taking the
// impulse and writing the run (and, whole tick, redrawing both courses'
// grids). The 200 ms wait between ticks is not part of it.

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
#include "timing/DualCourse.h"
#include "core/TimingScreens.h"

namespace {

void FinishLine(benchmark::State& state, bool fullTick) {
  const int comps = int(state.range(0));
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(1, 0, 0)));
  ClearRace(Race);
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  for (int i = 1; i <= comps; ++i) {
    int32_t slot = 0;
    AddCompetitor(QString::number(i), slot);
    Race.Comps[slot].LastName = QStringLiteral("Racer %1").arg(i);
    // One finished run on each course.
    for (int8_t course = 0; course <= 1; ++course) {
      TimeType run;
      run.Status = StatusTime;
      run.Course = course;
      run.Start = 3'600'000;
      run.Finish = run.Start + 40'000 + (i * 7919 + course * 131) % 20'000;
      Race.Comps[slot].Results.push_back(run);
    }
  }
  InitTimingData(TimingHub.TimingData);
  TimingHub.TimingData.SerialLAN = kConnectSerial;
  TimingHub.TimingData.Index = 15;  // ALGE Timy
  TimingHub.TimingData.Port = 3;
  SetDefaultInputMaps(TimingHub.TimingData);
  DualCourseHooks = DualCourseHooksType{};
  TDualCourse& dc = DualCourse;
  dc.FormShow();
  int32_t t = 3'600'000;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Alternate the courses: left finish on c1, right finish on c3.
    const int32_t course = 1 + k % 2;
    const QString bib = QString::number(1 + k++ % comps);
    int32_t slot = 0;
    FindCompetitorByBib(bib, slot);
    Race.Comps[slot].Results.resize(2);
    dc.StartGrid(course).SetCell(0, 1, bib);
    dc.StartGridExit(course);
    t += 3000;
    dc.StartReceived(course, -1, t, t);
    t += 3000;
    const QByteArray line = ((course == 1 ? QStringLiteral("c1  ") : QStringLiteral("c3  ")) +
                             QTime::fromMSecsSinceStartOfDay(t).toString(QStringLiteral("hh:mm:ss.zzz")))
                                .toLatin1();
    if (TimingLogCount > 10000) ClearLog();
    state.ResumeTiming();
    TimingHub.ReceiveTimerData(line);
    if (fullTick)
      dc.DualCourseTimerTimer();
    else
      dc.TakeImpulses();
    benchmark::DoNotOptimize(Race.Comps[slot].Results.back().Finish);
  }
  dc.LeftOnCourseGrid.ClearRows(0);
  dc.RightOnCourseGrid.ClearRows(0);
  dc.FormClose();
  ClearTestClock();
}
void BM_DualFinishLineToRace(benchmark::State& state) { FinishLine(state, false); }
void BM_DualFinishLineWholeTick(benchmark::State& state) { FinishLine(state, true); }
BENCHMARK(BM_DualFinishLineToRace)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DualFinishLineWholeTick)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
