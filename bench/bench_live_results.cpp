// The live-results records of a full field: 5000 changed competitors, each
// competitor and result record built and escaped, then gathered into the
// five batches of 1000 that go out (names with blanks, apostrophes and
// accents, so the escaping does real work). And one SKTimer tick's GUI-thread
// part over that field: header, digest, on-course list, the comparison of
// all 5000 competitors and results and the first batch gathered (the post
// itself runs on the worker and is left out).

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "FullField.h"
#include "core/GeneralLib.h"
#include "online/SKMessages.h"
#include "online/SKRaceAuth.h"
#include "online/SKSync.h"
#include "platform/SettingsStore.h"

namespace {
void prepare() {
  FillFullField();
  RaceOptions.SKTeamColumnCombo = QStringLiteral("Team");
  RaceOptions.SKClassColumnCombo = QStringLiteral("Gender+Age");
  for (int i = 1; i <= Race.NumComps; i += 3) Race.Comps[i].LastName = QStringLiteral("O'Br\u00e9 & Sons");
}

void BuildAndBatch5000(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    int64_t bytes = 0;
    for (int32_t i = 1; i <= Race.NumComps; ++i) {
      Race.Comps[i].SKToSend.clear();
      BuildSKCompMessage(Race.Comps[i]);
      BuildSKResultMessage(Race.Comps[i]);
    }
    for (int32_t first = 1; first <= Race.NumComps; first += kSKBatchSize) {
      QString comps, results;
      for (int32_t i = first; i < first + kSKBatchSize && i <= Race.NumComps; ++i) {
        comps += QLatin1Char('~') + Race.Comps[i].SKToSend;
        results += Race.Comps[i].SKRToSend + QLatin1Char('~');
      }
      bytes += comps.size() + results.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BuildAndBatch5000)->Unit(benchmark::kMillisecond);

void SKTimerTickGuiPart(benchmark::State& state) {
  prepare();
  for (int32_t i = 1; i <= Race.NumComps; ++i) {
    BuildSKCompMessage(Race.Comps[i]);
    BuildSKResultMessage(Race.Comps[i]);
    Race.Comps[i].SKSent.clear();
    Race.Comps[i].SKRSent.clear();
  }
  Race.RTRaceID = 1;
  Race.SKRaceSent = SKHeaderDigest(BuildSKHeaderMessage());
  // A service to send to, in a settings store of the benchmark's own; no
  // post is started, as the timer reads as stopped.
  static QTemporaryDir settings;
  SetSettingsStoreRoot(settings.path());
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting),
               QStringLiteral("https://127.0.0.1:1/"));
  SKSyncHooks = SKSyncHooksType{};
  for (auto _ : state) {
    SKBatchTick();
    benchmark::DoNotOptimize(SKSendCount);
  }
  if (SKSendCount != kSKBatchSize) state.SkipWithError("the first batch was not gathered");
}
BENCHMARK(SKTimerTickGuiPart)->Unit(benchmark::kMillisecond);
}  // namespace
