// A custom report over the full field: the sample results line for every
// competitor, pages and footers included.

#include <benchmark/benchmark.h>

#include "FullField.h"
#include "core/Sort.h"
#include "reports/EditCustomReport.h"
#include "reports/ReportFields.h"

namespace {
void BM_CustomReportLines(benchmark::State& state) {
  FillFullField();
  InitCustomReport(CustomReport);
  CustomReport.ToPTopOfFirst = 1;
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
  state.counters["lines"] = double(lines.size());
}
}  // namespace

BENCHMARK(BM_CustomReportLines)->Unit(benchmark::kMillisecond);
