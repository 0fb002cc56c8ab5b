#pragma once
// The main window: the hub from which every other window is opened.

#include <QMainWindow>

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);

  // The rest of the program's start-up, when the window is first shown:
  // the data folder, the settings and the current race.
  void FormShow();

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TMainForm* MainForm;
