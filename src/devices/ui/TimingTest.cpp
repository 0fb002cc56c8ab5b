/*
 * Runs the timing test window: it connects the timer and scoreboard serial ports to the hub and
 * lets the operator pick ports, timer type, lockouts and printer. Bytes from the timer port go to
 * TimingHub, which writes back and shows its raw text through hooks set in the constructor.
 * Initialize puts the saved settings into the controls, and SetUpPorts then turns what the
 * controls show into open ports; later changes come back through TimerPortChange. Two timers run
 * beside this: a 100 ms tick polls the device and notices a closed port, and a one-second check
 * compares the port lists with the machine. Closing the window writes the hub's settings to the
 * defaults file.
 */
#include "devices/ui/TimingTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSerialPort>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/PTBDevice.h"
#include "platform/SerialPortDirectory.h"
#include "platform/ui/DesignFont.h"
#include "ui_TimingTest.h"

TTimingTestForm* TimingTestForm = nullptr;

namespace {
// The name the error log entries carry; the number beside it differs from method to method, so an
// entry can be traced to its handler.
const QString kUnit = QStringLiteral("TimingTest");
// The first item of every port list. It stands for port 0, so real ports start at index 1 and
// loops over the items skip index 0.
const QString kNone = QStringLiteral("none");
constexpr QChar kCR = QChar(13);
constexpr int kGridRowHeight = 16;

// Port 0 becomes "none" and port 3 becomes "3". The lists are searched by this text, so it must
// match what portItems puts in them.
QString portText(int32_t port) { return port == 0 ? kNone : QString::number(port); }

// Fills the input mapping from the timer type's row: first index 1 is the single race map, 2 the
// dual one. Inputs count from 1. An index outside the table leaves the present mapping as it is.
void copySerialMaps(TimingDataType& data, int index) {
  if (index < 0 || index >= kSerialTimerTypeCount) return;
  for (int i = 1; i <= kMaxTimerInputs; ++i) {
    data.Mapping.Map[1][i] = SerialTimerTypes[index].SingleMap[i];
    data.Mapping.Map[2][i] = SerialTimerTypes[index].DualMap[i];
  }
}

// The hub's grids: the design's font and rows, whole rows selected, the
// current row followed, the columns as wide as the grid asks for.
void setUpGridView(QTableView* view, HubGrid* model) {
  // The model must be set first, since the column widths and the selection below act on the view's
  // columns and rows.
  view->setModel(model);
  ApplyGridDesign(view, 8, kGridRowHeight);
  view->verticalHeader()->hide();
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int c = 0; c < model->Columns().size(); ++c) view->setColumnWidth(c, model->Columns().at(c).Width + 20);
  // The hub counts rows from 1 and the view from 0, so hub row 1 selects view row 0.
  QObject::connect(model, &HubGrid::CurrentRowChanged, view, [view, model](int row) {
    view->selectRow(row - 1);
    view->scrollTo(model->index(row - 1, 0));
  });
  // A reset can bring other columns, so the widths are taken from the model again; each is the
  // model's width plus 20 pixels.
  QObject::connect(model, &QAbstractItemModel::modelReset, view, [view, model] {
    for (int c = 0; c < model->Columns().size(); ++c) view->setColumnWidth(c, model->Columns().at(c).Width + 20);
  });
}
}  // namespace

// Builds the window and installs the hooks, but opens no timer port; that waits for Initialize,
// when the settings are known. An exception is logged and does not leave the constructor.
TTimingTestForm::TTimingTestForm(QWidget* parent)
    : QDialog(parent),
      TimingData(TimingHub.TimingData),
      TimeSequence(TimingHub.TimeSequence),
      TestingScoreboard(Scoreboard.TestingScoreboard),
      RTNMScoreboardString(Scoreboard.RTNMScoreboardString),
      ui(std::make_unique<Ui::TTimingTestForm>()) {
  try {
    TimerSerial = new QSerialPort(this);
    SBSerial = new QSerialPort(this);
    CustomSBSerial = new QSerialPort(this);
    // Connected once for the life of the port object, so closing and reopening the port needs no
    // new connection.
    connect(TimerSerial, &QSerialPort::readyRead, this, &TTimingTestForm::TimerSerialRxChar);
    connect(TimerSerial, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { timerSerialError(int(e)); });

    // Only created here. Initialize starts it as its last step, so the tick does not run before
    // the ports have been set up.
    TimingTestTimer1 = new QTimer(this);
    TimingTestTimer1->setInterval(100);
    connect(TimingTestTimer1, &QTimer::timeout, this, &TTimingTestForm::TimingTestTimer1Timer);
    LANUSBTimer = new QTimer(this);
    LANUSBTimer->setInterval(1000);
    // Started at the end of the constructor, but its handler does nothing while the window is
    // hidden.
    PortManagerTimer = new QTimer(this);
    PortManagerTimer->setInterval(1000);
    connect(PortManagerTimer, &QTimer::timeout, this, &TTimingTestForm::PortManagerTimerTimer);

    // This has to come before the steps below: it sets the control pointers that the port lists
    // and the printer controls are reached through.
    buildControls();
    SetAvailableSerialPorts();
    installScoreboard();
    installCustomScoreboard();

    // FormCreate
    TimerPrinterLabel->move(TimerPrinterLabel->x() + 100, TimerPrinterLabel->y());
    // The shift to the right is made once, here. ArrangeTimerPrinterControls later changes only
    // the height and keeps x, so it can run any number of times without moving the controls
    // sideways.
    TimerPrinterButton->move(TimerPrinterButton->x() + 100, TimerPrinterButton->y());
    TimerPrinterCheckBox->move(TimerPrinterCheckBox->x() + 100, TimerPrinterCheckBox->y());
    ArrangeTimerPrinterControls();
    PageControl->setCurrentIndex(0);
    // openPTB returns at once while this is true, so it must start as false for the first open to
    // happen.
    TimingHub.PTBOpen = false;
    LastPTBCPSendXON = ClockNow();
    RTNMScoreboardString.clear();

    // The hub reaches the serial port only through these functions. They capture this window, so
    // the destructor has to take them out again.
    TimingHub.hooks.TimerFreeWriteBuffer = [this] { return TimerPortFreeWriteBuffer(); };
    TimingHub.hooks.TimerWrite = [this](const QByteArray& b) { TimerSerial->write(b); };
    // New text is added to the box only while the window shows. What arrives while it is hidden is
    // not lost to the operator, as FormShow loads the box from the hub's stored text.
    TimingHub.hooks.RawData = [this](const QString& text) {
      if (!windowShows()) return;
      RawData->moveCursor(QTextCursor::End);
      RawData->insertPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    };
    // Settings -> hub once, when the settings file has been read.
    DefaultsHooks.CopyTimingToHub = [](const TimingDataType& data) { TimingHub.TimingData = data; };
    // Clearing the race or the timing log empties the raw data with it.
    RaceWindowHooks.ClearRawDataMemo = [this] {
      // Both the stored text and the box are emptied. With only the box cleared, the next FormShow
      // would bring the old text back.
      TimingHub.RawDataText.clear();
      RawData->clear();
    };
    PortManagerTimer->start();
  } catch (...) {
    LogCurrentException(kUnit, 100);
  }
}

