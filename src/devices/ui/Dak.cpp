/*
 * Connects the window's controls, two serial ports and three UDP sockets to the global DakDriver,
 * which holds the display state. The constructor resets the driver and gives it functions for
 * output and for change notices; clicks and the one-second timer call into the driver, and its
 * Changed callback leads to refresh, which copies the driver's state back into the controls. Ports
 * are opened on a choice in a port box, and UDP targets are set when their box is checked. The
 * destructor takes the functions out again, since the driver outlives the window.
 */
#include "devices/ui/Dak.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QHostInfo>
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

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "platform/Dialogs.h"
#include "platform/SerialPortDirectory.h"
#include "platform/ui/DesignFont.h"
#include "ui_Dak.h"

TDakForm* DakForm = nullptr;
bool DakAvailable = false;

namespace {
const QString kUnit = QStringLiteral("Dak");
constexpr int64_t kDakWriteBuffer = 4096;
constexpr int kGridRowHeight = 16;

// The character positions of the text on the display, above the sent text.
const QStringList kRuler = {
    QStringLiteral("         1         2         3         4         5         6"),
    QStringLiteral("123456789012345678901234567890123456789012345678901234567890"),
    QString(),
};

// Digits only, or "-" and digits; anything else counts as 0.
int32_t PortNumberOf(const QString& text) {
  // "12" gives 12, while "none" and "12a" give 0, which portBoxChange takes as no port.
  const QString t = text.trimmed();
  const QString digits = t.startsWith(QLatin1Char('-')) ? t.mid(1) : t;
  if (digits.isEmpty() || !IsAllDigits(digits)) return 0;
  return StrToIntSafe(t);
}

// The functions keep the bare port pointer, so they must be removed from the driver before the
// port is deleted; the form's destructor does that.
DakSerialOutput OutputOf(QSerialPort* port) {
  DakSerialOutput o;
  o.IsOpen = [port] { return port->isOpen(); };
  // Room is counted against a nominal 4096 bytes: with 1000 bytes still waiting, 3096 are free. A
  // closed port reports 0.
  o.FreeWriteBuffer = [port] { return port->isOpen() ? kDakWriteBuffer - port->bytesToWrite() : int64_t(0); };
  o.Write = [port](const QByteArray& b) { port->write(b); };
  return o;
}
}  // namespace

TDakForm::TDakForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TDakForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  DisplayTypeRadio = ui->DisplayTypeRadio;
  DisplayTypeItems = {ui->DisplayTypeItem0, ui->DisplayTypeItem1, ui->DisplayTypeItem2,
                      ui->DisplayTypeItem3, ui->DisplayTypeItem4, ui->DisplayTypeItem5};
  SeriesGrid = ui->SeriesGrid;
  SeriesLabel = ui->SeriesLabel;
  SecondsPerPageEdit = ui->SecondsPerPageEdit;
  DakPortBox1 = ui->DakPortBox1;
  DakPortBox2 = ui->DakPortBox2;
  // Slot 0 stays null so that the index equals the number in the control's name, 1 to 3.
  UDPIPEdit = {nullptr, ui->UDPIPEdit1, ui->UDPIPEdit2, ui->UDPIPEdit3};
  UDPPortEdit = {nullptr, ui->UDPPortEdit1, ui->UDPPortEdit2, ui->UDPPortEdit3};
  UDPCheckBox = {nullptr, ui->UDPCheckBox1, ui->UDPCheckBox2, ui->UDPCheckBox3};
  Memo1 = ui->Memo1;
  SetCustomTextButton = ui->SetCustomTextButton;
  SetCustomFrameButton = ui->SetCustomFrameButton;
  HideButton = ui->HideButton;

  ApplyGridDesign(SeriesGrid, 8, kGridRowHeight);
  SeriesGrid->setRowCount(1);
  SeriesGrid->setColumnWidth(0, 40);
  SeriesGrid->setColumnWidth(1, 4000);
  // The page text column is far wider than the window: its heading starts
  // at the left, where the text does.
  SeriesGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (int i = 0; i < 6; ++i) {
    // clicked comes from the user only, so the setChecked in refresh does not run this handler.
    connect(DisplayTypeItems[i], &QRadioButton::clicked, this, [this, i] { DisplayTypeRadioClick(i, true); });
    DisplayTypeItems[i]->installEventFilter(this);
  }
  // The widget counts rows from 0, the driver counts its series pages from 1.
  connect(SeriesGrid, &QTableWidget::cellClicked, this, [this](int row, int) { SeriesGridClick(row + 1); });
  connect(SecondsPerPageEdit, &QSpinBox::valueChanged, this, [](int v) { DakDriver.SecondsPerPage = v; });
  for (QComboBox* box : {DakPortBox1, DakPortBox2}) box->installEventFilter(this);
  connect(DakPortBox1, &QComboBox::activated, this, [this] { DakPortBox1Change(); });
  connect(DakPortBox2, &QComboBox::activated, this, [this] { DakPortBox2Change(); });
  for (int i = 1; i <= 3; ++i) {
    connect(UDPCheckBox[i], &QCheckBox::clicked, this, [this, i] { udpCheckBoxClick(i); });
    IdUDPClient[i] = new QUdpSocket(this);
  }
  connect(SetCustomTextButton, &QPushButton::clicked, this, [this] { SetCustomTextButtonClick(); });
  connect(SetCustomFrameButton, &QPushButton::clicked, this, [this] { SetCustomFrameButtonClick(); });

  // FormCreate
  DakSerial1 = new QSerialPort(this);
  DakSerial2 = new QSerialPort(this);
  // The reset must come before the assignments below, as it would wipe the output functions and
  // the Changed callback.
  DakDriver = TDakDriver{};
  DakDriver.Serial[1] = OutputOf(DakSerial1);
  DakDriver.Serial[2] = OutputOf(DakSerial2);
  DakDriver.Changed = [this] { refresh(); };
  // The spin box's design value is copied by hand because valueChanged reports later changes only.
  DakDriver.SecondsPerPage = SecondsPerPageEdit->value();
  DakDriver.SetCustom();

  DakTimer = new QTimer(this);
  DakTimer->setInterval(1000);
  connect(DakTimer, &QTimer::timeout, this, [this] { DakTimerTimer(); });
  DakTimer->start();
  refresh();
}

