// The competitor editor's OK in a full field of 5000 competitors: the bib
// test against every other competitor and the write-back of the changed
// fields and runs over what the race holds by then. The goal is under 2 ms.

#include <benchmark/benchmark.h>

#include "core/GeneralLib.h"
#include "mainwindow/EditCompRules.h"
#include "FullField.h"

namespace {
void BM_EditCompOk(benchmark::State& state) {
  FillFullField();
  // The competitor in the middle of the list, with a new bib (the worst
  // case: every other bib is compared) and a changed name and run.
  CompType& comp = Race.Comps[2500];
  const EditCompFieldsType loaded = FieldsFromComp(comp, QStringLiteral("No Intermediates"));
  EditRunList runs;
  runs.Load(comp.Results);
  EditCompFieldsType now = loaded;
  now.Bib = QStringLiteral("9999");
  now.LastName = QStringLiteral("Renamed");
  if (runs.Count() > 0) runs.Run(1).Finish += 10;
  const CompType original = comp;
  for (auto _ : state) {
    comp = original;
    const bool taken = BibInUseElsewhere(now.Bib, loaded.Bib);
    benchmark::DoNotOptimize(taken);
    WriteChangedFields(loaded, now, comp);
    comp.Results = runs.MergeInto(comp.Results);
    benchmark::DoNotOptimize(comp.Results.data());
  }
  comp = original;
}
BENCHMARK(BM_EditCompOk)->Unit(benchmark::kMicrosecond);
}  // namespace
