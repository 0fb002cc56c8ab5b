// The scoreboard page of the timing hub: the board type and its line, the
// hold time, the Microgate and text-board options and the test button. The
// board logic is the core scoreboard line (devices/Scoreboard.h); this page
// edits its settings, owns its serial port and drives the test pattern.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTimer>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "devices/ui/MicrographText.h"
#include "devices/ui/RTNMDefine.h"
#include "devices/ui/TextScoreboardFormat.h"
#include "devices/ui/TimingTest.h"
#include "platform/Dialogs.h"
#include "platform/PTBDevice.h"
#include "platform/SerialPortDirectory.h"
#include "ui_TimingTest.h"

namespace {
const QString kUnit = QStringLiteral("TimingTest");
const QString kNone = QStringLiteral("none");
const QString kCR = QStringLiteral("\r");

// Builds the list once, at the first call: 1 to 10 by ones, 15 to 50 by fives and 60 to 90 by
// tens, 22 entries in all. The saved setting is the text of an entry, not its position, so entries
// can be added without shifting saved choices.
const QStringList& ScrollSpeedItems() {
  static const QStringList items = [] {
    QStringList l;
    for (int n = 1; n <= 10; ++n) l << QString::number(n);
    for (int n = 15; n <= 50; n += 5) l << QString::number(n);
    for (int n = 60; n <= 90; n += 10) l << QString::number(n);
    return l;
  }();
  return items;
}

// A text that is not in the list leaves the present choice alone. Setting the index from code does
// not fire activated, so nothing is written back to the settings.
void SelectText(QComboBox* box, const QString& text) {
  const int i = box->findText(text);
  if (i >= 0) box->setCurrentIndex(i);
}
}  // namespace

// Takes over the widgets from ui first, as the lines that fill and connect them, and the rest of
// the page, work through these members.
void TTimingTestForm::buildScoreboardPage() {
  SBType = ui->SBType;
  SBBaud = ui->SBBaud;
  SBParityLabel = ui->SBParityLabel;
  SBBitsLabel = ui->SBBitsLabel;
  SBNotePanel = ui->SBNotePanel;
  SBDelayEdit = ui->SBDelayEdit;
  WorldCupCheckBox = ui->WorldCupCheckBox;
  SBOnly2ndRunCheckBox = ui->SBOnly2ndRunCheckBox;
  ALGEradio = ui->ALGEradio;
  ALGEradioItems[0] = ui->ALGEradioItem0;
  ALGEradioItems[1] = ui->ALGEradioItem1;
  TAG980Button = ui->TAG980Button;
  DefineRTNMButton = ui->DefineRTNMButton;
  TextOutputHelpButton = ui->TextOutputHelpButton;
  MicrographButton = ui->MicrographButton;
  MicrotabPanel = ui->MicrotabPanel;
  MicrotabSBNumericOnlyCheckBox = ui->MicrotabSBNumericOnlyCheckBox;
  MicrotabSBScrollSpeedCombo = ui->MicrotabSBScrollSpeedCombo;
  MicrotabSBBoardsWide = ui->MicrotabSBBoardsWide;
  MicrotabButton = ui->MicrotabButton;
  TestSB = ui->TestSB;
  StopTestButton = ui->StopTestButton;
  SBTestPanel = ui->SBTestPanel;
  SBTestLabels[0] = ui->SBTestLabel0;
  SBTestLabels[1] = ui->SBTestLabel1;

  // The position in this list is stored as TimingData.SBIndex and compared with fixed numbers
  // throughout this page, so the order of the names must not change.
  SBType->addItems(SBTypeNames());
  MicrotabSBScrollSpeedCombo->addItems(ScrollSpeedItems());
  for (QRadioButton* r : ALGEradioItems) connect(r, &QRadioButton::clicked, this, &TTimingTestForm::ALGEradioClick);
  SBTestTimer = new QTimer(this);
  // Single shot, because SBTestTimerTimer starts the next wait itself with a time that differs
  // from step to step.
  SBTestTimer->setSingleShot(true);

  // The Microgate choices are picked from their lists only.
  for (QComboBox* box : {MicrotabSBScrollSpeedCombo, MicrotabSBBoardsWide}) box->installEventFilter(this);
  connect(SBType, &QComboBox::activated, this, &TTimingTestForm::SBTypeChange);
  // A new rate affects the board's port alone, so this calls SetUpScoreboardPort and not
  // SetUpPorts, which a change of board type runs.
  connect(SBBaud, &QComboBox::activated, this, [this] {
    TimingData.SBBaud = uint16_t(StrToIntSafe(SBBaud->currentText()));
    SetUpScoreboardPort();
  });
  // Unlike clicked and activated, valueChanged also fires when code sets the value;
  // FillScoreboardPage has to block it.
  connect(SBDelayEdit, &QSpinBox::valueChanged, this, &TTimingTestForm::SBDelayEditChange);
  connect(WorldCupCheckBox, &QCheckBox::clicked, this, &TTimingTestForm::WorldCupCheckBoxClick);
  connect(SBOnly2ndRunCheckBox, &QCheckBox::clicked, this, &TTimingTestForm::SBOnly2ndRunCheckBoxClick);
  connect(DefineRTNMButton, &QPushButton::clicked, this, &TTimingTestForm::DefineRTNMButtonClick);
  connect(TextOutputHelpButton, &QPushButton::clicked, this, &TTimingTestForm::TextOutputHelpButtonClick);
  connect(TestSB, &QPushButton::clicked, this, &TTimingTestForm::TestSBClick);
  connect(StopTestButton, &QPushButton::clicked, this, &TTimingTestForm::StopTestButtonClick);
  connect(SBTestTimer, &QTimer::timeout, this, &TTimingTestForm::SBTestTimerTimer);
  connect(MicrotabButton, &QPushButton::clicked, this, &TTimingTestForm::MicrotabButtonClick);
  connect(MicrographButton, &QPushButton::clicked, this, &TTimingTestForm::MicrographButtonClick);
  connect(MicrotabSBNumericOnlyCheckBox, &QCheckBox::clicked, this,
          [this] { SettingsControls.MicrotabNumeric = MicrotabSBNumericOnlyCheckBox->isChecked(); });
  connect(MicrotabSBScrollSpeedCombo, &QComboBox::activated, this,
          [this] { SettingsControls.MicrotabHundreds = MicrotabSBScrollSpeedCombo->currentText(); });
  connect(MicrotabSBBoardsWide, &QComboBox::activated, this,
          [this] { SettingsControls.MicrotabWidth = MicrotabSBBoardsWide->currentText(); });
}

