#include "core/ErrorLog.h"

#include <QStringList>
#include <mutex>

#include "platform/Clock.h"
#include "platform/PlatformErrors.h"

QString ErrorLogText;
int32_t ErrorCount = 0;
bool ErrorLogEnabled = false;
QString OpeningLine;

namespace {
// Whatever the platform layer catches lands in this log as if caught here.
// Installed while the globals are made, so that a program which links the
// log records them from the first port lookup on, InitErrorLog or not.
[[maybe_unused]] const bool platformErrorsLogged = [] {
  PlatformErrorHooks().Caught = [](const QString& unit, int32_t location) { LogCurrentException(unit, location); };
  return true;
}();
}  // namespace

void AppendCappedLogEntry(QString& logText, const QString& unitName, int32_t locationNumber, const QString& message,
                          const CaughtError* error) {
  if (logText.size() >= kErrorLogLimit) return;
  QString trace;
  if (error && !error->stackTrace.isEmpty()) {
    const QStringList lines = error->stackTrace.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size() && i < 5; ++i) trace += lines[i] + QStringLiteral("\r\n");
  }
  logText += unitName + QLatin1Char(' ') + QString::number(locationNumber) + QLatin1Char(' ') + message +
             QLatin1Char(' ') + ClockNow().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('\r');
  if (!trace.isEmpty()) logText += trace + QLatin1Char('\r');
}

void WriteErrorLog(const QString& unitName, int32_t locationNumber, const QString& message,
                   const CaughtError* error) noexcept {
  try {
    if (!ErrorLogEnabled) return;
    // The parts of a race file built side by side log from their own
    // threads; the window reads the log only once they have ended.
    static std::mutex logLock;
    const std::lock_guard<std::mutex> hold(logLock);
    AppendCappedLogEntry(ErrorLogText, unitName, locationNumber, message, error);
    ++ErrorCount;
  } catch (...) {
    // Out of memory while logging: there is nobody left to tell.
  }
}

void RunLogged(const QString& unitName, int32_t locationNumber, const std::function<void()>& f) noexcept {
  try {
    f();
  } catch (...) {
    LogCurrentException(unitName, locationNumber);
  }
}

void LogCurrentException(const QString& unitName, int32_t locationNumber) noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    CaughtError err{ExceptionClassName(e), QString::fromLocal8Bit(e.what()), QString()};
    WriteErrorLog(unitName, locationNumber, err.className, &err);
  } catch (...) {
    WriteErrorLog(unitName, locationNumber, QStringLiteral("Exception"), nullptr);
  }
}

void InitErrorLog() {
  ErrorLogText.clear();
  ErrorCount = 0;
  OpeningLine = QStringLiteral("Opening software at ") + ClockNow().toString(QStringLiteral("hh:mm:ss")) +
                QLatin1Char('\r');
}
