// A timer line from its first character to the impulse in the time queue,
// for every serial timer type. A 27-character line takes about 28 ms on a
// 9600-baud wire; the whole road must cost a tiny fraction of that.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include "core/ErrorLog.h"
#include "devices/TimingHub.h"
#include "core/TimingScreens.h"

namespace {
// Builds a blank line and writes each text at its column, counted from 1: {13, " 2"} fills indexes
// 12 and 13. The length includes the carriage return, so with cr set the texts must end one column
// earlier. In the 31-byte line of type 1, the time fills columns 16 to 30 and the return is the
// 31st.
QByteArray line(int length, bool cr, std::initializer_list<std::pair<int, const char*>> puts) {
  QByteArray l(length, ' ');
  if (cr) l[length - 1] = '\r';
  for (const auto& [pos, text] : puts)
    for (int i = 0; text[i]; ++i) l[pos - 1 + i] = text[i];
  return l;
}

// Gives a sample line in the layout of each type; types 4, 13 and 19 take the default.
QByteArray lineFor(int type) {
  switch (type) {
    case 1:
    case 2:
    case 14:
    case 16: return line(31, true, {{1, "T "}, {13, " 2"}, {16, "10:00:05.123456"}});
    case 22: return line(31, true, {{1, "R "}, {7, "   42"}, {16, "00:01:23.450"}});
    // The line feed goes in front of the built line, making 32 bytes, so the columns count from
    // the byte after it.
    case 24: return "\n" + line(31, true, {{1, "TN"}, {4, "  42"}, {14, " 2"}, {17, "12:00:00.500"}});
    case 25: return line(31, true, {{1, "RR"}, {9, "  17"}, {17, "00:00:59.990"}});
    case 6:
    case 7: return "  0012 K01 12:34:56.789\r";
    case 8: return "x4x12:34:56.789\r";
    case 9: return "ZZ  12:34:56.789\r";
    case 5:
    case 17: return line(28, true, {{8, "C1"}, {12, "12:34:56.789"}});
    case 10:
    case 11:
    case 23: return line(26, true, {{2, "042"}, {13, "5"}, {17, "123456789"}});
    case 12: return line(26, true, {{4, "042"}, {7, "C"}, {15, "01:23 45"}});
    case 15:
    case 21: return "  0012 c1  12:34:56.789 00\r\n";
    // The one layout without a carriage return: its 41 bytes end in a blank.
    case 18: return line(41, false, {{7, "042"}, {19, "2550"}, {23, "123456789"}, {40, "1"}});
    case 20: return line(29, true, {{1, "T"}, {3, "R"}, {12, "2"}, {14, "12:34:56.789"}});
    case 3: return line(14, true, {{3, "2"}, {5, "123456789"}});
    default: return line(14, true, {{4, "2"}, {5, "123456789"}});
  }
}

void BM_TimerLineToQueue(benchmark::State& state) {
  const int type = int(state.range(0));
  TTimingHub hub;
  InitTimingData(hub.TimingData);
  // Set after InitTimingData and before SetDefaultInputMaps, which receives the whole timing data.
  hub.TimingData.Index = int8_t(type);
  hub.TimingData.Port = 1;
  SetDefaultInputMaps(hub.TimingData);
  // Grid rows for net-times timers, the queue for the others.
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  hub.TimingData.Delay[1][1] = 0;
  hub.TimingData.Delay[1][2] = 0;
  const QByteArray bytes = lineFor(type);
  int64_t lines = 0;
  for (auto _ : state) {
    hub.ReceiveTimerData(bytes);
    // Keeps the queue from growing with the iteration count; the occasional clear is part of the
    // measured time.
    if (hub.TimeQueueCount() > 300) hub.TimeQueueClear();
    ++lines;
  }
  // The queue can be empty just after a clear, so TimeSequence is checked as well. A counter of 0
  // marks a type whose line left no trace in either.
  const bool gave = hub.TimeQueueCount() > 0 || hub.TimeSequence > 0;
  state.counters["impulse"] = gave ? 1 : 0;
  state.SetItemsProcessed(lines);
  // This flag lives outside the local hub and would otherwise carry over to the next benchmark.
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);
}
}  // namespace

BENCHMARK(BM_TimerLineToQueue)->DenseRange(1, 25)->Unit(benchmark::kMicrosecond);
