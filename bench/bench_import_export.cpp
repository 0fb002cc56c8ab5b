// Export of a full field of 5000 competitors to a delimited file, and the
// import of that file into an empty race.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "FullField.h"
#include "mainwindow/ImportExport.h"

namespace {
ExportType ExportLayout() {
  ExportType e;
  e.IncludeHeaderLine = true;
  e.QuotedTextFields = true;
  // The ColumnUse list in BM_ImportFullField follows this one place by place: Crs 1 and Crs 2 meet
  // Result, Full Name and Total meet "--". Change both together.
  e.ExportColumn = QStringList{"Bib", "Class", "Team", "First", "Last", "Full Name", "Crs 1", "Crs 2", "Total"};
  return e;
}

void BM_ExportFullField(benchmark::State& state) {
  FillFullField();
  QTemporaryDir dir;
  const ExportType e = ExportLayout();
  for (auto _ : state) WriteExportFile(e, 1, Race.NumComps, dir.filePath("field.csv"));
}
BENCHMARK(BM_ExportFullField)->Unit(benchmark::kMillisecond);

void BM_ImportFullField(benchmark::State& state) {
  FillFullField();
  QTemporaryDir dir;
  const QString file = dir.filePath("field.csv");
  WriteExportFile(ExportLayout(), 1, Race.NumComps, file);
  // The loop empties the shared Race and FillFullField will not fill it twice, so this copy is put
  // back at the end.
  const RaceType saved = Race;
  ImportType s;
  // Matches the header line that ExportLayout asks for.
  s.LinesToIgnore = 1;
  s.ColumnUse = QStringList{"Bib", "Class", "Team", "First", "Last", "--", "Result", "Result", "--"};
  for (auto _ : state) {
    state.PauseTiming();
    // Cleared outside the timing, so that no pass imports over the competitors of the one before.
    ClearRace(Race);
    state.ResumeTiming();
    QStringList lines;
    LoadImportFileLines(file, lines);
    benchmark::DoNotOptimize(RunCompetitorImport(lines, s));
  }
  Race = saved;
}
BENCHMARK(BM_ImportFullField)->Unit(benchmark::kMillisecond);
}  // namespace
