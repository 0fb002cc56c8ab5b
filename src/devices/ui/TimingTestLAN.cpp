// The hub's LAN and USB timer controls: the LAN connection, its address and
// type, the 1 s poll of LAN lines and of the USB Timy's reconnection.

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>

#include "core/ErrorLog.h"
#include "devices/LANTimerClient.h"
#include "devices/ui/TimingTest.h"
#include "devices/ui/USBTimy.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

namespace {
const QString kUnit = QStringLiteral("TimingTest");

// Only digits and periods, and exactly three periods.
bool checkIP(const QString& ip) {
  // The loop stops at the first bad character, so one message is shown. An empty text passes the
  // loop and is turned down by the period count below.
  for (QChar c : ip) {
    if (!c.isDigit() && c != QLatin1Char('.')) {
      MessageDlg(ip + QStringLiteral("\r\rInvalid characters in IP!\r\rMay only contain digits and periods"),
                 TMsgDlgType::mtError, mbOK);
      return false;
    }
  }
  if (ip.count(QLatin1Char('.')) != 3) {
    MessageDlg(ip + QStringLiteral("\r\rInvalid format for IP!\r\rmust be nnn.nnn.nnn.nnn"), TMsgDlgType::mtError, mbOK);
    return false;
  }
  return true;
}
}  // namespace

// Makes the client before anything that uses it: the two hub hooks and LANConnectButtonClick call
// through LANTimerClient with no null test.
void TTimingTestForm::buildLANUSBControls() {
  LANTimerClient = new TLANTimerClient(this);
  // The label text set here also serves as the connection state: dropLANConnection reads it back
  // to decide whether there is something to disconnect, so the wording must stay that of the
  // client's constants.
  LANTimerClient->StatusChanged = [this](const QString& status) {
    if (status == TLANTimerClient::kConnected) LANTimerClientConnected();
    else LANTimerStatusLabel->setText(status);
  };
  TimingHub.hooks.LANTimerConnected = [this] { return LANTimerClient->Connected(); };
  TimingHub.hooks.LANTimerWrite = [this](const QByteArray& b) { LANTimerClient->Write(b); };
  connect(LANUSBTimer, &QTimer::timeout, this, &TTimingTestForm::LANUSBTimerTimer);
  connect(LANConnectButton, &QPushButton::clicked, this, &TTimingTestForm::LANConnectButtonClick);
  connect(ChangeIPButton, &QPushButton::clicked, this, &TTimingTestForm::ChangeIPButtonClick);
  connect(LANInfoButton, &QPushButton::clicked, this, &TTimingTestForm::LANInfoButtonClick);
  connect(LANTimerType, &QComboBox::activated, this, &TTimingTestForm::LANTimerTypeChange);
  connect(USBTimerType, &QComboBox::activated, this, &TTimingTestForm::USBTimerTypeChange);
  connect(USBTimyControlButton, &QPushButton::clicked, this, &TTimingTestForm::USBTimyControlClick);
  // The link text that Qt passes is dropped, because Label55Click takes its address from the
  // settings.
  connect(Label55, &QLabel::linkActivated, this, [this] { Label55Click(); });
  LANTimerType->installEventFilter(this);
  USBTimerType->installEventFilter(this);
}

void TTimingTestForm::LANConnectButtonClick() {
  try {
    // Host and port are copied from TimingData at every click, so an address entered with Change
    // IP or brought in by a new timer type takes effect at the next Connect.
    LANTimerClient->Host = TimingData.LANTimerIP;
    LANTimerClient->Port = quint16(TimingData.LANTimerPort);
    // The bytes of a connection this drops still wait in the client, after
    // the start of their line in the hub: the next poll hands them over
    // together and ends that connection there.
    LANTimerClient->Connect();
  } catch (...) {
    LogCurrentException(kUnit, 130);
  }
}

void TTimingTestForm::LANTimerClientConnected() { LANTimerStatusLabel->setText(TLANTimerClient::kConnected); }

void TTimingTestForm::LANTimerClientDisconnected() { LANTimerStatusLabel->setText(TLANTimerClient::kNotConnected); }

// Ends the connection in a fixed order: disconnect if the label says connected or connecting, hand
// the waiting bytes to the hub, then show "not connected". The bytes are taken whatever the label
// says, since a connection that was lost earlier may have left some. Does nothing before the
// client is made.
void TTimingTestForm::dropLANConnection() {
  if (!LANTimerClient) return;
  const QString s = LANTimerStatusLabel->text();
  if (s == TLANTimerClient::kConnected || s == TLANTimerClient::kConnecting) LANTimerClient->Disconnect();
  // The lines that came before are the old timer's: read now, as its own.
  takeLANTimerData();
  LANTimerClientDisconnected();
}

// Moves the received bytes to the hub, one connection at a time. Say an old connection left AB and
// a new one has sent CD: the first pass delivers AB with ended set and closes that connection in
// the hub, the second delivers CD with ended clear and the loop stops. It relies on TakeReceived
// clearing ended, as nothing here resets it.
void TTimingTestForm::takeLANTimerData() {
  bool ended = false;
  do {
    const QByteArray data = LANTimerClient->TakeReceived(&ended);
    // Data goes before the end mark, so the last bytes still count for the connection that sent
    // them.
    if (!data.isEmpty()) TimingHub.ReceiveLANTimerData(data);
    if (ended) TimingHub.EndLANTimerConnection();
  } while (ended);
}

