// The program block: one application, one main window.

#include <QApplication>

#include "core/ErrorLog.h"
#include "mainwindow/ui/Main.h"
#include "platform/ui/NorrvikApplication.h"
#include "platform/ui/WidgetDialogs.h"

int main(int argc, char* argv[]) {
  TNorrvikApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Norrvik Velbrand!"));
  QApplication::setOrganizationName(QStringLiteral("Kestrune"));
  InitErrorLog();
  InstallWidgetDialogs();

  TMainForm mainForm;
  MainForm = &mainForm;
  mainForm.show();
  const int rc = app.exec();
  MainForm = nullptr;
  return rc;
}
