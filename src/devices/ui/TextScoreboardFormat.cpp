/*
 * Shows the dialog laid out in the Designer file, with the design fonts applied and its memo made
 * reachable.
 */
#include "devices/ui/TextScoreboardFormat.h"

#include "platform/ui/DesignFont.h"
#include "ui_TextScoreboardFormat.h"

TTextScoreboardFormatForm::TTextScoreboardFormatForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TTextScoreboardFormatForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Memo1 = ui->Memo1;
}

TTextScoreboardFormatForm::~TTextScoreboardFormatForm() = default;
