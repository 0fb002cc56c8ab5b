/*
 * Builds a check box for each team found in the current block and reports the unchecked ones as a
 * set of names. The boxes are made on the first show, after a sort that brings the members of a
 * team together. The buttons and ExcludedTeams() then work on the list TeamBoxes, so before the
 * first show the set is empty.
 */
#include "reports/ui/MITeamSelection.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>

#include "core/GeneralLib.h"
#include "core/Results.h"
#include "core/Sort.h"
#include "platform/ui/DesignFont.h"
#include "ui_MITeamSelection.h"

namespace {
constexpr int kBoxLeft = 10, kBoxWidth = 200, kBoxHeight = 17, kFirstTop = 45;
// Below this the boxes would overlap; the panel grows and scrolls instead.
constexpr int kMinSpacing = 20;
}  // namespace

TMITeamSelectionForm::TMITeamSelectionForm(QWidget* parent)
    : QDialog(parent, Qt::Tool), ui(std::make_unique<Ui::TMITeamSelectionForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  CheckBoxPanel = ui->CheckBoxPanel;
  ClearButton = ui->ClearButton;
  CheckAllButton = ui->CheckAllButton;
  connect(ClearButton, &QPushButton::clicked, this, &TMITeamSelectionForm::ClearButtonClick);
  connect(CheckAllButton, &QPushButton::clicked, this, &TMITeamSelectionForm::CheckAllButtonClick);
  connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TMITeamSelectionForm::~TMITeamSelectionForm() = default;

void TMITeamSelectionForm::FormShow() {
  // A later show keeps the boxes and their check marks; teams are not read again.
  if (made_) return;
  made_ = true;
  const int32_t first = StartOfBlock(), last = std::min(EndOfBlock(), Race.NumComps);
  // The loop below finds teams by comparing neighbours, so without this sort a scattered team
  // would get several boxes.
  SortByTeam(first, last, true);
  QStringList teams;
  for (int32_t i = first; i <= last; ++i)
    if (i == first || Race.Comps[i].Team != Race.Comps[i - 1].Team) teams << Race.Comps[i].Team;
  const int viewHeight = ui->CheckBoxScroll->viewport()->height();
  const int count = int(teams.size());
  // A 460 pixel view gives 10 teams a spacing of 40. With 40 teams the result would be 10, so
  // kMinSpacing applies and the panel grows to 45 + 800 + 15 = 860. The count check avoids a
  // division by zero.
  const int spacing = count > 0 ? std::max(kMinSpacing, (viewHeight - 60) / count) : kMinSpacing;
  CheckBoxPanel->resize(ui->CheckBoxScroll->viewport()->width(),
                        std::max(viewHeight, kFirstTop + spacing * count + 15));
  for (int k = 0; k < count; ++k) {
    auto* box = new QCheckBox(teams[k], CheckBoxPanel);
    box->setObjectName(QStringLiteral("CB") + QString::number(k + 1));
    box->setChecked(true);
    box->setGeometry(kBoxLeft, kFirstTop + spacing * k, kBoxWidth, kBoxHeight);
    box->show();
    TeamBoxes << box;
  }
}

void TMITeamSelectionForm::CheckAllButtonClick() {
  for (QCheckBox* b : TeamBoxes) b->setChecked(true);
}

void TMITeamSelectionForm::ClearButtonClick() {
  for (QCheckBox* b : TeamBoxes) b->setChecked(false);
}

QSet<QString> TMITeamSelectionForm::ExcludedTeams() const {
  QSet<QString> out;
  for (const QCheckBox* b : TeamBoxes)
    if (!b->isChecked()) out.insert(b->text());
  return out;
}

void TMITeamSelectionForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}
