/*
 * Builds a map from port number to device path whenever a lookup needs one: links in the
 * configured folder claim their numbers first, then entries in /dev fill those still free. Nothing
 * is cached, so a device plugged in or pulled shows at the next call. The lookups let no exception
 * out; each reports it with its own location number and returns an empty or zero result.
 */
#include "platform/SerialPortDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include "platform/PlatformErrors.h"
#include "platform/SettingsStore.h"

namespace {
const QString kUnit = QStringLiteral("SerialPorts");

struct SystemFamily {
  const char* prefix;
  int32_t first;  // number of device 0
};
// The order settles overlaps: ttyS20 gets 1 + 20 = 21 and so keeps ttyUSB0, also 21, out of the
// map.
constexpr SystemFamily kFamilies[] = {{"ttyS", 1}, {"ttyUSB", 21}, {"ttyACM", 41}};

// A built-in UART that is only a node in /dev reports type 0 ("unknown").
bool realSystemDevice(const QString& name) {
  if (!name.startsWith(QLatin1String("ttyS"))) return true;
  QFile type(QStringLiteral("/sys/class/tty/") + name + QStringLiteral("/type"));
  // Without a readable type file the device is left out.
  if (!type.open(QIODevice::ReadOnly)) return false;
  return type.readAll().trimmed() != "0";
}

// number -> device, links first.
QMap<int32_t, QString> directory() {
  QMap<int32_t, QString> ports;
  const QString folder = SerialPortFolder();
  if (!folder.isEmpty()) {
    static const QRegularExpression kLink(QStringLiteral("^COM([0-9]{1,3})$"));
    const QDir dir(folder);
    // Device nodes are not regular files; without QDir::System links to them would be missed.
    for (const QFileInfo& fi : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
      const auto m = kLink.match(fi.fileName());
      if (!m.hasMatch()) continue;
      const int32_t n = m.captured(1).toInt();
      // A link whose device went away (a pulled adapter, an ended socat) is no port.
      if (n < 1 || n > kMaxSerialPortNumber || !fi.exists()) continue;
      ports.insert(n, fi.absoluteFilePath());
    }
  }
  const QDir dev(QStringLiteral("/dev"));
  for (const SystemFamily& f : kFamilies) {
    const QString prefix = QString::fromLatin1(f.prefix);
    for (const QString& name : dev.entryList({prefix + QLatin1Char('*')}, QDir::System | QDir::Files)) {
      bool ok = false;
      // The wildcard also matches names such as ttySAC0; their rest is no number, so they are
      // skipped.
      const int32_t k = name.mid(prefix.size()).toInt(&ok);
      if (!ok || k < 0) continue;
      const int32_t n = f.first + k;
      if (n > kMaxSerialPortNumber || ports.contains(n) || !realSystemDevice(name)) continue;
      ports.insert(n, QStringLiteral("/dev/") + name);
    }
  }
  return ports;
}
}  // namespace

QString SerialPortFolder() {
  const QString env = qEnvironmentVariable(kSerialPortFolderEnv);
  // A variable that is set but empty counts as unset, and the stored setting is used.
  if (!env.isEmpty()) return env;
  return ReadSetting(SettingsScope::Product, QString::fromLatin1(kSerialPortFolderSetting)).toString();
}

QList<int32_t> AvailableSerialPorts() {
  try {
    // QMap keeps its keys sorted, which gives the ascending order.
    return directory().keys();
  } catch (...) {
    ReportPlatformError(kUnit, 1);
    return {};
  }
}

QString SerialPortDevice(int32_t number) {
  try {
    if (number < 1) return QString();
    return directory().value(number);
  } catch (...) {
    ReportPlatformError(kUnit, 2);
    return QString();
  }
}

int32_t SerialPortNumberOf(const QString& device) {
  try {
    // Makes the path absolute but does not follow links: with COM5 pointing to /dev/ttyUSB0, the
    // link gives 5 and the device path 21, if that number is not taken.
    const QString wanted = QFileInfo(device).absoluteFilePath();
    const auto ports = directory();
    for (auto it = ports.cbegin(); it != ports.cend(); ++it)
      if (it.value() == wanted) return it.key();
    return 0;
  } catch (...) {
    ReportPlatformError(kUnit, 3);
    return 0;
  }
}
