// The competitor grid over a full field of 5000 competitors with two runs
// each: building every row's texts in one go (goal under 100 ms), per
// layout, and one tick of the refresher (five rows), which runs every 30 ms
// and so must stay far below that.

#include <benchmark/benchmark.h>

#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "mainwindow/CompGridData.h"
#include "mainwindow/CompGridLayout.h"
#include "FullField.h"

namespace {
// The full field, its second run on the other course for the dual layouts.
void FillRace() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  FillFullField();
  RaceOptions.GenderUsed = true;
  RaceOptions.Custom1Used = true;
  for (int32_t i = 1; i <= Race.NumComps; ++i)
    if (Race.Comps[i].Results.size() > 1) Race.Comps[i].Results[1].Course = 1;
}

void SetLayout(int64_t kind) {
  RaceOptions.RollingDragRaceCheckBox = kind == 3;
  RaceOptions.RaceTypeRadio = kind == 0 ? kRaceTypeSingle : kind == 2 ? kRaceTypeXC : kRaceTypeDual;
}

const char* LayoutName(int64_t kind) {
  static const char* names[] = {"single", "dual", "cross-country", "drag"};
  return names[kind];
}

void BM_AllRowTexts(benchmark::State& state) {
  FillRace();
  SetLayout(state.range(0));
  const int32_t cols = int32_t(GridColumnsForRaceType().size());
  QStringList cells;
  for (auto _ : state) {
    ResultsCacheScope cache;
    for (int32_t slot = 1; slot <= Race.NumComps; ++slot) {
      CompGridRowTexts(slot, cols, cells);
      benchmark::DoNotOptimize(cells);
    }
  }
  state.SetLabel(LayoutName(state.range(0)));
}
BENCHMARK(BM_AllRowTexts)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One 30 ms tick once the grid holds every row: five rows compared, none
// rewritten.
void BM_RefresherTick(benchmark::State& state) {
  FillRace();
  SetLayout(state.range(0));
  TCompGridData grid;
  grid.SetGridColumnsForRaceType();
  for (int k = 0; k <= Race.NumComps / kRowsPerGridTick + 1; ++k) grid.Timer2Timer();
  for (auto _ : state) grid.Timer2Timer();
  state.SetLabel(LayoutName(state.range(0)));
}
BENCHMARK(BM_RefresherTick)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
}  // namespace