// The scoreboard line's bytes go out through this window's ports.
void TTimingTestForm::installScoreboard() {
  // A pointer to the hub's record, not a copy, so the board logic sees later changes to it.
  Scoreboard.TimingData = &TimingHub.TimingData;
  // Tells the board logic how many bytes it may still queue: the buffer size less what waits to go
  // out. With 300 bytes waiting, the answer is the size less 300. A closed port gives 0, and so
  // does a queue longer than the buffer size, instead of a negative number.
  Scoreboard.hooks.BoardLine.FreeWriteBuffer = [this]() -> int64_t {
    if (!SBSerial->isOpen()) return 0;
    return std::max<int64_t>(0, kSerialOutputBufferSize - SBSerial->bytesToWrite());
  };
  Scoreboard.hooks.BoardLine.Write = [this](const QByteArray& b) { SBSerial->write(b); };
  Scoreboard.hooks.TimerLine.FreeWriteBuffer = [this] { return TimerPortFreeWriteBuffer(); };
  Scoreboard.hooks.TimerLine.Write = [this](const QByteArray& b) { TimerSerial->write(b); };
  // Compares the shown texts at the time of the call, so a new port choice counts at once.
  Scoreboard.hooks.SharesTimerPort = [this] { return SBPort->currentText() == TimerPort->currentText(); };
  // Returns false when no PTB is open, so the caller knows that the line was not passed on.
  Scoreboard.hooks.PTBWriteToLine = [](const QByteArray& line) {
    if (!TimingHub.PTBOpen) return false;
    PTB_WriteToLine(TimingHub.PTBHandle, line);
    return true;
  };
  // Comes last, so that the data pointer and the hooks are in place when the reset runs.
  ResetScoreboardDisplays();
}

