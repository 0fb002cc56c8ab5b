#pragma once
// The timing hub as the main window starts it: the settings' timing part
// copied in, then Initialize; the hub's own timers stopped, since the tests
// call the handlers themselves.

#include <memory>

#include "core/Defaults.h"
#include "devices/ui/TimingTest.h"

inline std::unique_ptr<TTimingTestForm> StartTestHub() {
  auto form = std::make_unique<TTimingTestForm>();
  TimingTestForm = form.get();
  form->PortManagerTimer->stop();
  TimingHub.TimingData = Defaults.TimingData;
  form->Initialize();
  form->TimingTestTimer1->stop();
  return form;
}

// The hub's state between tests: an empty queue and grids, no PTB, no hooks.
inline void ResetTestHub() {
  TimingHub.TimeQueueClear();
  TimingHub.InitializeGrids();
  TimingHub.TimerInString.clear();
  TimingHub.RawDataText.clear();
  TimingHub.PTBOpen = false;
  TimingHub.PTBHandle = 0;
  TimingHub.hooks = TTimingHub::Hooks{};
}
