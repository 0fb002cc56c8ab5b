#include "mainwindow/ui/Main.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Norrvik Velbrand!"));
  resize(1024, 700);
}
