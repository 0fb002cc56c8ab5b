#pragma once
// The window of a timing screen. A dialog leaves by reject() on Escape, and
// by closeEvent() on its Close button or the title bar; both ask the screen
// first, so a screen is never hidden while it still counts as timing (its
// ticks running, the other screens refused behind it).

#include <QDialog>

class TTimingScreenDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 protected:
  // The screen's own close and its timers stopped; false keeps the window
  // open. Runs once for each close, however it was asked for.
  virtual bool closeScreen() = 0;
};
