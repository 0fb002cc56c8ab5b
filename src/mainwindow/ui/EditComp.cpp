/*
 * Lets the operator edit one competitor: personal fields, runs and an online ID lookup. The caller
 * loads it with Clear or CompToEditForm, shows it, and takes the result back through
 * CompFromEditForm once a button has closed it. loaded_ keeps the field texts as they came in, so
 * saving writes the differences from them, while TimeData holds the runs being edited until they
 * are merged with the race's own. OriginalBib is the key by which the timing screens are asked
 * whether the racer is under way, which limits what may change. Keys, focus and grid mouse events
 * pass through eventFilter, and filling_ keeps the code's own field changes from starting the
 * handlers meant for typing.
 */
#include "mainwindow/ui/EditComp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <algorithm>

#include "core/CodePageCheck.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/TextGrid.h"
#include "core/ZipLookup.h"
#include "mainwindow/HeaderLayout.h"
#include "mainwindow/SKIDLookup.h"
#include "mainwindow/ui/EditTOD.h"
#include "mainwindow/ui/EditTODIntermediates.h"
#include "mainwindow/ui/EditTime.h"
#include "mainwindow/ui/TimeOptions.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/ui/DesignFont.h"
#include "reports/USCSALib.h"
#include "timing/DualDragCourse.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"
#include "timing/XCTiming.h"
#include "ui_EditComp.h"

// The first editor constructed takes this pointer, and the destructor resets it only when it still
// points to the form being destroyed. A second editor therefore neither replaces nor clears it.
TEditCompForm* EditCompForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("EditComp");
constexpr int kGridRowHeight = 18;

// Runs a handler's body and logs an exception instead of letting it travel into Qt's event loop.
// The location number tells the log entries of this unit apart, so a new caller needs a number of
// its own. Whatever the body did before the throw stays done.
template <typename F>
void guarded(int location, F&& f) {
  try {
    f();
  } catch (...) {
    LogCurrentException(kUnit, location);
  }
}

// Focus lost to another window or to a popup, such as a combo's own list, does not count as
// leaving the field. Otherwise the exit checks would put up their messages while the operator is
// still busy with it.
bool operatorLeft(const QFocusEvent* e) {
  return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

QString comboText(const QComboBox* c) { return c->currentText(); }
// An editable combo takes any text, selecting the list entry when one matches. A fixed list can
// only select, so a text it does not hold leaves the present choice as it is.
void setComboText(QComboBox* c, const QString& t) {
  if (c->isEditable()) {
    const int i = c->findText(t);
    if (i >= 0)
      c->setCurrentIndex(i);
    else
      c->setEditText(t);
  } else {
    const int i = c->findText(t);
    if (i >= 0) c->setCurrentIndex(i);
  }
}

// A list's items, sorted, keeping the text the combo holds.
void setItems(QComboBox* c, QStringList items, bool sorted) {
  // Read before clear(), which empties an editable combo's text along with its items.
  const QString keep = c->currentText();
  if (sorted) items.sort();
  c->clear();
  c->addItems(items);
  // Adding items to an empty combo selects the first of them, so the selection is taken back
  // before the old text returns.
  c->setCurrentIndex(-1);
  c->setEditText(keep);
  // setEditText does nothing on a fixed list, so the kept text is looked up among the new items
  // instead. If it is gone, nothing stays selected.
  if (!c->isEditable()) setComboText(c, keep);
}
}  // namespace

