// A custom report over the full field: the sample results line for every
// competitor, pages and footers included; and definitions from elsewhere
// with counts far outside their ranges, opened and printed.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "FullField.h"
#include "core/Sort.h"
#include "core/XMLFiles.h"
#include "reports/EditCustomReport.h"
#include "core/ReportFields.h"

namespace {
// Times BuildCustomReport alone: the layout goes into the global CustomReport once, before the
// loop.
void BM_CustomReportLines(benchmark::State& state) {
  FillFullField();
  InitCustomReport(CustomReport);
  CustomReport.ToPTopOfFirst = 1;
  // The widths 10, 60 and 10 add up to 80, the length of the underscore rule in HeaderLine2.
  CustomReport.ToPLine1 = QStringLiteral("['',L,10]+[Header1+ '  ' + RaceDate,C,60]+['Page '+PageNumber,R,10]");
  CustomReport.HeaderNumLines = 2;
  CustomReport.HeaderLine1 =
      QStringLiteral("'Pl  Bib  Class Team    Name                 Run 1         Run 2      Combined'");
  CustomReport.HeaderLine2 = QStringLiteral("'") + QString(80, QLatin1Char('_')) + QStringLiteral("'");
  CustomReport.CompLine1 = QStringLiteral(
      "[RankTotal,L,4]+[Bib,L,5]+[Class,L,6]+[Team,L,6]+[FullName,L,20]+[Result1,R,7]+' '+[(Rank1),L,5]+"
      "[Result2,R,7]+' '+[(Rank2),L,5]+[ResultTotal,R,9]+' '+[(RankTotal),L,5]");
  CustomReport.SortWanted = true;
  CustomReport.Sort1 = QStringLiteral("Final Ascending");
  QStringList lines;
  for (auto _ : state) {
    BuildCustomReport(lines);
    benchmark::DoNotOptimize(lines.size());
  }
  // The list is declared outside the loop so that the line count of the last pass can be reported
  // here.
  state.counters["lines"] = double(lines.size());
}

// Each damaged count of a definition: the file read and the report built.
void BM_DamagedDefinition(benchmark::State& state) {
  // The counts are kept as text, so the reader gets them digit for digit. The benchmark's argument
  // picks a row, so a row added here also needs a wider DenseRange at the registration.
  static const char* const damaged[][2] = {
      {"OtherLinesPerPage", "2000000000"}, {"OtherLinesPerPage", "47483648"},
      {"OtherLinesPerPage", "-2147483648"}, {"NClassNumLines", "2147483647"},
  };
  const auto& d = damaged[state.range(0)];
  FillFullField();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Damaged.NorrvikReport"));
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly)) {
    state.SkipWithError("no temporary file");
    return;
  }
  // Starting with a QByteArray makes each + join text, where bare char pointers could not be
  // added. Row 0 gives an OtherLinesPerPage element holding 2000000000.
  f.write(QByteArray("<NorrvikReport>\r\n<NClassInsertClassTeam>2</NClassInsertClassTeam>\r\n") + "<" + d[0] + ">" +
          d[1] + "</" + d[0] + ">\r\n<CompLine1>[Bib,L,5]+FullName</CompLine1>\r\n</NorrvikReport>\r\n");
  // Closing flushes the buffered text to the disk before the loop reads the file by name.
  f.close();
  QStringList lines;
  for (auto _ : state) {
    // The file is loaded again in each pass, so the time covers reading the definition as well as
    // building the report.
    LoadCustomReportFile(file);
    BuildCustomReport(lines);
    benchmark::DoNotOptimize(lines.size());
  }
  state.SetLabel(std::string(d[0]) + " " + d[1]);
  state.counters["lines"] = double(lines.size());
}
}  // namespace

BENCHMARK(BM_CustomReportLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DamagedDefinition)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
