/*
 * Turns a click on one of eight buttons into its index, which stays in puOption after the dialog
 * closes.
 */
#include "mainwindow/ui/TimeOptions.h"

#include <QShowEvent>

#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "ui_TimeOptions.h"

TTimeOptionsForm::TTimeOptionsForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TTimeOptionsForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  QPushButton* entries[8] = {ui->CancelLabel, ui->TimeEditLabel, ui->TODEditLabel, ui->DNFLabel,
                             ui->DSQLabel,    ui->DNSLabel,      ui->DeleteLabel,  ui->InsertAboveLabel};
  for (int i = 0; i < 8; ++i) {
    Entry[i] = entries[i];
    connect(entries[i], &QPushButton::clicked, this, [this, i] {
      puOption = i;
      done(i == 0 ? mrCancel : mrOk);
    });
  }
}

TTimeOptionsForm::~TTimeOptionsForm() = default;

void TTimeOptionsForm::showEvent(QShowEvent* event) {
  // A spontaneous show comes from the window system, such as restoring a minimised window;
  // resetting only on other shows makes closing without a click leave 0.
  if (!event->spontaneous()) puOption = 0;
  QDialog::showEvent(event);
}