// Takes out each hook that could still call into this window, including the LAN ones. One left
// behind would run on a deleted object.
TTimingTestForm::~TTimingTestForm() {
  TimingHub.hooks.TimerFreeWriteBuffer = nullptr;
  TimingHub.hooks.TimerWrite = nullptr;
  TimingHub.hooks.RawData = nullptr;
  TimingHub.hooks.LANTimerConnected = nullptr;
  TimingHub.hooks.LANTimerWrite = nullptr;
  DefaultsHooks.CopyTimingToHub = nullptr;
  RaceWindowHooks.ClearRawDataMemo = nullptr;
  Scoreboard.hooks = TScoreboard::Hooks{};
  // The scoreboard outlives the window, so its pointer goes back to the settings copy of the
  // timing data.
  Scoreboard.TimingData = &Defaults.TimingData;
  // Cleared only when it points to this window, so destroying a second instance leaves the global
  // pointer to the first one intact.
  if (TimingTestForm == this) TimingTestForm = nullptr;
}

// Copies the designer's control pointers into the members, fills the type lists and connects the
// signals. setupUi must run first, because the pointers do not exist before it.
void TTimingTestForm::buildControls() {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  PageControl = ui->PageControl;
  TimerSerialRadio = ui->TimerSerialRadio;
  TimerLANRadio = ui->TimerLANRadio;
  TimerUSBRadio = ui->TimerUSBRadio;
  TimerSerialPanel = ui->TimerSerialPanel;
  TimerLANPanel = ui->TimerLANPanel;
  TimerUSBPanel = ui->TimerUSBPanel;
  TimerPort = ui->TimerPort;
  TimerType = ui->TimerType;
  TimerBaudLabel = ui->TimerBaudLabel;
  TimerParityLabel = ui->TimerParityLabel;
  TimerBitsLabel = ui->TimerBitsLabel;
  TimerStopBitsLabel = ui->TimerStopBitsLabel;
  PTBOptionsButton = ui->PTBOptionsButton;
  MappingButton = ui->MappingButton;
  RaceTime2CheckBox = ui->RaceTime2CheckBox;
  StartDelay = ui->StartDelay;
  FinishDelay = ui->FinishDelay;
  RawData = ui->RawData;
  TimesGrid = ui->TimesGrid;
  SpeedGrid = ui->SpeedGrid;
  ShowSpeedTrapDataCheckbox = ui->ShowSpeedTrapDataCheckbox;
  CommonStartCheckBox = ui->CommonStartCheckBox;
  CommonStartInfoButton = ui->CommonStartInfoButton;
  TimerPrinterArea = ui->TimerPrinterArea;
  TimerPrinterLabel = ui->TimerPrinterLabel;
  TimerPrinterButton = ui->TimerPrinterButton;
  TimerPrinterCheckBox = ui->TimerPrinterCheckBox;
  TIMY3GuideButton = ui->TIMY3GuideButton;
  DeviceManagerButton = ui->DeviceManagerButton;
  SerialMissingButton = ui->SerialMissingButton;
  WaitPanel = ui->WaitPanel;
  LANTimerType = ui->LANTimerType;
  LANTimerStatusLabel = ui->LANTimerStatusLabel;
  LANTimerIPLabel = ui->LANTimerIPLabel;
  USBTimerType = ui->USBTimerType;
  USBTimyStatusLabel = ui->USBTimyStatusLabel;
  LANConnectButton = ui->LANConnectButton;
  ChangeIPButton = ui->ChangeIPButton;
  LANInfoButton = ui->LANInfoButton;
  USBTimyControlButton = ui->USBTimyControlButton;
  Label55 = ui->Label55;
  SBPort = ui->SBPort;
  CustomSBPortCombo = ui->CustomSBPortCombo;

  // The names go in in table order, so an item's position in the list is the timer index stored in
  // TimingData and used to find the row in SerialTimerTypes. Sorting the list would break that.
  for (const QString& name : SerialTimerTypeNames) TimerType->addItem(name);
  for (const QString& name : LANTimerTypeNames) LANTimerType->addItem(name);
  for (const QString& name : USBTimerTypeNames) USBTimerType->addItem(name);
  for (QRadioButton* r : {TimerSerialRadio, TimerLANRadio, TimerUSBRadio})
    connect(r, &QRadioButton::clicked, this, &TTimingTestForm::TimerSerialRadioClick);
  // The activated signal comes only from the operator's choice, not from setCurrentIndex. That
  // lets the code set a list to "none" without starting TimerPortChange; where the port must
  // follow, it is called by hand.
  connect(TimerPort, &QComboBox::activated, this, [this] { TimerPortChange(TimerPort); });
  // The lists are chosen from with the mouse; a key must not step them to
  // another port or timer in the middle of a race.
  TimerPort->installEventFilter(this);
  TimerType->installEventFilter(this);
  connect(TimerType, &QComboBox::activated, this, [this] { TimerPortChange(TimerType); });
  connect(RaceTime2CheckBox, &QCheckBox::clicked, this, &TTimingTestForm::RaceTime2CheckBoxClick);

  for (QLineEdit* e : {StartDelay, FinishDelay}) {
    // Only digits and a point can be typed, as the lockouts are seconds.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    // Runs when the field is left or Enter is pressed, not on each key, so a half-typed number is
    // not judged.
    connect(e, &QLineEdit::editingFinished, this, [this, e] { StartDelayExit(e); });
  }
  connect(CommonStartInfoButton, &QPushButton::clicked, this, &TTimingTestForm::CommonStartInfoButtonClick);
  // Here toggled is used, not clicked, so the hub also follows when code changes the box.
  connect(CommonStartCheckBox, &QCheckBox::toggled, this, [](bool on) { TimingHub.CommonStart = on; });

  TimerPrinterCheckBox->setChecked(SettingsControls.TimerPrinterChecked);
  connect(TimerPrinterButton, &QPushButton::clicked, this, &TTimingTestForm::TimerPrinterButtonClick);
  connect(TimerPrinterCheckBox, &QCheckBox::clicked, this, &TTimingTestForm::TimerPrinterCheckBoxClick);

  // Both models belong to the hub, and the views only show them.
  setUpGridView(TimesGrid, &TimingHub.TimesGrid);
  setUpGridView(SpeedGrid, &TimingHub.SpeedGrid);
  connect(ShowSpeedTrapDataCheckbox, &QCheckBox::clicked, this, &TTimingTestForm::ShowSpeedTrapDataCheckboxClick);

  connect(SBPort, &QComboBox::activated, this, [this] { TimerPortChange(SBPort); });
  SBPort->installEventFilter(this);
  buildScoreboardPage();
  buildLANUSBControls();
  buildOptionButtons();
  buildCustomScoreboardPage();

  // What a rule hides or shows keeps its place, so nothing under the
  // operator's mouse moves when it does.
  for (QWidget* w : std::initializer_list<QWidget*>{
           TimerSerialPanel, TimerLANPanel, TimerUSBPanel, RaceTime2CheckBox, USBTimyStatusLabel, TIMY3GuideButton,
           LANInfoButton, USBTimyControlButton,
           WaitPanel, TimesGrid, SpeedGrid, ShowSpeedTrapDataCheckbox, SBNotePanel, ALGEradio, TAG980Button,
           DefineRTNMButton, TextOutputHelpButton, MicrographButton, MicrotabPanel, TestSB, StopTestButton,
           SBTestPanel, SBTestLabels[0], SBTestLabels[1]})
    KeepPlaceWhenHidden(w);
}

