#pragma once
// The time-of-day window: a big 12-hour clock with the settings' text line
// above it and two below. Its 1 s timer runs while it shows.

#include <QWidget>
#include <memory>

class QLabel;
class QTimer;
namespace Ui {
class TDSTODForm;
}

class TDSTODForm : public QWidget {
  Q_OBJECT
 public:
  explicit TDSTODForm(QWidget* parent = nullptr);
  ~TDSTODForm() override;
  QLabel* Digit[9]{};  // R11..R18
  QLabel* TopLabel;
  QLabel* BottomLabel1;
  QLabel* BottomLabel2;
  QTimer* Timer1;

  void FormShow();
  void Timer1Timer();
  void ShowTimeOfDay(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TDSTODForm> ui;
};

// Writes character i of text into label i (1..8), only where it differs.
void ShowClockDigits(QLabel* const (&digits)[9], const QString& text);
// A label's text, only when it differs.
void SetLabelText(QLabel* label, const QString& text);

extern TDSTODForm* DSTODForm;
