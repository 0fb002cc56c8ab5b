#include "platform/ui/NorrvikApplication.h"

#include "platform/ui/DesignFont.h"

std::function<void(const CaughtError&)> ApplicationExceptionHandler;

namespace {
void handOver(const CaughtError& error) noexcept {
  try {
    if (ApplicationExceptionHandler) ApplicationExceptionHandler(error);
  } catch (...) {
    // The handler is the last resort; a fault inside it has nowhere to go.
  }
}
}  // namespace

bool DeliverGuarded(const std::function<bool()>& deliver) noexcept {
  try {
    return deliver();
  } catch (const std::exception& e) {
    handOver(CaughtError{ExceptionClassName(e), QString::fromLocal8Bit(e.what()), QString()});
  } catch (...) {
    handOver(CaughtError{QStringLiteral("Exception"), QString(), QString()});
  }
  return false;
}

TNorrvikApplication::TNorrvikApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Every window that names no font of its own has the design's Arial 8.
  setFont(DefaultDesignFont());
}

bool TNorrvikApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}
