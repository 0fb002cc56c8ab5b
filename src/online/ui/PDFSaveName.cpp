/*
 * Sets up a small dialog from its designer form and publishes its label and edit through public
 * pointers.
 */
#include "online/ui/PDFSaveName.h"

#include "platform/ui/DesignFont.h"
#include "ui_PDFSaveName.h"

TPDFSaveNameForm::TPDFSaveNameForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TPDFSaveNameForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  FNameLabel = ui->FNameLabel;
  FNameEdit = ui->FNameEdit;
}

TPDFSaveNameForm::~TPDFSaveNameForm() = default;
