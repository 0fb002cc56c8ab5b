// The competitor grid over a full field of 5000 competitors with two runs
// each: building every row's texts in one go (goal under 100 ms), per
// layout, and one tick of the refresher (five rows), which runs every 30 ms
// and so must stay far below that.

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "mainwindow/CompGridData.h"
#include "mainwindow/CompGridLayout.h"

namespace {
void FillRace() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  ClearRace(Race);
  RaceOptions.GenderUsed = true;
  RaceOptions.Custom1Used = true;
  QRandomGenerator rnd(5000);
  const char* classes[] = {"U14", "U16", "U19", "Master"};
  const char* teams[] = {"Alpine", "Nordic", "Ridge", "Valley", "Summit", "Pine"};
  for (int i = 1; i <= kMaxCompetitors; ++i) {
    int32_t slot = 0;
    AddCompetitor(QString::number(i), slot);
    CompType& c = Race.Comps[slot];
    c.FirstName = QStringLiteral("First%1").arg(rnd.bounded(900));
    c.LastName = QStringLiteral("Last%1").arg(rnd.bounded(2000));
    c.Class = classes[rnd.bounded(4)];
    c.Team = teams[rnd.bounded(6)];
    c.Gender = rnd.bounded(2) ? "M" : "F";
    c.Address.City = QStringLiteral("Town%1").arg(rnd.bounded(300));
    c.Address.State = QStringLiteral("VT");
    c.Custom1 = QStringLiteral("Club %1").arg(rnd.bounded(50));
    for (int r = 0; r < 2; ++r) {
      TimeType t;
      t.Course = r;
      t.Start = 36'000'000 + i * 30'000 + r * 3'600'000;
      t.AssignedStart = t.Start;
      const int kind = int(rnd.bounded(20));
      t.Status = kind == 0 ? StatusDNF : kind == 1 ? StatusDSQ : StatusTime;
      t.Finish = t.Status == StatusTime ? t.Start + 55'000 + int32_t(rnd.bounded(20'000)) : 0;
      c.Results.push_back(t);
    }
  }
}

void SetLayout(int64_t kind) {
  RaceOptions.RollingDragRaceCheckBox = kind == 3;
  RaceOptions.RaceTypeRadio = kind == 0 ? kRaceTypeSingle : kind == 2 ? kRaceTypeXC : kRaceTypeDual;
}

const char* LayoutName(int64_t kind) {
  static const char* names[] = {"single", "dual", "cross-country", "drag"};
  return names[kind];
}

void BM_AllRowTexts(benchmark::State& state) {
  FillRace();
  SetLayout(state.range(0));
  const int32_t cols = int32_t(GridColumnsForRaceType().size());
  QStringList cells;
  for (auto _ : state) {
    ResultsCacheScope cache;
    for (int32_t slot = 1; slot <= Race.NumComps; ++slot) {
      CompGridRowTexts(slot, cols, cells);
      benchmark::DoNotOptimize(cells);
    }
  }
  state.SetLabel(LayoutName(state.range(0)));
}
BENCHMARK(BM_AllRowTexts)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One 30 ms tick once the grid holds every row: five rows compared, none
// rewritten.
void BM_RefresherTick(benchmark::State& state) {
  FillRace();
  SetLayout(state.range(0));
  TCompGridData grid;
  grid.SetGridColumnsForRaceType();
  for (int k = 0; k <= Race.NumComps / kRowsPerGridTick + 1; ++k) grid.Timer2Timer();
  for (auto _ : state) grid.Timer2Timer();
  state.SetLabel(LayoutName(state.range(0)));
}
BENCHMARK(BM_RefresherTick)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
}  // namespace
