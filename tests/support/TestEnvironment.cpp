/*
 * Holds the run's root folder in one function-local static and looks tools up on the PATH.
 */
#include "support/TestEnvironment.h"

#include <QStandardPaths>

namespace {
QString& rootFolder() {
  static QString root;
  return root;
}
}  // namespace

void SetTestRootFolder(const QString& folder) { rootFolder() = folder; }

QString TestRootFolder() { return rootFolder(); }

bool ToolAvailable(const QString& tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }
