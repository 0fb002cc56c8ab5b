// One team-scoring pass, as TeamTimer runs it every second while timing:
// 5000 competitors in 500 teams, by each method. Goal: under 20 ms each.

#include <benchmark/benchmark.h>

#include "FullField.h"
#include "core/RaceOptions.h"
#include "core/PointsSystem.h"
#include "reports/TeamScoring.h"

namespace {
void BM_TeamTimerPass(benchmark::State& state) {
  FillFullField();
  InitPointsSystem();
  for (int32_t i = 1; i <= Race.NumComps; ++i) Race.Comps[i].Team = QStringLiteral("Team %1").arg(i % 500);
  RaceOptions.TeamScoringCheckBox = true;
  RaceOptions.TeamScoringMethodCombo = int32_t(state.range(0));
  RaceOptions.RankByClassRadio = 1;
  RaceOptions.TeamScoreTotalAverageCombo = QStringLiteral("Total Points  (see below)");
  RaceOptions.TeamScoreNumCompsCombo = QStringLiteral("4");
  bool busy = false;
  for (auto _ : state) {
    TeamTimerPass(busy);
    benchmark::DoNotOptimize(Race.Comps[1].TeamScore.Rank);
  }
  state.SetLabel(TeamScoringMethodItems().value(int(state.range(0))).toStdString());
}
BENCHMARK(BM_TeamTimerPass)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);
}  // namespace
