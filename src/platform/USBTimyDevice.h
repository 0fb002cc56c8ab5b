#pragma once
// The ALGE Timy on USB is reached through its maker's USB control, which
// this system does not have. This is the program's own interface in its
// place: what the USB form calls and the events it answers, an
// implementation that reports no device, and a simulator that tests drive
// (plugging a Timy in, sending it lines, pulling it out).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class USBTimyDevice {
 public:
  // The control's events; unset ones are not raised.
  struct Events {
    std::function<void(const QString&)> OnMessage;
    std::function<void()> OnTimyInputRaw;
    std::function<void(const QString&)> OnUSBInput;  // one received line
    std::function<void()> OnPnPConnect;
    std::function<void()> OnPnPRemove;
    std::function<void(const QString&)> OnError;
    std::function<void(int, int)> OnProgress;  // done, total
    std::function<void()> OnUpdateCompleted;
    std::function<void()> OnConnectionOpen;
    std::function<void()> OnConnectionClosed;
    std::function<void()> OnSendComplete;
  } events;

  virtual ~USBTimyDevice() = default;
  virtual void Init() = 0;
  virtual int OpenConnection(int deviceIndex) = 0;  // 0 on success
  virtual int CloseConnection() = 0;                // 0 on success
  virtual void SendCommand(const QByteArray& text) = 0;
  virtual void LogSwitchOn() = 0;
  virtual void LogSwitchOff() = 0;
  virtual int FlashUpdate(const QString& fileName) = 0;  // 0 on success
  virtual QString FlashStateAsString() const = 0;
  virtual bool FlashStateIsUpdated() const = 0;
  virtual bool FlashStateIsUndefined() const = 0;
  virtual QString ConnectionStateAsString() const = 0;
  virtual bool ConnectionStateDeviceIsConnected() const = 0;
  virtual QString Version() const = 0;
  virtual QString DriverInfoAPIVersionAsString() const = 0;
  virtual QString DriverInfoDriverVersionAsString() const = 0;
  virtual QString DriverInfoDriverBuildNumberAsString() const = 0;
  virtual QString DriverInfoFlagsAsString() const = 0;
  virtual int DeviceCount() const = 0;
  virtual QString RawChunk() const = 0;
};

// The control the program uses: "no device" unless a test installs another.
// Returns the one it replaced (nullptr for the default).
USBTimyDevice* SetUSBTimyDevice(USBTimyDevice* device);
USBTimyDevice& USBTimy();

// A Timy the test plugs in and out and sends lines from; what the program
// sends is recorded.
class USBTimySimulator : public USBTimyDevice {
 public:
  int Devices = 0;
  bool Connected = false;
  bool FailOpen = false;
  bool LogOn = false;
  QString Chunk;
  QList<QByteArray> Sent;
  QStringList Flashed;

  void PlugIn();
  void Pull();
  // A line from the Timy, as the control hands it on.
  void Input(const QString& line);

  void Init() override {}
  int OpenConnection(int deviceIndex) override;
  int CloseConnection() override;
  void SendCommand(const QByteArray& text) override;
  void LogSwitchOn() override { LogOn = true; }
  void LogSwitchOff() override { LogOn = false; }
  int FlashUpdate(const QString& fileName) override;
  QString FlashStateAsString() const override { return QStringLiteral(" updated"); }
  bool FlashStateIsUpdated() const override { return true; }
  bool FlashStateIsUndefined() const override { return false; }
  QString ConnectionStateAsString() const override {
    return Connected ? QStringLiteral("connected") : QStringLiteral("not connected");
  }
  bool ConnectionStateDeviceIsConnected() const override { return Connected; }
  QString Version() const override { return QStringLiteral("sim 1.0"); }
  QString DriverInfoAPIVersionAsString() const override { return QStringLiteral("1"); }
  QString DriverInfoDriverVersionAsString() const override { return QStringLiteral("1"); }
  QString DriverInfoDriverBuildNumberAsString() const override { return QStringLiteral("1"); }
  QString DriverInfoFlagsAsString() const override { return QStringLiteral("0"); }
  int DeviceCount() const override { return Devices; }
  QString RawChunk() const override { return Chunk; }
};
