/*
 * Edits the logo display time in whole seconds, while the setting itself is in milliseconds. Each
 * showing loads the spin box and the folder path; BitBtn1 stores the value, hands it to the
 * slideshow's timer and saves the file, and BitBtn2 leaves the setting alone.
 */
#include "timing/ui/DSLogoExplanation.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/GeneralLib.h"
#include "timing/ui/DSLogos.h"
#include "platform/ui/DesignFont.h"
#include "ui_DSLogoExplanation.h"

TDSLogoExplanationForm* DSLogoExplanationForm = nullptr;

TDSLogoExplanationForm::TDSLogoExplanationForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TDSLogoExplanationForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Label4 = ui->Label4;
  SpinEdit1 = ui->SpinEdit1;
  BitBtn1 = ui->BitBtn1;
  BitBtn2 = ui->BitBtn2;
  connect(BitBtn1, &QPushButton::clicked, this, &TDSLogoExplanationForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TDSLogoExplanationForm::~TDSLogoExplanationForm() = default;

void TDSLogoExplanationForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event, such as a restore from minimised, must not reload the box over a
  // value being entered.
  if (!event->spontaneous()) FormShow();
}

void TDSLogoExplanationForm::FormShow() {
  // The setting, not the slideshow's timer: the timer takes the setting
  // only when the slideshow shows, after the settings file has been read.
  SpinEdit1->setValue(SettingsControls.DSLogoDelayMs / 1000);
  Label4->setText(DSLogosFolder());
}

void TDSLogoExplanationForm::BitBtn1Click() {
  // Whole seconds only: a setting of 7500 loads as 7 and is stored as 7000.
  SettingsControls.DSLogoDelayMs = SpinEdit1->value() * 1000;
  if (DSLogosForm != nullptr) DSLogosForm->Timer1->setInterval(SettingsControls.DSLogoDelayMs);
  SaveDefaultsFile();
  accept();
}