// Types 17 and 18 count only with a board port chosen; SBPort 0 stands for "none". sbTypeControls
// repeats the same test for the panel, so change both together.
bool TTimingTestForm::MicroTabScoreboard() const {
  return TimingData.SBPort != 0 && (TimingData.SBIndex == 17 || TimingData.SBIndex == 18);
}

bool TTimingTestForm::MicroGraphScoreboard() const {
  return TimingData.SBPort != 0 && TimingData.SBIndex >= 23 && TimingData.SBIndex <= 25;
}

// ------------------------------------------------------------ the page

void TTimingTestForm::FillScoreboardPage() {
  // Shows the stored settings and ends by calling sbTypeControls directly, since setting the type
  // from code does not fire activated.
  try {
    WorldCupCheckBox->setChecked(TimingData.SBWC);
    SBOnly2ndRunCheckBox->setChecked(TimingData.SBOnly2nd);
    // The value is an index into a two-element array, so any other number leaves the radio buttons
    // as they are.
    if (TimingData.SBAlgeFormat == 0 || TimingData.SBAlgeFormat == 1)
      ALGEradioItems[TimingData.SBAlgeFormat]->setChecked(true);
    // A stored hold time of 0 counts as not set and is replaced in the record itself, not just on
    // the page.
    if (TimingData.SBDT == 0) TimingData.SBDT = kDefaultSBDT;
    {
      // Without the block, showing the value would run SBDelayEditChange and write it into
      // Defaults as if the operator had edited it.
      const QSignalBlocker block(SBDelayEdit);
      SBDelayEdit->setValue(TimingData.SBDT);
    }
    SBType->setCurrentIndex(std::clamp<int>(TimingData.SBIndex, 0, kSBTypeCount - 1));
    // The saved rate goes in as the one entry, so that sbTypeControls can read it as the present
    // speed, fill the list for the board type and find it again. With 2400 saved, the list holds
    // just "2400" until then.
    SBBaud->clear();
    if (TimingData.SBBaud != 0) SBBaud->addItem(QString::number(TimingData.SBBaud));
    MicrotabSBNumericOnlyCheckBox->setChecked(SettingsControls.MicrotabNumeric);
    SelectText(MicrotabSBScrollSpeedCombo, SettingsControls.MicrotabHundreds);
    SelectText(MicrotabSBBoardsWide, SettingsControls.MicrotabWidth);
    TestingScoreboard = false;
    // At start-up the ports are set up once, right after the page is filled.
    sbTypeControls(false);
  } catch (...) {
    LogCurrentException(kUnit, 301);
  }
}

void TTimingTestForm::SBTypeChange() { sbTypeControls(true); }

// Brings the baud list, the stored type and rate, and the type's own buttons in line with the
// chosen board. The caller decides whether the ports are set up as well.
void TTimingTestForm::sbTypeControls(bool setUpPorts) {
  try {
    const int type = SBType->currentIndex();
    // Read before the list is cleared, which would empty the text.
    const QString speed = SBBaud->currentText();
    if (SBType->currentText() == kNone) {
      SBBaud->clear();
      SBBaud->setEnabled(false);
      // A board type of "none" drives no board; the line stays quiet.
      TimingData.SBIndex = 0;
    } else {
      SBBaud->setEnabled(true);
      SBBaud->clear();
      for (int32_t b : SBBaudChoices(type)) SBBaud->addItem(QString::number(b));
      TimingData.SBIndex = int8_t(type);
      // Keeps the previous speed if the new type offers it; otherwise the first entry is taken.
      // Types 17 and 18 go to 1200 instead once the window shows, while filling the page at
      // start-up keeps the saved rate.
      int i = SBBaud->findText(speed);
      if ((type == 17 || type == 18) && windowShows()) i = SBBaud->findText(QStringLiteral("1200"));
      SBBaud->setCurrentIndex(i >= 0 ? i : 0);
    }
    TimingData.SBBaud = uint16_t(StrToIntSafe(SBBaud->currentText()));
    ALGEradio->setVisible(type == 2);
    TAG980Button->setVisible(type == 16 || type == 26);
    // More than display: SetUpScoreboardPort reads the parity back from this label, so it must be
    // set before the ports are.
    SBParityLabel->setText(QString(SBParityOf(type)));
    SBBitsLabel->setText(QString::number(SBDataBitsOf(type)));
    DefineRTNMButton->setVisible(type == 19 || type == 20);
    MicrotabPanel->setVisible((type == 17 || type == 18) && TimingData.SBPort != 0);
    MicrographButton->setVisible(type >= 23 && type <= 25 && TimingData.SBPort != 0);
    TextOutputHelpButton->setVisible(type == 19 || type == 20);
    // Last, because port setup uses the type, the rate and the parity label set above.
    if (setUpPorts) SetUpPorts();
  } catch (...) {
    LogCurrentException(kUnit, 302);
  }
}