void TTimingTestForm::LANTimerTypeChange() {
  try {
    // Must come before LANTimerIndex changes, so that the remaining lines are read while the old
    // type is still set.
    dropLANConnection();
    // A combo box with no choice has index -1, which becomes 0 here; the result is used as an
    // index into LANTimerTypes.
    const int i = std::clamp(LANTimerType->currentIndex(), 0, kLANTimerTypeCount - 1);
    TimingData.LANTimerIndex = i;
    SetDefaultInputMaps(TimingData);
    // The address and port come from the type table, so they replace an address typed in with
    // Change IP. This also happens when the same type is picked again, because activated fires
    // then too.
    TimingData.LANTimerIP = LANTimerTypes[i].IP;
    TimingData.LANTimerPort = LANTimerTypes[i].Port;
    LANTimerIPLabel->setText(TimingData.LANTimerIP);
    LANInfoButton->setVisible(i == 1 || i == 2);
    MappingButton->setEnabled(true);
    // The 1 s poll runs while a LAN type is chosen.
    if (TimerLANRadio->isChecked()) {
      if (i != 0) LANUSBTimer->start();
      else LANUSBTimer->stop();
    }
    UpdateTimerPrinterControls();
  } catch (...) {
    LogCurrentException(kUnit, 131);
  }
}

void TTimingTestForm::ChangeIPButtonClick() {
  try {
    QString ip = TimingData.LANTimerIP;
    if (!InputQuery(QStringLiteral("LAN Timer"), QStringLiteral("Enter IP Address of Timer"), ip)) return;
    // Spaces at the ends would fail checkIP, so they go first.
    ip = ip.trimmed();
    if (!checkIP(ip)) return;
    TimingData.LANTimerIP = ip;
    LANTimerIPLabel->setText(ip);
    // The old connection is dropped but no new one is started: the operator has to click Connect
    // to reach the new address.
    dropLANConnection();
  } catch (...) {
    LogCurrentException(kUnit, 132);
  }
}

void TTimingTestForm::LANInfoButtonClick() {
  MessageDlg(QStringLiteral(
                 "TAG Heuer CP 540/545 on a LAN:\r\r"
                 " - Connect the timer's Ethernet port to the same network as this PC\r"
                 "   (or straight to the PC with a network cable).\r"
                 " - The timer's factory address is in the range 192.168.1.x; give this\r"
                 "   PC an address in the same range and enter the timer's address with\r"
                 "   'Change IP'.\r"
                 " - The 540's Ethernet option is off after every power-up: switch it on\r"
                 "   in the timer's menu before clicking 'Connect'.\r"
                 " - A router may hand out addresses in another range; then give the timer\r"
                 "   and the PC addresses of that range."),
             TMsgDlgType::mtInformation, mbOK);
}

void TTimingTestForm::LANUSBTimerTimer() {
  try {
    // Not only while connected: the last lines before a lost connection
    // still count.
    if (TimerLANRadio->isChecked()) takeLANTimerData();
    // Tries to reopen the USB Timy on each tick for as long as its status label contains "not",
    // the port list has an entry and the Open button is enabled. The label text is the state
    // tested here, so a change of its wording changes when reconnection happens. USBTimyForm is
    // tested before its controls are used.
    if (TimerUSBRadio->isChecked() && TimingData.USBTimerIndex == 1 &&
        USBTimyStatusLabel->text().contains(QLatin1String("not")) && USBTimyForm &&
        USBTimyForm->ComboBox1->count() > 0 && USBTimyForm->Open->isEnabled())
      USBTimyForm->OpenClick();
  } catch (...) {
    LogCurrentException(kUnit, 133);
  }
}

void TTimingTestForm::USBTimerTypeChange() {
  try {
    TimingData.USBTimerIndex = std::clamp(USBTimerType->currentIndex(), 0, kUSBTimerTypeCount - 1);
    SetDefaultInputMaps(TimingData);
    // Runs after USBTimerIndex is stored, because it reads the index from TimingData and not from
    // the combo box.
    SetUSBTimerStuff();
    MappingButton->setEnabled(true);
    UpdateTimerPrinterControls();
  } catch (...) {
    LogCurrentException(kUnit, 134);
  }
}

// Index 0 hides both the status and the control button, index 1 shows both, and a higher index
// shows the status alone. The guide button follows the hub's own TIMY() test.
void TTimingTestForm::SetUSBTimerStuff() {
  USBTimyStatusLabel->setVisible(TimingData.USBTimerIndex >= 1);
  USBTimyControlButton->setVisible(TimingData.USBTimerIndex == 1);
  TIMY3GuideButton->setVisible(TimingHub.TIMY());
}

void TTimingTestForm::USBTimyControlClick() {
  try {
    if (USBTimyForm) USBTimyForm->exec();
  } catch (...) {
    LogCurrentException(kUnit, 135);
  }
}

void TTimingTestForm::Label55Click() {
  // With an empty setting the click opens nothing.
  const QString address = ReadSetting(SettingsScope::Product, QStringLiteral("Endpoints/TimyHelpPage")).toString();
  if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
}
