/*
 * Answers time queries from one shared switch: while the test state is active its stored values
 * are returned, otherwise the system clock and a process-wide timer. Date and millisecond readings
 * go through ClockNow; the microsecond one takes its own system reading.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QTime>
#include <chrono>

namespace {
struct TestClockState {
  bool active = false;
  QDateTime now;
  int64_t monotonic = 0;
};

TestClockState& testClock() {
  static TestClockState state;
  return state;
}

QElapsedTimer& monotonicTimer() {
  // Starts on first use, so only differences between two counts mean anything.
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer;
}
}  // namespace

QDateTime ClockNow() {
  const auto& tc = testClock();
  return tc.active ? tc.now : QDateTime::currentDateTime();
}

QDate ClockToday() { return ClockNow().date(); }

int32_t ClockTimeOfDayMs() { return ClockNow().time().msecsSinceStartOfDay(); }

int64_t ClockTimeOfDayMicros() {
  const auto& tc = testClock();
  if (tc.active) return int64_t(tc.now.time().msecsSinceStartOfDay()) * 1000;
  // Qt's date-time stops at milliseconds; the microseconds come from the
  // system clock read at the same moment.
  const auto sys = std::chrono::system_clock::now();
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(sys.time_since_epoch()).count();
  // Both parts come from the same reading: 1500 microseconds past local midnight gives 1 ms, then
  // 1 * 1000 + 500 = 1500.
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(us / 1000);
  return int64_t(local.time().msecsSinceStartOfDay()) * 1000 + (us % 1000);
}

int64_t ClockMonotonicMs() {
  const auto& tc = testClock();
  return tc.active ? tc.monotonic : monotonicTimer().elapsed();
}

void SetTestClock(const QDateTime& now) {
  auto& tc = testClock();
  // Only activation sets the count; setting the time again leaves running intervals untouched.
  if (!tc.active) tc.monotonic = 1'000'000;
  tc.active = true;
  tc.now = now;
}

void AdvanceTestClock(int64_t ms) {
  auto& tc = testClock();
  if (!tc.active) SetTestClock(QDateTime::currentDateTime());
  tc.now = tc.now.addMSecs(ms);
  tc.monotonic += ms;
}

void ClearTestClock() { testClock() = TestClockState{}; }

bool TestClockActive() { return testClock().active; }
