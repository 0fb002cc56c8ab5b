/*
 * Sets up the explanation dialog from its generated layout and closes it as accepted when its
 * button is clicked.
 */
#include "reports/ui/CustomReportExplanation.h"

#include <QPushButton>

#include "platform/ui/DesignFont.h"
#include "ui_CustomReportExplanation.h"

TCustomReportExplanationForm::TCustomReportExplanationForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TCustomReportExplanationForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Memo1 = ui->Memo1;
  OKButton = ui->OKButton;
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Needs the complete Ui type, so it cannot be defaulted in the header.
TCustomReportExplanationForm::~TCustomReportExplanationForm() = default;