// Binds the controls, sets up the grids, then connects the signals. The state and country lists
// are filled before their handlers are connected, so filling them starts no handler.
TEditCompForm::TEditCompForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TEditCompForm>()), lookup_(std::make_unique<TSKIDLookup>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  EditPanel = ui->EditPanel;
  BibLabel = ui->BibLabel;
  BibEdit = ui->BibEdit;
  NoTimesLabel = ui->NoTimesLabel;
  LastNameEdit = ui->LastNameEdit;
  FirstNameEdit = ui->FirstNameEdit;
  InitialEdit = ui->InitialEdit;
  AddressEdit = ui->AddressEdit;
  CityEdit = ui->CityEdit;
  StateCombo = ui->StateCombo;
  ZipEdit = ui->ZipEdit;
  CountryCombo = ui->CountryCombo;
  EMailEdit = ui->EMailEdit;
  GenderCombo = ui->GenderCombo;
  DistanceCombo = ui->DistanceCombo;
  MemberLabel = ui->MemberLabel;
  MemberEdit = ui->MemberEdit;
  USCSAHelpButton = ui->USCSAHelpButton;
  BirthdateEdit = ui->BirthdateEdit;
  AgeEdit = ui->AgeEdit;
  ClassCombo = ui->ClassCombo;
  TeamCombo = ui->TeamCombo;
  IntermediatesComboBox = ui->IntermediatesComboBox;
  IntermediatesHelpButton = ui->IntermediatesHelpButton;
  SKIDEdit = ui->SKIDEdit;
  SKIDButton = ui->SKIDButton;
  for (int k = 1; k <= 6; ++k) {
    // Found by object name, so the index 1 to 6 is the number in the name: CustomEdit[3] is
    // Custom3Edit. Index 0 is not set here, and loops over these arrays start at 1.
    CustomEdit[k] = findChild<QLineEdit*>(QStringLiteral("Custom%1Edit").arg(k));
    CustomLabel[k] = findChild<QLabel*>(QStringLiteral("Custom%1Label").arg(k));
  }
  HintLabel = ui->HintLabel;
  USCSAMatchBox = ui->USCSAMatchBox;
  MatchGrid = ui->MatchGrid;
  ResultGrid = ui->ResultGrid;
  TimesLabel = ui->TimesLabel;
  OKButton = ui->OKButton;
  NewCompButton = ui->NewCompButton;
  CancelButton = ui->CancelButton;
  ClearButton = ui->ClearButton;
  PageUpButton = ui->PageUpButton;
  PageDownButton = ui->PageDownButton;

  // The limits are on typing only: a field's own setText would cut a longer
  // text that the race already holds (from an import), and the cut would
  // then be written back as a change.
  typedLimits_ = {{BibEdit, 4},       {LastNameEdit, 20}, {FirstNameEdit, 20}, {InitialEdit, 1},
                  {AddressEdit, 60},  {ZipEdit, 10},      {CityEdit, 40},      {StateCombo, 2},
                  {CountryCombo, 15}, {EMailEdit, 50},    {AgeEdit, 2},        {ClassCombo, 20},
                  {TeamCombo, 20}};
  for (int k = 1; k <= 6; ++k) typedLimits_[CustomEdit[k]] = 60;
  StateCombo->addItems(EditCompStateItems());
  CountryCombo->addItems(EditCompCountryItems());
  GenderCombo->addItems({QStringLiteral("F"), QStringLiteral("M")});
  IntermediatesComboBox->addItems(IntermediatesComboBoxItems());
  BirthdateEdit->setPlaceholderText(QStringLiteral("mm/dd/yyyy"));
  BirthdateEdit->setToolTip(QStringLiteral("mm/dd/yyyy"));

  ResultData = new TextGrid(2, 2, this);
  // Row 0 of the TextGrid holds the headings, and the view does not count it among its rows. View
  // row 0 is therefore data row 1, which is why the mouse and click handlers add 1 to the view's
  // row.
  ResultData->SetFixedRows(1);
  ResultGrid->setModel(ResultData);
  ApplyGridDesign(ResultGrid, 8, kGridRowHeight);
  ResultGrid->verticalHeader()->hide();
  ResultGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  ResultGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  ResultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Without tracking, move events would arrive only while a button is held, and eventFilter could
  // not select the row under the pointer.
  ResultGrid->setMouseTracking(true);
  // Mouse events of an item view go to its viewport, so the filter has to sit there and not on the
  // view.
  ResultGrid->viewport()->installEventFilter(this);

  MatchData = new TextGrid(4, 1, this);
  MatchData->SetFixedRows(1);
  MatchGrid->setModel(MatchData);
  ApplyGridDesign(MatchGrid, 8, kGridRowHeight);
  MatchGrid->verticalHeader()->hide();
  MatchGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  MatchGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MatchGrid->installEventFilter(this);
  connect(MatchGrid, &QTableView::clicked, this, [this](const QModelIndex& i) { MatchGridClick(i.row() + 1); });
  USCSAMatchBox->hide();

  // The order matters: Enter walks through the fields in this sequence. The same list decides
  // which controls get the key and focus handling in eventFilter and which ones clearControls
  // empties, so a new field has to be entered here.
  fields_ = {BibEdit,       LastNameEdit,  FirstNameEdit, InitialEdit, AddressEdit,   CityEdit,
             StateCombo,    ZipEdit,       CountryCombo,  EMailEdit,   GenderCombo,   DistanceCombo,
             MemberEdit,    BirthdateEdit, AgeEdit,       ClassCombo,  TeamCombo,     IntermediatesComboBox,
             SKIDEdit,      CustomEdit[1], CustomEdit[2], CustomEdit[3], CustomEdit[4], CustomEdit[5],
             CustomEdit[6]};
  for (QWidget* w : fields_) w->installEventFilter(this);

  // done() makes no check of the contents, so each button that saves asks FormCloseQuery first.
  // The result, mrOk or mrAll, tells the caller which of the two buttons was used.
  connect(OKButton, &QPushButton::clicked, this, [this] {
    if (FormCloseQuery(mrOk)) done(mrOk);
  });
  connect(NewCompButton, &QPushButton::clicked, this, [this] {
    if (FormCloseQuery(mrAll)) done(mrAll);
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // Paging saves the competitor, so it is checked as OK is.
  connect(PageUpButton, &QPushButton::clicked, this, [this] {
    if (!FormCloseQuery(mrOk)) return;
    // Set only after the check has passed. The dialog then ends with mrCancel just as the Cancel
    // button does, so the caller has to look at WantPrevious and WantNext to tell paging from
    // giving up.
    WantPrevious = true;
    done(mrCancel);
  });
  connect(PageDownButton, &QPushButton::clicked, this, [this] {
    if (!FormCloseQuery(mrOk)) return;
    WantNext = true;
    done(mrCancel);
  });
  connect(ClearButton, &QPushButton::clicked, this, &TEditCompForm::ClearButtonClick);
  connect(SKIDButton, &QPushButton::clicked, this, &TEditCompForm::SKIDButtonClick);
  connect(USCSAHelpButton, &QPushButton::clicked, this, &TEditCompForm::USCSAHelpButtonClick);
  connect(IntermediatesHelpButton, &QPushButton::clicked, this, &TEditCompForm::IntermediatesHelpButtonClick);
  // Loading a competitor also changes this text. Without the filling_ test, the zip lookup would
  // overwrite the city and state that were stored with the racer.
  connect(ZipEdit, &QLineEdit::textChanged, this, [this] {
    if (!filling_) ZipEditChange();
  });
  connect(StateCombo, &QComboBox::editTextChanged, this, [this] {
    if (!filling_) StateComboChange();
  });
  // textActivated comes only from a choice by the operator, so setting the class from code does
  // not start the check.
  connect(ClassCombo, &QComboBox::textActivated, this, [this] {
    if (!filling_) ClassComboChange();
  });
  connect(lookup_.get(), &TSKIDLookup::Finished, this, &TEditCompForm::lookupFinished);

  // Made once and used again for each edit. As children of this dialog they are deleted with it.
  TimeOptionsForm = new TTimeOptionsForm(this);
  EditTimeForm = new TEditTimeForm(this);
  EditTODForm = new TEditTODForm(this);
  EditTODIntermediatesForm = new TEditTODIntermediatesForm(this);
  if (EditCompForm == nullptr) EditCompForm = this;
}

TEditCompForm::~TEditCompForm() {
  if (EditCompForm == this) EditCompForm = nullptr;
}

bool TEditCompForm::uscsa() const { return RaceOptions.USCSACheckBox; }
// The label's text is the flag itself. showOnCourse must therefore run before anything that asks
// OnCourse(), and the label cannot be used for another text.
bool TEditCompForm::OnCourse() const { return !TimesLabel->text().isEmpty(); }
bool TEditCompForm::LookupPending() const { return lookup_->Pending(); }

// ---------------------------------------------------------------- filling

EditCompFieldsType TEditCompForm::Fields() const {
  // The texts are taken as they stand, without trimming. SKLoginID has no control and travels
  // through SKLoginIDSave. This list and the one in setFields must stay in step, since the result
  // is compared with loaded_ and a field missing from one side would look changed.
  EditCompFieldsType f;
  f.Bib = BibEdit->text();
  f.LastName = LastNameEdit->text();
  f.FirstName = FirstNameEdit->text();
  f.Initial = InitialEdit->text();
  f.Address = AddressEdit->text();
  f.Zip = ZipEdit->text();
  f.City = CityEdit->text();
  f.State = comboText(StateCombo);
  f.Country = comboText(CountryCombo);
  f.EMail = EMailEdit->text();
  f.Gender = comboText(GenderCombo);
  f.Distance = comboText(DistanceCombo);
  f.Member = MemberEdit->text();
  f.Birthdate = BirthdateEdit->text();
  f.Age = AgeEdit->text();
  f.Class = comboText(ClassCombo);
  f.Team = comboText(TeamCombo);
  for (int k = 1; k <= 6; ++k) f.Custom[k] = CustomEdit[k]->text();
  f.Intermediates = IntermediatesComboBox->currentText();
  f.SKID = SKIDEdit->text();
  f.SKLoginID = SKLoginIDSave;
  return f;
}

// filling_ is on throughout, so that setting the zip or the state does not look up or replace the
// city, state and country that are being set beside them.
void TEditCompForm::setFields(const EditCompFieldsType& f) {
  filling_ = true;
  BibEdit->setText(f.Bib);
  LastNameEdit->setText(f.LastName);
  FirstNameEdit->setText(f.FirstName);
  InitialEdit->setText(f.Initial);
  AddressEdit->setText(f.Address);
  ZipEdit->setText(f.Zip);
  CityEdit->setText(f.City);
  setComboText(StateCombo, f.State);
  setComboText(CountryCombo, f.Country);
  EMailEdit->setText(f.EMail);
  setComboText(GenderCombo, f.Gender);
  setComboText(DistanceCombo, f.Distance);
  MemberEdit->setText(f.Member);
  BirthdateEdit->setText(f.Birthdate);
  AgeEdit->setText(f.Age);
  setComboText(ClassCombo, f.Class);
  setComboText(TeamCombo, f.Team);
  for (int k = 1; k <= 6; ++k) CustomEdit[k]->setText(f.Custom[k]);
  setComboText(IntermediatesComboBox, f.Intermediates);
  SKIDEdit->setText(f.SKID);
  SKLoginIDSave = f.SKLoginID;
  filling_ = false;
}

// Empties the line edits and editable combos, then gives country, gender and intermediates their
// starting choices. The remembered login ID goes too, or it would pass to the next competitor.
void TEditCompForm::clearControls() {
  filling_ = true;
  for (QWidget* w : fields_) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    if (auto* c = qobject_cast<QComboBox*>(w); c != nullptr && c->isEditable()) {
      c->setCurrentIndex(-1);
      c->setEditText(QString());
    }
  }
  CountryCombo->setCurrentIndex(0);
  if (uscsa()) GenderCombo->setCurrentIndex(GenderCombo->findText(QStringLiteral("M")));
  IntermediatesComboBox->setCurrentIndex(0);
  filling_ = false;
  SKLoginIDSave = 0;
}

// Prepares the form for a new competitor. With OriginalBib empty, no racer on course is tied to
// the form, and timedRun_ at -1 means that no run belongs to a timing screen.
void TEditCompForm::Clear() {
  guarded(1, [this] {
    OriginalBib.clear();
    clearControls();
    TimeData.Load(TimeArrayType{});
    timedRun_ = -1;
    // Comes after clearControls, so the intermediates choice in the starting state is the one the
    // cleared form shows and does not count as a change.
    loaded_ = FieldsFromComp(CompType{}, IntermediatesComboBox->currentText());
  });
}

// Has to run before the dialog is shown: FormShow works out timedRun_ from the runs loaded here
// and tests the bib that is set here.
void TEditCompForm::CompToEditForm(const CompType& comp) {
  guarded(2, [&] {
    OriginalBib = comp.Bib;
    loaded_ = FieldsFromComp(comp, IntermediatesComboBox->currentText());
    setFields(loaded_);
    TimeData.Load(comp.Results);
    timedRun_ = -1;
  });
}

void TEditCompForm::CompFromEditForm(CompType& comp) {
  guarded(3, [&] {
    // Writes the new bib into comp, which BibRenamed needs below. Fields equal to their loaded
    // text are not written back, so values the form cannot show in full survive.
    WriteChangedFields(loaded_, Fields(), comp);
    // The cross-country screen keeps its racers by bib: a new bib takes the
    // old one's place there, so the next pass is still this racer's.
    XCTiming.BibRenamed(OriginalBib.trimmed(), comp.Bib);
    // Merges with the results as they are now and not as they were on loading, because a timing
    // screen may have written to them while the editor was open.
    comp.Results = TimeData.MergeInto(comp.Results, timedRuns(comp.Results));
  });
}

// Gives the indexes, counted from 0, of the runs that the merge must leave to the timing screen.
// If the editor opened on three runs with the racer on course, timedRun_ is 2; if the racer is on
// course again with four runs, the list is 2 and 3. The same index can appear twice when nothing
// has changed.
std::vector<int32_t> TEditCompForm::timedRuns(const TimeArrayType& current) const {
  // The run that was on course when the editor opened, and the last run
  // while the racer is on course now, belong to the timing screen.
  std::vector<int32_t> timed;
  if (timedRun_ >= 0) timed.push_back(timedRun_);
  if (originalBibOnCourse() && !current.empty()) timed.push_back(int32_t(current.size()) - 1);
  return timed;
}

// Asks whether saving would shift the cross-country run that is still being timed. With index 2
// under way, a merge that puts that run at index 1 answers true. No run under way, or a bib that
// is not in the race, answers false.
bool TEditCompForm::movesCrossCountryRunUnderWay() const {
  const int32_t underWay = XCTiming.RunUnderWayIndex(OriginalBib);
  int32_t slot = 0;
  if (underWay < 0 || !FindCompetitorByBib(OriginalBib, slot)) return false;
  const TimeArrayType& current = Race.Comps[slot].Results;
  return TimeData.MergedPlace(underWay, current, timedRuns(current)) != underWay;
}

int32_t TEditCompForm::NumIntermediates() const { return EditCompNumIntermediates(IntermediatesComboBox->currentText()); }

// ---------------------------------------------------------------- showing

void TEditCompForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for instance when a minimized window returns.
  // Running FormShow then would reset the paging flags and timedRun_ in the middle of an edit.
  if (!event->spontaneous()) FormShow();
}

