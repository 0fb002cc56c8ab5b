#pragma once
// The TAG Heuer PTB 605 (version 13) is reached through its maker's library,
// which this system does not have. This is the program's own interface in
// its place: the calls the hub makes, one implementation that reports the
// device as not present, and a simulator that tests drive. The handle 0
// means "no device".

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

inline constexpr int kPTBMessageMax = 32;  // characters of one timing message
inline constexpr int kPTBLineLength = 24;  // printer and display lines

class PTBDevice {
 public:
  virtual ~PTBDevice() = default;
  virtual int32_t Open(int32_t port) = 0;
  virtual void EnableMessage(int32_t handle, int32_t mode) = 0;
  virtual int32_t GetMessageCount(int32_t handle) = 0;
  // True with one message of at most 32 single-byte characters.
  virtual bool GetMessage(int32_t handle, QByteArray& message) = 0;
  // text: 24 single-byte characters and a NUL.
  virtual void WriteToPrinter(int32_t handle, const QByteArray& text) = 0;
  virtual void WriteToLine(int32_t handle, const QByteArray& text) = 0;
  // year (2 digits), month, day, hour, minute, 255
  virtual void SetDateTime(int32_t handle, const std::array<uint8_t, 6>& stamp) = 0;
  virtual void ClearMemory(int32_t handle) = 0;
  virtual void Close(int32_t handle) = 0;
};

// The device the program talks to; the "not present" one unless a test
// installs another. Returns the one it replaced (nullptr for the default).
PTBDevice* SetPTBDevice(PTBDevice* device);

// The calls as the program makes them.
int32_t PTB_Open(int32_t port);
void PTB_EnableMessage(int32_t handle, int32_t mode);
int32_t PTB_GetMessageCount(int32_t handle);
bool PTB_GetMessage(int32_t handle, QByteArray& message);
void PTB_WriteToPrinter(int32_t handle, const QByteArray& text);
void PTB_WriteToLine(int32_t handle, const QByteArray& text);
void PTB_SetDateTime(int32_t handle, const std::array<uint8_t, 6>& stamp);
void PTB_ClearMemory(int32_t handle);
void PTB_Close(int32_t handle);

// A PTB 605 on chosen ports: timing messages are queued by the test and
// everything the program sends is recorded.
class PTBSimulator : public PTBDevice {
 public:
  QList<int32_t> PresentPorts;        // ports on which Open succeeds
  QList<QByteArray> Messages;         // waiting timing messages
  bool FailGetMessage = false;        // GetMessage answers False
  QList<QByteArray> PrinterLines;
  QList<QByteArray> DisplayLines;
  QList<std::array<uint8_t, 6>> DateTimes;
  int ClearCount = 0;
  int OpenCalls = 0;
  int CloseCalls = 0;
  int32_t EnabledMode = 0;
  int32_t OpenHandle = 0;  // the handle given out, 0 while closed

  int32_t Open(int32_t port) override;
  void EnableMessage(int32_t handle, int32_t mode) override;
  int32_t GetMessageCount(int32_t handle) override;
  bool GetMessage(int32_t handle, QByteArray& message) override;
  void WriteToPrinter(int32_t handle, const QByteArray& text) override;
  void WriteToLine(int32_t handle, const QByteArray& text) override;
  void SetDateTime(int32_t handle, const std::array<uint8_t, 6>& stamp) override;
  void ClearMemory(int32_t handle) override;
  void Close(int32_t handle) override;

 private:
  bool valid(int32_t handle) const { return handle != 0 && handle == OpenHandle; }
};
