#include "devices/ui/RTNMDefine.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"

TRTNMDefineForm::TRTNMDefineForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RTNMDefineForm"));
  setWindowTitle(QStringLiteral("Define RTNM Screens"));
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(
      QStringLiteral("This is a list of descriptions of the screens for the RTNM that may be selected from the timing "
                     "screen."),
      this);
  Label1->setWordWrap(true);
  layout->addWidget(Label1);
  StringGrid1 = new QTableWidget(kRTNMCount, 2, this);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setColumnWidth(0, 47);
  StringGrid1->setColumnWidth(1, 220);
  for (int r = 0; r < kRTNMCount; ++r) {
    auto* number = new QTableWidgetItem(QString::number(r + 1));
    number->setFlags(number->flags() & ~Qt::ItemIsEditable);
    StringGrid1->setItem(r, 0, number);
    StringGrid1->setItem(r, 1, new QTableWidgetItem);
  }
  layout->addWidget(StringGrid1, 1);
  auto* buttons = new QHBoxLayout;
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  connect(OKButton, &QPushButton::clicked, this, [this] {
    OKButtonClick();
    accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  FormShow();
}

void TRTNMDefineForm::FormShow() {
  for (int n = 1; n <= kRTNMCount; ++n) StringGrid1->item(n - 1, 1)->setText(Defaults.RTNM[n]);
}

void TRTNMDefineForm::OKButtonClick() {
  try {
    for (int n = 1; n <= kRTNMCount; ++n) Defaults.RTNM[n] = StringGrid1->item(n - 1, 1)->text();
    SaveDefaultsFile();
  } catch (...) {
    LogCurrentException(QStringLiteral("RTNMDefine"), 1);
  }
}
