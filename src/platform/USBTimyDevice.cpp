/*
 * Gives the program one USBTimyDevice, the installed one or a built-in one that never connects,
 * and plays a Timy for tests. The simulator calls the event handlers directly, before its own
 * methods return and after it has updated its state, so a handler that asks the device sees the
 * new state.
 */
#include "platform/USBTimyDevice.h"

#include <QFileInfo>

namespace {
// The maker's control does not exist on this system: no Timy is ever connected.
class NotPresentTimy : public USBTimyDevice {
 public:
  void Init() override {}
  // Failure is -1 here and 1 in the simulator, so callers can rely only on 0 meaning success.
  int OpenConnection(int) override { return -1; }
  int CloseConnection() override { return -1; }
  void SendCommand(const QByteArray&) override {}
  void LogSwitchOn() override {}
  void LogSwitchOff() override {}
  int FlashUpdate(const QString&) override { return -1; }
  QString FlashStateAsString() const override { return QStringLiteral(" undefined"); }
  bool FlashStateIsUpdated() const override { return false; }
  bool FlashStateIsUndefined() const override { return true; }
  QString ConnectionStateAsString() const override { return QStringLiteral("not connected"); }
  bool ConnectionStateDeviceIsConnected() const override { return false; }
  QString Version() const override { return QString(); }
  QString DriverInfoAPIVersionAsString() const override { return QString(); }
  QString DriverInfoDriverVersionAsString() const override { return QString(); }
  QString DriverInfoDriverBuildNumberAsString() const override { return QString(); }
  QString DriverInfoFlagsAsString() const override { return QString(); }
  int DeviceCount() const override { return 0; }
  QString RawChunk() const override { return QString(); }
};

NotPresentTimy notPresent;
USBTimyDevice* installed = nullptr;
}  // namespace

// Handlers sit in each device's own events, so they do not move to the new device.
USBTimyDevice* SetUSBTimyDevice(USBTimyDevice* d) {
  USBTimyDevice* old = installed;
  installed = d;
  return old;
}

USBTimyDevice& USBTimy() { return installed ? *installed : notPresent; }

void USBTimySimulator::PlugIn() {
  ++Devices;
  if (events.OnPnPConnect) events.OnPnPConnect();
}

void USBTimySimulator::Pull() {
  if (Devices > 0) --Devices;
  // An open connection is reported closed before the removal; with none open, only the removal is
  // raised.
  if (Connected) {
    Connected = false;
    if (events.OnConnectionClosed) events.OnConnectionClosed();
  }
  if (events.OnPnPRemove) events.OnPnPRemove();
}

void USBTimySimulator::Input(const QString& line) {
  // OnTimyInputRaw carries no data, so the line must be in place for a handler that reads
  // RawChunk.
  Chunk = line;
  if (events.OnTimyInputRaw) events.OnTimyInputRaw();
  if (events.OnUSBInput) events.OnUSBInput(line);
}

int USBTimySimulator::OpenConnection(int deviceIndex) {
  // Indexes run from 0 to Devices - 1: with one Timy plugged in, 0 opens and 1 fails. A failure
  // raises no event and leaves Connected alone.
  if (FailOpen || deviceIndex < 0 || deviceIndex >= Devices) return 1;
  Connected = true;
  if (events.OnConnectionOpen) events.OnConnectionOpen();
  return 0;
}

int USBTimySimulator::CloseConnection() {
  if (!Connected) return 1;
  Connected = false;
  if (events.OnConnectionClosed) events.OnConnectionClosed();
  return 0;
}

void USBTimySimulator::SendCommand(const QByteArray& text) {
  Sent << text;
  if (events.OnSendComplete) events.OnSendComplete();
}

int USBTimySimulator::FlashUpdate(const QString& fileName) {
  // The file only has to exist; its content is not read.
  if (!Connected || !QFileInfo::exists(fileName)) return 1;
  Flashed << fileName;
  if (events.OnProgress) events.OnProgress(1, 1);
  if (events.OnUpdateCompleted) events.OnUpdateCompleted();
  return 0;
}
