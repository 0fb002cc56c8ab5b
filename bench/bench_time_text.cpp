// Time text in both directions: every grid cell, board line and report line
// goes through these.

#include <benchmark/benchmark.h>

#include "core/Lib.h"

static void BM_MsToTimeText(benchmark::State& state) {
  int32_t ms = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MsToTimeText(ms, 9, 2));
    ms = (ms * 7 + 12'345) % 7'200'000;
  }
}
BENCHMARK(BM_MsToTimeText);

static void BM_TimeTextToMs(benchmark::State& state) {
  const QString texts[] = {QStringLiteral("1:05.43"), QStringLiteral("1:02:03.400"), QStringLiteral("12345"),
                           QStringLiteral("59.999")};
  size_t i = 0;
  for (auto _ : state) {
    QString t = texts[i++ % 4];
    int32_t ms = 0;
    benchmark::DoNotOptimize(TimeTextToMs(t, ms, false));
    benchmark::DoNotOptimize(ms);
  }
}
BENCHMARK(BM_TimeTextToMs);
