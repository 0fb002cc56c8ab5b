#include "platform/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace {
// The ini format behaves the same on every system and honours the root set
// for tests, which the native formats do not.
// Fallbacks are off: the product key must not see the maker's values.
std::unique_ptr<QSettings> openStore(SettingsScope scope) {
  auto s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kMakerName,
                                       scope == SettingsScope::Product ? QString(kProductName) : QString());
  s->setFallbacksEnabled(false);
  return s;
}

// The store holds passwords (the USCSA transfer's among them): readable by
// its owner only, whatever the umask made of it.
void keepPrivate(const QSettings& s) {
  if (QFileInfo::exists(s.fileName()))
    QFile::setPermissions(s.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
}  // namespace

QVariant ReadSetting(SettingsScope scope, const QString& key, const QVariant& defaultValue) {
  auto s = openStore(scope);
  return s->value(key, defaultValue);
}

bool TryReadSetting(SettingsScope scope, const QString& key, QVariant& value) {
  value = QVariant();
  auto s = openStore(scope);
  // The ini reader treats a file it may not read as empty; that must not
  // pass for a store without the value.
  QFile file(s->fileName());
  if (file.exists() && !file.open(QIODevice::ReadOnly)) return false;
  file.close();
  value = s->value(key);
  return s->status() == QSettings::NoError;
}

bool WriteSetting(SettingsScope scope, const QString& key, const QVariant& value) {
  auto s = openStore(scope);
  s->setValue(key, value);
  s->sync();
  keepPrivate(*s);
  return s->status() == QSettings::NoError;
}

bool HasSetting(SettingsScope scope, const QString& key) {
  auto s = openStore(scope);
  return s->contains(key);
}

void RemoveSetting(SettingsScope scope, const QString& key) {
  auto s = openStore(scope);
  s->remove(key);
  s->sync();
  keepPrivate(*s);
}

bool SettingsKeyExists(SettingsScope scope) {
  auto s = openStore(scope);
  return QFileInfo::exists(s->fileName());
}

void SetSettingsStoreRoot(const QString& folder) {
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
