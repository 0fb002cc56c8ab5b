#include "core/ui/Bibbo.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ErrorLog.h"
#include "core/Sort.h"

TBibboForm::TBibboForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BibboForm"));
  setWindowTitle(QStringLiteral("Bibbo on First"));
  auto* layout = new QVBoxLayout(this);

  auto* numberRow = new QHBoxLayout;
  Label1 = new QLabel(QStringLiteral("Number to reverse from first run:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(false);
  ComboBox1->addItems(BibboComboBox1Items());
  // A non-editable list would still jump to the item that matches a typed
  // digit; the choice is made from the list alone.
  ComboBox1->installEventFilter(this);
  ComboBox1->view()->installEventFilter(this);
  Label1->setBuddy(ComboBox1);
  numberRow->addWidget(Label1);
  numberRow->addWidget(ComboBox1);
  layout->addLayout(numberRow);

  ExpandCheckBox = new QCheckBox(QStringLiteral("Expand number for ties"), this);
  ExpandCheckBox->setObjectName(QStringLiteral("ExpandCheckBox"));
  layout->addWidget(ExpandCheckBox);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  FormShow();
}

void TBibboForm::FormShow() {
  try {
    const int index = ComboBox1->findText(BibboOptions.ComboBox1);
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
  accept();
}

void TBibboForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

bool TBibboForm::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == ComboBox1 || watched == ComboBox1->view()) && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (!text.isEmpty() && text.at(0).isPrint()) return true;
  }
  return QDialog::eventFilter(watched, event);
}
