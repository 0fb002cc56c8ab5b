/*
 * Drives an ALGE Timy on USB and shows its traffic in a dialog. FormCreate installs handlers on
 * the shared USBTimy() device and then calls Init; from there the device reports connection
 * changes, input, errors and progress through those handlers, which fill the memos and switch the
 * buttons. Input lines pass through OnUSBInput to TimingTestForm, or to TimingHub when that form
 * does not exist. Clicks go the other way, straight to the device. The handlers hold a pointer to
 * this form, so they must be taken off the device before the form goes away.
 */
#include "devices/ui/USBTimy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>

#include "core/ErrorLog.h"
#include "devices/TimingHub.h"
#include "devices/ui/TimingTest.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/USBTimyDevice.h"
#include "platform/ui/DesignFont.h"
#include "ui_USBTimy.h"

TUSBTimyForm* USBTimyForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("USBTimy");
// Applies to the memos written with addKept, RawChunk and USBInput; Messages and ErrorMemo go
// through add and keep their whole text.
constexpr int kMemoLines = 30;

void add(QPlainTextEdit* memo, const QString& line) { memo->appendPlainText(line); }

// A memo that keeps the newest lines only.
void addKept(QPlainTextEdit* memo, const QString& line) {
  // At 30 blocks the first is removed and the new line makes 30 again. An empty document still
  // counts one block, hence the extra test for text.
  if (memo->document()->blockCount() >= kMemoLines && !memo->toPlainText().isEmpty()) {
    QTextCursor c(memo->document()->firstBlock());
    c.select(QTextCursor::BlockUnderCursor);
    // For the first block the selection covers its text but not the break after it; extending to
    // the next block takes the break too, otherwise an empty line would stay at the top.
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  }
  memo->appendPlainText(line);
}

// The label belongs to another form that may not exist yet or any more, so both pointers are
// tested and the text is dropped when either is null.
void setHubStatus(const QString& text) {
  if (TimingTestForm && TimingTestForm->USBTimyStatusLabel) TimingTestForm->USBTimyStatusLabel->setText(text);
}
}  // namespace

TUSBTimyForm::TUSBTimyForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TUSBTimyForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Open = ui->Open;
  Close = ui->Close;
  Search = ui->Search;
  SendCommand = ui->SendCommand;
  Flash = ui->Flash;
  FlashState = ui->FlashState;
  ConnectionState = ui->ConnectionState;
  TimyLog = ui->TimyLog;
  ComboBox1 = ui->ComboBox1;
  Messages = ui->Messages;
  RawChunk = ui->RawChunk;
  USBInput = ui->USBInput;
  ErrorMemo = ui->ErrorMemo;
  FlashFileEdit = ui->FlashFileEdit;
  CommandEdit = ui->CommandEdit;
  WithCR = ui->WithCR;
  ProgressBar1 = ui->ProgressBar1;
  Label8 = ui->Label8;
  KeepPlaceWhenHidden(ProgressBar1);
  connect(Open, &QPushButton::clicked, this, &TUSBTimyForm::OpenClick);
  connect(Close, &QPushButton::clicked, this, &TUSBTimyForm::CloseClick);
  connect(Search, &QPushButton::clicked, this, &TUSBTimyForm::SearchClick);
  connect(SendCommand, &QPushButton::clicked, this, &TUSBTimyForm::SendCommandClick);
  connect(Flash, &QPushButton::clicked, this, &TUSBTimyForm::FlashClick);
  connect(FlashState, &QPushButton::clicked, this, &TUSBTimyForm::FlashStateClick);
  connect(ConnectionState, &QPushButton::clicked, this, &TUSBTimyForm::ConnectionStateClick);
  connect(TimyLog, &QPushButton::clicked, this, &TUSBTimyForm::TimyLogClick);
  // The link's own target is ignored; Label8Click takes the address from the settings.
  connect(Label8, &QLabel::linkActivated, this, [this] { Label8Click(); });
  // Must come last: the handlers it installs write through the widget pointers set above, and Init
  // may already raise events.
  FormCreate();
}

TUSBTimyForm::~TUSBTimyForm() {
  detach();
  // Another instance may have taken the global over; only a pointer to this form is cleared.
  if (USBTimyForm == this) USBTimyForm = nullptr;
}

