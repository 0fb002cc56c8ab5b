/*
 * Edits chosen fields for a whole block of competitors at once. Each showing sets which fields are
 * in use, refills the suggestion lists and fixes the block's first and last rows, which OK later
 * uses. The two time fields are checked through an event filter when left and again on OK, with
 * checking_ and reported_ keeping one bad entry from being announced twice. On OK the texts are
 * gathered into a value record, tested for characters that would be lost, and then applied to the
 * block.
 */
#include "mainwindow/ui/BlockEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/CodePageCheck.h"
#include "core/ErrorLog.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/ZipLookup.h"
#include "mainwindow/EditCompRules.h"
#include "mainwindow/HeaderLayout.h"
#include "platform/ui/DesignFont.h"
#include "ui_BlockEdit.h"

// Points to the first form constructed while it was null. That form's destructor clears it, so it
// does not dangle; further forms leave it alone.
TBlockEditForm* BlockEditForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("BlockEdit");

void setComboText(QComboBox* c, const QString& t) {
  // findText gives -1 when the list lacks the text, and the text is then put into the edit line
  // instead of being dropped.
  const int i = c->findText(t);
  if (i >= 0)
    c->setCurrentIndex(i);
  else
    c->setEditText(t);
}

// A list's items, sorted, keeping what the operator typed.
void setItems(QComboBox* c, QStringList items, bool sorted) {
  // Taken before clear(), which empties the edit line along with the items.
  const QString keep = c->currentText();
  if (sorted) items.sort();
  c->clear();
  c->addItems(items);
  // Adding items to an empty combo box selects the first one. Undoing that matters, because a text
  // left in the field would be applied to the whole block.
  c->setCurrentIndex(-1);
  c->setEditText(keep);
}

void limit(QComboBox* c, int n) {
  // A combo box that is not editable has no line edit, and then there is no length to limit.
  if (c->lineEdit()) c->lineEdit()->setMaxLength(n);
}
}  // namespace

TBlockEditForm::TBlockEditForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TBlockEditForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  ClassCombo = ui->ClassCombo;
  TeamCombo = ui->TeamCombo;
  GenderCombo = ui->GenderCombo;
  DistanceCombo = ui->DistanceCombo;
  AgeEdit = ui->AgeEdit;
  AssignedStartEdit = ui->AssignedStartEdit;
  StartTODEdit = ui->StartTODEdit;
  IntermediatesComboBox = ui->IntermediatesComboBox;
  ZipEdit = ui->ZipEdit;
  CityEdit = ui->CityEdit;
  StateCombo = ui->StateCombo;
  CountryCombo = ui->CountryCombo;
  // Numbered from 1 to match the loops over 1..6; element 0 stays null and must not be used.
  CustomEdit[1] = ui->Custom1Edit;
  CustomEdit[2] = ui->Custom2Edit;
  CustomEdit[3] = ui->Custom3Edit;
  CustomEdit[4] = ui->Custom4Edit;
  CustomEdit[5] = ui->Custom5Edit;
  CustomEdit[6] = ui->Custom6Edit;
  BlockLabel = ui->BlockLabel;
  TimeHintLabel = ui->TimeHintLabel;
  OKButton = ui->OKButton;
  CancelButton = ui->CancelButton;

  limit(ClassCombo, 20);
  limit(TeamCombo, 20);
  limit(StateCombo, 2);
  limit(CountryCombo, 15);
  StateCombo->addItems(EditCompStateItems());
  // Starts the field blank, which stands for "leave as it is"; the first state would otherwise be
  // preselected.
  StateCombo->setCurrentIndex(-1);
  CountryCombo->addItems(EditCompCountryItems());
  CountryCombo->setCurrentIndex(-1);
  IntermediatesComboBox->addItems(BlockEditIntermediatesItems());
  KeepPlaceWhenHidden(TimeHintLabel);

  connect(OKButton, &QPushButton::clicked, this, [this] {
    if (OKButtonClick()) accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(ZipEdit, &QLineEdit::textChanged, this, [this] { ZipEditChange(); });
  for (QLineEdit* e : {AssignedStartEdit, StartTODEdit}) e->installEventFilter(this);
  if (BlockEditForm == nullptr) BlockEditForm = this;
}

TBlockEditForm::~TBlockEditForm() {
  if (BlockEditForm == this) BlockEditForm = nullptr;
}

void TBlockEditForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TBlockEditForm::FormShow() {
  RunLogged(kUnit, 1, [this] {
    // The fields in use, as the main window lays them out; a block editor
    // made after the main window's last layout has them too.
    for (const ControlState& st : HeaderLayoutStates(false, false)) {
      // The layout states cover other forms as well, so those are passed over.
      if (st.Form != LayoutForm::BlockEdit) continue;
      for (QWidget* w : findChildren<QWidget*>(st.Name)) {
        // Visible and Enabled are optional; a state that leaves one unset keeps the widget's
        // present setting.
        if (st.Visible) w->setVisible(*st.Visible);
        if (st.Enabled) w->setEnabled(*st.Enabled);
      }
    }
    TimeHintLabel->hide();
    StateCombo->setEditText(ExpandStateText(StateCombo->currentText()));
    // With the USCSA option on, the choices are a given list; otherwise they are the classes the
    // competitors already have.
    setItems(ClassCombo, RaceOptions.USCSACheckBox ? USCSAClassItems() : DistinctCompTexts(&CompType::Class), true);
    setItems(TeamCombo, DistinctCompTexts(&CompType::Team), true);
    setItems(DistanceCombo, DistinctCompTexts(&CompType::Distance), false);
    // Read once per showing and kept, so the count announced here and the rows changed on OK are
    // the same.
    blockStart_ = StartOfBlock();
    blockFinish_ = EndOfBlock();
    // Both ends belong to the block: rows 3 to 7 are 7 - 3 + 1 = 5 competitors.
    const QString n = QString::number(blockFinish_ - blockStart_ + 1);
    setWindowTitle(QStringLiteral("Block Edit - ") + n + QStringLiteral(" competitors"));
    BlockLabel->setText(QStringLiteral("Changes apply to all ") + n + QStringLiteral(" competitors in the block"));
  });
}

void TBlockEditForm::ZipEditChange() {
  RunLogged(kUnit, 2, [this] {
    const QString zip = ZipEdit->text();
    // Runs at every change of the text, so nothing is looked up until five characters are there.
    // Longer forms work too: "12345-6789" is looked up as "12345".
    if (zip.size() < 5) return;
    QString city, state;
    // An unknown code leaves city, state and country as they were.
    if (!LookupZipCode(zip.left(5), city, state)) return;
    CityEdit->setText(city);
    setComboText(StateCombo, ExpandStateText(state));
    // isHidden tells whether the field itself was switched off by the layout; isVisible would also
    // depend on the dialog being on screen.
    if (!CountryCombo->isHidden()) setComboText(CountryCombo, QStringLiteral("USA"));
    if (!AgeEdit->isHidden()) AgeEdit->setFocus();
  });
}

void TBlockEditForm::TimeEditEnter() { TimeHintLabel->show(); }

bool TBlockEditForm::TimeEditExit(QLineEdit* edit) {
  QString text = edit->text();
  // The parser's message takes the focus from the field: that leave is not
  // checked again.
  checking_ = true;
  const bool ok = BlockEditTimeText(text, true);
  checking_ = false;
  // Remembers that the operator has just been told, so that OKButtonClick can refuse the same text
  // without a second message.
  reported_ = !ok;
  if (!ok) return false;
  edit->setText(text);
  TimeHintLabel->hide();
  return true;
}

bool TBlockEditForm::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && event->type() == QEvent::FocusIn) TimeEditEnter();
  // A refused time pulls the focus back into the field. Leaving with a readable time hides the
  // hint inside TimeEditExit.
  if (edit && event->type() == QEvent::FocusOut && isVisible() && !checking_ && !TimeEditExit(edit))
    edit->setFocus();
  return QDialog::eventFilter(watched, event);
}

