/*
 * Shows the time of day in eight one-character labels, with three text lines from the settings. A
 * one-second timer passes the time text through ShowTimeOfDay to ShowClockDigits and reads the
 * settings' texts again, so an edit appears at the next tick without any call from the editor. The
 * timer starts in the constructor, and ticks while the window is hidden do nothing.
 */
#include "timing/ui/DSTOD.h"

#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "timing/DSBoards.h"
#include "timing/ui/DisplayWindows.h"
#include "platform/ui/DesignFont.h"
#include "ui_DSTOD.h"

TDSTODForm* DSTODForm = nullptr;

void SetLabelText(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

void ShowClockDigits(QLabel* const (&digits)[9], const QString& text) {
  // Label i takes character i - 1: "12:34:56" puts "1" in label 1 and ":" in label 3. Past the end
  // of a shorter text mid gives an empty string, which blanks the label. Element 0 is unused.
  for (int i = 1; i <= 8; ++i) SetLabelText(digits[i], text.mid(i - 1, 1));
}

TDSTODForm::TDSTODForm(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TDSTODForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  SetUpDisplayWindow(this);
  for (int i = 1; i <= 8; ++i) Digit[i] = findChild<QLabel*>(QStringLiteral("R1%1").arg(i));
  TopLabel = ui->TopLabel;
  BottomLabel1 = ui->BottomLabel1;
  BottomLabel2 = ui->BottomLabel2;
  TopLabel->clear();
  BottomLabel1->clear();
  BottomLabel2->clear();
  // Keeps the colons in place with blank digits until the first tick.
  ShowTimeOfDay(QStringLiteral("  :  :  "));
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TDSTODForm::Timer1Timer);
  Timer1->start();
}

TDSTODForm::~TDSTODForm() = default;

void TDSTODForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TDSTODForm::FormShow() { PlaceDisplayWindow(this); }

void TDSTODForm::ShowTimeOfDay(const QString& text) { ShowClockDigits(Digit, text); }

void TDSTODForm::Timer1Timer() {
  if (!isVisible()) return;
  try {
    ShowTimeOfDay(DSTimeOfDayText(NowMs()));
    // Our labels have no mnemonics: every "&" shows as typed.
    SetLabelText(TopLabel, Defaults.DSTODText[1]);
    SetLabelText(BottomLabel1, Defaults.DSTODText[2]);
    SetLabelText(BottomLabel2, Defaults.DSTODText[3]);
  } catch (...) {
    LogCurrentException(QStringLiteral("DSTOD"), 1);
  }
}