// The race options decide which fields show and what the custom fields
// are called; the main window sends changes, this covers an editor made
// after them.
void TEditCompForm::applyLayout() {
  // The states cover several forms, so the others are passed over, as are names without a widget
  // here. Visible, Enabled and Caption are each optional, and one that is not set leaves that
  // property as it is.
  for (const ControlState& s : HeaderLayoutStates(false, false)) {
    if (s.Form != LayoutForm::EditComp) continue;
    auto* w = findChild<QWidget*>(s.Name);
    if (w == nullptr) continue;
    if (s.Visible) w->setVisible(*s.Visible);
    if (s.Enabled) w->setEnabled(*s.Enabled);
    if (!s.Caption) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(*s.Caption);
  }
}

// Rebuilds the lists from the texts in the race while each combo keeps its own text. Distances
// stay in the order they are delivered, since sorting as text would put 10 before 5.
void TEditCompForm::fillLists() {
  filling_ = true;
  setItems(ClassCombo, uscsa() ? USCSAClassItems() : DistinctCompTexts(&CompType::Class), true);
  setItems(TeamCombo, DistinctCompTexts(&CompType::Team), true);
  setItems(DistanceCombo, DistinctCompTexts(&CompType::Distance), false);
  filling_ = false;
}

// Runs each time the dialog opens, after the fields have been loaded. The on-course state is
// settled before the grid is filled, because the grid's layout depends on it.
void TEditCompForm::FormShow() {
  guarded(10, [this] {
    WantNext = false;
    WantPrevious = false;
    applyLayout();
    filling_ = true;
    // Done under filling_, so that writing the state out does not also set the country.
    setComboText(StateCombo, ExpandStateText(comboText(StateCombo)));
    filling_ = false;
    fillLists();
    USCSAMatchBox->hide();
    MemberLabel->setText(uscsa() ? QStringLiteral("USCSA Number") : QStringLiteral("Member#"));
    // Only the heading row is left, which drops the matches of the previous competitor.
    MatchData->SetRowCount(1);
    const QStringList headings{"USCSA#", "First", "Last", "Team"};
    for (int c = 0; c < 4; ++c) MatchData->SetCell(c, 0, headings[c]);

    const bool onCourse = bibOnCourseNow(BibEdit->text());
    showOnCourse(onCourse);
    // The last run loaded is the one being timed: with three runs this gives 2. Without runs it
    // gives -1, the same as for a racer who is not on course.
    timedRun_ = onCourse ? int32_t(TimeData.Base.size()) - 1 : -1;
    (BibEdit->isEnabled() ? BibEdit : LastNameEdit)->setFocus();

    FillResultGrid();
    if (uscsa() && ClassCombo->currentText().isEmpty()) setComboText(ClassCombo, QString::fromUtf8(kUSCSAUnscored));
    HintLabel->clear();
    USCSAHelpButton->setVisible(uscsa());
  });
}

