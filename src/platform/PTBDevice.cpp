/*
 * Forwards the PTB calls to whichever device object is installed, or to a built-in one that never
 * opens. The simulator stands behind the same calls: Open gives out a handle, and the other
 * operations take effect only while that handle is current. What is sent is kept in public lists
 * and counters, and timing messages are taken from a queue in order.
 */
#include "platform/PTBDevice.h"

namespace {
// The maker's library does not exist on this system: the device is never there.
class NotPresentPTB : public PTBDevice {
 public:
  int32_t Open(int32_t) override { return 0; }
  void EnableMessage(int32_t, int32_t) override {}
  int32_t GetMessageCount(int32_t) override { return 0; }
  bool GetMessage(int32_t, QByteArray& message) override {
    message.clear();
    return false;
  }
  void WriteToPrinter(int32_t, const QByteArray&) override {}
  void WriteToLine(int32_t, const QByteArray&) override {}
  void SetDateTime(int32_t, const std::array<uint8_t, 6>&) override {}
  void ClearMemory(int32_t) override {}
  void Close(int32_t) override {}
};

NotPresentPTB notPresent;
PTBDevice* installed = nullptr;

PTBDevice& device() { return installed ? *installed : notPresent; }
}  // namespace

// The pointer is only borrowed: the object must outlive its installation, and nullptr brings the
// built-in device back.
PTBDevice* SetPTBDevice(PTBDevice* d) {
  PTBDevice* old = installed;
  installed = d;
  return old;
}

int32_t PTB_Open(int32_t port) { return device().Open(port); }
void PTB_EnableMessage(int32_t handle, int32_t mode) { device().EnableMessage(handle, mode); }
int32_t PTB_GetMessageCount(int32_t handle) { return device().GetMessageCount(handle); }
bool PTB_GetMessage(int32_t handle, QByteArray& message) { return device().GetMessage(handle, message); }
void PTB_WriteToPrinter(int32_t handle, const QByteArray& text) { device().WriteToPrinter(handle, text); }
void PTB_WriteToLine(int32_t handle, const QByteArray& text) { device().WriteToLine(handle, text); }
void PTB_SetDateTime(int32_t handle, const std::array<uint8_t, 6>& stamp) { device().SetDateTime(handle, stamp); }
void PTB_ClearMemory(int32_t handle) { device().ClearMemory(handle); }
void PTB_Close(int32_t handle) { device().Close(handle); }

int32_t PTBSimulator::Open(int32_t port) {
  ++OpenCalls;
  if (!PresentPorts.contains(port)) return 0;
  // Port 3 gets handle 1003. Opening another present port replaces the handle, so the earlier one
  // stops being valid; a failed Open leaves it in place.
  OpenHandle = 1000 + port;
  return OpenHandle;
}

void PTBSimulator::EnableMessage(int32_t handle, int32_t mode) {
  if (valid(handle)) EnabledMode = mode;
}

int32_t PTBSimulator::GetMessageCount(int32_t handle) {
  // Waiting messages are counted only after EnableMessage has set a mode other than 0.
  return valid(handle) && EnabledMode != 0 ? int32_t(Messages.size()) : 0;
}

bool PTBSimulator::GetMessage(int32_t handle, QByteArray& message) {
  message.clear();
  // A simulated failure returns before the queue is touched, so the message is still there for the
  // next try.
  if (!valid(handle) || FailGetMessage || Messages.isEmpty()) return false;
  // The whole entry leaves the queue: of 40 queued bytes the first 32 are delivered and the last 8
  // are dropped.
  message = Messages.takeFirst().left(kPTBMessageMax);
  return true;
}

void PTBSimulator::WriteToPrinter(int32_t handle, const QByteArray& text) {
  if (valid(handle)) PrinterLines.append(text);
}

void PTBSimulator::WriteToLine(int32_t handle, const QByteArray& text) {
  if (valid(handle)) DisplayLines.append(text);
}

void PTBSimulator::SetDateTime(int32_t handle, const std::array<uint8_t, 6>& stamp) {
  if (valid(handle)) DateTimes.append(stamp);
}

void PTBSimulator::ClearMemory(int32_t handle) {
  // Only the call is counted; queued Messages stay.
  if (valid(handle)) ++ClearCount;
}

void PTBSimulator::Close(int32_t handle) {
  // Counts calls with a stale or zero handle too, whereas the state is reset only for the current
  // one. Recorded lines and queued messages survive closing.
  ++CloseCalls;
  if (valid(handle)) {
    OpenHandle = 0;
    EnabledMode = 0;
  }
}
