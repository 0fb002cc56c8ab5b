#pragma once
// A command body that catches its own errors: logged with the unit name and
// location number, and the command ends.

#include <QString>
#include <cstdint>

#include "core/ErrorLog.h"

template <class F>
void RunLogged(const QString& unit, int32_t location, F&& body) {
  try {
    body();
  } catch (...) {
    LogCurrentException(unit, location);
  }
}
