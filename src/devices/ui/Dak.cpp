#include "devices/ui/Dak.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QUdpSocket>
#include <QVBoxLayout>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "platform/Dialogs.h"
#include "platform/SerialPortDirectory.h"

TDakForm* DakForm = nullptr;
bool DakAvailable = false;

namespace {
const QString kUnit = QStringLiteral("Dak");
constexpr int64_t kDakWriteBuffer = 4096;

// The character positions of the text on the display, above the sent text.
const QStringList kRuler = {
    QStringLiteral("         1         2         3         4         5         6"),
    QStringLiteral("123456789012345678901234567890123456789012345678901234567890"),
    QString(),
};

// Digits only, or "-" and digits; anything else counts as 0.
int32_t PortNumberOf(const QString& text) {
  const QString t = text.trimmed();
  const QString digits = t.startsWith(QLatin1Char('-')) ? t.mid(1) : t;
  if (digits.isEmpty() || !IsAllDigits(digits)) return 0;
  return StrToIntSafe(t);
}

DakSerialOutput OutputOf(QSerialPort* port) {
  DakSerialOutput o;
  o.IsOpen = [port] { return port->isOpen(); };
  o.FreeWriteBuffer = [port] { return port->isOpen() ? kDakWriteBuffer - port->bytesToWrite() : int64_t(0); };
  o.Write = [port](const QByteArray& b) { port->write(b); };
  return o;
}
}  // namespace

TDakForm::TDakForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DakForm"));
  setWindowTitle(QStringLiteral("Dak Control"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  DisplayTypeRadio = new QGroupBox(QStringLiteral("Display (frame)"), this);
  auto* radio = new QVBoxLayout(DisplayTypeRadio);
  for (int i = 0; i < 6; ++i) {
    DisplayTypeItems[i] = new QRadioButton(DakDisplayTypeItems()[i], DisplayTypeRadio);
    radio->addWidget(DisplayTypeItems[i]);
    connect(DisplayTypeItems[i], &QRadioButton::clicked, this, [this, i] { DisplayTypeRadioClick(i, true); });
    DisplayTypeItems[i]->installEventFilter(this);
  }
  top->addWidget(DisplayTypeRadio);

  auto* series = new QVBoxLayout;
  SeriesGrid = new QTableWidget(1, 2, this);
  SeriesGrid->setHorizontalHeaderLabels({QStringLiteral("Page #"), QStringLiteral("      Page Text")});
  SeriesGrid->setColumnWidth(0, 40);
  SeriesGrid->setColumnWidth(1, 4000);
  SeriesGrid->verticalHeader()->hide();
  SeriesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(SeriesGrid, &QTableWidget::cellClicked, this, [this](int row, int) { SeriesGridClick(row + 1); });
  series->addWidget(SeriesGrid);
  SeriesLabel = new QLabel(this);
  series->addWidget(SeriesLabel);
  auto* secs = new QHBoxLayout;
  SecondsPerPageEdit = new QSpinBox(this);
  SecondsPerPageEdit->setRange(1, 99);
  SecondsPerPageEdit->setValue(10);
  connect(SecondsPerPageEdit, &QSpinBox::valueChanged, this, [](int v) { DakDriver.SecondsPerPage = v; });
  secs->addWidget(new QLabel(QStringLiteral("Seconds per page"), this));
  secs->addWidget(SecondsPerPageEdit);
  series->addLayout(secs);
  top->addLayout(series, 1);
  layout->addLayout(top);

  auto* ports = new QGridLayout;
  DakPortBox1 = new QComboBox(this);
  DakPortBox2 = new QComboBox(this);
  for (QComboBox* box : {DakPortBox1, DakPortBox2}) {
    box->addItem(QStringLiteral("none"));
    box->installEventFilter(this);
  }
  ports->addWidget(new QLabel(QStringLiteral("Serial Port 1"), this), 0, 0);
  ports->addWidget(DakPortBox1, 0, 1);
  ports->addWidget(new QLabel(QStringLiteral("Serial Port 2"), this), 0, 2);
  ports->addWidget(DakPortBox2, 0, 3);
  connect(DakPortBox1, &QComboBox::activated, this, [this] { DakPortBox1Change(); });
  connect(DakPortBox2, &QComboBox::activated, this, [this] { DakPortBox2Change(); });
  for (int i = 1; i <= 3; ++i) {
    UDPIPEdit[i] = new QLineEdit(this);
    UDPPortEdit[i] = new QLineEdit(this);
    UDPCheckBox[i] = new QCheckBox(QStringLiteral("Send via UDP"), this);
    ports->addWidget(new QLabel(QStringLiteral("IP"), this), i, 0);
    ports->addWidget(UDPIPEdit[i], i, 1);
    ports->addWidget(UDPPortEdit[i], i, 2);
    ports->addWidget(UDPCheckBox[i], i, 3);
    connect(UDPCheckBox[i], &QCheckBox::clicked, this, [this, i] { udpCheckBoxClick(i); });
    IdUDPClient[i] = new QUdpSocket(this);
  }
  ports->addWidget(new QLabel(QStringLiteral("Same data as above  (these values aren't saved)"), this), 4, 1, 1, 3);
  layout->addLayout(ports);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("Courier New"));
  mono.setStyleHint(QFont::Monospace);
  Memo1->setFont(mono);
  layout->addWidget(Memo1);

  auto* buttons = new QHBoxLayout;
  SetCustomTextButton = new QPushButton(QStringLiteral("Set Custom Text"), this);
  SetCustomFrameButton = new QPushButton(QStringLiteral("Set Custom Frame"), this);
  HideButton = new QPushButton(QStringLiteral("&Hide"), this);
  buttons->addWidget(SetCustomTextButton);
  buttons->addWidget(SetCustomFrameButton);
  buttons->addStretch(1);
  buttons->addWidget(HideButton);
  layout->addLayout(buttons);
  connect(SetCustomTextButton, &QPushButton::clicked, this, [this] { SetCustomTextButtonClick(); });
  connect(SetCustomFrameButton, &QPushButton::clicked, this, [this] { SetCustomFrameButtonClick(); });
  connect(HideButton, &QPushButton::clicked, this, &QWidget::hide);

  // FormCreate
  DakSerial1 = new QSerialPort(this);
  DakSerial2 = new QSerialPort(this);
  DakDriver = TDakDriver{};
  DakDriver.Serial[1] = OutputOf(DakSerial1);
  DakDriver.Serial[2] = OutputOf(DakSerial2);
  DakDriver.Changed = [this] { refresh(); };
  DakDriver.SecondsPerPage = SecondsPerPageEdit->value();
  DakDriver.SetCustom();

  DakTimer = new QTimer(this);
  DakTimer->setInterval(1000);
  connect(DakTimer, &QTimer::timeout, this, [this] { DakTimerTimer(); });
  DakTimer->start();
  refresh();
}

