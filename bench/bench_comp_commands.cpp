// The competitor commands on a full field of 5000: deleting a block of 1000
// and moving a block of 1000 to the end of the list and back to the top.
// The goal is under 20 ms each.

#include <benchmark/benchmark.h>

#include <vector>

#include "FullField.h"
#include "core/GeneralLib.h"
#include "mainwindow/CompCommands.h"

namespace {
std::vector<CompType>& Saved() {
  static std::vector<CompType> saved = [] {
    FillFullField();
    return std::vector<CompType>(Race.Comps + 1, Race.Comps + kMaxCompetitors + 1);
  }();
  return saved;
}

void Restore() {
  const std::vector<CompType>& saved = Saved();
  std::copy(saved.begin(), saved.end(), Race.Comps + 1);
  Race.NumComps = int32_t(saved.size());
  Race.SKDeletions.clear();
}

void BM_DeleteBlockOf1000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Restore();
    state.ResumeTiming();
    DeleteComps(2001, 1000);
    benchmark::DoNotOptimize(Race.NumComps);
  }
  Restore();
}
BENCHMARK(BM_DeleteBlockOf1000)->Unit(benchmark::kMillisecond);

void BM_MoveBlockOf1000(benchmark::State& state) {
  Restore();
  bool down = true;
  for (auto _ : state) {
    // The block at the top goes after the last competitor, then back.
    if (down)
      MoveCompetitors(1, 1000, Race.NumComps + 1);
    else
      MoveCompetitors(Race.NumComps - 999, Race.NumComps, 1);
    down = !down;
    benchmark::DoNotOptimize(Race.Comps[1].Bib);
  }
}
BENCHMARK(BM_MoveBlockOf1000)->Unit(benchmark::kMillisecond);
}  // namespace
