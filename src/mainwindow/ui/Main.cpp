#include "mainwindow/ui/Main.h"

#include <QShowEvent>

#include "core/GeneralLib.h"
#include "core/SetDataPath.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Norrvik Velbrand!"));
  resize(1024, 700);
}

void TMainForm::showEvent(QShowEvent* event) {
  // A window restored by the window system is not shown anew.
  if (!event->spontaneous()) FormShow();
  QMainWindow::showEvent(event);
}

void TMainForm::FormShow() {
  InitDataPath();
  InitDataFolderAndDefaults();
}
