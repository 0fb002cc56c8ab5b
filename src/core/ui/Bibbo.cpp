/*
 * Lets the user pick a number from a list and set a check box, both kept in the global
 * BibboOptions. FormShow copies the options into the controls, at construction and again whenever
 * the dialog is shown; OKButtonClick copies them back and accepts. Leaving by another way leaves
 * BibboOptions as it was.
 */
#include "core/ui/Bibbo.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/ErrorLog.h"
#include "core/Sort.h"
#include "platform/ui/DesignFont.h"
#include "ui_Bibbo.h"

TBibboForm::TBibboForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TBibboForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Label1 = ui->Label1;
  ComboBox1 = ui->ComboBox1;
  ExpandCheckBox = ui->ExpandCheckBox;
  OKButton = ui->OKButton;
  CancelButton = ui->CancelButton;
  // A non-editable list would still jump to the item that matches a typed
  // digit; the choice is made from the list alone.
  ComboBox1->installEventFilter(this);
  // The opened list receives its own key events, so it needs the filter as well as the closed box.
  ComboBox1->view()->installEventFilter(this);
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });

  FormShow();
}

TBibboForm::~TBibboForm() = default;

void TBibboForm::FormShow() {
  try {
    const int index = ComboBox1->findText(BibboOptions.ComboBox1);
    // findText gives -1 for a stored text that is not in the list; the first item is then chosen.
    ComboBox1->setCurrentIndex(index >= 0 ? index : 0);
    ExpandCheckBox->setChecked(BibboOptions.ExpandCheckBox);
  } catch (...) {
    LogCurrentException(QStringLiteral("Bibbo"), 1);
  }
}

void TBibboForm::OKButtonClick() {
  try {
    BibboOptions.ComboBox1 = ComboBox1->currentText();
    BibboOptions.ExpandCheckBox = ExpandCheckBox->isChecked();
  } catch (...) {
    LogCurrentException(QStringLiteral("Bibbo"), 2);
  }
  // Outside the try block, so the dialog closes even after a logged exception.
  accept();
}

void TBibboForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

bool TBibboForm::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == ComboBox1 || watched == ComboBox1->view()) && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Arrow keys, Enter and Escape carry no printable text and pass through.
    if (!text.isEmpty() && text.at(0).isPrint()) return true;
  }
  return QDialog::eventFilter(watched, event);
}