// DualCourseBibOnCourse can be unset, so it is tested before it is called. Cross-country is not
// covered here; its runs are asked for through XCTiming.RunUnderWayIndex.
bool TEditCompForm::bibOnCourseNow(const QString& bib) const {
  // The two-lane screens' test asks whichever of them shows.
  return (TimingScreenShowing(TimingScreen::SingleCourse) && SingleCourse.BibOnCourse(bib)) ||
         (DualCourseBibOnCourse && DualCourseBibOnCourse(bib));
}

// Uses the bib the racer was loaded with, since the field may already hold another one. A new
// competitor has no original bib and so is not on course.
bool TEditCompForm::originalBibOnCourse() const {
  return !OriginalBib.trimmed().isEmpty() && bibOnCourseNow(OriginalBib);
}

// Sets the text that OnCourse() reads and locks the bib, which the timing screen needs in order to
// find the racer again.
void TEditCompForm::showOnCourse(bool onCourse) {
  TimesLabel->setText(onCourse ? QString::fromUtf8(kOnCourseText) : QString());
  NoTimesLabel->setVisible(onCourse);
  BibLabel->setEnabled(!onCourse);
  BibEdit->setEnabled(!onCourse);
}

// Answers false only when a changed bib had to be put back, which stops the save. When the racer
// merely started in the meantime, the bib is locked, the runs are refreshed and the save goes on.
bool TEditCompForm::keepBibOfRacerOnCourse() {
  // The screens time a racer under the bib their grids hold. A racer who
  // started while the editor was open (or a locked bib that Clear emptied)
  // would otherwise finish under a bib that no longer exists, and that
  // time cannot be taken again.
  if (!originalBibOnCourse()) return true;
  const QString original = OriginalBib.trimmed();
  // Case does not count as a change: 12a and 12A are the same bib, since the form stores bibs in
  // capitals.
  const bool changed = BibEdit->text().trimmed().compare(original, Qt::CaseInsensitive) != 0;
  // An unchanged bib in a locked field means that the lock was already in place, so nothing needs
  // refreshing.
  if (!changed && !BibEdit->isEnabled()) return true;
  BibEdit->setText(OriginalBib);
  showOnCourse(true);
  int32_t slot = 0;
  // Hands over the race's present results, which may hold a run started since the editor opened.
  // This must come before the grid is filled again.
  if (FindCompetitorByBib(OriginalBib, slot)) TimeData.Adopt(Race.Comps[slot].Results);
  FillResultGrid();
  if (!changed) return true;
  MessageBeep();
  MessageDlg(QString::fromUtf8(kBibLockedText), TMsgDlgType::mtWarning, mbOK);
  // The bib field has just been disabled and cannot take the focus.
  LastNameEdit->setFocus();
  return false;
}

