// The main of every test program: an isolated home folder and settings
// store, the offscreen platform for windows, and scripted dialogs.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#ifdef NORRVIK_TEST_UI
#include "platform/ui/NorrvikApplication.h"
using TestApplication = TNorrvikApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include "platform/SettingsStore.h"
#include "support/DialogScript.h"

void SetTestRootFolder(const QString& folder);

int main(int argc, char** argv) {
  // Test discovery runs this program outside CTest's environment, so the
  // platform is chosen here, before the application exists.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/norrvik-test-XXXXXX"));
  if (!root.isValid()) return 2;
  const QString home = root.path() + QStringLiteral("/home");
  QDir().mkpath(home + QStringLiteral("/Documents"));
  QDir().mkpath(home + QStringLiteral("/.config"));
  // Nothing a test does may reach the user's own files.
  qputenv("HOME", home.toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
  qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
  qputenv("XDG_DOCUMENTS_DIR", (home + QStringLiteral("/Documents")).toLocal8Bit());

  ::testing::InitGoogleTest(&argc, argv);
  TestApplication app(argc, argv);
  SetTestRootFolder(root.path());
  SetSettingsStoreRoot(root.path() + QStringLiteral("/settings"));
  DialogScript::Install();
  return RUN_ALL_TESTS();
}
