#pragma once
// The one clock of the program. Everything that asks "what time is it"
// goes through here, so tests can set the time and step it forward
// instead of sleeping for a timer to fire.

#include <QDate>
#include <QDateTime>
#include <cstdint>

// Local date and time now (or the test clock's).
QDateTime ClockNow();
QDate ClockToday();
// Time of day in milliseconds since local midnight.
int32_t ClockTimeOfDayMs();
// Time of day in microseconds since local midnight (drag racing stamps).
int64_t ClockTimeOfDayMicros();
// A monotonic millisecond count for intervals (autosave, backups). It does
// not jump when the wall clock is set or at a daylight-saving change.
int64_t ClockMonotonicMs();

// Test clock: once set, every call above answers from it. Advancing it moves
// the wall clock and the monotonic count by the same amount.
void SetTestClock(const QDateTime& now);
void AdvanceTestClock(int64_t ms);
void ClearTestClock();
bool TestClockActive();
