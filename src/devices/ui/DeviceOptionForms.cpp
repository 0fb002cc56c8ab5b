/*
 * Gives each supported timer family a small dialog whose controls act on the shared TimingHub or
 * on the Summit library. The PTB and SRT dialogs offer the current time and send the chosen one;
 * the Summit dialog starts the library step by step and keeps its port choice in line with the hub
 * window; the TAG 980 dialog edits two settings directly; the Timy guide opens stored addresses.
 * Settings changed here are written at once, so OK merely closes a dialog and there is nothing to
 * undo on cancel.
 */
#include "devices/ui/DeviceOptionForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <QUrl>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "devices/TimingHub.h"
#include "devices/ui/TimingTest.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/SummitDevice.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/ProgramWindowHooks.h"
#include "ui_PTBOptions.h"
#include "ui_SRT1000Options.h"
#include "ui_SummitSRT1000.h"
#include "ui_TAG980.h"
#include "ui_TIMY3Guide.h"

TSummitSRT1000Form* SummitSRT1000Form = nullptr;
TTIMY3GuideForm* TIMY3GuideForm = nullptr;

namespace {
// Reads the clock once, so hour and minute belong to the same moment even when the minute is about
// to turn.
void showClock(QSpinBox* hour, QSpinBox* minute) {
  const QTime now = ClockNow().time();
  hour->setValue(now.hour());
  minute->setValue(now.minute());
}

// Pads with a zero to two places: 7 becomes "07", 23 stays "23".
QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
}  // namespace

// ------------------------------------------------------------------ PTB 605

TPTBOptionsForm::TPTBOptionsForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TPTBOptionsForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  HourEdit = ui->HourEdit;
  MinuteEdit = ui->MinuteEdit;
  SpeedButton1 = ui->SpeedButton1;
  SpeedButton2 = ui->SpeedButton2;
  connect(SpeedButton1, &QPushButton::clicked, this, &TPTBOptionsForm::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TPTBOptionsForm::SpeedButton2Click);
  connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TPTBOptionsForm::~TPTBOptionsForm() = default;

void TPTBOptionsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Filled on each show, not in the constructor, so a dialog that is kept and reopened offers the
  // present time.
  FormShow();
}

void TPTBOptionsForm::FormShow() { showClock(HourEdit, MinuteEdit); }

void TPTBOptionsForm::SpeedButton1Click() { TimingHub.ClearTimerMemory(); }

void TPTBOptionsForm::SpeedButton2Click() {
  try {
    // The fields supply only hour and minute; the date always comes from the program's clock.
    TimingHub.SendTimerClock(ClockToday(), HourEdit->value(), MinuteEdit->value());
  } catch (...) {
    LogCurrentException(QStringLiteral("PTBOptions"), 3);
  }
}

// ----------------------------------------------------------- Summit SRT1000

