#include "platform/SettingsStore.h"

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
}  // namespace

QVariant ReadSetting(SettingsScope scope, const QString& key, const QVariant& defaultValue) {
  auto s = openStore(scope);
  return s->value(key, defaultValue);
}

bool WriteSetting(SettingsScope scope, const QString& key, const QVariant& value) {
  auto s = openStore(scope);
  s->setValue(key, value);
  s->sync();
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
}

bool SettingsKeyExists(SettingsScope scope) {
  auto s = openStore(scope);
  return QFileInfo::exists(s->fileName());
}

void SetSettingsStoreRoot(const QString& folder) {
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
