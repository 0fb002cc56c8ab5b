/*
 * Asks for the team scoring format and the number of counted competitors, and puts both choices
 * into the shared report options when the dialog is accepted.
 */
#include "reports/ui/TeamScoring.h"

#include "platform/ui/DesignFont.h"
#include "reports/PrintReport.h"
#include "ui_TeamScoring.h"

TTeamScoringForm* TeamScoringForm = nullptr;

TTeamScoringForm::TTeamScoringForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TTeamScoringForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TTeamScoringForm::~TTeamScoringForm() = default;

int TTeamScoringForm::FormatRadioGroupIndex() const { return ui->FormatPerformance->isChecked() ? 1 : 0; }

// With neither the 5 nor the 4 button checked, the index is 0.
int TTeamScoringForm::BasedOnRadioGroupIndex() const {
  return ui->BasedOn5->isChecked() ? 2 : ui->BasedOn4->isChecked() ? 1 : 0;
}

bool TTeamScoringForm::Execute() {
  // Cancelling leaves the earlier options untouched.
  if (exec() != QDialog::Accepted) return false;
  TeamReportOptions.FormatRadioGroup = FormatRadioGroupIndex();
  TeamReportOptions.BasedOnRadioGroup = BasedOnRadioGroupIndex();
  return true;
}
