#pragma once
// The per-user settings store, in place of the registry. Two keys as the
// program has always used them: the maker's key (installation ID) and the
// maker's product key (data folder, endpoints, the scrambler key).

#include <QString>
#include <QVariant>

enum class SettingsScope { Maker, Product };

inline constexpr const char* kMakerName = "Kestrune";
inline constexpr const char* kProductName = "Norrvik";

QVariant ReadSetting(SettingsScope scope, const QString& key, const QVariant& defaultValue = {});
// As ReadSetting, but false when the store exists and cannot be read (the
// registry key that cannot be opened); value is then left invalid.
bool TryReadSetting(SettingsScope scope, const QString& key, QVariant& value);
// Written through at once; false when the store could not be written.
bool WriteSetting(SettingsScope scope, const QString& key, const QVariant& value);
bool HasSetting(SettingsScope scope, const QString& key);
void RemoveSetting(SettingsScope scope, const QString& key);
// True when the key (the scope's store) has been created, even if empty.
bool SettingsKeyExists(SettingsScope scope);

// Where the store lives. Tests point it at a temporary folder so they never
// read or write the user's own settings.
void SetSettingsStoreRoot(const QString& folder);
