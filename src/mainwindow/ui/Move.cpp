/*
 * Ties move mode to the form's visibility: showing it reports true through MoveModeChanged, hiding
 * it by whatever route reports false, and MoveTo moves the block and closes the form.
 */
#include "mainwindow/ui/Move.h"

#include <QPushButton>

#include "core/ErrorLog.h"
#include "mainwindow/CompCommands.h"
#include "platform/ui/DesignFont.h"
#include "ui_Move.h"

TMoveForm* MoveForm = nullptr;

TMoveForm::TMoveForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TMoveForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  CancelButton = ui->CancelButton;
  setWindowFlag(Qt::Tool, true);
  setModal(false);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
  // The first form made becomes the global one; the destructor clears the pointer only if it still
  // names this form.
  if (MoveForm == nullptr) MoveForm = this;
}

TMoveForm::~TMoveForm() {
  if (MoveForm == this) MoveForm = nullptr;
}

void TMoveForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (MoveModeChanged) MoveModeChanged(true);
}

void TMoveForm::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (MoveModeChanged) MoveModeChanged(false);
}

void TMoveForm::MoveTo(int32_t target) {
  try {
    MoveCompetitors(FirstComp, LastComp, target);
  } catch (...) {
    LogCurrentException(QStringLiteral("Move"), 1);
  }
  // Outside the try, so move mode ends even when the move failed and was logged.
  close();
}
