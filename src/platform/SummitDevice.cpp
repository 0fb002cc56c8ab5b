/*
 * Forwards the dll_ calls to whichever SummitDevice is installed, or to a built-in object that
 * delivers no records while none is. The installed pointer is shared by all these calls and looked
 * up on each one, so a swap takes effect at the next call. The simulator logs the calls it gets,
 * except those for records, and hands out its queued records in order.
 */
#include "platform/SummitDevice.h"

#include <QStringList>

namespace {
// The maker's library does not exist on this system: no timers answer.
class NotPresentSummit : public SummitDevice {
 public:
  void InitializeDllTask(int32_t& status, QByteArray& buffer) override {
    status = 0;
    buffer = QByteArray(kSummitTextLength, '\0');
  }
  void SetNumberOfTimers(int32_t) override {}
  void SetCommPort(int32_t) override {}
  void StartCommunicatingWithTimers() override {}
  void ResetTimers() override {}
  void SynchTimers(int32_t, const QByteArray&) override {}
  int32_t GetNextTimerRecord(SummitRecordType&) override { return 0; }
};

NotPresentSummit notPresent;
SummitDevice* installed = nullptr;

SummitDevice& device() { return installed ? *installed : notPresent; }
}  // namespace

// The device is not owned: the caller keeps it alive while it is installed. Passing the returned
// pointer back restores the former state, nullptr included.
SummitDevice* SetSummitDevice(SummitDevice* d) {
  SummitDevice* old = installed;
  installed = d;
  return old;
}

void dll_initialize_dll_task(int32_t& status, QByteArray& buffer) {
  // Filled before the call because the simulator leaves the buffer as it finds it.
  buffer = QByteArray(kSummitTextLength, '\0');
  device().InitializeDllTask(status, buffer);
}
void dll_set_number_of_timers(int32_t count) { device().SetNumberOfTimers(count); }
void dll_set_comm_port(int32_t port) { device().SetCommPort(port); }
void dll_start_communicating_with_timers() { device().StartCommunicatingWithTimers(); }
void dll_reset_timers() { device().ResetTimers(); }
void dll_synch_timers(int32_t mode, const QByteArray& text) { device().SynchTimers(mode, text); }
int32_t dll_get_next_timer_record(SummitRecordType& record) {
  // Cleared first, so a call that delivers nothing leaves zeros and empty texts instead of the
  // previous record.
  record = SummitRecordType{};
  return device().GetNextTimerRecord(record);
}

SummitRecordType SummitSimulator::Record(int32_t device, int32_t input, const QString& timeText) {
  SummitRecordType r;
  r.Numbers[2] = device;
  r.Numbers[6] = input;
  r.Texts[7] = timeText.toLatin1();
  return r;
}

void SummitSimulator::InitializeDllTask(int32_t& status, QByteArray&) {
  status = 1;
  Calls << QStringLiteral("initialize");
}
void SummitSimulator::SetNumberOfTimers(int32_t count) {
  Timers = count;
  Calls << QStringLiteral("timers %1").arg(count);
}
void SummitSimulator::SetCommPort(int32_t port) {
  Port = port;
  Calls << QStringLiteral("port %1").arg(port);
}
void SummitSimulator::StartCommunicatingWithTimers() { Calls << QStringLiteral("start"); }
void SummitSimulator::ResetTimers() { Calls << QStringLiteral("reset"); }
void SummitSimulator::SynchTimers(int32_t mode, const QByteArray& text) {
  // A buffer padded with NULs is logged only up to the first one; text without a NUL is logged
  // whole.
  const auto nul = text.indexOf('\0');
  Calls << QStringLiteral("sync %1 %2").arg(mode).arg(QString::fromLatin1(nul < 0 ? text : text.left(nul)));
}
int32_t SummitSimulator::GetNextTimerRecord(SummitRecordType& record) {
  if (Records.isEmpty()) return 0;
  record = Records.takeFirst();
  return 1;
}
