#pragma once
// The application object of the program. An exception that escapes an event
// handler must not end a race: every event is delivered under a guard, and
// what escapes is handed to the application's exception handler (the main
// window installs its own) and the program goes on.

#include <QApplication>
#include <functional>

#include "platform/CaughtError.h"

// The application's exception event. Unset: the exception is dropped.
extern std::function<void(const CaughtError&)> ApplicationExceptionHandler;

// Runs one delivery; an exception it throws goes to ApplicationExceptionHandler
// and the delivery counts as not handled.
bool DeliverGuarded(const std::function<bool()>& deliver) noexcept;

class TNorrvikApplication : public QApplication {
  Q_OBJECT
 public:
  TNorrvikApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
