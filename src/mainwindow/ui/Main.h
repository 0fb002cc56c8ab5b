#pragma once
// The main window: the hub from which every other window is opened.

#include <QMainWindow>

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
};

extern TMainForm* MainForm;
