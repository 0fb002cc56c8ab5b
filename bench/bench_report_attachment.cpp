// Attaching a results report of a full field: its lines joined and queued
// for the live-results service. Goal: under 100 ms.

#include <benchmark/benchmark.h>

#include "online/SKMessages.h"
#include "reports/PrintReport.h"
#include "reports/ReportAttachment.h"

static void BM_AttachResultsReport5000(benchmark::State& state) {
  QStringList lines;
  for (int i = 1; i <= 5000; ++i) {
    lines << QStringLiteral("%1  %2  Competitor Name %3            Club Team      1:02.34  1:03.45  2:05.79")
                 .arg(i, 4)
                 .arg(i, 4)
                 .arg(i);
    if (i % 55 == 0) lines << PageMarker();
  }
  for (auto _ : state) {
    ResetRTQueue();
    benchmark::DoNotOptimize(QueueReportAttachment(QStringLiteral("Results"), lines));
  }
}
BENCHMARK(BM_AttachResultsReport5000)->Unit(benchmark::kMillisecond);
