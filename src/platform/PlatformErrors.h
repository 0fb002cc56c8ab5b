#pragma once
// How the platform layer reports the errors its routines catch: the program
// error log sits above it, so the log installs itself here. Unset: the
// error goes unrecorded and the routine still returns its neutral value.

#include <QString>
#include <cstdint>
#include <functional>

struct PlatformErrorHooksType {
  // Called inside the catch block of a platform routine (the exception is
  // the current one), with the routine's unit name and location number.
  std::function<void(const QString& unit, int32_t location)> Caught;
};
// One instance for the program, made on first use: the error log fills it
// while the program's globals are still being made.
PlatformErrorHooksType& PlatformErrorHooks();

// Call from inside a catch block: hands the current exception to the hook.
// Never throws.
void ReportPlatformError(const QString& unit, int32_t location) noexcept;
