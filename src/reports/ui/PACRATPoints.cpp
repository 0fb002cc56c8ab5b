/*
 * Fills a grid with the points for each pairing of starters and place, with the numbers 1 to
 * kPACRATSize as headings in row 0 and column 0. Showing the dialog fills the cells first and then
 * selects the example cell.
 */
#include "reports/ui/PACRATPoints.h"

#include <QTableWidget>

#include "platform/ui/DesignFont.h"
#include "reports/PACRATPoints.h"
#include "ui_PACRATPoints.h"

TPACRATPointsForm* PACRATPointsForm = nullptr;

namespace {
constexpr int kExampleRow = 6, kExampleColumn = 15;
}

TPACRATPointsForm::TPACRATPointsForm(QWidget* parent)
    : QDialog(parent, Qt::Tool), ui(std::make_unique<Ui::TPACRATPointsForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  PointsGrid = ui->PointsGrid;
  ApplyGridDesign(PointsGrid, 6, 12, QStringLiteral("Tahoma"));
  for (int c = 0; c <= kPACRATSize; ++c) PointsGrid->setColumnWidth(c, 16);
  connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(PointsGrid, &QTableWidget::cellClicked, this, &TPACRATPointsForm::PointsGridClick);
}

TPACRATPointsForm::~TPACRATPointsForm() = default;

// The leading :: is needed: without it the member would call itself without end.
int32_t TPACRATPointsForm::GetPACRATPoints(int32_t starters, int32_t place) { return ::GetPACRATPoints(starters, place); }

void TPACRATPointsForm::FormShow() {
  auto set = [this](int r, int c, const QString& text) {
    QTableWidgetItem* item = PointsGrid->item(r, c);
    // Items are made on the first fill and reused later; the grid owns them.
    if (!item) PointsGrid->setItem(r, c, item = new QTableWidgetItem);
    if (item->text() != text) item->setText(text);
    item->setTextAlignment(Qt::AlignCenter);
  };
  for (int n = 1; n <= kPACRATSize; ++n) {
    set(0, n, QString::number(n));
    set(n, 0, QString::number(n));
  }
  for (int p = 1; p <= kPACRATSize; ++p)
    for (int s = 1; s <= kPACRATSize; ++s) {
      // Places run down and starters across, so the cell is (p, s) while the call takes (s, p).
      // Zero points show as a blank cell.
      const int32_t v = ::GetPACRATPoints(s, p);
      set(p, s, v != 0 ? QString::number(v) : QString());
    }
  PointsGridClick();
}

// Also runs on every cell click, so the selection jumps back to the example cell.
void TPACRATPointsForm::PointsGridClick() {
  PointsGrid->setCurrentCell(kExampleRow, kExampleColumn);
  PointsGrid->scrollToItem(PointsGrid->item(kExampleRow, kExampleColumn));
}

void TPACRATPointsForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}
