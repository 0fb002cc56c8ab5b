/*
 * Lets the operator send a message to the live-results page, or clear the one shown. The radio
 * buttons decide both the number that goes with the message and whether its text is sent at all.
 * Send hands these to QueueSKTask as one task and closes the box; Cancel queues nothing.
 */
#include "online/ui/RTMessage.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "online/SKMessages.h"
#include "platform/ui/DesignFont.h"
#include "ui_RTMessage.h"

TRTMessageForm::TRTMessageForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TRTMessageForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  MessageCombo = ui->MessageCombo;
  RadioButton1 = ui->RadioButton1;
  RadioButton2 = ui->RadioButton2;
  RadioButton3 = ui->RadioButton3;
  MinutesCombo = ui->MinutesCombo;
  RadioButton4 = ui->RadioButton4;
  SendButton = ui->SendButton;
  CancelButton = ui->CancelButton;
  MessageCombo->setCurrentText(QString());
  MinutesCombo->setCurrentIndex(0);
  // Only the listed minutes: typing into the box is swallowed.
  MinutesCombo->lineEdit()->installEventFilter(this);
  connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  connect(SendButton, &QPushButton::clicked, this, [this] { SendButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TRTMessageForm::~TRTMessageForm() = default;

// Returning true stops the key press or input method event from reaching the line edit; other
// events take the normal path.
bool TRTMessageForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MinutesCombo->lineEdit() && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod))
    return true;
  return QDialog::eventFilter(watched, event);
}

// Only tidies the display: SendButtonClick sends an empty text for this choice even if something
// is typed afterwards.
void TRTMessageForm::RadioButton1Click() { MessageCombo->setCurrentText(QString()); }

void TRTMessageForm::SendButtonClick() {
  try {
    // Stays 0 unless the third or fourth button is checked: the third gives the chosen minutes,
    // the fourth -1.
    int32_t who = 0;
    if (RadioButton3->isChecked())
      who = StrToIntSafe(MinutesCombo->currentText());
    else if (RadioButton4->isChecked())
      who = -1;
    // "Clear any Message" sends an empty message, which takes the shown one away.
    const QString text = RadioButton1->isChecked() ? QString() : MessageCombo->currentText();
    QueueSKTask(QLatin1Char('M'), who, text, QString(), QString());
  } catch (...) {
    LogCurrentException(QStringLiteral("RTMessage"), 1);
  }
  // Outside the try block, so the box closes even when queueing raised and was logged.
  accept();
}
