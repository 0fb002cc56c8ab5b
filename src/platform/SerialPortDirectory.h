#pragma once
// The serial port directory: our files and lists keep port numbers, this
// maps a number to a device and back. Links named "COM<n>" in the port
// folder come first, so an operator (or a test) can give any device, a
// USB adapter or a pseudo-terminal, the number the race crew knows. Then the
// system's devices get numbers by a fixed rule:
//   /dev/ttyS<k> -> k + 1, /dev/ttyUSB<k> -> 21 + k, /dev/ttyACM<k> -> 41 + k
// unless a link already has that number. Numbers run from 1 to 127 (the
// settings keep them in a signed byte).

#include <QList>
#include <QString>
#include <cstdint>

// Settings-store value (product scope) naming the port folder; the
// environment variable, when set, takes its place (tests use it).
inline constexpr const char* kSerialPortFolderSetting = "Serial/PortFolder";
inline constexpr const char* kSerialPortFolderEnv = "NORRVIK_SERIAL_PORT_FOLDER";
inline constexpr int32_t kMaxSerialPortNumber = 127;

QString SerialPortFolder();

// The numbers of the ports that exist now, ascending.
QList<int32_t> AvailableSerialPorts();

// The device to open for a port number; empty when there is none.
QString SerialPortDevice(int32_t number);

// The number of a device path (a link of the port folder or a system
// device); 0 when it has none.
int32_t SerialPortNumberOf(const QString& device);
