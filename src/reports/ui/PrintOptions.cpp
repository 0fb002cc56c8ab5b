/*
 * Asks for the sort and include choices and keeps them in its widgets, where the caller reads them
 * once the dialog is accepted. The include choice travels as an index into PrintIncludeItems, so
 * the order of that array fixes what each number means.
 */
#include "reports/ui/PrintOptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/DesignFont.h"
#include "ui_PrintOptions.h"

TPrintOptionsForm::TPrintOptionsForm(QWidget* parent) : QDialog(parent), ui(new Ui::TPrintOptionsForm) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  SortCheckBox = ui->SortCheckBox;
  PrintIncludeRadio = ui->PrintIncludeRadio;
  PrintIncludeItems = {ui->PrintIncludeFinalResult, ui->PrintIncludeAnyResult, ui->PrintIncludeAll};
  OKButton = ui->OKButton;
  CancelButton = ui->CancelButton;
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TPrintOptionsForm::~TPrintOptionsForm() = default;

int TPrintOptionsForm::PrintIncludeIndex() const {
  for (size_t k = 0; k < PrintIncludeItems.size(); ++k)
    if (PrintIncludeItems[k]->isChecked()) return int(k);
  // No button is checked; callers must allow for -1.
  return -1;
}

void TPrintOptionsForm::SetPrintIncludeIndex(int index) {
  // An index outside 0 to 2 leaves the current choice alone.
  if (index >= 0 && index < int(PrintIncludeItems.size())) PrintIncludeItems[size_t(index)]->setChecked(true);
}