// ------------------------------------------------------------ small helpers

bool TTimingTestForm::eventFilter(QObject* watched, QEvent* event) {
  // Returning true swallows the key before the list sees it, so arrows and typed letters change
  // nothing. Events for other objects go on to QDialog.
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
      (watched == TimerPort || watched == TimerType || watched == SBPort || watched == MicrotabSBScrollSpeedCombo ||
       watched == MicrotabSBBoardsWide || watched == LANTimerType || watched == USBTimerType))
    return true;
  return QDialog::eventFilter(watched, event);
}

bool TTimingTestForm::windowShows() const { return isVisible(); }

// The reverse of portText: "none" gives 0, other text is read as a number.
int32_t TTimingTestForm::shownPort(const QComboBox* list) const {
  const QString t = list->currentText();
  return t == kNone ? 0 : StrToIntSafe(t);
}

// A port that is not in the list shows as "none". With the items none, 1 and 3, port 5 is not
// found (-1) and index 0 is chosen, so callers that must warn the operator ask portMissing first.
void TTimingTestForm::showPort(QComboBox* list, int32_t port) {
  const int i = list->findText(portText(port));
  list->setCurrentIndex(i < 0 ? 0 : i);
}

// A missing port gives -1 and index 0 is "none", so only 1 and above is a real port.
bool TTimingTestForm::portListed(const QComboBox* list, int32_t port) const {
  return list->findText(QString::number(port)) >= 1;
}

QStringList TTimingTestForm::portItems() const {
  QStringList items{kNone};
  for (int32_t n : AvailableSerialPorts()) items << QString::number(n);
  return items;
}

// Keeps the choice by its text, since positions shift. With none, 3, 7 and 7 chosen at index 2,
// losing port 3 leaves 7 at index 1. The text must be read before clear() drops it. A choice that
// is gone becomes "none".
void TTimingTestForm::replacePortItems(QComboBox* list, const QStringList& items) {
  const QString shown = list->currentText();
  list->clear();
  list->addItems(items);
  const int i = list->findText(shown);
  list->setCurrentIndex(i < 0 ? 0 : i);
}

void TTimingTestForm::SetAvailableSerialPorts() {
  try {
    const QStringList items = portItems();
    for (QComboBox* list : {TimerPort, SBPort, CustomSBPortCombo}) replacePortItems(list, items);
  } catch (...) {
    LogCurrentException(kUnit, 101);
  }
}

void TTimingTestForm::saveDefaults() { SaveDefaultsFile(); }

// The room left for output: the buffer size less the bytes still waiting. A closed port gives 0,
// and the result stays at 0 when more bytes wait than the buffer size.
int64_t TTimingTestForm::TimerPortFreeWriteBuffer() const {
  if (!TimerSerial->isOpen()) return 0;
  return std::max<int64_t>(0, kSerialOutputBufferSize - TimerSerial->bytesToWrite());
}

bool TTimingTestForm::WriteToTimerPort(const QByteArray& bytes) { return TimingHub.WriteToTimerPort(bytes); }

// The hub's received text is cleared even when the port is already closed, so the start of an
// unfinished line is not joined to data from the next connection.
void TTimingTestForm::closeTimerSerial() {
  TimingHub.ClearTimerInString();
  if (TimerSerial->isOpen()) TimerSerial->close();
}

