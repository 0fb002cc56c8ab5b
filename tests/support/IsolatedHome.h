#pragma once
// A home folder of its own for a test or benchmark program: every place the
// program or Qt would read or write the user's files points into Root.
// Call before the application object exists.

#include <QDir>
#include <QString>

inline void UseIsolatedHome(const QString& root) {
  const QString home = root + QStringLiteral("/home");
  QDir().mkpath(home + QStringLiteral("/Documents"));
  QDir().mkpath(home + QStringLiteral("/.config"));
  // Nothing a run does may reach the user's own files.
  qputenv("HOME", home.toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
  qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
  qputenv("XDG_DOCUMENTS_DIR", (home + QStringLiteral("/Documents")).toLocal8Bit());
}
