#pragma once
// The program error log: a bounded text in memory into which every routine
// writes the errors it catches. It is sent to the maker when the program
// closes; nothing of it is shown to the operator.
//
// The convention of every own routine:
//   try { ... } catch (...) { LogCurrentException("Lib", 12); return neutral; }

#include <QString>
#include <functional>
#include <cstdint>
#include <stdexcept>

#include "platform/CaughtError.h"

extern QString ErrorLogText;
extern int32_t ErrorCount;
extern bool ErrorLogEnabled;
extern QString OpeningLine;

inline constexpr int kErrorLogLimit = 5000;

// Appends one entry to a capped log text: "unit location message hh:nn:ss"
// + CR, then up to five stack-trace lines + CR. Nothing is appended once the
// text holds the cap or more; the caller counts.
void AppendCappedLogEntry(QString& logText, const QString& unitName, int32_t locationNumber, const QString& message,
                          const CaughtError* error);

// Never fails and never throws: it is the last resort of every error trap.
void WriteErrorLog(const QString& unitName, int32_t locationNumber, const QString& message,
                   const CaughtError* error = nullptr) noexcept;

// Call from inside a catch block: logs the exception being handled with its
// class name as the message.
void LogCurrentException(const QString& unitName, int32_t locationNumber) noexcept;

// Runs f; whatever it throws is logged as above and goes no further (a
// window's handler that must not take the event loop down with it).
void RunLogged(const QString& unitName, int32_t locationNumber, const std::function<void()>& f) noexcept;

// Made once when the program starts: "Opening software at hh:nn:ss" + CR.
void InitErrorLog();

// A conversion that cannot be done (a text that is not a number, a pair that
// is not hexadecimal): raised inside a routine and caught by its own trap.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
