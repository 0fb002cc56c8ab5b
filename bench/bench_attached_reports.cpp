// A big field's report fetched back from the live-results service, and a
// long list of attached reports, taken apart on the window's thread.
// Goal: a 2.5 MB reply under 50 ms.

#include <benchmark/benchmark.h>

#include "reports/AttachedReports.h"

namespace {
QString reportReply() {
  QStringList lines;
  for (int i = 1; i <= 32000; ++i) {
    lines << QStringLiteral("%1  %2  Competitor Name %3            Club Team      1:02.34  1:03.45")
                 .arg(i, 5)
                 .arg(i, 5)
                 .arg(i);
    if (i % 55 == 0) lines << QStringLiteral("*PB*");
  }
  return lines.join(QStringLiteral("^^^")) + QStringLiteral("^^^\n");  // about 2.6 MB
}

QString listReply() {
  QString list = QStringLiteral("**\n");
  for (int i = 1; i <= 70000; ++i)
    list +=
        QString::number(i) + QStringLiteral(",Results of day ") + QString::number(i) + QStringLiteral(" with a name\n");
  return list;  // about 2.5 MB
}
}  // namespace

static void BM_AttachedReportLines2_5MB(benchmark::State& state) {
  const QString reply = reportReply();
  for (auto _ : state) benchmark::DoNotOptimize(AttachedReportLines(reply));
  state.SetBytesProcessed(int64_t(state.iterations()) * reply.size() * 2);
}
BENCHMARK(BM_AttachedReportLines2_5MB)->Unit(benchmark::kMillisecond);

static void BM_AttachedReportList2_5MB(benchmark::State& state) {
  const QString reply = listReply();
  for (auto _ : state) benchmark::DoNotOptimize(ParseAttachedReportList(reply));
  state.SetBytesProcessed(int64_t(state.iterations()) * reply.size() * 2);
}
BENCHMARK(BM_AttachedReportList2_5MB)->Unit(benchmark::kMillisecond);
