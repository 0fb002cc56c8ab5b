/*
 * Turns four radio choices (run, From point, To point, order) into the text SortSelection. The
 * buttons of a group sit in an array whose index is the choice, and the index getters scan that
 * array for the checked one. The From and To click handlers push each other along, so the From
 * index never stays above the To index. The Sort button then builds the code from the current
 * indexes and closes the dialog.
 */
#include "reports/ui/IntermediateSort.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "core/ErrorLog.h"
#include "platform/ui/DesignFont.h"
#include "ui_IntermediateSort.h"

TIntermediateSortForm* IntermediateSortForm = nullptr;

namespace {
// "S" or "F" at the ends, "1".."9" and "A" for intermediate 10 between.
QChar pointCode(int point) {
  if (point <= 0) return QLatin1Char('S');
  if (point >= 11) return QLatin1Char('F');
  if (point == 10) return QLatin1Char('A');
  return QLatin1Char(char('0' + point));
}
}  // namespace

TIntermediateSortForm::TIntermediateSortForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TIntermediateSortForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  RunRadio = ui->RunRadio;
  FromRadio = ui->FromRadio;
  ToRadio = ui->ToRadio;
  OrderRadio = ui->OrderRadio;
  SortButton = ui->SortButton;
  CancelButton = ui->CancelButton;
  for (QGroupBox* group : {RunRadio, FromRadio, ToRadio, OrderRadio}) {
    QRadioButton** items = group == RunRadio    ? RunRadioItems
                           : group == FromRadio ? FromRadioItems
                           : group == ToRadio   ? ToRadioItems
                                                : OrderRadioItems;
    const int count = group == RunRadio || group == OrderRadio ? 2 : 11;
    // Buttons are found by object name, such as "RunRadioItem0" if the group is named RunRadio. A
    // name missing from the form leaves a null entry, which the getters and setters would
    // dereference.
    for (int i = 0; i < count; ++i)
      items[i] = group->findChild<QRadioButton*>(group->objectName() + QStringLiteral("Item") + QString::number(i));
  }
  RunRadioItems[0]->setChecked(true);
  FromRadioItems[0]->setChecked(true);
  ToRadioItems[10]->setChecked(true);
  OrderRadioItems[0]->setChecked(true);
  // The editor hides Cancel while it asks: the buttons keep their places.
  KeepPlaceWhenHidden(CancelButton);
  for (QRadioButton* b : FromRadioItems) connect(b, &QRadioButton::clicked, this, [this] { FromRadioClick(); });
  for (QRadioButton* b : ToRadioItems) connect(b, &QRadioButton::clicked, this, [this] { ToRadioClick(); });
  connect(SortButton, &QPushButton::clicked, this, [this] { SortButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TIntermediateSortForm::~TIntermediateSortForm() {
  // Made on demand over the window that asks; gone with it.
  if (IntermediateSortForm == this) IntermediateSortForm = nullptr;
}

int TIntermediateSortForm::ItemIndex(QRadioButton* const* items, int count) {
  for (int i = 0; i < count; ++i)
    if (items[i]->isChecked()) return i;
  return -1;
}

// setChecked() does not emit clicked, so the handler is called by hand to move To along.
void TIntermediateSortForm::SetFrom(int i) {
  FromRadioItems[i]->setChecked(true);
  FromRadioClick();
}

void TIntermediateSortForm::SetTo(int i) {
  ToRadioItems[i]->setChecked(true);
  ToRadioClick();
}

void TIntermediateSortForm::FromRadioClick() {
  // ToIndex() is at least -1, so a larger FromIndex() is a valid index. From 5 with To 3 moves To
  // to 5.
  if (FromIndex() > ToIndex()) ToRadioItems[FromIndex()]->setChecked(true);
}

void TIntermediateSortForm::ToRadioClick() {
  if (ToIndex() >= 0 && ToIndex() < FromIndex()) FromRadioItems[ToIndex()]->setChecked(true);
}

void TIntermediateSortForm::SortButtonClick() {
  try {
    // Run 1, From 3, To 9 and order 0 give "23AA": the first A is point 10, the last the order.
    SortSelection = QString(RunIndex() == 1 ? QLatin1Char('2') : QLatin1Char('1')) + pointCode(FromIndex()) +
                    pointCode(ToIndex() + 1) + (OrderIndex() == 1 ? QLatin1Char('D') : QLatin1Char('A'));
  } catch (...) {
    LogCurrentException(QStringLiteral("IntermediateSort"), 1);
  }
  accept();
}