// Rebuilds the whole grid from TimeData, so it has to be called after each change to the runs.
void TEditCompForm::FillResultGrid() {
  guarded(11, [this] {
    const ResultGridLayout g = BuildResultGrid(TimeData.Runs, OnCourse());
    ResultData->SetColCount(int(g.Headings.size()));
    ResultData->SetRowCount(int(g.Rows.size()) + 1);
    for (int c = 0; c < int(g.Headings.size()); ++c) {
      ResultData->SetCell(c, 0, g.Headings[c]);
      ResultData->SetColWidth(c, g.Widths[size_t(c)]);
      ResultGrid->setColumnWidth(c, g.Widths[size_t(c)]);
    }
    // Run rows start at 1, below the headings. value() gives an empty text for a cell beyond a
    // row's end, so short rows leave blanks and no old text.
    for (int r = 0; r < int(g.Rows.size()); ++r)
      for (int c = 0; c < int(g.Headings.size()); ++c) ResultData->SetCell(c, r + 1, g.Rows[size_t(r)].value(c));
  });
}

// ---------------------------------------------------------------- closing

bool TEditCompForm::FormCloseQuery(int result) {
  // The checks run in a fixed order and stop at the first that fails. The bib of a racer on course
  // comes first, since it can put the bib back and take in new runs, and the later tests depend on
  // both.
  bool ok = true;
  guarded(12, [&] {
    // Other results pass unchecked, because nothing is saved with them.
    if (result != mrOk && result != mrAll) return;
    if (!keepBibOfRacerOnCourse()) {
      ok = false;
      return;
    }
    // The screens time the run under way by its number (single course and
    // cross-country) or as the last run on its course (dual): a run added
    // now, or on the cross-country screen one deleted at or above the run
    // under way, would move the finish onto another run. The operator keeps
    // the change in the editor and can take it back, or wait here for the
    // finish.
    if ((TimeData.HasAddedRuns() && originalBibOnCourse()) || movesCrossCountryRunUnderWay()) {
      MessageBeep();
      MessageDlg(QString::fromUtf8(kOnCourseText), TMsgDlgType::mtWarning, mbOK);
      ok = false;
      return;
    }
    // Brought into its stored form before the comparison, so that " 12a " is tested and saved as
    // 12A.
    BibEdit->setText(BibEdit->text().trimmed().toUpper());
    // OriginalBib is passed along so that the racer's own entry does not count as a duplicate.
    if (BibInUseElsewhere(BibEdit->text(), OriginalBib)) {
      MessageBeep();
      MessageDlg(BibExistsMessage(BibEdit->text()), TMsgDlgType::mtWarning, mbOK);
      BibEdit->setFocus();
      ok = false;
      return;
    }
    // Only what was typed here: a name that came in whole from a list was
    // named when it was imported.
    CompType typed;
    // The target starts blank, so it ends up holding only the fields that differ from loaded_.
    WriteChangedFields(loaded_, Fields(), typed);
    ok = ConfirmLostChars(CompetitorLostChars(typed), QStringLiteral("Save the competitor anyway?"));
  });
  return ok;
}

void TEditCompForm::done(int result) {
  // While the lookup waits the editor stays: its reply belongs to this form.
  if (LookupPending()) return;
  QDialog::done(result);
}

// Escape arrives here in a QDialog. Going through done() keeps the dialog open during a lookup and
// reports mrCancel, as the Cancel button does.
void TEditCompForm::reject() { done(mrCancel); }

