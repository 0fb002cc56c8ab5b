// The hub's "Custom Scoreboard" page: the custom board's serial line, its
// UDP target, the templates and the leader board's timer. The logic is the
// core's CustomScoreboard; this page owns the port and the socket.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include "core/Defaults.h"
#include "platform/ui/DesignFont.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "devices/CustomScoreboard.h"
#include "devices/ui/CustomScoreboardInstructions.h"
#include "devices/ui/LogSerialOutput.h"
#include "devices/ui/TimingTest.h"
#include "platform/Dialogs.h"
#include "platform/SerialPortDirectory.h"
#include "ui_TimingTest.h"

namespace {
// Passed to the error log with a number, 601 to 605 in this file, so an entry can be traced back
// to one handler here.
const char* const kUnit = "TimingTest";
// Must match the port lists' text for "no port" exactly, since CustomSBPortComboChange compares it
// with the current text.
const QString kNone = QStringLiteral("none");
// The nominal output buffer of a serial port, as the hub's other lines use.
constexpr int64_t kCustomSBOutputBuffer = 4096;

// Picks the entry whose text matches exactly. A text the list doesn't offer leaves the selection
// as it was, so an unknown stored value falls back to what the page already shows.
void selectText(QComboBox* box, const QString& text) {
  const int i = box->findText(text);
  if (i >= 0) box->setCurrentIndex(i);
}
}  // namespace

std::function<void()> TTimingTestForm::CustomSBPortSettle;

