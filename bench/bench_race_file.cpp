// Saving and opening a full race: 5000 competitors with two runs and
// intermediates each, and a 10,000-line timing log. Saves include both
// fsyncs of the safe save.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/TimingLog.h"
#include "platform/Dialogs.h"

namespace {
void fillRace() {
  ClearRace(Race);
  for (int i = 1; i <= kMaxCompetitors; ++i) {
    CompType& c = Race.Comps[i];
    c.Bib = QString::number(i);
    c.FirstName = QStringLiteral("First%1").arg(i);
    c.LastName = QStringLiteral("Last%1").arg(i);
    c.Class = QStringLiteral("U%1").arg(10 + i % 8);
    c.Team = QStringLiteral("Team %1").arg(i % 40);
    for (int r = 0; r < 2; ++r) {
      TimeType t;
      t.Status = 1;
      t.Start = 36'000'000 + i * 1000;
      t.Finish = t.Start + 60'000 + i;
      t.Int1 = t.Start + 20'000;
      t.Int2 = t.Start + 40'000;
      c.Results.push_back(t);
    }
  }
  Race.NumComps = kMaxCompetitors;
  ClearLog();
  for (int i = 0; i < 10'000; ++i) AddToLog(QStringLiteral("Finish 10:01:05.432 bib %1    run 1").arg(i % 5000), false);
}

struct Folder {
  QTemporaryDir dir;
  QString race() const { return dir.filePath(QStringLiteral("bench.xml")); }
};
}  // namespace

static void BM_SaveRace(benchmark::State& state) {
  Folder f;
  DataFolder = CurrentDataFolder = f.dir.path() + QLatin1Char('/');
  fillRace();
  for (auto _ : state) {
    if (!SaveRace(QString(), f.race())) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveRace)->Unit(benchmark::kMillisecond);

static void BM_WriteRaceXml(benchmark::State& state) {
  fillRace();
  for (auto _ : state) {
    QStringList lines;
    WriteRaceXml(lines);
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_WriteRaceXml)->Unit(benchmark::kMillisecond);

static void BM_OpenRace(benchmark::State& state) {
  Folder f;
  DataFolder = CurrentDataFolder = f.dir.path() + QLatin1Char('/');
  fillRace();
  SaveRace(QString(), f.race());
  for (auto _ : state) {
    if (!OpenRace(f.race(), 1)) state.SkipWithError("open failed");
  }
}
BENCHMARK(BM_OpenRace)->Unit(benchmark::kMillisecond);

// A file just above the size limit: refused from its size, before reading.
static void BM_OpenRaceTooLarge(benchmark::State& state) {
  Folder f;
  DataFolder = CurrentDataFolder = f.dir.path() + QLatin1Char('/');
  fillRace();
  SaveRace(QString(), f.race());
  const QString big = f.dir.filePath(QStringLiteral("big.xml"));
  {
    QFile file(big);
    if (!file.open(QIODevice::WriteOnly)) state.SkipWithError("no file");
    QByteArray bytes = QByteArrayLiteral("<?xml version='1.0' ?>\r\n<NorrvikRace>\r\n<Notes>\r\n<Page1>");
    bytes.resize(64 * 1024 * 1024 + 1, 'x');
    file.write(bytes);
  }
  SetDialogHandler({[](const MessageRequest&) { return mrOk; }, {}, {}, {}});
  for (auto _ : state) {
    if (OpenRace(big, 1)) state.SkipWithError("a file above the limit was opened");
  }
}
BENCHMARK(BM_OpenRaceTooLarge)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
