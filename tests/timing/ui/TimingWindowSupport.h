#pragma once
// What the timing windows' tests share: a key pressed as the keyboard
// delivers it, and the hub window started as the main window starts it.

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <memory>

#include "core/Defaults.h"
#include "devices/TimingData.h"
#include "devices/TimingHub.h"
#include "devices/ui/TimingTest.h"

inline void KeyClick(QWidget* w, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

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
