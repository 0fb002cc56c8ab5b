/*
 * Turns port names into list items, keeping their order and any repeats.
 */
#include "mainwindow/SerialPortList.h"

#include "core/Lib.h"

QStringList SystemSerialPortNames() { return {}; }

QStringList SerialPortListItems(const QStringList& portNames) {
  QStringList items{QStringLiteral("none")};
  for (const QString& name : portNames) {
    const int32_t number = StrToIntSafe(name.mid(3));
    // Zero is left out as well, so "COM0" adds no item.
    if (number > 0) items << QString::number(number);
  }
  return items;
}
