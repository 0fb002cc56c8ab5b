// The program block: one application, one main window.

#include <QApplication>

#include "core/ErrorLog.h"
#include "devices/ui/TimingTest.h"
#include "mainwindow/ui/Main.h"
#include "platform/ui/WidgetDialogs.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Norrvik Velbrand!"));
  QApplication::setOrganizationName(QStringLiteral("Kestrune"));
  InitErrorLog();
  InstallWidgetDialogs();

  TMainForm mainForm;
  MainForm = &mainForm;
  // The timing hub lives for the whole run; the main window initializes it.
  TTimingTestForm timingTestForm(&mainForm);
  TimingTestForm = &timingTestForm;
  mainForm.show();
  const int rc = app.exec();
  TimingTestForm = nullptr;
  MainForm = nullptr;
  return rc;
}
