/*
 * Builds a dialog from its designed form and fills one label with the support address read from
 * the product settings. The address is read once, in the constructor, so a later change shows only
 * in a new dialog.
 */
#include "core/ui/SoftwareUpdates.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/SettingsStore.h"
#include "platform/ui/DesignFont.h"
#include "ui_SoftwareUpdates.h"

TSoftwareUpdatesForm* SoftwareUpdatesForm = nullptr;

TSoftwareUpdatesForm::TSoftwareUpdatesForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSoftwareUpdatesForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Label1 = ui->Label1;
  Label2 = ui->Label2;
  Label3 = ui->Label3;
  Memo1 = ui->Memo1;
  OKButton = ui->OKButton;
  Label3->setText(ReadSetting(SettingsScope::Product, QString::fromLatin1(kSupportEmailSetting)).toString());
}

TSoftwareUpdatesForm::~TSoftwareUpdatesForm() = default;
