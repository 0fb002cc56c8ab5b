#pragma once
// Summit SRT1000 timers are reached through their maker's library, which
// this system does not have. This is the program's own interface in its
// place: the calls the program makes, an implementation that reports no
// timers (every record call answers "nothing"), and a simulator that tests
// drive. Once started, the library owns the serial port.

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

inline constexpr int kSummitTextLength = 22;     // each text buffer of a record
inline constexpr int kSummitSyncTextLength = 200;

// One timer record: seven numbers, then ten texts. The program reads the
// third number (device), the seventh (input) and the eighth text (the time
// of day, with one character after it).
struct SummitRecordType {
  std::array<int32_t, 7> Numbers{};
  std::array<QByteArray, 10> Texts;
};

class SummitDevice {
 public:
  virtual ~SummitDevice() = default;
  virtual void InitializeDllTask(int32_t& status, QByteArray& buffer) = 0;
  virtual void SetNumberOfTimers(int32_t count) = 0;
  virtual void SetCommPort(int32_t port) = 0;
  virtual void StartCommunicatingWithTimers() = 0;
  virtual void ResetTimers() = 0;
  // text: at most 200 characters, NUL-terminated.
  virtual void SynchTimers(int32_t mode, const QByteArray& text) = 0;
  // 1 when a record was delivered.
  virtual int32_t GetNextTimerRecord(SummitRecordType& record) = 0;
};

// The library the program talks to; the "not present" one unless a test
// installs another. Returns the one it replaced (nullptr for the default).
SummitDevice* SetSummitDevice(SummitDevice* device);

void dll_initialize_dll_task(int32_t& status, QByteArray& buffer);
void dll_set_number_of_timers(int32_t count);
void dll_set_comm_port(int32_t port);
void dll_start_communicating_with_timers();
void dll_reset_timers();
void dll_synch_timers(int32_t mode, const QByteArray& text);
int32_t dll_get_next_timer_record(SummitRecordType& record);

// Timers whose records the test queues; every call is recorded by name.
class SummitSimulator : public SummitDevice {
 public:
  QList<SummitRecordType> Records;
  QStringList Calls;  // "initialize", "timers 2", "port 3", "start", "reset", "sync 1 09:05:00"
  int32_t Timers = 0;
  int32_t Port = 0;

  // A record as the timers give it: device, input and a time text.
  static SummitRecordType Record(int32_t device, int32_t input, const QString& timeText);

  void InitializeDllTask(int32_t& status, QByteArray& buffer) override;
  void SetNumberOfTimers(int32_t count) override;
  void SetCommPort(int32_t port) override;
  void StartCommunicatingWithTimers() override;
  void ResetTimers() override;
  void SynchTimers(int32_t mode, const QByteArray& text) override;
  int32_t GetNextTimerRecord(SummitRecordType& record) override;
};
