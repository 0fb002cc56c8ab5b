// The program's own start-up work, the splash's three seconds left out:
// the main window and every window the program block makes, then the main
// window's first showing (folders, settings, the current race, its grid,
// the timing hub). Once with the race a first start makes, once with a
// race of 5000 (two runs with intermediates each, a 10,000-line timing log).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "FullField.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/SetDataPath.h"
#include "core/TimingLog.h"
#include "mainwindow/ui/Main.h"
#include "mainwindow/ui/ProgramWindows.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "../tests/support/IsolatedHome.h"

namespace {

// One start of the program as its program block makes it, up to the main
// window shown; then everything is taken down again.
struct Start {
  std::unique_ptr<TMainForm> form;
  Start() {
    form = std::make_unique<TMainForm>();
    MainForm = form.get();
    CreateProgramWindows(MainForm);
    MainForm->show();
    QApplication::processEvents();
  }
  ~Start() {
    ForgetProgramWindows();
    MainForm = nullptr;
    form.reset();
  }
};

// The current race of the next start: a field of 5000 saved where the
// settings name it.
void MakeFullRace() {
  { Start first; }
  const QString name = JoinPath(DataFolder, QStringLiteral("Norrvik Test.xml"));
  FillFullField();
  ClearLog();
  for (int i = 0; i < 10'000; ++i) AddToLog(QStringLiteral("Finish 10:01:05.432 bib %1    run 1").arg(i % 5000), false);
  SaveRace(QString(), name);
}

void BM_StartUpFirstRace(benchmark::State& state) {
  { Start warm; }
  for (auto _ : state) {
    auto s = std::make_unique<Start>();
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpFirstRace)->Unit(benchmark::kMillisecond);

// A program starts with no race in memory; the race a start opened is put
// away while its windows still stand, so that the next start does not pay
// for clearing a field a real start never holds.
void ForgetRace() { ClearRace(Race); }

void BM_StartUpRaceOf5000(benchmark::State& state) {
  MakeFullRace();
  {
    Start warm;
    ForgetRace();
  }
  for (auto _ : state) {
    auto s = std::make_unique<Start>();
    state.PauseTiming();
    if (Race.NumComps != kMaxCompetitors) state.SkipWithError("the race of 5000 was not opened");
    ForgetRace();
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpRaceOf5000)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/norrvik-bench-XXXXXX"));
  UseIsolatedHome(root.path());
  QApplication app(argc, argv);
  SetSettingsStoreRoot(root.path() + QStringLiteral("/settings"));
  SetDialogHandler(CautiousDialogHandler([](const QString&) {}));
  TMainForm::SplashMs = 0;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
