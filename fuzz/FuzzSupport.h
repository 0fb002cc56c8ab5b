#pragma once
// What every fuzz target needs: a Qt core application for the units that
// read settings, dialogs that answer at once (a reader may warn the
// operator), and the error log kept quiet.

#include <QByteArray>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

#include "core/ErrorLog.h"
#include "platform/Dialogs.h"

inline void InitFuzzing() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  SetDialogHandler({[](const MessageRequest&) { return mrCancel; }, [](InputRequest&) { return false; },
                    [](FileDialogRequest&) { return false; }, [] {}});
  ErrorLogEnabled = false;
}

inline QByteArray FuzzBytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