BlockEditValuesType TBlockEditForm::Values() const {
  BlockEditValuesType v;
  v.Class = ClassCombo->currentText();
  v.Team = TeamCombo->currentText();
  v.Zip = ZipEdit->text();
  v.City = CityEdit->text();
  v.State = StateCombo->currentText();
  v.Country = CountryCombo->currentText();
  v.Gender = GenderCombo->currentText();
  v.Distance = DistanceCombo->currentText();
  v.Age = AgeEdit->text();
  for (int n = 1; n <= 6; ++n) v.Custom[n] = CustomEdit[n]->text();
  v.AssignedStart = AssignedStartEdit->text();
  v.StartTOD = StartTODEdit->text();
  // With nothing selected the index is -1, which is turned into 0, the first choice.
  v.IntermediatesIndex = std::max(0, IntermediatesComboBox->currentIndex());
  return v;
}

bool TBlockEditForm::OKButtonClick() {
  // Set to true on the last step alone, so each early return below keeps the dialog open.
  bool done = false;
  RunLogged(kUnit, 3, [&] {
    // A time that does not read is refused here too: OK may come straight
    // from the field without the field being left first.
    for (QLineEdit* e : {AssignedStartEdit, StartTODEdit}) {
      QString t = e->text();
      if (!BlockEditTimeText(t, false)) {
        // Told once: leaving the field for the button has said it already.
        if (!reported_) BlockEditTimeText(t, true);
        reported_ = false;
        e->setFocus();
        return;
      }
    }
    const BlockEditValuesType v = Values();
    // The texts go to every competitor of the block: asked once, here.
    CompType typed;
    // A scratch competitor that exists just for the lost-character check; what gets applied is v.
    typed.Class = v.Class;
    typed.Team = v.Team;
    typed.Address.Zip = v.Zip;
    typed.Address.City = v.City;
    typed.Address.State = v.State;
    typed.Address.Country = v.Country;
    typed.Gender = v.Gender;
    typed.Distance = v.Distance;
    for (int n = 1; n <= 6; ++n) typed.Custom(n) = v.Custom[n];
    if (!ConfirmLostChars(CompetitorLostChars(typed), QStringLiteral("Change the competitors anyway?"))) return;
    ApplyBlockEdit(v, blockStart_, blockFinish_, RaceOptions.USCSACheckBox);
    done = true;
  });
  return done;
}
