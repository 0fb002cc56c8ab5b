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
#include "support/IsolatedHome.h"
#include "support/DialogScript.h"

void SetTestRootFolder(const QString& folder);

int main(int argc, char** argv) {
  // Test discovery runs this program outside CTest's environment, so the
  // platform is chosen here, before the application exists.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/norrvik-test-XXXXXX"));
  if (!root.isValid()) return 2;
  UseIsolatedHome(root.path());

  ::testing::InitGoogleTest(&argc, argv);
  TestApplication app(argc, argv);
  SetTestRootFolder(root.path());
  SetSettingsStoreRoot(root.path() + QStringLiteral("/settings"));
  DialogScript::Install();
  return RUN_ALL_TESTS();
}
