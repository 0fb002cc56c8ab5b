#pragma once
// The interval pop-up of the single-course screen: marks one intermediate
// of a racer false or missed (or takes a missed mark back), or a speed
// false. The screen prepares it (IntervalPopUpSettings) and acts on the
// choice.

#include <QDialog>
#include <memory>

#include "timing/TimingPopUp.h"

class TPopUpEntryLabel;
namespace Ui {
class TIntervalPopUpForm;
}

class TIntervalPopUpForm : public QDialog {
  Q_OBJECT
 public:
  explicit TIntervalPopUpForm(QWidget* parent = nullptr);
  ~TIntervalPopUpForm() override;

  TPopUpEntryLabel* CancelLabel;
  TPopUpEntryLabel* FalseIntLabel[7] = {};    // 1..6
  TPopUpEntryLabel* IntMissedLabel[7] = {};   // 1..6
  TPopUpEntryLabel* FalseSpeedLabel[4] = {};  // 1..3
  IntervalPopUpChoice Choice;

  void Prepare(const IntervalPopUpSettings& settings, const QWidget* screen);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  std::unique_ptr<Ui::TIntervalPopUpForm> ui;
};

extern TIntervalPopUpForm* IntervalPopUpForm;

IntervalPopUpChoice ShowIntervalPopUp(const IntervalPopUpSettings& settings, QWidget* screen);
