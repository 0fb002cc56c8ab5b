#include "reports/ui/PrintOptions.h"

#include <QCheckBox>
#include <QPushButton>

#include "platform/ui/DesignFont.h"
#include "ui_PrintOptions.h"

TPrintOptionsForm::TPrintOptionsForm(QWidget* parent) : QDialog(parent), ui(new Ui::TPrintOptionsForm) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  CheckBox1 = ui->CheckBox1;
  OKButton = ui->OKButton;
  CancelButton = ui->CancelButton;
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TPrintOptionsForm::~TPrintOptionsForm() = default;