// Takes the page's controls over from the designer form and connects them. CustomSBPortCombo isn't
// assigned here but is connected below, so it must be set before this runs.
void TTimingTestForm::buildCustomScoreboardPage() {
  CustomSBBaudCombo = ui->CustomSBBaudCombo;
  CustomSBParityCombo = ui->CustomSBParityCombo;
  CustomSBBitsCombo = ui->CustomSBBitsCombo;
  CustomSBStopBitsCombo = ui->CustomSBStopBitsCombo;
  CustomSBTimeEdit = ui->CustomSBTimeEdit;
  CustomSBClearEdit = ui->CustomSBClearEdit;
  TestCustomSBTimeButton = ui->TestCustomSBTimeButton;
  TestCustomSBClearButton = ui->TestCustomSBClearButton;
  CustomSBRadio = ui->CustomSBRadio;
  CustomSBRadioItems[0] = ui->CustomSBRadioItem0;
  CustomSBRadioItems[1] = ui->CustomSBRadioItem1;
  CustomSBLStartEdit = ui->CustomSBLStartEdit;
  CustomSBLDataEdit = ui->CustomSBLDataEdit;
  CustomSBLAltEdit = ui->CustomSBLAltEdit;
  CustomSBLEndEdit = ui->CustomSBLEndEdit;
  CustomSBLNumEdit = ui->CustomSBLNumEdit;
  CustomSBLFreezeEdit = ui->CustomSBLFreezeEdit;
  CustomSBDisplayTimeEdit = ui->CustomSBDisplayTimeEdit;
  CustomSBWorldCupCheckBox = ui->CustomSBWorldCupCheckBox;
  UDPIPEdit1 = ui->UDPIPEdit1;
  UDPPortEdit1 = ui->UDPPortEdit1;
  UDPCheckBox1 = ui->UDPCheckBox1;
  SpeedButton1 = ui->SpeedButton1;
  // The speed for a settings file without one: FillCustomScoreboardPage replaces it only when the
  // stored speed is above 0 and in the list.
  selectText(CustomSBBaudCombo, QStringLiteral("9600"));
  // Stored only: hidden, in their places.
  for (QWidget* w : {static_cast<QWidget*>(CustomSBDisplayTimeEdit), static_cast<QWidget*>(CustomSBWorldCupCheckBox)}) {
    KeepPlaceWhenHidden(w);
    w->hide();
  }

  // Created stopped. CustomSBRadioClick starts it when the second mode is chosen and stops it for
  // the first.
  CustomSBTimer = new QTimer(this);
  CustomSBTimer->setInterval(1000);
  connect(CustomSBTimer, &QTimer::timeout, this, &TTimingTestForm::CustomSBTimerTimer);
  IdUDPClient1 = new QUdpSocket(this);

  // activated fires for the operator's choice but not for setCurrentIndex, so filling the page
  // from the settings doesn't open a port or bring up a warning through these handlers.
  connect(CustomSBPortCombo, &QComboBox::activated, this, [this] { CustomSBPortComboChange(); });
  connect(CustomSBBaudCombo, &QComboBox::activated, this, [this] { CustomSBBaudComboChange(); });
  connect(CustomSBParityCombo, &QComboBox::activated, this, [this] { CustomSBParityComboChange(); });
  connect(CustomSBBitsCombo, &QComboBox::activated, this, [this] { CustomSBBitsComboChange(); });
  connect(CustomSBStopBitsCombo, &QComboBox::activated, this, [this] { CustomSBStopBitsComboChange(); });
  // Unlike activated, valueChanged also fires when code sets the value, which is why
  // FillCustomScoreboardPage blocks the spin boxes' signals.
  connect(CustomSBDisplayTimeEdit, &QSpinBox::valueChanged, this, [this] { CustomSBDisplayTimeEditChange(); });
  connect(CustomSBLNumEdit, &QSpinBox::valueChanged, this, [this] { CustomSBLNumEditChange(); });
  connect(CustomSBLFreezeEdit, &QSpinBox::valueChanged, this, [this] { CustomSBLFreezeEditChange(); });
  // editingFinished comes with Enter or when the field loses focus, so a half-typed template
  // doesn't reach TimingData. setText doesn't raise it.
  connect(CustomSBTimeEdit, &QLineEdit::editingFinished, this, [this] { CustomSBTimeEditExit(); });
  connect(CustomSBClearEdit, &QLineEdit::editingFinished, this, [this] { CustomSBClearEditExit(); });
  connect(CustomSBLStartEdit, &QLineEdit::editingFinished, this, [this] { CustomSBLStartEditExit(); });
  connect(CustomSBLDataEdit, &QLineEdit::editingFinished, this, [this] { CustomSBLDataEditExit(); });
  connect(CustomSBLAltEdit, &QLineEdit::editingFinished, this, [this] { CustomSBLAltEditExit(); });
  connect(CustomSBLEndEdit, &QLineEdit::editingFinished, this, [this] { CustomSBLEndEditExit(); });
  connect(UDPIPEdit1, &QLineEdit::textChanged, this, [this] { UDPIPEdit1Change(); });
  connect(UDPPortEdit1, &QLineEdit::textChanged, this, [this] { UDPPortEdit1Change(); });
  connect(UDPCheckBox1, &QCheckBox::clicked, this, [this] { UDPCheckBox1Click(); });
  for (QRadioButton* b : CustomSBRadioItems) connect(b, &QRadioButton::clicked, this, [this] { CustomSBRadioClick(); });
  connect(TestCustomSBTimeButton, &QPushButton::clicked, this, [this] { TestCustomSBTimeButtonClick(); });
  connect(TestCustomSBClearButton, &QPushButton::clicked, this, [this] { TestCustomSBClearButtonClick(); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
}

// Connects the core's board logic to this page's port and socket. The core gets a pointer to the
// hub's TimingData, so edits made on the page reach it without a copy step. The lambdas capture
// this form, which must therefore outlive their use.
void TTimingTestForm::installCustomScoreboard() {
  CustomScoreboard.TimingData = &TimingHub.TimingData;
  CustomScoreboardOutputs& o = CustomScoreboard.Outputs;
  o.SerialOpen = [this] { return CustomSBSerial->isOpen(); };
  // Works out the room left from a nominal 4096 bytes, because QSerialPort's own write buffer has
  // no such limit. With 4000 bytes waiting the answer is 96; with 5000 waiting the difference is
  // negative and becomes 0. A closed port also reports 0.
  o.SerialFreeWriteBuffer = [this]() -> int64_t {
    if (!CustomSBSerial->isOpen()) return 0;
    return std::max<int64_t>(0, kCustomSBOutputBuffer - CustomSBSerial->bytesToWrite());
  };
  // write only queues the bytes and the event loop sends them later, so bytesToWrite above is what
  // shows how far the line lags behind.
  o.SerialWrite = [this](const QByteArray& b) { CustomSBSerial->write(b); };
  o.UDPChecked = [this] { return UDPCheckBox1->isChecked(); };
  o.SendDatagram = [this](const QByteArray& b) {
    // Sends to the address and port that UDPCheckBox1Click last accepted, not to the present text
    // of the fields. A negative result means the datagram wasn't sent; it is logged and not
    // repeated.
    if (IdUDPClient1->writeDatagram(b, customUdpAddress_, customUdpPort_) < 0)
      WriteErrorLog(QString::fromLatin1(kUnit), 601,
                    QStringLiteral("Custom scoreboard datagram not sent: ") + IdUDPClient1->errorString());
  };
  CustomScoreboard.InstallHooks(Scoreboard);
}

// Loads the stored settings into the page and then applies the port. The order matters:
// ApplyCustomScoreboardPort reads the line settings back from the boxes, so they must all be set
// before it runs. That is also how the page's defaults get into TimingData where nothing was
// stored.
void TTimingTestForm::FillCustomScoreboardPage() {
  try {
    const TimingDataType& t = TimingData;
    showPort(CustomSBPortCombo, t.CustomSBPort);
    if (t.CustomSBBaud > 0) selectText(CustomSBBaudCombo, QString::number(t.CustomSBBaud));
    // A new settings file holds no line values: the page keeps its own
    // "8", "1" and "None" rather than showing 0 and opening with 2 stop
    // bits and odd parity.
    if (t.CustomSBBits > 0) selectText(CustomSBBitsCombo, QString::number(t.CustomSBBits));
    if (t.CustomSBStopBits > 0) selectText(CustomSBStopBitsCombo, QString::number(t.CustomSBStopBits));
    if (!t.CustomSBParity.isEmpty()) selectText(CustomSBParityCombo, t.CustomSBParity);
    CustomSBTimeEdit->setText(t.CustomSBTime);
    CustomSBClearEdit->setText(t.CustomSBClear);
    CustomSBLStartEdit->setText(t.CustomSBLStart);
    CustomSBLDataEdit->setText(t.CustomSBLData);
    CustomSBLAltEdit->setText(t.CustomSBLAlt);
    CustomSBLEndEdit->setText(t.CustomSBLEnd);
    // Unset numbers keep the page's defaults (5 a page, 10 s, 3 s), and the
    // board runs with what the page shows.
    for (auto [edit, value] : {std::pair{CustomSBDisplayTimeEdit, &TimingData.CustomSBDisplayTime},
                               std::pair{CustomSBLNumEdit, &TimingData.CustomSBLNum},
                               std::pair{CustomSBLFreezeEdit, &TimingData.CustomSBLFreeze}}) {
      // Without the block, setValue would run the change handler in the middle of the loading; the
      // loop writes the value back itself.
      const QSignalBlocker block(edit);
      // A stored 0 fails this test, so a box showing 5 keeps it and 5 is stored below. setValue
      // limits a number outside the box's range, and the limited number is then what gets stored.
      if (*value > 0) edit->setValue(*value);
      *value = edit->value();
    }
    CustomSBWorldCupCheckBox->setChecked(t.CustomSBWorldCupFormat);
    // The stored target is shown again, but sending waits for the
    // operator's tick: nothing leaves the machine unasked after a restart.
    {
      // setText raises textChanged, whose handlers would only write the same texts back to where
      // they came from.
      const QSignalBlocker a(UDPIPEdit1), b(UDPPortEdit1);
      UDPIPEdit1->setText(t.CustomSBUDPIP);
      UDPPortEdit1->setText(t.CustomSBUDPPort);
    }
    // setChecked doesn't raise clicked, so UDPCheckBox1Click doesn't run and the stored flag has
    // to be cleared separately.
    UDPCheckBox1->setChecked(false);
    TimingData.CustomSBUDPChecked = false;
    ApplyCustomScoreboardPort();
  } catch (...) {
    LogCurrentException(kUnit, 602);
  }
}

// Closes the port, copies the page's line settings to TimingData and opens the port again with
// them. It runs at loading and after a change of port or speed. The page is the source here:
// whatever TimingData held for these five values is overwritten.
void TTimingTestForm::ApplyCustomScoreboardPort() {
  try {
    // Needed even when the same port stays chosen, because the name and the line settings are set
    // afresh on a closed port below.
    if (CustomSBSerial->isOpen()) CustomSBSerial->close();
    TimingDataType& t = TimingData;
    t.CustomSBPort = shownPort(CustomSBPortCombo);
    t.CustomSBBaud = StrToIntSafe(CustomSBBaudCombo->currentText());
    t.CustomSBBits = StrToIntSafe(CustomSBBitsCombo->currentText());
    t.CustomSBStopBits = StrToIntSafe(CustomSBStopBitsCombo->currentText());
    t.CustomSBParity = CustomSBParityCombo->currentText();
    // Port 0 stands for none: the line settings above are kept, the port stays closed and there is
    // no beep, as this isn't a failure.
    if (t.CustomSBPort == 0) return;
    // An empty name, for a port number with no device, skips the opening and ends in the failure
    // branch below, just like a port that refuses to open.
    const QString device = SerialPortDevice(t.CustomSBPort);
    if (!device.isEmpty() && !CustomSBSerial->isOpen()) {
      CustomSBSerial->setPortName(device);
      if (CustomSBSerial->open(QIODevice::ReadWrite)) {
        CustomSBSerial->setBaudRate(t.CustomSBBaud);
        // Only 7 selects seven data bits; any other number, 0 included, gives eight.
        CustomSBSerial->setDataBits(t.CustomSBBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
        // Only 1 selects one stop bit, so a 0 would give two. The tests for values above 0 in
        // FillCustomScoreboardPage keep an unset value from getting this far.
        CustomSBSerial->setStopBits(t.CustomSBStopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop);
        // The texts must match the list's entries exactly: whatever is neither "None" nor "Even",
        // an empty text included, becomes odd parity.
        CustomSBSerial->setParity(t.CustomSBParity == QLatin1String("None")   ? QSerialPort::NoParity
                                  : t.CustomSBParity == QLatin1String("Even") ? QSerialPort::EvenParity
                                                                              : QSerialPort::OddParity);
        CustomSBSerial->setFlowControl(QSerialPort::NoFlowControl);
      }
    }
    // The port couldn't be opened. The list, the working copy and Defaults all go back to 0 so
    // that they agree; speed, bits and parity stay as chosen.
    if (!CustomSBSerial->isOpen()) {
      MessageBeep();
      showPort(CustomSBPortCombo, 0);
      t.CustomSBPort = 0;
      Defaults.TimingData.CustomSBPort = 0;
    }
  } catch (...) {
    LogCurrentException(kUnit, 603);
  }
}

// Checks the operator's choice against the ports shown for the timer, the other scoreboard and the
// timing log, since a serial port can serve one of them at a time. Nothing happens while the
// window isn't showing.
void TTimingTestForm::CustomSBPortComboChange() {
  try {
    if (!windowShows()) return;
    // Done before the check, so the former port is already released while the warning is open.
    if (CustomSBSerial->isOpen()) CustomSBSerial->close();
    const QString chosen = CustomSBPortCombo->currentText();
    // "none" may stand in several lists at once, so it doesn't count as a clash.
    if (chosen != kNone) {
      QString user;
      if (chosen == TimerPort->currentText()) user = QStringLiteral("Timer");
      else if (chosen == SBPort->currentText()) user = QStringLiteral("other Scoreboard output");
      else if (LogSerialOutputForm && LogSerialOutputForm->ComboBox1 &&
               LogSerialOutputForm->ComboBox1->currentText() == chosen)
        user = QStringLiteral("Timing Log output");
      if (!user.isEmpty()) {
        MessageDlg(QStringLiteral("Sorry, that serial port is already\rassigned to the ") + user,
                   TMsgDlgType::mtWarning, mbOK);
        // After this the apply below finds port 0, stores it and leaves the port closed without a
        // beep.
        showPort(CustomSBPortCombo, 0);
      }
    }
    ApplyCustomScoreboardPort();
  } catch (...) {
    LogCurrentException(kUnit, 604);
  }
}

// Closes the port, waits and opens it at the new speed. The default wait sleeps in the calling
// thread, so the window's events and timers stand still for that half second, and it takes place
// even if no port was open.
void TTimingTestForm::CustomSBBaudComboChange() {
  if (!windowShows()) return;
  if (CustomSBSerial->isOpen()) CustomSBSerial->close();
  if (CustomSBPortSettle) CustomSBPortSettle();
  else QThread::msleep(500);
  ApplyCustomScoreboardPort();
}

// Parity, data bits and stop bits take effect at the next apply.
void TTimingTestForm::CustomSBParityComboChange() { TimingData.CustomSBParity = CustomSBParityCombo->currentText(); }
void TTimingTestForm::CustomSBBitsComboChange() {
  TimingData.CustomSBBits = StrToIntSafe(CustomSBBitsCombo->currentText());
}
void TTimingTestForm::CustomSBStopBitsComboChange() {
  TimingData.CustomSBStopBits = StrToIntSafe(CustomSBStopBitsCombo->currentText());
}
void TTimingTestForm::CustomSBDisplayTimeEditChange() { TimingData.CustomSBDisplayTime = CustomSBDisplayTimeEdit->value(); }
// The templates take effect without reopening the port, because the core works on this same
// TimingData.
void TTimingTestForm::CustomSBTimeEditExit() { TimingData.CustomSBTime = CustomSBTimeEdit->text(); }
void TTimingTestForm::CustomSBClearEditExit() { TimingData.CustomSBClear = CustomSBClearEdit->text(); }
void TTimingTestForm::CustomSBLStartEditExit() { TimingData.CustomSBLStart = CustomSBLStartEdit->text(); }
void TTimingTestForm::CustomSBLDataEditExit() { TimingData.CustomSBLData = CustomSBLDataEdit->text(); }
void TTimingTestForm::CustomSBLAltEditExit() { TimingData.CustomSBLAlt = CustomSBLAltEdit->text(); }
void TTimingTestForm::CustomSBLEndEditExit() { TimingData.CustomSBLEnd = CustomSBLEndEdit->text(); }
void TTimingTestForm::CustomSBLNumEditChange() { TimingData.CustomSBLNum = CustomSBLNumEdit->value(); }
void TTimingTestForm::CustomSBLFreezeEditChange() { TimingData.CustomSBLFreeze = CustomSBLFreezeEdit->value(); }
// Changes the stored text only. The target in use stays the same until the box is ticked again and
// UDPCheckBox1Click reads the fields.
void TTimingTestForm::UDPIPEdit1Change() { TimingData.CustomSBUDPIP = UDPIPEdit1->text(); }
void TTimingTestForm::UDPPortEdit1Change() { TimingData.CustomSBUDPPort = UDPPortEdit1->text(); }

// Ticking the box checks the fields and fixes the target for SendDatagram; unticking only stores
// the flag. A host name is refused too, since QHostAddress parses numeric addresses and looks
// nothing up.
void TTimingTestForm::UDPCheckBox1Click() {
  try {
    if (UDPCheckBox1->isChecked()) {
      const QString ip = TrimText(UDPIPEdit1->text());
      const int32_t port = StrToIntSafe(UDPPortEdit1->text());
      const QHostAddress address(ip);
      // An address that is no IP address, or a port outside 0..65535, is
      // refused like a missing one rather than sent somewhere else.
      if (!ip.isEmpty() && !address.isNull() && port > 0 && port <= 65535) {
        customUdpAddress_ = address;
        // The range test above makes this cast exact: 70000 would otherwise wrap round to 4464 and
        // reach another port.
        customUdpPort_ = quint16(port);
      } else {
        MessageDlg(QStringLiteral("IP and Port number must be entered first!"), TMsgDlgType::mtError, mbOK);
        // Doesn't raise clicked, so the handler isn't entered again; the line after the branch
        // then stores the flag as false.
        UDPCheckBox1->setChecked(false);
      }
    }
    TimingData.CustomSBUDPChecked = UDPCheckBox1->isChecked();
  } catch (...) {
    LogCurrentException(kUnit, 605);
  }
}

// Serves both buttons and takes the mode from the second one's state. The core learns the mode
// before the timer starts, so the first tick, a second later, already finds it set.
void TTimingTestForm::CustomSBRadioClick() {
  const int item = CustomSBRadioItems[1]->isChecked() ? 1 : 0;
  CustomScoreboard.SelectMode(item);
  if (item == 1) CustomSBTimer->start();
  else CustomSBTimer->stop();
}

// This and the three calls below leave the work to the core, which sends through the outputs set
// in installCustomScoreboard.
void TTimingTestForm::CustomSBTimerTimer() { CustomScoreboard.CustomSBTimerTimer(); }
void TTimingTestForm::SendCustomTime() { CustomScoreboard.SendCustomTime(); }
void TTimingTestForm::TestCustomSBTimeButtonClick() { CustomScoreboard.SendTestTime(); }
void TTimingTestForm::TestCustomSBClearButtonClick() { CustomScoreboard.SendCustomClear(); }

// exec runs its own event loop, so the board's timer and the ports keep working while the
// instructions are open.
void TTimingTestForm::SpeedButton1Click() {
  TCustomScoreboardInstructionsForm form(this);
  form.exec();
}