// The line settings of the timer's row. Applied once the port is open, so
// a setting the device refuses (a pseudo-terminal has no parity or 7 data
// bits) is logged instead of failing the whole open.
void TTimingTestForm::applyLineSettings(bool logRefusals) {
  // A reference into the shared table, so the 2400 put in for a missing baud rate stays in the row
  // for later use. The clamp keeps a bad index inside the table.
  ExternalTimerType& row = SerialTimerTypes[std::clamp<int>(TimingData.Index, 0, kSerialTimerTypeCount - 1)];
  if (row.Baud == 0) row.Baud = 2400;
  const QSerialPort::Parity parity = row.Parity == QLatin1Char('E')   ? QSerialPort::EvenParity
                                     : row.Parity == QLatin1Char('O') ? QSerialPort::OddParity
                                                                      : QSerialPort::NoParity;
  // A refused setting does not stop the ones after it. It reaches the error log only when the
  // caller asks for that.
  const auto check = [&](bool ok, const char* what) {
    if (!ok && logRefusals)
      WriteErrorLog(kUnit, 103,
                    QStringLiteral("Serial port ") + QString::number(TimerSerialPort) + QStringLiteral(" refused ") +
                        QString::fromLatin1(what));
  };
  check(TimerSerial->setBaudRate(row.Baud), "the baud rate");
  if (TimerSerial->parity() != parity) check(TimerSerial->setParity(parity), "the parity");
  // Only 7 gives seven data bits; any other value in the row means eight. In the same way, only 2
  // gives two stop bits on the next line.
  check(TimerSerial->setDataBits(row.DataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8), "the data bits");
  check(TimerSerial->setStopBits(row.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop), "the stop bits");
  check(TimerSerial->setFlowControl(QSerialPort::NoFlowControl), "no flow control");
}

// ----------------------------------------------------------------- start-up

void TTimingTestForm::Initialize() {
  // Brings the saved settings into the controls, then opens the ports. The order matters:
  // SetUpPorts reads the port and type from the lists, so the lists must show the saved values
  // first.
  try {
    // 1. the timer port
    if (portMissing(TimerPort, TimingData.Port, QStringLiteral("Serial Port "), QStringLiteral("Timer"))) {
      // The port is cleared in the hub's data and in the settings copy, then saved, so the same
      // warning does not come back at the next start.
      TimingData.Port = 0;
      TimingData.Index = 0;
      Defaults.TimingData.Port = 0;
      Defaults.TimingData.Index = 0;
      saveDefaults();
    }
    showPort(TimerPort, TimingData.Port);
    // 2. the timer type
    if (TimingData.Index < 0 || TimingData.Index >= kSerialTimerTypeCount) TimingData.Index = 0;
    TimerType->setCurrentIndex(TimingData.Index);
    // 3. the scoreboard ports
    if (portMissing(SBPort, TimingData.SBPort, QStringLiteral("Serial Port "), QStringLiteral("Scoreboard"))) {
      TimingData.SBPort = 0;
      Defaults.TimingData.SBPort = 0;
      saveDefaults();
    }
    showPort(SBPort, TimingData.SBPort);
    if (portMissing(CustomSBPortCombo, TimingData.CustomSBPort, QStringLiteral("Custom Serial Port "),
                    QStringLiteral("Custom Scoreboard"))) {
      TimingData.CustomSBPort = 0;
      Defaults.TimingData.CustomSBPort = 0;
      saveDefaults();
    }
    showPort(CustomSBPortCombo, TimingData.CustomSBPort);
    // 4. hold time and lockouts
    if (TimingData.SBDT == 0) TimingData.SBDT = kDefaultSBDT;
    // A lockout of 0 counts as not set and gets the default. The second index is 1 for the start
    // and 2 for the finish, in milliseconds.
    if (TimingData.Delay[1][1] == 0) TimingData.Delay[1][1] = kDefaultLockoutMs;
    if (TimingData.Delay[1][2] == 0) TimingData.Delay[1][2] = kDefaultLockoutMs;
    FillScoreboardPage();
    StartDelay->setText(MsToTimeText(TimingData.Delay[1][1], 11, 2).trimmed());
    FinishDelay->setText(MsToTimeText(TimingData.Delay[1][2], 11, 2).trimmed());
    // 5. grids; the printer switch as the settings file had it
    TimingHub.InitializeGrids();
    TimerPrinterCheckBox->setChecked(SettingsControls.TimerPrinterChecked);
    TestingScoreboard = false;
    // 7. connection kind
    if (TimingData.SerialLAN == kConnectUSB) TimerUSBRadio->setChecked(true);
    else if (TimingData.SerialLAN == kConnectLAN) TimerLANRadio->setChecked(true);
    else TimerSerialRadio->setChecked(true);
    // setChecked sends no clicked signal, so the handler is called by hand. It also has to come
    // before SetUpPorts: with LAN or USB saved it puts the timer port on "none", and no serial
    // port is then opened.
    TimerSerialRadioClick();
    // The saved index is limited to the table, so an index past the end shows the last type and a
    // negative one the first.
    LANTimerType->setCurrentIndex(std::clamp<int>(TimingData.LANTimerIndex, 0, kLANTimerTypeCount - 1));
    USBTimerType->setCurrentIndex(std::clamp<int>(TimingData.USBTimerIndex, 0, kUSBTimerTypeCount - 1));
    LANTimerIPLabel->setText(TimingData.LANTimerIP);
    // 8. ports; the custom scoreboard's line after the others
    SetUpPorts();
    SetUSBTimerStuff();
    FillCustomScoreboardPage();
    // 9.
    QApplication::processEvents();
    // Comes last, because the tick reads the timer type and port that the steps above settle.
    TimingTestTimer1->start();
  } catch (...) {
    LogCurrentException(kUnit, 104);
  }
}

