/*
 * Offers two entry fields only; the caller runs the dialog and reads their texts, which are not
 * checked here.
 */
#include "timing/ui/SetMinimumTime.h"

#include "platform/ui/DesignFont.h"
#include "ui_SetMinimumTime.h"

TSetMinimumTimeForm::TSetMinimumTimeForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSetMinimumTimeForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  MinimumEdit = ui->MinimumEdit;
  MaximumEdit = ui->MaximumEdit;
}

TSetMinimumTimeForm::~TSetMinimumTimeForm() = default;
