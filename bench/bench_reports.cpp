// A results report of the full field: 5000 competitors as text lines (goal
// under 100 ms) and as a graphics report drawn to a PDF file (under 2 s).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "FullField.h"
#include "reports/GraphicsReport.h"
#include "reports/PrintReport.h"
#include "reports/ui/ReportEngine.h"

namespace {
void EnsureGuiApplication() {
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_reports";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

void BM_ResultsReportText(benchmark::State& state) {
  FillFullField();
  GraphicsReportMode = false;
  PrintReport.PrintIncludeRadio = kIncludeAll;
  for (auto _ : state) {
    PrintReport.RaceResults(1, Race.NumComps, false);
    PrintReport.CloseLastPage();
    benchmark::DoNotOptimize(PrintReport.Lines.size());
  }
  state.counters["lines"] = double(PrintReport.Lines.size());
}
BENCHMARK(BM_ResultsReportText)->Unit(benchmark::kMillisecond);

void BM_ResultsReportPdf(benchmark::State& state) {
  EnsureGuiApplication();
  FillFullField();
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("results.pdf"));
  PrintReport.PrintIncludeRadio = kIncludeAll;
  int pages = 0;
  for (auto _ : state) {
    ClearReportRows();  // as "Generate Report" does before the builder runs
    GraphicsReportMode = true;
    PrintReport.RaceResults(1, Race.NumComps, false);
    GraphicsReportMode = false;
    QString error;
    if (!ExportGraphicsReportPdf(file, ReportEngineOptions{}, error)) state.SkipWithError(error.toStdString().c_str());
    pages = GraphicsReportPageCount();
  }
  state.counters["pages"] = pages;
  state.counters["rows"] = ReportRows.Count;
}
BENCHMARK(BM_ResultsReportPdf)->Unit(benchmark::kMillisecond);
}  // namespace
