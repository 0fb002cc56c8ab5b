/*
 * Builds the instructions dialog from its form design, publishes the memo and button as plain
 * pointers, and closes as accepted on OK.
 */
#include "devices/ui/CustomScoreboardInstructions.h"

#include <QPushButton>

#include "platform/ui/DesignFont.h"
#include "ui_CustomScoreboardInstructions.h"

TCustomScoreboardInstructionsForm::TCustomScoreboardInstructionsForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TCustomScoreboardInstructionsForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Memo1 = ui->Memo1;
  OKButton = ui->OKButton;
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Defaulted here because unique_ptr needs the complete Ui class.
TCustomScoreboardInstructionsForm::~TCustomScoreboardInstructionsForm() = default;
