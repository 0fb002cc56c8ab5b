// The custom scoreboard's settings as the settings file gives them, then
// the board run on them: the test and clear lines, a competitor's time and
// the leader board's one-second ticks over a small race, every line sent to
// the serial and UDP outputs.
// Input: the settings file (Defaults.xml).

#include "FuzzSupport.h"
#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/XMLFiles.h"
#include "devices/CustomScoreboard.h"

namespace {
qsizetype sent = 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  CustomScoreboardOutputs& o = CustomScoreboard.Outputs;
  o.SerialOpen = [] { return true; };
  o.SerialFreeWriteBuffer = [] { return int64_t(1) << 20; };
  o.SerialWrite = [](const QByteArray& b) { sent += b.size(); };
  o.UDPChecked = [] { return true; };
  o.SendDatagram = [](const QByteArray& b) { sent += b.size(); };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitDefaults(Defaults);
  try {
    ReadDefaultsXml(SplitCp1252Lines(FuzzBytes(data, size)));
  } catch (const std::exception&) {
    // A value too large for its field refuses the file: the designed answer.
    return 0;
  }
  const TimingDataType& t = Defaults.TimingData;
  // The reader keeps the page's numbers in the page's range.
  if (t.CustomSBLNum < 0 || t.CustomSBLNum > kCustomSBNumberMax || t.CustomSBLFreeze < 0 ||
      t.CustomSBLFreeze > kCustomSBNumberMax || t.CustomSBDisplayTime < 0 || t.CustomSBDisplayTime > kCustomSBNumberMax)
    __builtin_trap();
  // The leader board sorts the race in place; the competitors stay.
  static const bool race = (FuzzRace(5), true);
  (void)race;
  CustomScoreboard.TimingData = &Defaults.TimingData;
  CustomScoreboard.SelectMode(0);
  CustomScoreboard.SendTestTime();
  CustomScoreboard.SendCustomClear();
  CustomScoreboard.CompetitorTime(2, 61'234);
  CustomScoreboard.SelectMode(1);
  // Three pages at the shortest freeze.
  for (int tick = 0; tick < 7; ++tick) {
    CustomScoreboard.CustomSBTimerTimer();
    if (CustomScoreboard.LeaderPageStart < 1 ||
        CustomScoreboard.LeaderPageStart > Race.NumComps + kCustomSBNumberMax + 1)
      __builtin_trap();
  }
  return 0;
}
