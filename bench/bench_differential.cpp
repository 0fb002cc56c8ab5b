// A pairing on the differential screen in a race of 5000: the second
// lane's finish impulse to the margin written, the pairing recorded and the
// scoreboard message built. The goal is under 1 ms.

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTime>

#include "FullField.h"
#include "core/GeneralLib.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "timing/DifferentialShort.h"
#include "core/TimingScreens.h"

namespace {

void BM_DifferentialSecondFinish(benchmark::State& state) {
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
  FillFullField();
  DifferentialShortHooks = DefaultDifferentialShortHooks();
  TDifferentialShort& d = DifferentialShort;
  d.FormShow();
  int32_t t = 36'000'000;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Bibs from the end of the list, where a lookup has the furthest to go.
    d.BibEdit[1][0] = Race.Comps[Race.NumComps - k % 100].Bib;
    d.BibEdit[2][0] = Race.Comps[Race.NumComps - 1 - k % 100].Bib;
    ++k;
    d.BibEditExit(1, 0);
    d.BibEditExit(2, 0);
    d.HandleLaneFinish(1, t, t);
    if (d.FinishedGrid.RowCount() > 200) d.FinishedGrid.SetRowCount(2);
    ClearLog();
    state.ResumeTiming();
    d.HandleLaneFinish(2, t + 1234, t + 1234);
    benchmark::DoNotOptimize(d.FinishedGrid.Cell(4, 2));
    t += 5000;
  }
  d.FormClose();
  DifferentialShortHooks = DifferentialShortHooksType{};
}
BENCHMARK(BM_DifferentialSecondFinish)->Unit(benchmark::kMicrosecond);

}  // namespace