void TEditCompForm::closeEvent(QCloseEvent* event) {
  // The window's close button does not go through done() first, so the wait for the lookup needs
  // its own test here.
  if (LookupPending()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// ---------------------------------------------------------------- runs

void TEditCompForm::ResultGridMouseDown(Qt::MouseButton button, int r, const QPoint& pos) {
  // r is a data row: 1 is the first run, and the row after the last run is the empty one for
  // adding.
  guarded(20, [&] {
    const int runs = TimeData.Count();
    const int rowCount = runs + 2;
    if (r < 1 || r > runs + 1) return;
    // While the racer is on course, the last run and the add row belong to the timing screen. With
    // three runs rowCount is 5, so rows 3 and 4 are refused and rows 1 and 2 can be edited.
    if (OnCourse() && r >= rowCount - 2) return;
    if (button == Qt::LeftButton) {
      editRun(r, 1);
      return;
    }
    if (button != Qt::RightButton) return;
    TimeOptionsForm->move(x() + pos.x() + 320, y() + pos.y() + 300);
    // Reset before the menu opens, so that closing it without a choice does not repeat the
    // previous one.
    TimeOptionsForm->puOption = 0;
    TimeOptionsForm->exec();
    const int option = TimeOptionsForm->puOption;
    // These two option numbers are also the kinds that editRun expects.
    if (option == 1 || option == 2) {
      editRun(r, option);
    } else if (option >= 3 && option <= 6) {
      ApplyRunAction(TimeData, r, option);
    } else if (option == 7) {
      // This option changes the runs first and then opens the time editor on the same row. The
      // grid is filled in between, so it already shows the change behind the editor.
      ApplyRunAction(TimeData, r, option);
      FillResultGrid();
      editRun(r, 1);
    }
    FillResultGrid();
  });
}

// Kind 1 edits in EditTimeForm, the other kind in a time-of-day form. mrRetry switches between
// them for the same run; the loop then reads the run from TimeData again, so entries made before
// the switch are not carried over.
void TEditCompForm::editRun(int r, int kind) {
  for (;;) {
    // The row after the last run starts from a blank record. It is appended only on OK, so
    // cancelling leaves no empty run behind.
    const bool addRow = r == TimeData.Count() + 1;
    const QString caption =
        QStringLiteral("Edit Time for Bib ") + BibEdit->text().trimmed() + QStringLiteral(", Result # ") + QString::number(r);
    const TimeType run = addRow ? TimeType{} : TimeData.Run(r);
    int result = mrCancel;
    TimeType edited;
    if (kind == 1) {
      EditTimeForm->setWindowTitle(caption);
      EditTimeForm->move(x() + 200, y() + 90);
      EditTimeForm->T = run;
      result = EditTimeForm->exec();
      edited = EditTimeForm->T;
    } else {
      // Intermediates chosen in this form or set for the race are each enough to call for the
      // larger form.
      const bool withIntermediates = NumIntermediates() > 0 || Race.Intermediates.NumST > 0;
      TTODEditBase* form = withIntermediates ? static_cast<TTODEditBase*>(EditTODIntermediatesForm) : EditTODForm;
      if (withIntermediates) EditTODIntermediatesForm->EditorNumIntermediates = NumIntermediates();
      form->setWindowTitle(caption);
      // Puts the form's bottom edge where EditTimeForm's would be. With y() at 100 and heights of
      // 400 and 250, the top lands at 40; with y() at 0 it would be -60, and the limit of 0 keeps
      // the title bar on the screen.
      form->move(x() + 200, std::max(0, y() + 90 - form->height() + EditTimeForm->height()));
      form->T = run;
      result = form->exec();
      edited = form->T;
    }
    if (result == mrOk) {
      // Makes row r exist before it is written to in the next step.
      if (addRow) TimeData.Append();
      TimeData.Run(r) = edited;
      // Saving a run with all its content removed deletes it. This also takes away an added row
      // that was confirmed while blank.
      if (IsTimeRecordEmpty(edited)) TimeData.Delete(r);
    } else if (result == mrRetry) {
      kind = kind == 1 ? 2 : 1;
      continue;
    }
    break;
  }
  FillResultGrid();
}

// ---------------------------------------------------------------- fields

void TEditCompForm::BibEditExit() {
  // An empty bib or the racer's own is accepted here. A bib held by another competitor is replaced
  // by OriginalBib, which is empty for a new competitor.
  guarded(30, [this] {
    const QString bib = BibEdit->text().trimmed().toUpper();
    BibEdit->setText(bib);
    if (bib.isEmpty() || bib == OriginalBib) return;
    if (!BibInUseElsewhere(bib, OriginalBib)) return;
    MessageBeep();
    MessageDlg(BibExistsMessage(bib), TMsgDlgType::mtWarning, mbOK);
    BibEdit->setText(OriginalBib);
    BibEdit->setFocus();
  });
}

void TEditCompForm::EMailEditExit() {
  // The text stays as typed, so the operator can correct it; only the focus goes back.
  guarded(31, [this] {
    if (IsPlausibleEMail(EMailEdit->text())) return;
    MessageBeep();
    MessageDlg(InvalidEMailMessage(EMailEdit->text()), TMsgDlgType::mtWarning, mbOK);
    EMailEdit->setFocus();
  });
}

void TEditCompForm::MemberEditExit() {
  guarded(32, [this] {
    if (!uscsa()) return;
    const QString number = MemberEdit->text().trimmed();
    // An empty number is no number to check.
    if (number.isEmpty()) return;
    // The answer is a position in USCSAList, with valid entries from 1. Zero or less means that
    // the number was not found.
    const int32_t i = IsValidUSCSANumber(number);
    if (i > 0) {
      const USCSAEntryType& e = USCSAList[size_t(i)];
      FirstNameEdit->setText(e.FirstName);
      LastNameEdit->setText(e.LastName);
      setComboText(TeamCombo, e.Team);
      return;
    }
    // An empty list cannot confirm a number, so the message then speaks of the missing list and
    // not of a wrong number.
    if (USCSACount > 0)
      MessageDlg(NotAUSCSANumberMessage(number), TMsgDlgType::mtError, mbOK);
    else
      MessageDlg(QString::fromUtf8(kUSCSAListMissingMessage), TMsgDlgType::mtWarning, mbOK);
    // In both cases the number goes, so one that could not be confirmed is not saved.
    MemberEdit->clear();
  });
}

// Refreshes the list of matches after each key released in the last name field, and hides it when
// there are none.
void TEditCompForm::LastNameKeyUp() {
  guarded(33, [this] {
    if (!uscsa()) return;
    const int32_t count = FindUSCSAByLastName(LastNameEdit->text());
    if (count <= 0) {
      USCSAMatchBox->hide();
      return;
    }
    MatchData->SetRowCount(count + 1);
    for (int32_t k = 1; k <= count; ++k) {
      // Two steps: USCSAMatchList holds positions in USCSAList and, like the grid's data rows,
      // counts from 1. Match k therefore sits in row k.
      const USCSAEntryType& e = USCSAList[size_t(USCSAMatchList[size_t(k)])];
      const QStringList cells{e.Number, e.FirstName, e.LastName, e.Team};
      for (int c = 0; c < 4; ++c) MatchData->SetCell(c, k, cells[c]);
    }
    USCSAMatchBox->setTitle(USCSAMatchCaption(count));
    USCSAMatchBox->show();
    USCSAMatchBox->raise();
  });
}

void TEditCompForm::MatchGridClick(int row) {
  guarded(34, [&] {
    // Keeps out the heading row and rows beyond the current matches, as element 0 of the match
    // list is not used.
    if (row < 1 || row >= int(USCSAMatchList.size())) return;
    const USCSAEntryType& e = USCSAList[size_t(USCSAMatchList[size_t(row)])];
    MemberEdit->setText(e.Number);
    FirstNameEdit->setText(e.FirstName);
    LastNameEdit->setText(e.LastName);
    setComboText(TeamCombo, e.Team);
    FirstNameEdit->setFocus();
    USCSAMatchBox->hide();
  });
}

// Classes A and B require a member number. Without one the class goes back to unscored; setting it
// from code does not emit textActivated, so this handler is not entered again.
void TEditCompForm::ClassComboChange() {
  guarded(35, [this] {
    if (!uscsa()) return;
    const QString c = ClassCombo->currentText();
    if ((c == QLatin1String("A") || c == QLatin1String("B")) && MemberEdit->text().trimmed().isEmpty()) {
      MessageDlg(QString::fromUtf8(kUSCSANeedsNumberMessage), TMsgDlgType::mtWarning, mbOK);
      setComboText(ClassCombo, QString::fromUtf8(kUSCSAUnscored));
    }
  });
}

// An unscored racer may not carry a team. It runs on leaving either combo, so the rule holds
// whichever of the two was filled in last.
void TEditCompForm::ClassOrTeamExit() {
  guarded(36, [this] {
    if (!uscsa()) return;
    if (ClassCombo->currentText() != QLatin1String(kUSCSAUnscored) || TeamCombo->currentText().isEmpty()) return;
    MessageDlg(QString::fromUtf8(kUSCSATeamBlankMessage), TMsgDlgType::mtWarning, mbOK);
    TeamCombo->setCurrentIndex(-1);
    TeamCombo->setEditText(QString());
  });
}

void TEditCompForm::ZipEditChange() {
  guarded(37, [this] {
    const QString zip = ZipEdit->text();
    // Runs on each keystroke, so it waits for five characters. Only those are looked up:
    // 12345-6789 is searched as 12345. An unknown zip leaves city and state alone.
    if (zip.size() < 5) return;
    QString city, state;
    if (!LookupZipCode(zip.left(5), city, state)) return;
    CityEdit->setText(city);
    // filling_ is off here, so a changed state also runs StateComboChange, which may set the
    // country before the line below does.
    setComboText(StateCombo, state);
    if (!CountryCombo->isHidden()) setComboText(CountryCombo, QStringLiteral("USA"));
  });
}

void TEditCompForm::StateComboChange() {
  guarded(38, [this] {
    const QString text = StateCombo->currentText();
    const QString expanded = ExpandStateText(text);
    if (expanded != text) {
      // Writing the expanded text changes the combo again; the flag keeps that from calling this
      // handler a second time.
      filling_ = true;
      setComboText(StateCombo, expanded);
      filling_ = false;
    }
    // Empty when the text points to no country, and then the present one stays.
    const QString country = CountryForStateText(expanded);
    if (!country.isEmpty()) setComboText(CountryCombo, country);
  });
}

void TEditCompForm::ClearButtonClick() {
  guarded(39, [this] {
    if (MessageDlg(QString::fromUtf8(kClearQuestion), TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk) return;
    const QString keep = OriginalBib;
    const QString bib = BibEdit->text();
    // Asked for before anything is cleared. A negative value means that no cross-country run is
    // under way.
    const int32_t underWay = XCTiming.RunUnderWayIndex(OriginalBib);
    // loaded_ is left alone, so on saving the emptied fields count as changes and are written.
    // Until then the race keeps its data, and Cancel still undoes the clearing.
    clearControls();
    // The cross-country screen writes the finish into the run under way by
    // its number and under the racer's bib: the run, its place and the bib
    // stay, or the finish would have no racer to go to.
    TimeData.ClearKeeping(underWay);
    if (underWay >= 0) BibEdit->setText(bib);
    OriginalBib = keep;
    FillResultGrid();
    BibEdit->setFocus();
  });
}

void TEditCompForm::USCSAHelpButtonClick() {
  MessageDlg(QString::fromUtf8(kUSCSAHelpText), TMsgDlgType::mtInformation, mbOK);
}

void TEditCompForm::IntermediatesHelpButtonClick() {
  MessageDlg(QString::fromUtf8(kIntermediatesHelpText), TMsgDlgType::mtInformation, mbOK);
}

// Skips fields that are hidden, disabled or outside the tab order. There is no wrap-around: on the
// last usable field the focus stays put. The tab reason makes a line edit select its text, so
// typing replaces it.
void TEditCompForm::MoveToNextField(QWidget* current) {
  const auto at = std::find(fields_.begin(), fields_.end(), current);
  if (at == fields_.end()) return;
  for (auto it = at + 1; it != fields_.end(); ++it) {
    QWidget* w = *it;
    if (!w->isHidden() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

// ---------------------------------------------------------------- lookup

void TEditCompForm::SKIDButtonClick() {
  // Only starts the lookup; the answer arrives later in lookupFinished. Until then the form is
  // locked and done() refuses to close it.
  guarded(40, [this] {
    if (LookupPending()) return;
    const QString id = SKIDEdit->text().trimmed();
    SKIDEdit->setText(id);
    if (id.isEmpty()) {
      MessageDlg(QStringLiteral("Must enter an ID to search for!!"), TMsgDlgType::mtInformation, mbOK);
      return;
    }
    if (!LastNameEdit->text().isEmpty() || !FirstNameEdit->text().isEmpty()) {
      if (MessageDlg(QStringLiteral("There is already data for this competitor, are you sure?"),
                     TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
        return;
    }
    const QString base = ReadSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting)).toString();
    if (base.trimmed().isEmpty()) {
      WriteErrorLog(kUnit, 41, QStringLiteral("no live-results service address is set"));
      return;
    }
    setLookupBusy(true);
    // Finished normally ends the busy state. When Start refuses, the form is unlocked here, or it
    // would stay locked.
    if (!lookup_->Start(SKIDLookupUrl(base.trimmed(), id))) setLookupBusy(false);
  });
}

// Disabling a parent leaves its children's own settings alone, so a control that was disabled for
// another reason is still disabled after the lookup.
void TEditCompForm::setLookupBusy(bool busy) {
  // The editor's own controls wait with the lookup; the other windows'
  // timers go on.
  for (QWidget* w : std::initializer_list<QWidget*>{EditPanel, ResultGrid, OKButton, NewCompButton, CancelButton,
                                                    ClearButton, PageUpButton, PageDownButton})
    w->setEnabled(!busy);
  setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
}

void TEditCompForm::lookupFinished(bool ok, const QString& reply, const QString& error) {
  // Comes first, so that the form is usable again on each of the early returns below.
  setLookupBusy(false);
  guarded(42, [&] {
    if (!ok) {
      WriteErrorLog(kUnit, 43, error);
      return;
    }
    // A reply without a separator is not a record but a message, and is shown to the operator as
    // it came.
    if (!reply.contains(QLatin1Char('|'))) {
      MessageDlg(reply, TMsgDlgType::mtWarning, mbOK);
      return;
    }
    const QStringList parts = SplitLookupReply(reply);
    if (parts.size() < 14) {
      MessageDlg(QStringLiteral("Incorrect data from Skarvo!"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    // isHidden() reports what the layout set for the control itself, whether or not the dialog is
    // on the screen at the moment.
    EditCompVisibility visible;
    visible.Gender = !GenderCombo->isHidden();
    visible.City = !CityEdit->isHidden();
    visible.State = !StateCombo->isHidden();
    visible.Country = !CountryCombo->isHidden();
    visible.Team = !TeamCombo->isHidden();
    visible.Birthdate = !BirthdateEdit->isHidden();
    visible.Age = !AgeEdit->isHidden();
    // Starts from the present texts, so a field that the lookup does not fill keeps its content.
    EditCompFieldsType f = Fields();
    QString birthError;
    // A false answer does not discard the rest: the fields are set all the same, and the birthdate
    // problem only goes to the log.
    const bool whole = ApplyLookupFields(parts, visible, RaceOptions.RaceDatePicker, f, birthError);
    setFields(f);
    if (!whole) WriteErrorLog(kUnit, 44, birthError);
  });
  // Sent after failures too, since it stands outside the guarded part; a listener learns that the
  // lookup is over, not that it succeeded.
  emit LookupDone();
}

// ---------------------------------------------------------------- keys and focus

void TEditCompForm::pageButton(QWidget* field, bool down) {
  // Moving the focus first makes the field lose it, so its exit check runs before paging saves the
  // competitor.
  PageUpButton->setFocus(Qt::OtherFocusReason);
  (down ? PageDownButton : PageUpButton)->click();
  // Still visible means that the save was refused. The focus then returns to the field, unless it
  // has been locked in the meantime.
  if (isVisible() && field->isEnabled() && !field->isHidden()) field->setFocus(Qt::OtherFocusReason);
}

// True when the key was handled here and must not reach the field.
bool TEditCompForm::fieldKey(QWidget* field, QKeyEvent* key) {
  // Enter moves on to the next field and does not reach the dialog's default button.
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    MoveToNextField(field);
    return true;
  }
  if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
    pageButton(field, key->key() == Qt::Key_PageDown);
    return true;
  }
  if (field == ClassCombo && uscsa() && (key->key() == Qt::Key_Delete || !key->text().isEmpty())) {
    // Chosen from the list only; the arrow keys still move through it.
    return key->key() != Qt::Key_Up && key->key() != Qt::Key_Down;
  }
  // Keys that do not type a single printable character, such as arrows or Backspace, are left to
  // the field.
  if (key->text().size() != 1) return false;
  QChar ch = key->text().at(0);
  if (!ch.isPrint()) return false;
  QLineEdit* line = qobject_cast<QLineEdit*>(field);
  if (auto* c = qobject_cast<QComboBox*>(field)) line = c->lineEdit();
  // A combo without a line edit handles typed letters itself by searching its list.
  if (line == nullptr) return false;
  // Only F and M do anything, in either case; other printable characters are swallowed.
  if (field == GenderCombo) {
    const QChar up = ch.toUpper();
    if (up == QLatin1Char('F') || up == QLatin1Char('M')) setComboText(GenderCombo, QString(up));
    return true;
  }
  if (const auto limit = typedLimits_.find(field); limit != typedLimits_.end()) {
    // Selected text is about to be replaced, so it does not count. A bib of 1234 is full at its
    // limit of 4, but with 34 selected it counts as 2 and the key is let through.
    if (line->text().size() - line->selectedText().size() >= limit->second) return true;
  }
  const bool upper = field == BibEdit || field == InitialEdit || field == StateCombo;
  const bool words = field == LastNameEdit || field == FirstNameEdit || field == AddressEdit || field == CityEdit ||
                     std::find(CustomEdit + 1, CustomEdit + 7, field) != CustomEdit + 7;
  // Inserted by hand as a capital, which also replaces a selection; the original key must then not
  // reach the field. Digits and capitals go the normal way.
  if (upper && ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) {
    line->insert(QString(ch.toUpper()));
    return true;
  }
  if (words) {
    const QChar typed = ch;
    // WordCapitalKey may change the character according to the text before it, or refuse it. Only
    // a changed character is inserted here; an unchanged one is left to the field.
    if (!WordCapitalKey(line->text(), ch)) return true;
    if (ch != typed) {
      line->insert(QString(ch));
      return true;
    }
  }
  return false;
}

bool TEditCompForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ResultGrid->viewport()) {
    if (event->type() == QEvent::MouseMove) {
      // rowAt() gives -1 below the last row, and the selection then stays where it is.
      const int row = ResultGrid->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
      if (row >= 0) ResultGrid->selectRow(row);
    } else if (event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      const QPoint pos = m->position().toPoint();
      const int row = ResultGrid->rowAt(pos.y());
      if (row >= 0) ResultGridMouseDown(m->button(), row + 1, pos);
      // The press is kept from the view even when it hits no row, so clicking does not start the
      // view's own selection.
      return true;
    }
    return QDialog::eventFilter(watched, event);
  }
  if (watched == MatchGrid && event->type() == QEvent::FocusOut) {
    USCSAMatchBox->hide();
    return QDialog::eventFilter(watched, event);
  }
  auto* field = qobject_cast<QWidget*>(watched);
  if (field == nullptr || std::find(fields_.begin(), fields_.end(), field) == fields_.end())
    return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (fieldKey(field, static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::KeyRelease:
      // On release the field already contains the typed character; on press the search would run
      // one letter behind.
      if (field == LastNameEdit) LastNameKeyUp();
      break;
    case QEvent::FocusIn:
      if (field == BibEdit)
        HintLabel->setText(QStringLiteral("Bib number must be unique"));
      else if (field == ZipEdit)
        HintLabel->setText(QStringLiteral("Enter Zip, and the Hometown and State will be filled in"));
      else if (field == StateCombo)
        HintLabel->setText(QStringLiteral("Select State or Canadian Province from list"));
      else
        HintLabel->clear();
      break;
    case QEvent::FocusOut: {
      if (!operatorLeft(static_cast<QFocusEvent*>(event))) break;
      if (field == BibEdit) BibEditExit();
      if (field == EMailEdit) EMailEditExit();
      if (field == MemberEdit) MemberEditExit();
      if (field == ClassCombo || field == TeamCombo) ClassOrTeamExit();
      // When the focus went to the match grid the operator is choosing from it, so the box has to
      // stay open.
      if (field == LastNameEdit && QApplication::focusWidget() != MatchGrid) USCSAMatchBox->hide();
      break;
    }
    default:
      break;
  }
  // Focus events and keys not handled above still go to the control, which needs them for its own
  // cursor and editing.
  return QDialog::eventFilter(watched, event);
}