TSummitSRT1000Form::TSummitSRT1000Form(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSummitSRT1000Form>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  NumDevicesCombo = ui->NumDevicesCombo;
  ComPortCombo = ui->ComPortCombo;
  ResetCheckBox = ui->ResetCheckBox;
  SpeedButton1 = ui->SpeedButton1;
  OKButton = ui->OKButton;
  DifferentTimerButton = ui->DifferentTimerButton;
  connect(SpeedButton1, &QPushButton::clicked, this, &TSummitSRT1000Form::SpeedButton1Click);
  connect(ComPortCombo, &QComboBox::activated, this, &TSummitSRT1000Form::ComPortComboChange);
  connect(DifferentTimerButton, &QPushButton::clicked, this, &TSummitSRT1000Form::DifferentTimerButtonClick);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TSummitSRT1000Form::~TSummitSRT1000Form() {
  // Clears the global only if it points to this dialog, so that no dangling pointer remains and
  // another instance is not forgotten.
  if (SummitSRT1000Form == this) SummitSRT1000Form = nullptr;
}

void TSummitSRT1000Form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TSummitSRT1000Form::FormShow() {
  try {
    setWindowTitle(QStringLiteral("Norrvik, ") + ProgramAboutVersionText().value_or(QStringLiteral("Version 27.01")));
    if (TimingTestForm) {
      // The port is matched by its text, so the two lists need not have the same order. With no
      // match the combo keeps its choice.
      const int i = ComPortCombo->findText(TimingTestForm->TimerPort->currentText());
      if (i >= 0) ComPortCombo->setCurrentIndex(i);
    }
  } catch (...) {
    LogCurrentException(QStringLiteral("SummitSRT1000"), 2);
  }
}

// Starts the Summit library in a fixed order: initialise, number of timers, port, then
// communication, with a reset last if it is asked for. The button's caption shows the last step
// completed, so after an exception it tells how far the start came.
void TSummitSRT1000Form::SpeedButton1Click() {
  try {
    const auto step = [this](const QString& caption) {
      SpeedButton1->setText(caption);
      // The library calls run on the window's own thread, so the new caption is painted only if
      // pending events are handled here.
      QApplication::processEvents();
    };
    int32_t status = 0;
    QByteArray buffer;
    dll_initialize_dll_task(status, buffer);
    step(QStringLiteral("Step 1"));
    dll_set_number_of_timers(NumDevicesCombo->currentText().toInt());
    step(QStringLiteral("Step 2"));
    // The hub window's choice counts first, the stored port only when that window does not exist.
    // A text such as "none" converts to 0.
    dll_set_comm_port(TimingTestForm ? TimingTestForm->TimerPort->currentText().toInt() : TimingHub.TimingData.Port);
    step(QStringLiteral("Step 3"));
    dll_start_communicating_with_timers();
    step(QStringLiteral("Step 4"));
    // Resetting follows the start of communication, and "Step 5" appears only when the box is
    // checked.
    if (ResetCheckBox->isChecked()) {
      dll_reset_timers();
      step(QStringLiteral("Step 5"));
    }
    step(QStringLiteral("Running"));
    // Reached only when no step threw: the operator may now go on, and switching to a different
    // timer is no longer offered.
    OKButton->setEnabled(true);
    DifferentTimerButton->setEnabled(false);
  } catch (...) {
    LogCurrentException(QStringLiteral("SummitSRT1000"), 3);
  }
}

void TSummitSRT1000Form::ComPortComboChange() {
  try {
    if (TimingTestForm) {
      const int i = TimingTestForm->TimerPort->findText(ComPortCombo->currentText());
      // An entry the hub window does not list leaves its choice unchanged, but the setting below
      // is written in either case.
      if (i >= 0) TimingTestForm->TimerPort->setCurrentIndex(i);
    }
    // Stored directly, so the choice also holds without a hub window. Text that is not a number
    // gives port 0.
    TimingHub.TimingData.Port = int8_t(ComPortCombo->currentText().toInt());
  } catch (...) {
    LogCurrentException(QStringLiteral("SummitSRT1000"), 4);
  }
}

void TSummitSRT1000Form::DifferentTimerButtonClick() {
  try {
    if (TimingTestForm) {
      // Entry 0 is "none" in both lists, which agrees with the zeros stored below.
      TimingTestForm->TimerPort->setCurrentIndex(0);
      TimingTestForm->TimerType->setCurrentIndex(0);
    }
    // Written here as well, so that the settings are cleared even when there is no hub window.
    TimingHub.TimingData.Port = 0;
    TimingHub.TimingData.Index = 0;
    MessageDlg(QStringLiteral("The Timer and Serial Port have been set to 'none'\rTo set to a different timer use the "
                              "menu and go to Timer | Setup and Test"),
               TMsgDlgType::mtInformation, mbOK);
  } catch (...) {
    LogCurrentException(QStringLiteral("SummitSRT1000"), 5);
  }
}

bool TSummitSRT1000Form::CheckKeyPads(int32_t& DeviceNum, int32_t& InputNum, int32_t& Time) {
  return TimingHub.CheckKeyPads(DeviceNum, InputNum, Time);
}

void TSummitSRT1000Form::SyncTimers(int32_t Method, const QString& Time) { TTimingHub::SyncTimers(Method, Time); }

// -------------------------------------------------------------- SRT options

TSRT1000OptionsForm::TSRT1000OptionsForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSRT1000OptionsForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  HourEdit = ui->HourEdit;
  MinuteEdit = ui->MinuteEdit;
  connect(ui->SpeedButton2, &QPushButton::clicked, this, &TSRT1000OptionsForm::SpeedButton2Click);
  connect(ui->SyncToComputerButton, &QPushButton::clicked, this, &TSRT1000OptionsForm::SyncToComputerButtonClick);
  connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TSRT1000OptionsForm::~TSRT1000OptionsForm() = default;

void TSRT1000OptionsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TSRT1000OptionsForm::FormShow() { showClock(HourEdit, MinuteEdit); }

void TSRT1000OptionsForm::SpeedButton2Click() {
  // The time goes out as hh:mm:ss with the seconds fixed at zero: hour 7 and minute 5 give
  // "07:05:00".
  TTimingHub::SyncTimers(1, twoDigits(HourEdit->value()) + QLatin1Char(':') + twoDigits(MinuteEdit->value()) +
                                QStringLiteral(":00"));
}

// Method 0 is sent with an empty text, as the time fields play no part in this button.
void TSRT1000OptionsForm::SyncToComputerButtonClick() { TTimingHub::SyncTimers(0, QString()); }

// ----------------------------------------------------------------- TAG 980

TTAG980Form::TTAG980Form(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TTAG980Form>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  IntensityCombo = ui->IntensityCombo;
  OutputCombo = ui->OutputCombo;
  // A stored value outside the list is shown as the nearest entry: with four entries, 9 selects
  // index 3. The setting itself is not changed until the operator picks an entry, because
  // activated is not emitted for setCurrentIndex.
  IntensityCombo->setCurrentIndex(
      std::clamp<int>(TimingHub.TimingData.TAG980intensity, 0, IntensityCombo->count() - 1));
  OutputCombo->setCurrentIndex(std::clamp<int>(TimingHub.TimingData.TAG980output, 0, OutputCombo->count() - 1));
  connect(IntensityCombo, &QComboBox::activated, this, &TTAG980Form::IntensityComboChange);
  connect(OutputCombo, &QComboBox::activated, this, &TTAG980Form::OutputComboChange);
  connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TTAG980Form::~TTAG980Form() = default;

// The setting is the entry's position in the list, so the order of the entries in the form design
// must not change.
void TTAG980Form::IntensityComboChange() { TimingHub.TimingData.TAG980intensity = IntensityCombo->currentIndex(); }

void TTAG980Form::OutputComboChange() { TimingHub.TimingData.TAG980output = OutputCombo->currentIndex(); }

// ------------------------------------------------------------ Timy 3 guide

TTIMY3GuideForm::TTIMY3GuideForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TTIMY3GuideForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  // The three labels share one handler, which tells them apart by the link text they emit.
  for (QLabel* l : {ui->MakerLink, ui->FAQLink, ui->GuideLink})
    connect(l, &QLabel::linkActivated, this, &TTIMY3GuideForm::LinkClick);
  connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TTIMY3GuideForm::~TTIMY3GuideForm() {
  // As with the Summit dialog, only the registered instance clears the global.
  if (TIMY3GuideForm == this) TIMY3GuideForm = nullptr;
}

// "maker" and "faq" choose their own settings; any other link text leads to the guide's address.
// The setting is read at each click, so a changed address works without reopening the dialog.
void TTIMY3GuideForm::LinkClick(const QString& link) {
  // The addresses are settings of the store, empty until an operator sets them.
  const QString key = link == QLatin1String("maker") ? QStringLiteral("Endpoints/TimyMakerSite")
                      : link == QLatin1String("faq") ? QStringLiteral("Endpoints/TimyFAQ")
                                                     : QStringLiteral("Endpoints/Timy3Guide");
  const QString address = ReadSetting(SettingsScope::Product, key).toString();
  if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
}
