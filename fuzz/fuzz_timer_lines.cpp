// Serial timer lines: the first byte picks the timer type, the rest arrives
// character by character as from the wire.

#include "FuzzSupport.h"
#include "devices/TimerLineParsers.h"
#include "core/TimingData.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TimerParseOptions options;
  options.TimerType = data[0] % kSerialTimerTypeCount;
  options.RaceTime2CaptureStarts = (data[0] / kSerialTimerTypeCount) & 1;
  options.DualDragShowing = (data[0] / kSerialTimerTypeCount) & 2;
  options.Jitter = [] { return 49; };
  QString buffer;
  for (size_t i = 1; i < size; ++i) {
    ParsedImpulse impulse;
    ParseTimerChar(buffer, FromCp1252Char(char(data[i])), options, impulse);
    if (buffer.size() > kTimerInStringMax) __builtin_trap();
  }
  return 0;
}
