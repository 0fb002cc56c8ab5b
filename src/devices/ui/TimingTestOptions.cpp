// The hub's buttons to the device option forms: input mapping, the PTB and
// CP 520/705 options, the Summit options, the S4 baud switch, the TAG HL 980
// options and the Timy 3 guide.

#include <QLabel>
#include <QPushButton>

#include "core/ErrorLog.h"
#include "devices/InputMapping.h"
#include "devices/ui/DeviceOptionForms.h"
#include "devices/ui/InputMapping.h"
#include "devices/ui/TimingTest.h"
#include "platform/Dialogs.h"

namespace {
const QString kUnit = QStringLiteral("TimingTest");
constexpr QChar kCR = QChar(13);
}  // namespace

void TTimingTestForm::buildOptionButtons() {
  connect(MappingButton, &QPushButton::clicked, this, &TTimingTestForm::MappingButtonClick);
  connect(PTBOptionsButton, &QPushButton::clicked, this, &TTimingTestForm::PTBOptionsButtonClick);
  connect(TIMY3GuideButton, &QPushButton::clicked, this, &TTimingTestForm::TIMY3GuideButtonClick);
  connect(TAG980Button, &QPushButton::clicked, this, &TTimingTestForm::TAG980ButtonClick);
}

void TTimingTestForm::MappingButtonClick() {
  try {
    TInputMappingForm::Run(InputMappingCaption(TimingData), TimingData, this);
  } catch (...) {
    LogCurrentException(kUnit, 140);
  }
}

// One button serves three kinds of timer, chosen by TimingData.Index: 1, 2 and 16 open the PTB
// form, 19 opens the SRT1000 form, and 6 and 7 start the S4 baud switch. With another index the
// click does nothing.
void TTimingTestForm::PTBOptionsButtonClick() {
  try {
    const int t = TimingData.Index;
    if (t == 1 || t == 2 || t == 16) {
      // The form lives on the stack: exec returns when it is closed, and it is destroyed right
      // after.
      TPTBOptionsForm form(this);
      form.exec();
    } else if (t == 19) {
      TSRT1000OptionsForm form(this);
      form.exec();
    } else if (t == 6 || t == 7) {
      S4BaudSwitch();
    }
  } catch (...) {
    LogCurrentException(kUnit, 141);
  }
}

// The switch goes between two rates: a label of "2400" gives "4800", and any other text, such as
// "4800", gives "2400".
QString TTimingTestForm::OtherS4BaudText() const {
  return TimerBaudLabel->text() != QLatin1String("2400") ? QStringLiteral("2400") : QStringLiteral("4800");
}

void TTimingTestForm::S4BaudSwitch() {
  // Both rates are taken once, before the dialogs, so the question, the command and the closing
  // message name the same pair even if the label changes in between.
  const QString current = TimerBaudLabel->text();
  const QString other = OtherS4BaudText();
  // Anything but OK leaves here, before a code is sent.
  if (MessageDlg(QStringLiteral("Press OK to send a code to the S4 to change the Baud rate\rfrom ") + current +
                     QStringLiteral(" to ") + other + QLatin1Char('.') + kCR + kCR +
                     QStringLiteral("But before doing this make sure you can receive inputs at") + kCR +
                     QStringLiteral("the current speed and have a bi-directional cable to the S4.") + kCR +
                     QStringLiteral("If using a scoreboard adapter this will need to be removed") + kCR +
                     QStringLiteral("for a direct connection."),
                 TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
    return;
  // The hub is given the present rate, not the target. No result is taken from the call, which is
  // why the next message says "should" and tells the operator how to check.
  TimingHub.SwitchS4Baud(current);
  MessageDlg(QStringLiteral("The S4 should now be at ") + other + kCR + kCR +
                 QStringLiteral("This can be checked by clicking the \"line test\" toggle up and") + kCR +
                 QStringLiteral("looking at the 3rd baud rate (bd3).") + kCR + QStringLiteral("If it is at ") + other +
                 QStringLiteral(" then you are ready to change the timer type") + kCR +
                 QStringLiteral("and check you can recieve inputs at the new speed"),
             TMsgDlgType::mtInformation, mbOK);
}

void TTimingTestForm::TIMY3GuideButtonClick() {
  try {
    // Made at the first click and kept, so later clicks show the same window. It is not modal, so
    // it may be open behind others: raise brings it forward.
    if (!TIMY3GuideForm) TIMY3GuideForm = new TTIMY3GuideForm(this);
    TIMY3GuideForm->show();
    TIMY3GuideForm->raise();
  } catch (...) {
    LogCurrentException(kUnit, 142);
  }
}

void TTimingTestForm::TAG980ButtonClick() {
  try {
    TTAG980Form form(this);
    form.exec();
  } catch (...) {
    LogCurrentException(kUnit, 143);
  }
}

void TTimingTestForm::ShowSummitForm() {
  try {
    // Unlike the TAG 980 form, this one is kept after closing and is used again at the next call.
    if (!SummitSRT1000Form) SummitSRT1000Form = new TSummitSRT1000Form(this);
    SummitSRT1000Form->exec();
  } catch (...) {
    LogCurrentException(kUnit, 144);
  }
}