// Makes the ports match what the lists show. It can be called again at any time: a port that is
// already open with the same number stays open, and only differences lead to closing or opening.
void TTimingTestForm::SetUpPorts() {
  try {
    // 1. the timer takes a port it shares with the scoreboard
    if (TimerPort->currentText() == SBPort->currentText() && SBSerial->isOpen()) SBSerial->close();
    // 2.
    TimingData.Port = int8_t(shownPort(TimerPort));
    // 3. a new timer type
    const int type = TimerType->currentIndex();
    // Runs only when the type differs from the stored one. At start-up Initialize has already made
    // them equal, so the saved input mapping is kept.
    if (type != TimingData.Index) {
      TimingData.Index = int8_t(type);
      // The PTB handle serves type 16 only, so moving to another type gives it back.
      if (type != 16 && TimingHub.PTBOpen) {
        PTB_Close(TimingHub.PTBHandle);
        TimingHub.PTBOpen = false;
        TimingHub.PTBHandle = 0;
      } else if ((type == 16 || type == 19) && TimerSerial->isOpen()) {
        // Types 16 and 19 do not read through TimerSerial, so the port must be released before
        // their own code takes over.
        closeTimerSerial();
      }
      // A new type brings its own maps and overwrites the mapping in use.
      copySerialMaps(TimingData, type);
    }
    // 4. the scoreboard's port
    TimingData.SBPort = int8_t(shownPort(SBPort));
    // 5. the row's line settings
    ExternalTimerType& row = SerialTimerTypes[std::clamp<int>(TimingData.Index, 0, kSerialTimerTypeCount - 1)];
    // Filled in here as well, because the label below shows the rate before applyLineSettings
    // runs.
    if (row.Baud == 0) row.Baud = 2400;
    TimerBaudLabel->setText(QString::number(row.Baud));
    TimerParityLabel->setText(QString(row.Parity));
    TimerBitsLabel->setText(QString::number(row.DataBits));
    TimerStopBitsLabel->setText(QString::number(row.StopBits));
    // With the port closed, a refusal says nothing about the device, so it is not logged.
    applyLineSettings(TimerSerial->isOpen());
    // 6. open what the type needs
    const int32_t port = shownPort(TimerPort);
    if (port == 0) {
      closeTimerSerial();
      TimerSerialPort = 0;
    } else {
      // TimerSerialPort holds the number last asked for. Going from 3 to 5 closes port 3 first;
      // without that, the open check below would keep reading from 3.
      if (TimerSerialPort != port) {
        closeTimerSerial();
        TimerSerialPort = port;
      }
      if (type == 16) {
        openPTB(port);
      } else if (type == 19) {
        ShowSummitForm();
      } else {
        if (!TimerSerial->isOpen()) OpenTimerPort();
      }
    }
    // 7. a port that cannot be had
    if (port != 0 && ((type == 16 && TimingHub.PTBHandle == 0) || (type != 16 && type != 19 && !TimerSerial->isOpen()))) {
      // The lists go back to "none" with a beep. The message box appears only on the first pass;
      // later passes give the beep alone. As the list then shows "none", the tick does not report
      // the same port again.
      MessageBeep();
      timerToNone();
      if (!PortsSetUpOnce)
        MessageDlg(QStringLiteral("Serial Port ") + QString::number(port) + QStringLiteral(" for Timer cannot be found") +
                       kCR + kCR + QStringLiteral("It will be set to 'none'"),
                   TMsgDlgType::mtWarning, mbOK);
    }
    SetUpScoreboardPort();
    // 8. controls
    const int t = TimingData.Index;
    // Uses the index as it stands after step 7, not the type read earlier. When the port failed,
    // timerToNone has set it to 0, so the type list and the labels are disabled until a port
    // opens.
    const bool usable = t == 16 || t == 19 || TimerSerial->isOpen();
    for (QWidget* w : std::initializer_list<QWidget*>{TimerType, TimerBaudLabel, TimerParityLabel, TimerBitsLabel,
                                                      TimerStopBitsLabel})
      w->setEnabled(usable);
    MappingButton->setEnabled(true);
    PTBOptionsButton->setEnabled(false);
    if (usable) {
      // One button serves several groups of timers. It is disabled above and gets a caption only
      // for the types that have options.
      if (t == 1 || t == 2 || t == 16) {
        PTBOptionsButton->setText(QStringLiteral("605/520/705 &Options"));
        PTBOptionsButton->setEnabled(true);
      } else if (t == 6 || t == 7) {
        PTBOptionsButton->setText(QStringLiteral("Change S4 Baud Rate"));
        PTBOptionsButton->setEnabled(true);
      } else if (t == 19) {
        PTBOptionsButton->setText(QStringLiteral("SRT 1000 &Options"));
        PTBOptionsButton->setEnabled(true);
      }
    }
    // 10.
    RaceTime2CheckBox->setVisible(t == 10 || t == 11 || t == 23);
    RaceTime2CheckBox->setChecked(TimingData.RaceTime2CaptureStarts);
    UpdateTimerPrinterControls();
    TIMY3GuideButton->setVisible(TimingHub.TIMY());
    WaitPanel->hide();
    // 12.
    PortsSetUpOnce = true;
  } catch (...) {
    LogCurrentException(kUnit, 105);
  }
}

// Opens the chosen port with plain settings first, then applies the timer's own. It returns
// quietly when there is no port, no device for it, or it is already open; callers look at isOpen()
// for the outcome.
void TTimingTestForm::OpenTimerPort() {
  try {
    if (TimerSerialPort == 0) return;
    const int type = TimingData.Index;
    if (type == 16) {
      openPTB(TimerSerialPort);
      return;
    }
    if (type == 19 || TimerSerial->isOpen()) return;
    const QString device = SerialPortDevice(TimerSerialPort);
    // An empty name means the number has no device on this machine, so the port stays closed.
    if (device.isEmpty()) return;
    TimerSerial->setPortName(device);
    // Settings every device takes; the row's own follow once it is open.
    TimerSerial->setBaudRate(9600);
    TimerSerial->setParity(QSerialPort::NoParity);
    TimerSerial->setDataBits(QSerialPort::Data8);
    TimerSerial->setStopBits(QSerialPort::OneStop);
    TimerSerial->setFlowControl(QSerialPort::NoFlowControl);
    // A port that will not open is reported by the missing-port step and the hub tick.
    if (!TimerSerial->open(QIODevice::ReadWrite)) return;
    TimingHub.ClearTimerInString();
    // These two lines can be set only on an open port, which is why they come after open().
    TimerSerial->setDataTerminalReady(false);
    TimerSerial->setRequestToSend(false);
    applyLineSettings(true);
    // A refused setting leaves its error code in the port object. Clearing it keeps that code from
    // being taken for a later failure.
    TimerSerial->clearError();
  } catch (...) {
    LogCurrentException(kUnit, 106);
  }
}

