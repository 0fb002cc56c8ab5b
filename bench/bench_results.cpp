// Ranks of a full field: 5000 competitors with 4 runs each, for every
// final-result method. The grid, the leader boards, the reports and team
// scoring rank the whole field inside one cache scope; a timing screen asks
// for one competitor's rank at a time without one.

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"

namespace {
struct Method {
  int32_t raceType, method;
};
// Single course 1..11, dual course 1..5, cross-country.
const Method kMethods[] = {{0, 1},  {0, 2},  {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9},
                           {0, 10}, {0, 11}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 0}};

void FillRace() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  ClearRace(Race);
  QRandomGenerator rnd(5000);
  const char* classes[] = {"U14", "U16", "U19", "Master"};
  for (int i = 1; i <= kMaxCompetitors; ++i) {
    int32_t slot = 0;
    AddCompetitor(QString::number(i), slot);
    CompType& c = Race.Comps[slot];
    c.Class = classes[rnd.bounded(4)];
    c.Gender = rnd.bounded(2) ? "M" : "F";
    for (int r = 0; r < 4; ++r) {
      TimeType t;
      t.Course = r % 2;
      t.Start = 36'000'000 + i * 30'000;
      const int kind = int(rnd.bounded(20));
      t.Status = kind == 0 ? StatusDNF : kind == 1 ? StatusDSQ : StatusTime;
      t.Finish = t.Start + 55'000 + int32_t(rnd.bounded(20'000));
      c.Results.push_back(t);
    }
  }
}

void SetMethod(const benchmark::State& state) {
  const Method m = kMethods[state.range(0)];
  RaceOptions.RaceTypeRadio = m.raceType;
  RaceOptions.SingleCourseOptionsRadio = m.raceType == 0 ? m.method : 1;
  RaceOptions.DualCourseOptionsRadio = m.raceType == 1 ? m.method : 1;
  RaceOptions.RankByClassRadio = int32_t(state.range(1));
  RaceOptions.GenderUsed = state.range(1) != 0;
}

void Label(benchmark::State& state) {
  const Method m = kMethods[state.range(0)];
  const char* type[] = {"single", "dual", "xc"};
  state.SetLabel(std::string(type[m.raceType]) + " method " + std::to_string(m.method) +
                 (state.range(1) ? " by class and gender" : " overall"));
}

// Every competitor's final rank (and the ranks of run 1) in one scope.
void BM_FieldRanks(benchmark::State& state) {
  FillRace();
  SetMethod(state);
  for (auto _ : state) {
    ResultsCacheScope scope;
    int64_t sum = 0;
    for (int32_t i = 1; i <= Race.NumComps; ++i) sum += CalcRank(Race.Comps[i], i, kFinalRun);
    benchmark::DoNotOptimize(sum);
  }
  Label(state);
}

// One competitor's final rank, no scope: the whole field is walked.
void BM_OneRank(benchmark::State& state) {
  FillRace();
  SetMethod(state);
  int32_t i = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CalcRank(Race.Comps[i], i, kFinalRun));
    i = i % Race.NumComps + 1;
  }
  Label(state);
}

// One competitor's rank while the grid's scope is open and its lists built.
void BM_OneRankInScope(benchmark::State& state) {
  FillRace();
  SetMethod(state);
  ResultsCacheScope scope;
  CalcRank(Race.Comps[1], 1, kFinalRun);
  int32_t i = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CalcRank(Race.Comps[i], i, kFinalRun));
    i = i % Race.NumComps + 1;
  }
  Label(state);
}

// For comparison: the whole field without a scope (quadratic).
void BM_FieldRanksWithoutScope(benchmark::State& state) {
  FillRace();
  SetMethod(state);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 1; i <= Race.NumComps; ++i) sum += CalcRank(Race.Comps[i], i, kFinalRun);
    benchmark::DoNotOptimize(sum);
  }
  Label(state);
}

// The place of a competitor without a final result needs the field's
// largest rank.
void BM_MaxRank(benchmark::State& state) {
  FillRace();
  SetMethod(state);
  for (auto _ : state) benchmark::DoNotOptimize(MaxRank(Race, kFinalRun));
  Label(state);
}

void AllMethods(benchmark::internal::Benchmark* b) {
  for (int m = 0; m < int(std::size(kMethods)); ++m) b->Args({m, 0});
  b->Args({4, 1});
  b->Args({13, 1});
}
}  // namespace

BENCHMARK(BM_FieldRanks)->Apply(AllMethods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneRank)->Apply(AllMethods)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneRankInScope)->Args({4, 0})->Args({4, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaxRank)->Args({4, 0})->Args({4, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldRanksWithoutScope)->Args({4, 0})->Iterations(2)->Unit(benchmark::kMillisecond);
