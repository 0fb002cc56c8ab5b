// One second of the custom scoreboard: ten running-time lines (the hub's
// 100 ms tick) and one leader-board page of five over the full field.

#include <benchmark/benchmark.h>

#include "FullField.h"
#include "devices/CustomScoreboard.h"
#include "core/ReportFields.h"

namespace {
void BM_CustomScoreboardSecond(benchmark::State& state) {
  FillFullField();
  TimingDataType t;
  t.CustomSBTime = QStringLiteral("'#13.'+[BIB,L,3]+[TIME,R,16]+'   #13.'");
  t.CustomSBLStart = QStringLiteral("'$02.'");
  t.CustomSBLData = QStringLiteral("[RankFinal,R,3]+' '+[Bib,L,4]+[LastName,L,12]+[ResultFinal,R,9]+'#13.'");
  t.CustomSBLAlt = QStringLiteral("[' ',L,28]+'#13.'");
  t.CustomSBLEnd = QStringLiteral("'$03.'");
  t.CustomSBLNum = 5;
  CustomScoreboard.TimingData = &t;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (int tick = 0; tick < 10; ++tick) {
      CustomSBTime = 61'000 + tick * 100;
      bytes += CustomScoreboard.BuildLine(t.CustomSBTime, 7).size();
    }
    // A page: the start, five competitors from slot 11, the end.
    QString page = CustomScoreboard.BuildLine(t.CustomSBLStart, 1);
    for (int s = 11; s < 16; ++s) page += CustomScoreboard.BuildLine(t.CustomSBLData, s);
    page += CustomScoreboard.BuildLine(t.CustomSBLEnd, 1);
    bytes += page.size();
  }
  benchmark::DoNotOptimize(bytes);
}
}  // namespace

BENCHMARK(BM_CustomScoreboardSecond)->Unit(benchmark::kMicrosecond);
