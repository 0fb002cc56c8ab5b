// A LAN timer line from its bytes off the connection to the impulse in the
// time queue, for each LAN timer type. The goal is that of the serial lines:
// well under 20 us a line.

#include <benchmark/benchmark.h>

#include <QByteArray>

#include "core/ErrorLog.h"
#include "devices/TimingHub.h"
#include "core/TimingScreens.h"

namespace {
QByteArray line(int length, std::initializer_list<std::pair<int, const char*>> puts) {
  QByteArray l(length, ' ');
  for (const auto& [pos, text] : puts)
    for (int i = 0; text[i]; ++i) l[pos - 1 + i] = text[i];
  return l + "\r\n";
}

QByteArray lineFor(int type) {
  switch (type) {
    case 1: return line(31, {{1, "TN"}, {4, "  42"}, {14, " 2"}, {17, "12:00:00.500"}});
    case 2: return line(31, {{1, "RR"}, {9, "  17"}, {17, "00:00:59.990"}});
    default: return line(41, {{6, "042"}, {18, "2550"}, {22, "123456789"}, {31, "5"}});
  }
}

void BM_LANTimerLineToQueue(benchmark::State& state) {
  const int type = int(state.range(0));
  TTimingHub hub;
  InitTimingData(hub.TimingData);
  hub.TimingData.SerialLAN = kConnectLAN;
  hub.TimingData.LANTimerIndex = type;
  SetDefaultInputMaps(hub.TimingData);
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  hub.TimingData.Delay[1][1] = 0;
  hub.TimingData.Delay[1][2] = 0;
  const QByteArray bytes = lineFor(type);
  int64_t lines = 0;
  for (auto _ : state) {
    hub.ReceiveLANTimerData(bytes);
    if (hub.TimeQueueCount() > 300) hub.TimeQueueClear();
    // The raw view and the grid of net times are kept short, as an operator's clear would.
    if (hub.RawDataText.size() > 100000) hub.RawDataText.clear();
    if (hub.TimeSequence > 300) hub.InitializeGrids();
    ++lines;
  }
  state.counters["impulse"] = hub.TimeQueueCount() > 0 || hub.TimeSequence > 0 ? 1 : 0;
  state.SetItemsProcessed(lines);
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);
}
}  // namespace

BENCHMARK(BM_LANTimerLineToQueue)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