void TTimingTestForm::WorldCupCheckBoxClick() { TimingData.SBWC = WorldCupCheckBox->isChecked(); }
void TTimingTestForm::SBOnly2ndRunCheckBoxClick() { TimingData.SBOnly2nd = SBOnly2ndRunCheckBox->isChecked(); }

// The boards read their hold time from the stored settings: both copies follow the edit.
void TTimingTestForm::SBDelayEditChange() {
  TimingData.SBDT = uint16_t(SBDelayEdit->value());
  Defaults.TimingData.SBDT = TimingData.SBDT;
}

void TTimingTestForm::ALGEradioClick() { TimingData.SBAlgeFormat = ALGEradioItems[1]->isChecked() ? 1 : 0; }

void TTimingTestForm::DefineRTNMButtonClick() {
  TRTNMDefineForm form(this);
  form.exec();
}

void TTimingTestForm::TextOutputHelpButtonClick() {
  // Shown without blocking, so it cannot live on the stack; WA_DeleteOnClose frees it when the
  // operator closes it. Another click opens another window.
  auto* form = new TTextScoreboardFormatForm(this);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
}

void TTimingTestForm::MicrotabButtonClick() {
  QString text;
  // An empty text is sent too, as it clears the display. Cancel sends nothing.
  if (InputQuery(QStringLiteral("Microgate Skarvo Display"), QStringLiteral("Message to send (leave empty to clear):"),
                 text))
    Scoreboard.SendMicrotabOperatorMessage(text);
}

void TTimingTestForm::MicrographButtonClick() {
  TMicrographTextForm form(this);
  if (form.exec() == QDialog::Accepted) Scoreboard.SendMicrographOperatorText(form.Lines());
}

// ------------------------------------------------------------ the line

