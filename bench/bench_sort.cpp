// Every sort of the sort menu and the grid headings over a full field:
// 5000 competitors with 2 runs each, shuffled again before each pass so that
// every pass really reorders the list. The goal is under 20 ms a sort.

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <functional>
#include <string>
#include <vector>

#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/Sort.h"
#include "FullField.h"

namespace {
void FillRace() { FillFullField(); }

// One row of the table: the label shown with the result, and a call taking the first and last slot
// to sort. Slots count from 1, so the full field is 1 to Race.NumComps.
struct Case {
  const char* name;
  std::function<void(int32_t, int32_t)> sort;
};

// The table is a local static because its first use comes before main, when registering BM_Sort
// runs AllCases. A row's position is its benchmark argument, so inserting a row shifts the numbers
// of those below it.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"bib", [](int32_t f, int32_t l) { SortByBib(f, l, true); }},
      {"name", [](int32_t f, int32_t l) { SortByName(f, l, true); }},
      {"class", [](int32_t f, int32_t l) { SortByClass(f, l, true); }},
      {"team", [](int32_t f, int32_t l) { SortByTeam(f, l, true); }},
      {"city", [](int32_t f, int32_t l) { SortByCity(f, l, true); }},
      {"gender", [](int32_t f, int32_t l) { SortByGender(f, l, true); }},
      {"distance", [](int32_t f, int32_t l) { SortByDistance(f, l, true); }},
      {"member", [](int32_t f, int32_t l) { SortByMember(f, l, true); }},
      {"custom 1", [](int32_t f, int32_t l) { SortByCustom(1, f, l, true); }},
      {"age", [](int32_t f, int32_t l) { SortByAge(f, l, true); }},
      {"number of runs", [](int32_t f, int32_t l) { SortByNumberOfRuns(f, l, true); }},
      {"team rank", [](int32_t f, int32_t l) { SortByTeamRank(f, l, true); }},
      {"team score", [](int32_t f, int32_t l) { SortByTeamScore(f, l, true); }},
      {"speed 1", [](int32_t f, int32_t l) { SortBySpeed(f, l, 1, true); }},
      {"run 1", [](int32_t f, int32_t l) { SortByRunTime(1, f, l, true); }},
      {"run 2 descending", [](int32_t f, int32_t l) { SortByRunTime(2, f, l, false); }},
      {"final result", [](int32_t f, int32_t l) { SortByRunTime(kFinalRun, f, l, true); }},
      {"assigned start", [](int32_t f, int32_t l) { SortByAssignedStart(1, f, l, true); }},
      {"start", [](int32_t f, int32_t l) { SortByStartTime(1, f, l, true); }},
      {"finish", [](int32_t f, int32_t l) { SortByFinishTime(1, f, l, true); }},
      {"split", [](int32_t f, int32_t l) { SortBySplit(f, l, QStringLiteral("11FA")); }},
      {"shuffle", [](int32_t f, int32_t l) { ShuffleRange(f, l); }},
      {"reverse", [](int32_t f, int32_t l) { ReverseRange(f, l); }},
      {"bibbo on first", [](int32_t f, int32_t l) { BibboOnFirst(f, l); }},
  };
  return cases;
}

void BM_Sort(benchmark::State& state) {
  FillRace();
  const Case& c = Cases()[size_t(state.range(0))];
  // The library may call this function several times to settle the iteration count; each call
  // starts from the same seed.
  SeedShuffle(1);
  for (auto _ : state) {
    // Without a new shuffle, later passes would mostly sort a list already in order. The pause
    // keeps its cost out of the figure; in the "shuffle" case only the second ShuffleRange is
    // timed.
    state.PauseTiming();
    ShuffleRange(1, Race.NumComps);
    state.ResumeTiming();
    c.sort(1, Race.NumComps);
  }
  // The benchmark's own name shows just the index: BM_Sort/3 is the team sort.
  state.SetLabel(c.name);
}

void AllCases(benchmark::internal::Benchmark* b) {
  // The count comes from the table, so a new row is registered without a change here.
  for (size_t i = 0; i < Cases().size(); ++i) b->Arg(int64_t(i));
}
BENCHMARK(BM_Sort)->Apply(AllCases)->Unit(benchmark::kMillisecond);

// The leader boards and reports read the run keys without sorting.
void BM_FillRunTimeKeys(benchmark::State& state) {
  FillRace();
  for (auto _ : state) {
    FillRunTimeKeys(int32_t(state.range(0)));
    // Uses one key so that the compiler must keep the filled result.
    benchmark::DoNotOptimize(SortKeys[1]);
  }
}
// Both arguments are passed as the run: run 1, then the final result.
BENCHMARK(BM_FillRunTimeKeys)->Arg(1)->Arg(kFinalRun)->Unit(benchmark::kMillisecond);
}  // namespace
