/*
 * Edits the screen descriptions in a grid of numbers and texts. The constructor creates every cell
 * and then loads the texts, an order FormShow relies on because it writes into existing items. OK
 * copies the texts into the settings and saves them before the dialog closes.
 */
#include "devices/ui/RTNMDefine.h"

#include <QPushButton>
#include <QTableWidget>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "platform/ui/DesignFont.h"
#include "ui_RTNMDefine.h"

namespace {
// Room for the cell editor as well as the text.
constexpr int kRowHeight = 18;
}  // namespace

TRTNMDefineForm::TRTNMDefineForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TRTNMDefineForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Label1 = ui->Label1;
  StringGrid1 = ui->StringGrid1;
  OKButton = ui->OKButton;
  CancelButton = ui->CancelButton;
  ApplyGridDesign(StringGrid1, 8, kRowHeight);
  StringGrid1->setRowCount(kRTNMCount);
  StringGrid1->setColumnWidth(0, 47);
  StringGrid1->setColumnWidth(1, 220);
  // Grid rows count from 0, the settings from 1: row 0 shows number 1 and holds RTNM[1].
  for (int r = 0; r < kRTNMCount; ++r) {
    auto* number = new QTableWidgetItem(QString::number(r + 1));
    number->setFlags(number->flags() & ~Qt::ItemIsEditable);
    StringGrid1->setItem(r, 0, number);
    StringGrid1->setItem(r, 1, new QTableWidgetItem);
  }
  // OKButtonClick catches its own exceptions, so the dialog closes even when saving failed; the
  // error is in the log.
  connect(OKButton, &QPushButton::clicked, this, [this] {
    OKButtonClick();
    accept();
  });
  FormShow();
}

TRTNMDefineForm::~TRTNMDefineForm() = default;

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
