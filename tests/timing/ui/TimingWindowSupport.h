#pragma once
// The hub window started for a timing window's test as the main window
// starts it.

#include <QTimer>
#include <memory>

#include "core/Defaults.h"
#include "devices/TimingData.h"
#include "devices/TimingHub.h"
#include "devices/ui/TimingTest.h"

// The hub window with the timer on COM<port> and the board on COM<boardPort>;
// its own timers stopped, the test runs them.
inline std::unique_ptr<TTimingTestForm> StartTestHub(int port, int type, int boardPort = 0, int boardType = 0) {
  InitTimingData(Defaults.TimingData);
  Defaults.TimingData.Port = int8_t(port);
  Defaults.TimingData.Index = int8_t(type);
  Defaults.TimingData.SBPort = int8_t(boardPort);
  Defaults.TimingData.SBIndex = int8_t(boardType);
  SetDefaultInputMaps(Defaults.TimingData);
  auto hub = std::make_unique<TTimingTestForm>();
  TimingTestForm = hub.get();
  hub->PortManagerTimer->stop();
  TimingHub.TimingData = Defaults.TimingData;
  hub->Initialize();
  hub->TimingTestTimer1->stop();
  return hub;
}