void TTimingTestForm::setPortToNone(QComboBox* list) { showPort(list, 0); }

// The timer's port and type become "none" in the hub's copy and the settings copy.
void TTimingTestForm::timerToNone() {
  // Setting the lists by code sends no activated signal, so this does not start TimerPortChange.
  // The settings copy is changed in memory only; nothing is written to the file here.
  TimingHub.ClearTimerInString();
  setPortToNone(TimerPort);
  TimerType->setCurrentIndex(0);
  TimingData.Port = 0;
  TimingData.Index = 0;
  Defaults.TimingData.Port = 0;
  Defaults.TimingData.Index = 0;
  TimerSerialPort = 0;
}

// Tells the operator and returns true when a saved port is not in the list. Port 0 means none was
// chosen and is never missing. Setting the port to none is left to the caller.
bool TTimingTestForm::portMissing(const QComboBox* list, int32_t port, const QString& prefix, const QString& user) {
  if (port == 0 || portListed(list, port)) return false;
  MessageDlg(prefix + QString::number(port) + kCR + kCR + QStringLiteral("Serial port for ") + user +
                 QStringLiteral(" not found. It will be set to 'none'."),
             TMsgDlgType::mtWarning, mbOK);
  return true;
}

void TTimingTestForm::openPTB(int32_t port) {
  if (TimingHub.PTBOpen) return;
  TimingHub.PTBHandle = PTB_Open(port);
  // A handle of 0 means the open failed. PTBOpen stays false so a later call tries again, and
  // SetUpPorts takes the 0 as a port that cannot be had.
  if (TimingHub.PTBHandle == 0) return;
  PTB_EnableMessage(TimingHub.PTBHandle, -1);
  TimingHub.PTBOpen = true;
}

// Handles a choice in the timer's port or type list or in the scoreboard's port list. The old port
// is closed before the checks, so it also stays closed when the choice is turned down.
void TTimingTestForm::TimerPortChange(QComboBox* list) {
  try {
    // While the window is hidden nothing happens, so a call made during Initialize leaves the work
    // to SetUpPorts.
    if (!windowShows()) return;
    const bool timer = list == TimerPort || list == TimerType;
    QComboBox* portList = timer ? TimerPort : SBPort;
    if (timer) closeTimerSerial();
    else if (SBSerial->isOpen()) SBSerial->close();
    const int32_t port = shownPort(portList);
    // One port cannot serve both the timing log output and a timer or scoreboard. The list goes
    // back to "none" and SetUpPorts is not reached.
    if (port != 0 && port == Defaults.SerialPortForLog) {
      MessageDlg(QStringLiteral("Sorry, that serial port is already\rassigned to the Timing Log output"),
                 TMsgDlgType::mtWarning, mbOK);
      setPortToNone(portList);
      return;
    }
    // Leaving type 19 for another timer needs a restart, so port and type are set to none instead.
    // Choosing the first type, index 0, is allowed and goes on to SetUpPorts.
    if (TimingData.Index == 19 && TimerType->currentIndex() != 0) {
      TimingData.Port = 0;
      TimingData.Index = 0;
      setPortToNone(TimerPort);
      TimerType->setCurrentIndex(0);
      MessageDlg(QStringLiteral("Because of the way the SRT1000 Timer interfaces\rwith the software you'll need to "
                                "restart the\rsoftware to change to a different timer.\rThe timer has settings have "
                                "been disabled for now..."),
                 TMsgDlgType::mtWarning, mbOK);
      return;
    }
    SetUpPorts();
  } catch (...) {
    LogCurrentException(kUnit, 107);
  }
}

// Switches between serial, LAN and USB: shows the matching panel, stores the kind, and starts or
// stops the LAN/USB timer. Changing to LAN or USB gives up the serial port.
void TTimingTestForm::TimerSerialRadioClick() {
  try {
    const bool usb = TimerUSBRadio->isChecked();
    const bool lan = TimerLANRadio->isChecked();
    TimingHub.ClearTimerInString();
    TimerSerialPanel->setVisible(!usb && !lan);
    TimerLANPanel->setVisible(lan);
    TimerUSBPanel->setVisible(usb);
    // Does nothing when the list is already on "none". Otherwise TimerPortChange is called by
    // hand, since setting the list sends no signal, and with the window showing it closes the
    // port.
    const auto portToNone = [this] {
      if (TimerPort->currentText() == kNone) return;
      setPortToNone(TimerPort);
      TimerPortChange(TimerPort);
    };
    if (usb) {
      dropLANConnection();
      LANUSBTimer->start();
      TimingData.SerialLAN = kConnectUSB;
      portToNone();
    } else if (lan) {
      TimingData.SerialLAN = kConnectLAN;
      LANInfoButton->setVisible(TimingData.LANTimerIndex == 1 || TimingData.LANTimerIndex == 2);
      // LAN type 0 has no timer behind it, so there is nothing for the LAN/USB timer to do.
      if (TimingData.LANTimerIndex != 0) LANUSBTimer->start();
      else LANUSBTimer->stop();
      portToNone();
    } else {
      TimingData.SerialLAN = kConnectSerial;
      dropLANConnection();
      LANUSBTimer->stop();
    }
    MappingButton->setEnabled(true);
    // The default maps are loaded only while the window shows. The call from Initialize at
    // start-up, with the window still hidden, must not replace the saved mapping.
    if (windowShows()) SetDefaultInputMaps(TimingData);
    UpdateTimerPrinterControls();
  } catch (...) {
    LogCurrentException(kUnit, 108);
  }
}

