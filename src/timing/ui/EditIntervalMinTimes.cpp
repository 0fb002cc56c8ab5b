/*
 * Edits the minimum times and speed limits in Race.Intermediates. The constructor collects the
 * fields into arrays indexed by intermediate or trap number, then loads the race's values. Changes
 * stay in the dialog until OK, when the calling function, not the dialog, has them written back.
 * Fields beyond the configured number of intermediates or traps are disabled, yet still loaded and
 * saved.
 */
#include "timing/ui/EditIntervalMinTimes.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "platform/ui/DesignFont.h"
#include "ui_EditIntervalMinTimes.h"

namespace {
// Outlives the dialogs, which are destroyed after use, so the page is remembered until the program
// ends.
int LastPage = 0;  // the Intermediates page the first time
}

TEditIntervalMinTimesForm::TEditIntervalMinTimesForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TEditIntervalMinTimesForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  PageControl1 = ui->PageControl1;
  UnitsLabel = ui->UnitsLabel;
  // Slot 0 is null in these tables so that the index is the number on the form.
  QLineEdit* const edits[7] = {nullptr, ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6};
  QLabel* const labels[7] = {nullptr, ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6};
  QLineEdit* const minTimes[4] = {nullptr, ui->MinTimeEdit1, ui->MinTimeEdit2, ui->MinTimeEdit3};
  QLineEdit* const minSpeeds[4] = {nullptr, ui->MinSpeedEdit1, ui->MinSpeedEdit2, ui->MinSpeedEdit3};
  QLineEdit* const maxSpeeds[4] = {nullptr, ui->MaxSpeedEdit1, ui->MaxSpeedEdit2, ui->MaxSpeedEdit3};
  QLabel* const minLabels[4] = {nullptr, ui->MinSpeedLabel1, ui->MinSpeedLabel2, ui->MinSpeedLabel3};
  QLabel* const maxLabels[4] = {nullptr, ui->MaxSpeedLabel1, ui->MaxSpeedLabel2, ui->MaxSpeedLabel3};
  // Digits only: the values are whole seconds and whole speed units.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
  for (int n = 1; n <= 6; ++n) {
    Edit[n] = edits[n];
    IntLabel[n] = labels[n];
    // One validator, owned by the dialog, serves all fields. Its pattern allows no more than three
    // digits, so 999 is the largest entry, and an emptied field is valid too.
    Edit[n]->setValidator(digits);
  }
  for (int t = 1; t <= 3; ++t) {
    MinTimeEdit[t] = minTimes[t];
    MinSpeedEdit[t] = minSpeeds[t];
    MaxSpeedEdit[t] = maxSpeeds[t];
    MinSpeedLabel[t] = minLabels[t];
    MaxSpeedLabel[t] = maxLabels[t];
    for (QLineEdit* e : {minTimes[t], minSpeeds[t], maxSpeeds[t]}) e->setValidator(digits);
  }
  connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Needs the arrays filled above.
  LoadFromRace();
}

TEditIntervalMinTimesForm::~TEditIntervalMinTimesForm() = default;

void TEditIntervalMinTimesForm::LoadFromRace() {
  const IntermediatesDataType& s = Race.Intermediates;
  for (int n = 1; n <= 6; ++n) {
    Edit[n]->setText(QString::number(s.IntermediateMinTime(n)));
    // Intermediate 1 can be edited even when the race has none: a count of 0 enables field 1
    // alone, a count of 4 enables 1 to 4.
    const bool on = n == 1 || n <= s.NumIntermediates;
    Edit[n]->setEnabled(on);
    IntLabel[n]->setEnabled(on);
  }
  for (int t = 1; t <= 3; ++t) {
    MinTimeEdit[t]->setText(QString::number(s.STMinTime(t)));
    MinSpeedEdit[t]->setText(QString::number(s.STMinSpeed(t)));
    MaxSpeedEdit[t]->setText(QString::number(s.STMaxSpeed(t)));
    // The same rule for traps: the first one's fields stay enabled with NumST at 0.
    const bool on = t == 1 || t <= s.NumST;
    for (QWidget* w : std::initializer_list<QWidget*>{MinTimeEdit[t], MinSpeedEdit[t], MaxSpeedEdit[t], MinSpeedLabel[t],
                                                     MaxSpeedLabel[t]})
      w->setEnabled(on);
  }
  // Only the unit's name depends on the setting; the numbers are not converted here.
  UnitsLabel->setText(s.STSpeedUnits != 0 ? QStringLiteral("KM per hour") : QStringLiteral("Miles per hour"));
  PageControl1->setCurrentIndex(LastPage);
}

void TEditIntervalMinTimesForm::SaveToRace() const {
  IntermediatesDataType& s = Race.Intermediates;
  // The accessors give references into the race, so these assignments change it directly. The
  // method can be const because the race is not part of the dialog.
  for (int n = 1; n <= 6; ++n) s.IntermediateMinTime(n) = StrToIntSafe(Edit[n]->text());
  for (int t = 1; t <= 3; ++t) {
    s.STMinTime(t) = StrToIntSafe(MinTimeEdit[t]->text());
    s.STMinSpeed(t) = StrToIntSafe(MinSpeedEdit[t]->text());
    s.STMaxSpeed(t) = StrToIntSafe(MaxSpeedEdit[t]->text());
  }
}

void TEditIntervalMinTimesForm::done(int result) {
  // OK, Cancel and Escape all pass through done, so the page is kept whichever way the dialog
  // ends.
  LastPage = PageControl1->currentIndex();
  QDialog::done(result);
}

void IntermediatesMinTimesButtonClick(QWidget* parent) {
  TEditIntervalMinTimesForm dialog(parent);
  // Without OK the race is left untouched.
  if (dialog.exec() == QDialog::Accepted) dialog.SaveToRace();
}
