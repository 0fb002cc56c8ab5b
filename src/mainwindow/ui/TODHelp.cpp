/*
 * Shows the fixed time-of-day help text in a dialog that OK closes.
 */
#include "mainwindow/ui/TODHelp.h"

#include "mainwindow/EditTimeRules.h"
#include "platform/ui/DesignFont.h"
#include "ui_TODHelp.h"

TTODHelpForm::TTODHelpForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TTODHelpForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  HelpMemo = ui->HelpMemo;
  HelpMemo->setPlainText(QString::fromUtf8(kTodHelpText));
  connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because unique_ptr needs the complete Ui::TTODHelpForm, which the header only
// declares.
TTODHelpForm::~TTODHelpForm() = default;
