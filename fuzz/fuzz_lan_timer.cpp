// Bytes from a LAN timer's connection as the socket hands them over: in
// chunks of any size, lines cut anywhere, for each LAN timer type, then the
// connection lost with a line half received.
// Input: the timer type byte, then chunks each led by its length byte.

#include "FuzzSupport.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(FuzzBytes(data, size));
  const uint8_t type = in.Byte();
  InitTimingData(TimingHub.TimingData);
  TimingHub.TimingData.SerialLAN = kConnectLAN;
  TimingHub.TimingData.LANTimerIndex = type % kLANTimerTypeCount;
  TimingHub.TimingData.RaceTime2CaptureStarts = type & 0x10;
  SetDefaultInputMaps(TimingHub.TimingData);
  TimingHub.LANLineBuffer.clear();
  // Each input is a fresh connection to a fresh hub: what the window would
  // have shown and the screens taken is gone.
  TimingHub.RawDataText.clear();
  TimingHub.InitializeGrids();
  TimingHub.TimeQueueClear();
  const QByteArray rest = in.Rest();
  for (qsizetype pos = 0; pos < rest.size();) {
    const qsizetype length = uint8_t(rest[pos++]);
    TimingHub.ReceiveLANTimerData(rest.mid(pos, length));
    pos += length;
    if (TimingHub.LANLineBuffer.size() > kMaxCharsPerReceive) __builtin_trap();
  }
  TimingHub.EndLANTimerConnection();
  if (!TimingHub.LANLineBuffer.isEmpty()) __builtin_trap();
  return 0;
}
