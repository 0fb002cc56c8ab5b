#pragma once
// The port lists of the timing hub hold port numbers, never device names:
// "none" first, then one decimal item per serial port of the machine.

#include <QStringList>

// The machine's serial ports by name ("COM1", "COM12"). None are listed
// until the timing hub's port directory is in the program.
QStringList SystemSerialPortNames();

// "none", then the number in each name from its fourth character on
// ("COM12" gives "12"); names without a number there are left out.
QStringList SerialPortListItems(const QStringList& portNames);
