// The cross-country screen in a race of 5000: "Load Start" putting every
// competitor without a start into the start queue, and one finish impulse
// matched with the bib waiting next to finish (the run written, the finish
// list and the leaders rebuilt).

#include <benchmark/benchmark.h>

#include <QDateTime>

#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "timing/XCTiming.h"

namespace {

constexpr int32_t k9h = 32'400'000;

// 5000 competitors; with `finished` every one of them already has a time.
void FillRace(bool finished) {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
  ClearRace(Race);
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  const char* classes[] = {"U14", "U16", "U19", "Master"};
  for (int i = 1; i <= kMaxCompetitors; ++i) {
    int32_t slot = 0;
    AddCompetitor(QString::number(i), slot);
    CompType& c = Race.Comps[slot];
    c.FirstName = QStringLiteral("First");
    c.LastName = QStringLiteral("Racer %1").arg(i);
    c.Class = QString::fromLatin1(classes[i % 4]);
    if (!finished) continue;
    TimeType run;
    run.Status = StatusTime;
    run.Start = k9h;
    run.Finish = k9h + 1'800'000 + (i * 7919) % 600'000;
    c.Results.push_back(run);
  }
  InitTimingData(TimingHub.TimingData);
  TimingHub.TimingData.SerialLAN = kConnectSerial;
  TimingHub.TimingData.Index = 15;
  TimingHub.TimingData.Port = 3;
  SetDefaultInputMaps(TimingHub.TimingData);
  // Load Start asks first; the bench says OK.
  DialogHandler answers;
  answers.message = [](const MessageRequest&) { return mrOk; };
  SetDialogHandler(answers);
}

void LoadStart(benchmark::State& state) {
  FillRace(false);
  TXCTiming& xc = XCTiming;
  xc.FormShow();
  for (auto _ : state) {
    state.PauseTiming();
    xc.InitXcGrids();
    ClearLog();
    state.ResumeTiming();
    xc.LoadAllButtonClick();
    benchmark::DoNotOptimize(xc.StartQueueGrid.RowCount());
  }
  if (xc.StartQueueGrid.RowCount() != kMaxCompetitors + 1) state.SkipWithError("not every competitor was loaded");
  xc.FormClose();
}
BENCHMARK(LoadStart)->Unit(benchmark::kMillisecond);

void FinishImpulseMatched(benchmark::State& state) {
  FillRace(true);
  TXCTiming& xc = XCTiming;
  xc.FormShow();
  int k = 0;
  int32_t t = k9h + 3'000'000;
  for (auto _ : state) {
    state.PauseTiming();
    const QString bib = QString::number(1 + k++ % kMaxCompetitors);
    xc.AddBibToFinishQueue(bib);
    ClearLog();
    t += 1000;
    state.ResumeTiming();
    xc.XcFinishReceived(1, t);
  }
  xc.FormClose();
}
BENCHMARK(FinishImpulseMatched)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
void Leaders(benchmark::State& state) {
  FillRace(true);
  TXCTiming& xc = XCTiming;
  xc.FormShow();
  for (auto _ : state) xc.RefreshXcLeaders();
  xc.FormClose();
}
BENCHMARK(Leaders)->Unit(benchmark::kMicrosecond);
}  // namespace
