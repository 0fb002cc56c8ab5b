#pragma once
// The racer pop-up of the timing screens: a small modal menu of labels.
// The screen prepares what it offers (TimingPopUpSettings), the form shows
// it on the timing screen's monitor and gives back the chosen puAction.

#include <QDialog>
#include <QLabel>
#include <memory>

#include "timing/TimingPopUp.h"

namespace Ui {
class TTimingPopUpForm;
}

// One entry: clicked by the mouse or by its "&" letter, bold while the
// mouse is over it (when it has hover on).
class TPopUpEntryLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TPopUpEntryLabel(QWidget* parent = nullptr);
  bool Hover = true;

 signals:
  void clicked();

 protected:
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void setBold(bool bold);
};

class TTimingPopUpForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTimingPopUpForm(QWidget* parent = nullptr);
  ~TTimingPopUpForm() override;

  TPopUpEntryLabel* CancelLabel;
  TPopUpEntryLabel* DNFLabel;
  TPopUpEntryLabel* EditLabel;
  TPopUpEntryLabel* PassedBibLabel;
  TPopUpEntryLabel* PassedByLabel;
  TPopUpEntryLabel* SwapWithStartLabel;
  TPopUpEntryLabel* SwapWithFinisherLabel;
  TPopUpEntryLabel* DSQLabel;
  TPopUpEntryLabel* ToDak;
  TPopUpEntryLabel* TODFixLabel;
  int32_t puAction = puCancel;

  // The settings into the entries; Left and Top from the screen's corner.
  void Prepare(const TimingPopUpSettings& settings, const QWidget* screen);
  void FormShow();
  void PlaceOnTimingMonitor();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  std::unique_ptr<Ui::TTimingPopUpForm> ui;
  int dnfWidth_ = 0;
};

extern TTimingPopUpForm* TimingPopUpForm;

// Shows the pop-up modally for a screen and gives its puAction.
int32_t ShowTimingPopUp(const TimingPopUpSettings& settings, QWidget* screen);
