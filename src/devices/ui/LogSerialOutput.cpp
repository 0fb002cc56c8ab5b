/*
 * Chooses, opens and feeds the serial port that repeats the timing log. Showing the form only
 * fills the list and marks the stored choice; the port is opened in ComboBox1Change, when the
 * operator picks an entry. After that EchoLine writes to the port for as long as it is open, and
 * drops a line when too much output is still waiting.
 */
#include "devices/ui/LogSerialOutput.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "devices/ui/TimingTest.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/SerialPortDirectory.h"
#include "platform/ui/DesignFont.h"
#include "ui_LogSerialOutput.h"

// May be null; the timing log tests it before echoing a line.
TLogSerialOutputForm* LogSerialOutputForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("LogSerialOutput");
}

TLogSerialOutputForm::TLogSerialOutputForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TLogSerialOutputForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  setWindowFlag(Qt::Tool);
  Panel1 = ui->Panel1;
  BitBtn1 = ui->BitBtn1;
  Panel2 = ui->Panel2;
  ComboBox1 = ui->ComboBox1;
  Label3 = ui->Label3;
  Memo1 = ui->Memo1;
  Label1 = ui->Label1;
  ComboBox1->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });

  LogSerialPort = new QSerialPort(this);
  // Nothing in this form reads the port, so the limit keeps incoming bytes from piling up in
  // memory.
  LogSerialPort->setReadBufferSize(1024);
}

TLogSerialOutputForm::~TLogSerialOutputForm() = default;

void TLogSerialOutputForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// The port is picked from the list only: typing would otherwise jump to items.
bool TLogSerialOutputForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ComboBox1 && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) return true;
  return QDialog::eventFilter(watched, event);
}

// Ports on view in the hub count before the stored ones, so a choice just made there is already
// left out. With the timer on 3 and no board, the list is none, 1, 2 and 4 to 9.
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
    // A stored port that is no longer listed, such as one the timer now uses, leaves the selection
    // on "none".
    if (i >= 0) ComboBox1->setCurrentIndex(i);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TLogSerialOutputForm::ComboBox1Change() {
  try {
    const int32_t n = StrToIntSafe(ComboBox1->currentText());
    // Stored before the checks below. A conflict or a failed open sets it back to 0, but a port
    // that can't be found keeps its number and is preselected next time.
    Defaults.SerialPortForLog = n;
    if (n <= 0) {
      MessageDlg(QStringLiteral("Invalid serial port selected"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    // One QSerialPort object serves every choice, and it can't be opened again while it is open.
    if (LogSerialPort->isOpen()) LogSerialPort->close();
    // Tested again here against the stored ports, since the list may have been built from those on
    // view in the hub.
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
    // These lines can be set only on an open port, so they come after open.
    LogSerialPort->setDataTerminalReady(false);
    LogSerialPort->setRequestToSend(false);
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

// The 4096 is this form's own limit, measured against the bytes QSerialPort still has to send. A
// closed port reports 0, which is enough to make EchoLine skip it.
int64_t TLogSerialOutputForm::FreeWriteBuffer() const {
  if (!LogSerialPort->isOpen()) return 0;
  return kLogSerialWriteBuffer - LogSerialPort->bytesToWrite();
}

// Room must exceed 200 bytes: with 3895 waiting, 201 are free and the line goes out; with 3900,
// 196 are free and it is dropped whole.
void TLogSerialOutputForm::EchoLine(const QString& line) {
  // No queue and no retry: a line that finds the port busy is not echoed.
  if (FreeWriteBuffer() > kLogSerialMinFree) LogSerialPort->write(ToCp1252(line + QStringLiteral("\r\n")));
}
