/*
 * Each time the dialog is shown it is refilled with the distinct classes of the current block of
 * Race.Comps, all unticked, and a report then asks PrintClass about a class name. The list items
 * themselves hold the choice, so ticks from an earlier showing are gone once FormShow has run.
 */
#include "reports/ui/PrintClassSelection.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Results.h"
#include "platform/ui/DesignFont.h"
#include "ui_PrintClassSelection.h"

namespace {
const char* const kUnit = "PrintClassSelection";
}

TPrintClassSelectionForm* PrintClassSelectionForm = nullptr;

TPrintClassSelectionForm::TPrintClassSelectionForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPrintClassSelectionForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  ClassSelection = ui->ClassSelection;
  SpeedButton1 = ui->SpeedButton1;
  SpeedButton2 = ui->SpeedButton2;
  NumToPrintCombo = ui->NumToPrintCombo;
  OKButton = ui->OKButton;
  CancelButton = ui->CancelButton;
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TPrintClassSelectionForm::~TPrintClassSelectionForm() {
  // Made on demand over the window that asks; gone with it.
  if (PrintClassSelectionForm == this) PrintClassSelectionForm = nullptr;
}

void TPrintClassSelectionForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TPrintClassSelectionForm::FormShow() {
  try {
    ClassSelection->clear();
    // Seeds the comparison with text unlike a class name, so the first competitor is not skipped
    // as a repeat. An empty seed would skip an empty class at the start of the block.
    QString previous = QStringLiteral("zyzzy$$#0");
    const int32_t last = EndOfBlock();
    for (int32_t i = StartOfBlock(); i <= last; ++i) {
      const QString& cls = Race.Comps[i].Class;
      if (cls == previous) continue;
      previous = cls;
      // Equal neighbours were skipped cheaply above; this search catches a class that comes back
      // later, so A, A, B, A lists A and B. Case counts: "u16" and "U16" become two items.
      if (!ClassSelection->findItems(cls, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) continue;
      auto* item = new QListWidgetItem(cls, ClassSelection);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
      item->setCheckState(Qt::Unchecked);
    }
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

bool TPrintClassSelectionForm::PrintClass(const QString& ClassName) const {
  for (int i = 0; i < ClassSelection->count(); ++i) {
    const QListWidgetItem* item = ClassSelection->item(i);
    // The compare is exact, as in FormShow, so the caller must pass the class as the competitor
    // record spells it.
    if (item->text() == ClassName) return item->checkState() == Qt::Checked;
  }
  return false;
}

void TPrintClassSelectionForm::checkAll(bool checked) {
  for (int i = 0; i < ClassSelection->count(); ++i)
    ClassSelection->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TPrintClassSelectionForm::SpeedButton1Click() { checkAll(true); }
void TPrintClassSelectionForm::SpeedButton2Click() { checkAll(false); }
