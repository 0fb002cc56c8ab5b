/*
 * Collects four lines of text in a dialog. The caller reads them with Lines; nothing is sent from
 * here.
 */
#include "devices/ui/MicrographText.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/DesignFont.h"
#include "ui_MicrographText.h"

TMicrographTextForm::TMicrographTextForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TMicrographTextForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  // Slot 0 stays null so that the index matches the edit's number; loops must start at 1.
  Edits = {nullptr, ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4};
  ClearAllButton = ui->ClearAllButton;
  OKButton = ui->OKButton;
  CancelButton = ui->CancelButton;
  connect(ClearAllButton, &QPushButton::clicked, this, [this] { ClearAllButtonClick(); });
}

TMicrographTextForm::~TMicrographTextForm() = default;

void TMicrographTextForm::ClearAllButtonClick() {
  for (int n = 1; n <= 4; ++n) Edits[n]->clear();
}

// Element 0 of the result is always an empty string.
std::array<QString, 5> TMicrographTextForm::Lines() const {
  std::array<QString, 5> lines;
  for (int n = 1; n <= 4; ++n) lines[n] = Edits[n]->text();
  return lines;
}