void TTimingTestForm::SetUpScoreboardPort() {
  try {
    const QString shown = SBPort->currentText();
    const int type = TimingData.SBIndex;
    // On a shared port the board's bytes go out through TimerSerial, so SBSerial must let go of
    // the line.
    if (shown == kNone || shown == TimerPort->currentText()) {
      if (SBSerial->isOpen()) SBSerial->close();
    } else {
      if (StrToIntSafe(SBBaud->currentText()) == 0 && SBBaud->count() > 0) SBBaud->setCurrentIndex(0);
      const int32_t baud = StrToIntSafe(SBBaud->currentText());
      // An empty name means that no device was found for the shown port. The open is then skipped
      // and the failure branch below runs.
      const QString device = SerialPortDevice(shownPort(SBPort));
      // A new port choice has closed the line already (TimerPortChange).
      if (!SBSerial->isOpen() && !device.isEmpty()) {
        SBSerial->setPortName(device);
        SBSerial->open(QIODevice::ReadWrite);
      }
      if (SBSerial->isOpen()) {
        // Applied on the open port, so a setting the device refuses is
        // logged instead of losing the whole line.
        const auto check = [&](bool ok, const char* what) {
          // A refusal is logged and the remaining settings are still applied.
          if (!ok)
            WriteErrorLog(kUnit, 303,
                          QStringLiteral("Scoreboard port ") + shown + QStringLiteral(" refused ") +
                              QString::fromLatin1(what));
        };
        // With no rate the line falls back to 9600, no parity and 8 data bits, whatever the board
        // type asks for: the two choices below test baud for the same reason.
        check(SBSerial->setBaudRate(baud == 0 ? 9600 : baud), "the baud rate");
        const QSerialPort::Parity parity =
            baud != 0 && SBParityLabel->text() == QLatin1String("E") ? QSerialPort::EvenParity : QSerialPort::NoParity;
        if (SBSerial->parity() != parity) check(SBSerial->setParity(parity), "the parity");
        const QSerialPort::DataBits bits = baud != 0 && SBDataBitsOf(type) == 7 ? QSerialPort::Data7 : QSerialPort::Data8;
        if (SBSerial->dataBits() != bits) check(SBSerial->setDataBits(bits), "the data bits");
        check(SBSerial->setStopBits(QSerialPort::OneStop), "the stop bits");
        check(SBSerial->setFlowControl(QSerialPort::NoFlowControl), "no flow control");
      } else {
        MessageBeep();
        showPort(SBPort, 0);
        // Port and type are cleared in both the working record and Defaults, so the two agree that
        // there is no board.
        TimingData.SBPort = 0;
        TimingData.SBIndex = 0;
        Defaults.TimingData.SBPort = 0;
        Defaults.TimingData.SBIndex = 0;
        {
          const QSignalBlocker block(SBType);
          SBType->setCurrentIndex(0);
        }
        // The message appears while the ports have not yet been set up once; after that, the
        // operator gets the beep and sees the port go to "none".
        if (!PortsSetUpOnce)
          MessageDlg(QStringLiteral("Serial Port ") + shown + QStringLiteral(" for Scoreboard cannot be found") + kCR +
                         kCR + QStringLiteral("It will be set to 'none'"),
                     TMsgDlgType::mtWarning, mbOK);
      }
    }
    // Reads the port choice again instead of using shown, because the failure branch may have set
    // it to "none".
    const bool shared = SBPort->currentText() != kNone && SBPort->currentText() == TimerPort->currentText();
    // A type can be picked when there is a line to drive it: the board's own open port, or a
    // shared timer port. Timer index 16 counts as shared without TimerSerial being open.
    SBType->setEnabled(SBSerial->isOpen() || (shared && (TimingData.Index == 16 || TimerSerial->isOpen())));
    SBNotePanel->setVisible(TimingData.SerialLAN == kConnectSerial && shared);
    TextOutputHelpButton->setVisible(TimingData.SBIndex == 19 || TimingData.SBIndex == 20);
  } catch (...) {
    LogCurrentException(kUnit, 304);
  }
}

// ------------------------------------------------------------ the test pattern

void TTimingTestForm::TestSBClick() {
  try {
    Scoreboard.StartTest();
    TestSB->hide();
    StopTestButton->show();
    const int labels = Scoreboard.TestLabelCount();
    SBTestLabels[1]->setVisible(labels == 2);
    SBTestPanel->show();
    SBTestStepNumber = 0;
    // The first step is called directly, so the pattern starts without a wait; the timer brings
    // the later ones.
    SBTestTimerTimer();
  } catch (...) {
    LogCurrentException(kUnit, 305);
  }
}

// One step of the pattern, then the timer waits the step's time: the
// program keeps running between steps, and the Stop button ends it.
void TTimingTestForm::SBTestTimerTimer() {
  try {
    // A tick that comes after the test has ended returns without starting the timer, and so ends
    // the chain.
    if (!TestingScoreboard) return;
    // The number counts up from 0 and is not wrapped here, so TestStep has to accept numbers that
    // keep growing.
    const SBTestStep step = Scoreboard.TestStep(SBTestStepNumber++);
    // value gives an empty text for a missing entry, so a step with one label clears the second.
    for (int i = 0; i < 2; ++i) SBTestLabels[i]->setText(step.Labels.value(i));
    // Waits at least 100 ms: a delay of 0 becomes 100, while 250 stays 250. Without the floor, a
    // step with no delay would be followed by the next at once.
    SBTestTimer->start(std::max(step.DelayMs, 100));
  } catch (...) {
    LogCurrentException(kUnit, 306);
  }
}

void TTimingTestForm::StopTestButtonClick() {
  try {
    // The timer stops before the board logic does, so no further step is sent after StopTest.
    SBTestTimer->stop();
    Scoreboard.StopTest();
    TestSB->show();
    TestSB->setText(QStringLiteral("&Test Scoreboard"));
    StopTestButton->hide();
    SBTestPanel->hide();
  } catch (...) {
    LogCurrentException(kUnit, 307);
  }
}