// Replaces the device's handlers with an empty set. The flag limits this to a form that has
// attached, so that a form which never did leaves the handlers of another in place.
void TUSBTimyForm::detach() {
  if (FTimyInitialized) USBTimy().events = USBTimyDevice::Events{};
  FTimyInitialized = false;
}

void TUSBTimyForm::FormCreate() {
  try {
    // Makes a repeated call start from an empty set of handlers instead of adding to the earlier
    // ones.
    detach();
    USBTimyDevice& d = USBTimy();
    auto& e = d.events;
    e.OnMessage = [this](const QString& m) { add(Messages, m); };
    // The event carries no data; the chunk is fetched from the device while the event is handled.
    e.OnTimyInputRaw = [this] { addKept(RawChunk, USBTimy().RawChunk()); };
    e.OnUSBInput = [this](const QString& line) { OnUSBInput(line); };
    e.OnPnPConnect = [this] {
      add(Messages, QStringLiteral("OnPnPConnect"));
      RefreshTimyDeviceList();
    };
    e.OnPnPRemove = [this] {
      add(Messages, QStringLiteral("OnPnPRemove"));
      RefreshTimyDeviceList();
    };
    e.OnError = [this](const QString& m) { add(ErrorMemo, m); };
    e.OnProgress = [this](int done, int total) {
      ProgressBar1->show();
      // Whole percent, rounded down: 512 of 2048 gives 25. A total of 0 leaves the bar where it
      // was and avoids dividing by zero.
      if (total > 0) ProgressBar1->setValue(100 * done / total);
    };
    e.OnUpdateCompleted = [this] {
      add(Messages, QStringLiteral("Update Complete"));
      ProgressBar1->hide();
    };
    e.OnConnectionOpen = [this] {
      USBTimyDevice& t = USBTimy();
      add(Messages, QStringLiteral("Connection opend") + t.FlashStateAsString());
      // In other flash states the event is logged but the buttons and the hub's status stay as
      // they are. The closed handler below applies the same test.
      if (t.FlashStateIsUpdated() || t.FlashStateIsUndefined()) {
        Close->setEnabled(true);
        SendCommand->setEnabled(true);
        Flash->setEnabled(true);
        Open->setEnabled(false);
        setHubStatus(QStringLiteral("ALGE Timy Status : connected"));
      }
    };
    e.OnConnectionClosed = [this] {
      USBTimyDevice& t = USBTimy();
      add(Messages, QStringLiteral("Connection closed"));
      if (t.FlashStateIsUpdated() || t.FlashStateIsUndefined()) {
        // Open comes back only with a device selected, since OpenClick needs an index to open.
        Open->setEnabled(ComboBox1->currentIndex() >= 0);
        Close->setEnabled(false);
        SendCommand->setEnabled(false);
        Flash->setEnabled(false);
        setHubStatus(QStringLiteral("ALGE Timy Status : not connected"));
      }
    };
    e.OnSendComplete = [this] { add(Messages, QStringLiteral("Send Complete")); };
    d.Init();
    // Set only once Init has returned; OpenClick and SendCommandClick do nothing before that.
    FTimyInitialized = true;
    add(Messages, QStringLiteral("Init done"));
    RefreshTimyDeviceList();
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

// Rebuilds the choice from the device count and selects the first entry, so an earlier selection
// is lost. Names count from 1 but OpenConnection gets the index from 0: "Timy1" opens device 0.
void TUSBTimyForm::RefreshTimyDeviceList() {
  try {
    ComboBox1->clear();
    const int n = USBTimy().DeviceCount();
    for (int i = 1; i <= n; ++i) ComboBox1->addItem(QStringLiteral("Timy") + QString::number(i));
    ComboBox1->setCurrentIndex(n == 0 ? -1 : 0);
    Open->setEnabled(n != 0);
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TUSBTimyForm::OpenClick() {
  try {
    if (!FTimyInitialized || ComboBox1->currentIndex() < 0) return;
    USBTimyDevice& t = USBTimy();
    // 0 means success; on another result nothing is logged here and the buttons stay unchanged.
    if (t.OpenConnection(ComboBox1->currentIndex()) != 0) return;
    add(Messages, QStringLiteral("ALGEUSB Version: ") + t.Version());
    add(Messages, QStringLiteral("Driver API Version: ") + t.DriverInfoAPIVersionAsString());
    add(Messages, QStringLiteral("Driver Version: ") + t.DriverInfoDriverVersionAsString() + QStringLiteral(" Build:") +
                      t.DriverInfoDriverBuildNumberAsString() + QStringLiteral(" Flags:") +
                      t.DriverInfoFlagsAsString());
    SendCommand->setEnabled(true);
    Flash->setEnabled(true);
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void TUSBTimyForm::CloseClick() {
  try {
    if (USBTimy().CloseConnection() == 0) add(Messages, QStringLiteral("Close done"));
    // The operator closed it: the hub must not open it again by itself.
    if (TimingTestForm && TimingTestForm->LANUSBTimer) TimingTestForm->LANUSBTimer->stop();
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

void TUSBTimyForm::SearchClick() {
  try {
    FileDialogRequest r;
    r.kind = FileDialogRequest::Open;
    r.filter = QStringLiteral("*.bin");
    r.fileName = FlashFileEdit->text();
    // The request carries the name both ways: the current text is offered to the dialog, and the
    // edit changes only when the dialog is accepted.
    if (ExecuteFileDialog(r)) FlashFileEdit->setText(r.fileName);
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

void TUSBTimyForm::SendCommandClick() {
  try {
    USBTimyDevice& t = USBTimy();
    if (!FTimyInitialized || !t.ConnectionStateDeviceIsConnected()) return;
    // The Timy reads the two characters "\r" as its end of command.
    QString text = CommandEdit->text();
    if (WithCR->isChecked()) text += QStringLiteral("\\r");
    t.SendCommand(ToCp1252(text));
  } catch (...) {
    LogCurrentException(kUnit, 6);
  }
}

void TUSBTimyForm::TimyLogClick() {
  try {
    // Starts false, so the first click switches the log on. The state is kept here and not read
    // back from the device.
    logOn_ = !logOn_;
    if (logOn_) {
      USBTimy().LogSwitchOn();
      TimyLog->setText(QStringLiteral("Timy Log ON"));
    } else {
      USBTimy().LogSwitchOff();
      TimyLog->setText(QStringLiteral("Timy Log OFF"));
    }
  } catch (...) {
    LogCurrentException(kUnit, 7);
  }
}

void TUSBTimyForm::FlashClick() {
  try {
    USBTimyDevice& t = USBTimy();
    if (!t.ConnectionStateDeviceIsConnected()) {
      add(Messages, QStringLiteral("No device open!"));
      return;
    }
    const QString file = FlashFileEdit->text();
    if (!QFileInfo::exists(file)) {
      add(Messages, QStringLiteral("Flash File not found!"));
      return;
    }
    // Blocks a second update, a close or a command while the flash runs. The connection-open
    // handler enables all three again.
    Flash->setEnabled(false);
    Close->setEnabled(false);
    SendCommand->setEnabled(false);
    // Clears the value left by an earlier update before the progress handler shows the bar again.
    ProgressBar1->setValue(0);
    if (t.FlashUpdate(file) == 0) add(Messages, QStringLiteral("Flash ok"));
  } catch (...) {
    LogCurrentException(kUnit, 8);
  }
}

void TUSBTimyForm::FlashStateClick() { add(Messages, USBTimy().FlashStateAsString()); }

void TUSBTimyForm::ConnectionStateClick() { add(Messages, USBTimy().ConnectionStateAsString()); }

void TUSBTimyForm::Label8Click() {
  // The device maker's pages are settings of the store, empty until set.
  const QString address = ReadSetting(SettingsScope::Product, QStringLiteral("Endpoints/TimyDriverPage")).toString();
  if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
}

// Takes each input line from the device. Lines that begin with exactly "TIMY" are shown but not
// treated as times; the others go to one receiver, the hub's form if it exists and otherwise the
// hub itself, so times still arrive without the window.
void TUSBTimyForm::OnUSBInput(const QString& line) {
  try {
    addKept(USBInput, line);
    if (line.left(4) == QLatin1String("TIMY")) return;
    if (TimingTestForm) TimingTestForm->USBTimyTimeReceived(line);
    else TimingHub.USBTimyTimeReceived(line);
  } catch (...) {
    LogCurrentException(kUnit, 9);
  }
}
