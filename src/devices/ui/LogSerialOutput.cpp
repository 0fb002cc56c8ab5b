#include "devices/ui/LogSerialOutput.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QVBoxLayout>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "devices/ui/TimingTest.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/SerialPortDirectory.h"

TLogSerialOutputForm* LogSerialOutputForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("LogSerialOutput");
}

TLogSerialOutputForm::TLogSerialOutputForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LogSerialOutputForm"));
  setWindowTitle(QStringLiteral("Timing Log to Serial Port"));
  setWindowFlag(Qt::Tool);
  resize(332, 209);
  auto* layout = new QVBoxLayout(this);
  Panel2 = new QWidget(this);
  auto* top = new QVBoxLayout(Panel2);
  auto* row = new QHBoxLayout;
  Label3 = new QLabel(QStringLiteral("Serial Port"), Panel2);
  ComboBox1 = new QComboBox(Panel2);
  ComboBox1->installEventFilter(this);
  row->addWidget(Label3);
  row->addWidget(ComboBox1, 1);
  top->addLayout(row);
  Memo1 = new QPlainTextEdit(Panel2);
  Memo1->setReadOnly(true);
  Memo1->setPlainText(QStringLiteral(
      "A serial port chosen here also receives every line that goes to the timing log.\n"
      "A port from 1 to 9 that is missing from the list is already taken by the timer or the scoreboard."));
  top->addWidget(Memo1);
  Label1 = new QLabel(QStringLiteral("Data will be sent at 9600 N81"), Panel2);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  top->addWidget(Label1);
  layout->addWidget(Panel2, 1);
  Panel1 = new QWidget(this);
  auto* bottom = new QHBoxLayout(Panel1);
  BitBtn1 = new QPushButton(QStringLiteral("OK"), Panel1);
  bottom->addStretch(1);
  bottom->addWidget(BitBtn1);
  layout->addWidget(Panel1);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });

  LogSerialPort = new QSerialPort(this);
  LogSerialPort->setReadBufferSize(1024);
}

void TLogSerialOutputForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// The port is picked from the list only: typing would otherwise jump to items.
bool TLogSerialOutputForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ComboBox1 && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) return true;
  return QDialog::eventFilter(watched, event);
}

void TLogSerialOutputForm::FormShow() {
  try {
    // The ports the hub shows ("none" excludes nothing).
    const int32_t timer = TimingTestForm ? StrToIntSafe(TimingTestForm->TimerPort->currentText()) : Defaults.TimingData.Port;
    const int32_t board = TimingTestForm ? StrToIntSafe(TimingTestForm->SBPort->currentText()) : Defaults.TimingData.SBPort;
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItem(QStringLiteral("none"));
    for (int n = 1; n <= 9; ++n)
      if (n != timer && n != board) ComboBox1->addItem(QString::number(n));
    const QString text = Defaults.SerialPortForLog == 0 ? QStringLiteral("none") : QString::number(Defaults.SerialPortForLog);
    const int i = ComboBox1->findText(text);
    if (i >= 0) ComboBox1->setCurrentIndex(i);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TLogSerialOutputForm::ComboBox1Change() {
  try {
    const int32_t n = StrToIntSafe(ComboBox1->currentText());
    Defaults.SerialPortForLog = n;
    if (n <= 0) {
      MessageDlg(QStringLiteral("Invalid serial port selected"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    if (LogSerialPort->isOpen()) LogSerialPort->close();
    if (n == Defaults.TimingData.Port || n == Defaults.TimingData.SBPort) {
      MessageDlg(QStringLiteral("Sorry, that serial port is already\rassigned to another function"),
                 TMsgDlgType::mtWarning, mbOK);
      Defaults.SerialPortForLog = 0;
      return;
    }
    const QString device = SerialPortDevice(n);
    if (device.isEmpty()) {
      MessageDlg(QStringLiteral("Serial Port ") + QString::number(n) + QStringLiteral(" cannot be found"),
                 TMsgDlgType::mtError, mbOK);
      return;
    }
    LogSerialPort->setPortName(device);
    LogSerialPort->setBaudRate(9600);
    LogSerialPort->setParity(QSerialPort::NoParity);
    LogSerialPort->setDataBits(QSerialPort::Data8);
    LogSerialPort->setStopBits(QSerialPort::OneStop);
    LogSerialPort->setFlowControl(QSerialPort::NoFlowControl);
    if (!LogSerialPort->open(QIODevice::ReadWrite)) {
      if (LogSerialPort->error() == QSerialPort::DeviceNotFoundError) {
        MessageDlg(QStringLiteral("Serial Port ") + QString::number(n) + QStringLiteral(" cannot be found"),
                   TMsgDlgType::mtError, mbOK);
      } else {
        MessageDlg(QStringLiteral("Error opening Serial Port ") + QString::number(n) + QStringLiteral(": ") +
                       LogSerialPort->errorString(),
                   TMsgDlgType::mtError, mbOK);
        Defaults.SerialPortForLog = 0;
      }
      return;
    }
    LogSerialPort->setDataTerminalReady(false);
    LogSerialPort->setRequestToSend(false);
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

int64_t TLogSerialOutputForm::FreeWriteBuffer() const {
  if (!LogSerialPort->isOpen()) return 0;
  return kLogSerialWriteBuffer - LogSerialPort->bytesToWrite();
}

void TLogSerialOutputForm::EchoLine(const QString& line) {
  // No queue and no retry: a line that finds the port busy is not echoed.
  if (FreeWriteBuffer() > kLogSerialMinFree) LogSerialPort->write(ToCp1252(line + QStringLiteral("\r\n")));
}