// ------------------------------------------------------------------ timers

void TTimingTestForm::PortManagerTimerTimer() {
  // Compares the ports in the timer's list with those the machine has now. With none, 3, 5 listed
  // and none, 5, 7 present, it reports 3 as removed and 7 as added.
  try {
    if (!windowShows()) return;
    // The message boxes below run their own event loop, so a running timer would enter this method
    // again and report the same port twice.
    PortManagerTimer->stop();
    const QStringList now = portItems();
    QStringList listed;
    for (int i = 1; i < TimerPort->count(); ++i) listed << TimerPort->itemText(i);
    bool changed = false;
    for (const QString& n : listed) {
      if (now.contains(n)) continue;
      changed = true;
      MessageDlg(QStringLiteral("Serial port ") + n + QStringLiteral(" has been removed!"), TMsgDlgType::mtInformation,
                 mbOK);
      // Checked against the old list, which still holds the removed port. Setting it to "none" and
      // calling TimerPortChange closes the port before the items are replaced.
      if (TimerPort->currentText() == n) {
        setPortToNone(TimerPort);
        TimerPortChange(TimerPort);
      }
      if (SBPort->currentText() == n) {
        setPortToNone(SBPort);
        TimerPortChange(SBPort);
      }
      if (CustomSBPortCombo->currentText() == n) {
        setPortToNone(CustomSBPortCombo);
        if (CustomSBSerial->isOpen()) CustomSBSerial->close();
        TimingData.CustomSBPort = 0;
      }
    }
    for (int i = 1; i < now.size(); ++i) {
      if (listed.contains(now.at(i))) continue;
      changed = true;
      MessageDlg(QStringLiteral("Serial port ") + now.at(i) + QStringLiteral(" has been added!"),
                 TMsgDlgType::mtInformation, mbOK);
    }
    if (changed) {
      // The lists are replaced after all the messages, because the comparisons above need the old
      // items. A choice that still exists is kept.
      for (QComboBox* list : {TimerPort, SBPort, CustomSBPortCombo}) replacePortItems(list, now);
      if (DakPortListsChanged) DakPortListsChanged(now);
    }
    PortManagerTimer->start();
  } catch (...) {
    LogCurrentException(kUnit, 109);
    // Started again after an exception too; otherwise watching the ports would end with the first
    // error.
    PortManagerTimer->start();
  }
}

void TTimingTestForm::TimingTestTimer1Timer() {
  // A message box shown during a tick keeps the event loop running, so the next tick can arrive
  // before this one ends. It is dropped here.
  if (InTimerTimer) return;
  InTimerTimer = true;
  try {
    const int type = TimingData.Index;
    if (type == 16) TimingHub.PollPTBMessages();
    else if (type == 19) TimingHub.PollSummitTimers();
    CheckScoreboard();
    // Reports a port that is chosen but not open, whether it failed to open or was lost later.
    // Types 16 and 19 are left out because they do not use TimerSerial.
    if (PortsSetUpOnce && TimerPort->currentText() != kNone && type != 16 && type != 19 && !TimerSerial->isOpen()) {
      // Read before timerToNone, which changes the list to "none". The reset comes before the
      // message so that the state is already settled while the box is open.
      const QString port = TimerPort->currentText();
      timerToNone();
      MessageDlg(QStringLiteral("Serial Port for Timer (") + port + QStringLiteral(") could not be opened!"),
                 TMsgDlgType::mtWarning, mbOK);
    }
  } catch (...) {
    LogCurrentException(kUnit, 110);
  }
  // Reached after an exception as well, since the handler above does not throw it on; a flag left
  // true would stop all later ticks.
  InTimerTimer = false;
}

// ------------------------------------------------------------- the timer line

void TTimingTestForm::TimerSerialRxChar() {
  try {
    if (!TimerSerial->isOpen()) return;
    // Limits how much one event takes, so a burst of data does not hold up the window. The rest is
    // fetched by the queued call below.
    const QByteArray data = TimerSerial->read(kMaxCharsPerReceive + 1);
    if (data.isEmpty()) return;
    TimingHub.ReceiveTimerData(data);
    // What one event left waiting is read by the next one.
    if (TimerSerial->bytesAvailable() > 0 && !rxPending_) {
      // Qt signals readyRead for newly arrived data, so bytes left over would wait until the timer
      // sends again. The flag keeps a single extra call queued at a time.
      rxPending_ = true;
      QTimer::singleShot(0, this, [this] {
        // Cleared before the call, so that it can queue another one if bytes still remain.
        rxPending_ = false;
        TimerSerialRxChar();
      });
    }
  } catch (...) {
    LogCurrentException(kUnit, 111);
  }
}

// A device that went away is closed at its first error; otherwise the port
// stays open and raises errors without end. The hub tick then reports it.
void TTimingTestForm::timerSerialError(int error) {
  const auto e = QSerialPort::SerialPortError(error);
  // Other errors, such as a refused line setting, leave the port open.
  if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError) return;
  if (!TimerSerial->isOpen() || closingLostPort_) return;
  // Set until the delayed close has run, so errors raised in between are neither logged again nor
  // queue a second close.
  closingLostPort_ = true;
  // Logged before closing, because close() clears the error text.
  WriteErrorLog(kUnit, 112,
                QStringLiteral("Serial port ") + QString::number(TimerSerialPort) + QStringLiteral(" lost: ") +
                    TimerSerial->errorString());
  // The close waits for the event loop, so the port is not closed inside its own error signal. The
  // list still shows the port number, which is how the tick knows to report it.
  QTimer::singleShot(0, this, [this] {
    closeTimerSerial();
    closingLostPort_ = false;
  });
}

// ----------------------------------------------------------------- the window

void TTimingTestForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TTimingTestForm::FormShow() {
  try {
    const int t = TimingData.Index;
    if (TimerSerial->isOpen() && (t == 1 || t == 2 || t == 16 || t == 20)) WriteToTimerPort(QByteArray(1, char(17)));
    const int raceType = RaceOptions.RaceTypeRadio;
    // The speed trap box is offered only for single and dual races with at least one speed trap.
    ShowSpeedTrapDataCheckbox->setVisible((raceType == kRaceTypeSingle || raceType == kRaceTypeDual) &&
                                          Race.Intermediates.NumST >= 1);
    if (ShowSpeedTrapDataCheckbox->isVisible()) ShowSpeedTrapDataCheckboxClick();
    // Loads the whole stored text, which also covers what arrived while the window was hidden and
    // the hook added nothing.
    RawData->setPlainText(QString(TimingHub.RawDataText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    RawData->moveCursor(QTextCursor::End);
  } catch (...) {
    LogCurrentException(kUnit, 113);
  }
}

// OK, Cancel and the window's close button all end in QDialog::done, so the settings are saved
// whichever way the dialog is closed. A failed save is logged and the window still closes.
void TTimingTestForm::done(int result) {
  try {
    // The settings copy follows the hub's and is written at once.
    Defaults.TimingData = TimingData;
    SettingsControls.TimerPrinterChecked = TimerPrinterCheckBox->isChecked();
    saveDefaults();
  } catch (...) {
    LogCurrentException(kUnit, 114);
  }
  QDialog::done(result);
}

void TTimingTestForm::StartDelayExit(QLineEdit* edit) {
  try {
    const int32_t h = TextToHundredths(edit->text());
    // The limits are in hundredths of a second: 10 is 0.1 s and 5990 is 59.9 s, both allowed.
    // Anything outside, an empty field included if it reads as 0, becomes 2.50.
    if (h >= 10 && h <= 5990) {
      edit->setText(MsToTimeText(h * 10, 11, 2).trimmed());
    } else {
      MessageBeep();
      MessageDlg(edit->text() + kCR + kCR + QStringLiteral("Must be withing the range 0.1 to 59.9 seconds"),
                 TMsgDlgType::mtError, mbOK);
      edit->setText(QStringLiteral("2.50"));
    }
    // Hundredths times ten give the milliseconds the hub works with: 2.50 s is 250 hundredths and
    // is stored as 2500. Both fields are read again, whichever one was left.
    TimingData.Delay[1][1] = TextToHundredths(StartDelay->text()) * 10;
    TimingData.Delay[1][2] = TextToHundredths(FinishDelay->text()) * 10;
  } catch (...) {
    LogCurrentException(kUnit, 115);
  }
}

void TTimingTestForm::RaceTime2CheckBoxClick() { TimingData.RaceTime2CaptureStarts = RaceTime2CheckBox->isChecked(); }

// The two grids take turns: the box decides which one is shown.
void TTimingTestForm::ShowSpeedTrapDataCheckboxClick() {
  TimesGrid->setVisible(!ShowSpeedTrapDataCheckbox->isChecked());
  SpeedGrid->setVisible(ShowSpeedTrapDataCheckbox->isChecked());
}

void TTimingTestForm::CommonStartInfoButtonClick() {
  MessageDlg(QStringLiteral("Common Start:\r\rWith Common Start checked, any start input starts both courses at the "
                            "same time.\r\rUse it for dual races that have one start, or with a timer that has too "
                            "few inputs for two starts."),
             TMsgDlgType::mtInformation, mbOK);
}

// One line for the error log, ending in a carriage return, with the connection kind and the type
// shown in its list. On an exception the result is an empty string.
QString TTimingTestForm::TimerDataForErrorLog() const {
  try {
    if (TimerSerialRadio->isChecked())
      return QStringLiteral("Timer: Serial, ") + TimerType->currentText() + kCR;
    if (TimerLANRadio->isChecked()) return QStringLiteral("Timer: LAN, ") + LANTimerType->currentText() + kCR;
    if (TimerUSBRadio->isChecked()) return QStringLiteral("Timer: USB, ") + USBTimerType->currentText() + kCR;
    return QStringLiteral("Timer : none!?") + kCR;
  } catch (...) {
    LogCurrentException(kUnit, 116);
    return QString();
  }
}

// ----------------------------------------------------------- timer printers

void TTimingTestForm::UpdateTimerPrinterControls() {
  // The printer controls appear only for a timer that the hub says can print, so this has to run
  // again after a change of type or connection kind.
  const bool printing = TimingHub.IsAPrintingTimer();
  TimerPrinterLabel->setVisible(printing);
  TimerPrinterButton->setVisible(printing);
  TimerPrinterCheckBox->setVisible(printing);
  TimerPrinterButton->setEnabled(TimerPrinterCheckBox->isChecked());
  ArrangeTimerPrinterControls();
}

void TTimingTestForm::ArrangeTimerPrinterControls() {
  // The controls sit lower when LAN is chosen. The label and box go to 124 and the button to 144;
  // otherwise they are at 66 and 86.
  const int top = TimerLANRadio->isChecked() ? 124 : 66;
  TimerPrinterLabel->move(TimerPrinterLabel->x(), top);
  TimerPrinterCheckBox->move(TimerPrinterCheckBox->x(), top);
  TimerPrinterButton->move(TimerPrinterButton->x(), top + 20);
}

void TTimingTestForm::TimerPrinterCheckBoxClick() {
  // The setting changes in memory at once, and the file follows when the window is closed.
  SettingsControls.TimerPrinterChecked = TimerPrinterCheckBox->isChecked();
  TimerPrinterButton->setEnabled(TimerPrinterCheckBox->isChecked());
}

void TTimingTestForm::TimerPrinterButtonClick() {
  try {
    QString text = QStringLiteral("Test Message");
    // The text shown is the suggestion and comes back as edited. Cancelling sends nothing.
    if (InputQuery(QStringLiteral("Send to Timer Printer"), QStringLiteral("To send :"), text)) SendToPrinter(text);
  } catch (...) {
    LogCurrentException(kUnit, 117);
  }
}
