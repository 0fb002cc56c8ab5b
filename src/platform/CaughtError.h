#pragma once
// What is known of a caught error, as the error log records it and as the
// application object hands an escaped one to its exception handler.

#include <QString>
#include <exception>

// There is no portable stack trace, so stackTrace stays empty unless a
// caller has one.
struct CaughtError {
  QString className;
  QString message;
  QString stackTrace;  // lines separated by CR LF
};

// The demangled class name of an exception object.
QString ExceptionClassName(const std::exception& e);