TDakForm::~TDakForm() {
  // The callbacks capture this window, its ports and its sockets. Those child objects are deleted
  // after this body, in the base class destructor, so here the driver is cut off while they still
  // exist.
  DakDriver.Changed = nullptr;
  for (int i = 1; i <= 2; ++i) DakDriver.Serial[i] = DakSerialOutput{};
  for (int i = 1; i <= 3; ++i) {
    DakDriver.UDPSend[i] = nullptr;
    DakDriver.UDPChecked[i] = false;
  }
  // The globals are cleared only if they refer to this window; another instance leaves them alone.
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
  // Focus reaches a radio button before its click is reported, so the driver can note the display
  // type that was in force before the choice.
  if (event->type() == QEvent::FocusIn)
    for (QRadioButton* r : DisplayTypeItems)
      if (watched == r) DisplayTypeRadioEnter();
  return QDialog::eventFilter(watched, event);
}

// Brings the controls into line with the driver. It writes only what differs in the grid and the
// radio buttons, and it can run at any time, because none of these changes emits the click signals
// that lead back into the driver.
void TDakForm::refresh() {
  try {
    QStringList lines = kRuler;
    lines << DakDriver.MemoLine4 << DakDriver.MemoLine5 << DakDriver.MemoLine6;
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    SeriesLabel->setText(DakDriver.SeriesLabel);
    // The driver's count includes one row more than the widget holds; its pages start at row 1,
    // which is widget row 0.
    const int rows = DakDriver.SeriesRowCount() - 1;
    if (SeriesGrid->rowCount() != rows) SeriesGrid->setRowCount(rows);
    for (int r = 1; r <= rows; ++r) {
      const bool page = r <= DakDriver.SeriesPages.size();
      const QString number = page ? QStringLiteral("  ") + QString::number(r) : QString();
      // value() returns an empty string past the last page, so leftover rows are blanked.
      const QString text = DakDriver.SeriesPages.value(r - 1);
      for (int c = 0; c < 2; ++c) {
        const QString cell = c == 0 ? number : text;
        QTableWidgetItem* item = SeriesGrid->item(r - 1, c);
        // Items are created on first use and then kept; the grid owns them.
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
    // The choice is remembered by text because its index may differ in the new list. A port that
    // is no longer listed falls back to the first entry.
    const QString current = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    const int i = box->findText(current);
    box->setCurrentIndex(i >= 0 ? i : 0);
  }
}

// Only shows the number. setCurrentIndex does not emit activated, so the port is opened only when
// DakPortBox1Change or DakPortBox2Change is called afterwards.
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

// Keeps the current type in DisplayRadioHold before a click can change it.
void TDakForm::DisplayTypeRadioEnter() { DakDriver.DisplayRadioHold = DakDriver.DisplayType; }

void TDakForm::DisplayTypeRadioClick(int item, bool focused) {
  DakDriver.DisplayTypeRadioClick(item, focused);
  refresh();
}

void TDakForm::SetCustomTextButtonClick() {
  QString text = DakDriver.CustomText;
  // The text is a copy, so typing does not touch the driver until the dialog is confirmed; on
  // cancel SetCustom runs instead.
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
    // The old port is closed before the new choice is looked at, so choosing "none" simply leaves
    // it closed.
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
      // The box number goes into the code: 21 for the first box, 22 for the second.
      WriteErrorLog(kUnit, 20 + number,
                    QStringLiteral("Dak serial port ") + QString::number(n) + QStringLiteral(" could not be opened: ") +
                        (device.isEmpty() ? QStringLiteral("no such port") : port->errorString()));
      return;
    }
    // These lines can be set only on an open port, hence after open().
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
      // Text that is not a numeric address is looked up as a host name, and this call waits for
      // the answer. value(0) gives a null address when the lookup finds nothing, which the next
      // test rejects.
      if (!ip.isEmpty() && address.isNull()) address = QHostInfo::fromName(ip).addresses().value(0);
      if (ip.isEmpty() || port == 0 || port < 0 || port > 65535 || address.isNull()) {
        MessageDlg(QStringLiteral("IP and Port number must be entered first!"), TMsgDlgType::mtError, mbOK);
        // Unchecking by code emits no clicked signal, so this handler is not entered again.
        UDPCheckBox[i]->setChecked(false);
      } else {
        udpAddress_[i] = address;
        udpPort_[i] = quint16(port);
        QUdpSocket* socket = IdUDPClient[i];
        // Address and port are captured by value: later edits of the fields take effect only when
        // the box is unchecked and checked again.
        DakDriver.UDPSend[i] = [socket, address, port](const QByteArray& b) {
          socket->writeDatagram(b, address, quint16(port));
        };
      }
    }
    // Read from the box again because a refused entry has just unchecked it. Unchecking leaves
    // UDPSend in place and only clears this flag.
    DakDriver.UDPChecked[i] = UDPCheckBox[i]->isChecked();
  } catch (...) {
    LogCurrentException(kUnit, 24);
  }
}
