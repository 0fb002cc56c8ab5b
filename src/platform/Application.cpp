#include "platform/Application.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {
bool terminated = false;
}  // namespace

void ApplicationTerminate() {
  terminated = true;
  // A quit asked for before the event loop runs would be forgotten when the
  // loop starts, so the program block tests ApplicationTerminated as well;
  // this queued quit covers a request made while the loop runs.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

bool ApplicationTerminated() { return terminated; }

void ResetApplicationTerminated() { terminated = false; }