TDakForm::~TDakForm() {
  DakDriver.Changed = nullptr;
  for (int i = 1; i <= 2; ++i) DakDriver.Serial[i] = DakSerialOutput{};
  for (int i = 1; i <= 3; ++i) {
    DakDriver.UDPSend[i] = nullptr;
    DakDriver.UDPChecked[i] = false;
  }
  if (DakForm == this) {
    DakForm = nullptr;
    DakAvailable = false;
  }
}

bool TDakForm::eventFilter(QObject* watched, QEvent* event) {
  // The port boxes take no typing: only a choice from the list.
  if ((watched == DakPortBox1 || watched == DakPortBox2) &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    return true;
  if (event->type() == QEvent::FocusIn)
    for (QRadioButton* r : DisplayTypeItems)
      if (watched == r) DisplayTypeRadioEnter();
  return QDialog::eventFilter(watched, event);
}

void TDakForm::refresh() {
  try {
    QStringList lines = kRuler;
    lines << DakDriver.MemoLine4 << DakDriver.MemoLine5 << DakDriver.MemoLine6;
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    SeriesLabel->setText(DakDriver.SeriesLabel);
    const int rows = DakDriver.SeriesRowCount() - 1;
    if (SeriesGrid->rowCount() != rows) SeriesGrid->setRowCount(rows);
    for (int r = 1; r <= rows; ++r) {
      const bool page = r <= DakDriver.SeriesPages.size();
      const QString number = page ? QStringLiteral("  ") + QString::number(r) : QString();
      const QString text = DakDriver.SeriesPages.value(r - 1);
      for (int c = 0; c < 2; ++c) {
        const QString cell = c == 0 ? number : text;
        QTableWidgetItem* item = SeriesGrid->item(r - 1, c);
        if (!item) SeriesGrid->setItem(r - 1, c, item = new QTableWidgetItem);
        if (item->text() != cell) item->setText(cell);
      }
    }
    if (DakDriver.CurrentSeriesPage >= 1 && DakDriver.CurrentSeriesPage <= rows)
      SeriesGrid->setCurrentCell(DakDriver.CurrentSeriesPage - 1, 0);
    const int type = DakDriver.DisplayType;
    if (type >= 0 && type < 6 && !DisplayTypeItems[type]->isChecked()) DisplayTypeItems[type]->setChecked(true);
  } catch (...) {
    LogCurrentException(kUnit, 10);
  }
}

void TDakForm::SetPortItems(const QStringList& items) {
  for (QComboBox* box : {DakPortBox1, DakPortBox2}) {
    const QString current = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    const int i = box->findText(current);
    box->setCurrentIndex(i >= 0 ? i : 0);
  }
}

void TDakForm::ShowPort(QComboBox* box, int32_t number) {
  const QString text = number == 0 ? QStringLiteral("none") : QString::number(number);
  int i = box->findText(text);
  if (i < 0) {
    box->addItem(text);
    i = box->count() - 1;
  }
  box->setCurrentIndex(i);
}

void TDakForm::StartSeries(int32_t Frame) { DakDriver.StartSeries(Frame); }

void TDakForm::DakTimerTimer() { DakDriver.DakTimerTimer(); }

void TDakForm::DisplayTypeRadioEnter() { DakDriver.DisplayRadioHold = DakDriver.DisplayType; }

void TDakForm::DisplayTypeRadioClick(int item, bool focused) {
  DakDriver.DisplayTypeRadioClick(item, focused);
  refresh();
}

void TDakForm::SetCustomTextButtonClick() {
  QString text = DakDriver.CustomText;
  if (InputQuery(QStringLiteral("Custom Text"), QStringLiteral("Enter Custom Text"), text)) DakDriver.SetCustomText(text);
  else DakDriver.SetCustom();
}

void TDakForm::SetCustomFrameButtonClick() {
  QString text = QString::number(DakDriver.CustomFrame);
  if (InputQuery(QStringLiteral("Custom Frame"), QStringLiteral("Enter Custom Frame Number (1..9)"), text))
    DakDriver.SetCustomFrame(text);
  else DakDriver.SetCustom();
}

void TDakForm::SeriesGridClick(int row) {
  if (row >= 1) DakDriver.SeriesGridClick(row);
}

void TDakForm::portBoxChange(QComboBox* box, QSerialPort* port, int number) {
  try {
    if (port->isOpen()) port->close();
    const int32_t n = PortNumberOf(box->currentText());
    if (n <= 0) return;
    const QString device = SerialPortDevice(n);
    port->setPortName(device);
    port->setBaudRate(9600);
    port->setParity(QSerialPort::EvenParity);
    port->setDataBits(QSerialPort::Data8);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    // Nothing refuses a port here (the hub's ports included); a port that
    // does not open is noted in the error log.
    if (device.isEmpty() || !port->open(QIODevice::ReadWrite)) {
      WriteErrorLog(kUnit, 20 + number,
                    QStringLiteral("Dak serial port ") + QString::number(n) + QStringLiteral(" could not be opened: ") +
                        (device.isEmpty() ? QStringLiteral("no such port") : port->errorString()));
      return;
    }
    port->setDataTerminalReady(false);
    port->setRequestToSend(false);
  } catch (...) {
    LogCurrentException(kUnit, 23);
  }
}

void TDakForm::DakPortBox1Change() { portBoxChange(DakPortBox1, DakSerial1, 1); }
void TDakForm::DakPortBox2Change() { portBoxChange(DakPortBox2, DakSerial2, 2); }

void TDakForm::udpCheckBoxClick(int i) {
  try {
    if (UDPCheckBox[i]->isChecked()) {
      const QString ip = UDPIPEdit[i]->text().trimmed();
      const int32_t port = StrToIntSafe(UDPPortEdit[i]->text());
      QHostAddress address(ip);
      if (!ip.isEmpty() && address.isNull()) address = QHostInfo::fromName(ip).addresses().value(0);
      if (ip.isEmpty() || port == 0 || port < 0 || port > 65535 || address.isNull()) {
        MessageDlg(QStringLiteral("IP and Port number must be entered first!"), TMsgDlgType::mtError, mbOK);
        UDPCheckBox[i]->setChecked(false);
      } else {
        udpAddress_[i] = address;
        udpPort_[i] = quint16(port);
        QUdpSocket* socket = IdUDPClient[i];
        DakDriver.UDPSend[i] = [socket, address, port](const QByteArray& b) {
          socket->writeDatagram(b, address, quint16(port));
        };
      }
    }
    DakDriver.UDPChecked[i] = UDPCheckBox[i]->isChecked();
  } catch (...) {
    LogCurrentException(kUnit, 24);
  }
}
