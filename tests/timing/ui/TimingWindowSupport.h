#pragma once
// The hub window started for a timing window's test as the main window
// starts it.

#include <QCheckBox>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTimer>
#include <QUdpSocket>
#include <memory>

#include "core/Defaults.h"
#include "devices/Scoreboard.h"
#include "core/TimingData.h"
#include "devices/SocatPair.h"
#include "devices/TimingHub.h"
#include "devices/ui/Dak.h"
#include "devices/ui/TimingTest.h"
#include "platform/SerialPortDirectory.h"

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

// The Daktronics window sending to a UDP socket on 127.0.0.1; its own timer
// stopped, the test sends.
inline std::unique_ptr<TDakForm> StartTestDak(const QUdpSocket& target) {
  auto dak = std::make_unique<TDakForm>();
  DakForm = dak.get();
  DakAvailable = true;
  dak->DakTimer->stop();
  dak->UDPIPEdit[1]->setText(QStringLiteral("127.0.0.1"));
  dak->UDPPortEdit[1]->setText(QString::number(target.localPort()));
  dak->UDPCheckBox[1]->setChecked(true);
  dak->UDPCheckBox1Click();
  return dak;
}

// The hub and Daktronics windows of a test gone, the boards and the saved
// timing settings as a fresh program has them.
inline void StopTestHubAndDak(std::unique_ptr<TTimingTestForm>& hub, std::unique_ptr<TDakForm>& dak) {
  dak.reset();
  DakForm = nullptr;
  hub.reset();
  TimingTestForm = nullptr;
  Scoreboard = TScoreboard{};
  InitTimingData(Defaults.TimingData);
}

// A timer's line on COM5 and a board's on COM6: socat pseudo-terminals in a
// port folder of the test's own, which the program's serial names point at
// while this lives.
struct TestTimerAndBoardLines {
  QTemporaryDir folder;
  SocatPair timer{folder.path(), 5};
  SocatPair board{folder.path(), 6};
  bool Start() {
    if (!folder.isValid()) return false;
    qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
    return timer.Start() && board.Start();
  }
  ~TestTimerAndBoardLines() { qunsetenv(kSerialPortFolderEnv); }
};
