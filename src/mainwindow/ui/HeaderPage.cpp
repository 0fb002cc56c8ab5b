/*
 * Keeps the header page and the intermediates page in step with the race data, in both directions.
 * An edit goes through a signal handler into RaceOptions, SettingsControls or Race.Intermediates,
 * and some handlers then call an optional callback so that its owner can update the rest of the
 * window. The other way, ControlsFromOptions and IntermediatesToControls load the controls from
 * the data and raise showing_ meanwhile, so the handlers don't take the loading for an edit. The
 * constructor fixes the order: place the widgets, take their pointers and fill the lists, connect
 * the signals, then load the values. TRadioGroup gives a box of radio buttons a single item index,
 * which is the form the options store.
 */
#include "mainwindow/ui/HeaderPage.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "platform/ui/DesignFont.h"
#include "ui_HeaderPage.h"

namespace {
// Passed to LogCurrentException with a number that differs in each catch block here (2130, 2131,
// 2132), so a log entry points to one method.
constexpr const char* kUnit = "Main";

// Lists the operator picks from and never types into.
class DiscardKeys : public QObject {
 public:
  using QObject::QObject;
  // Returning true ends the event before the watched widget sees it. Key presses and releases stop
  // here, arrow keys included, while mouse events and the others pass on, so the list can still be
  // opened and picked from.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) return true;
    return QObject::eventFilter(watched, event);
  }
};

// Gives a column of widgets one fixed width. The first pass finds the largest size hint but leaves
// labels out, as a long text would stretch the column; the second pass sets that width on the
// labels too. With groups of 180 and 220 and a label of 400, the three become 220 wide. The hints
// are read once, so fonts and contents must be in place before the call.
void fixColumnWidth(std::initializer_list<QWidget*> column) {
  int widest = 0;
  for (QWidget* w : column)
    if (!qobject_cast<QLabel*>(w)) widest = std::max(widest, w->sizeHint().width());
  for (QWidget* w : column) {
    w->setFixedWidth(widest);
    // A group that gets a caption only for some race types keeps the height
    // it has with one, so the groups below it stay put.
    auto* box = qobject_cast<QGroupBox*>(w);
    // Widgets that aren't groups, and groups that already have a caption, get the width alone and
    // keep their own height.
    if (!box || !box->title().isEmpty()) continue;
    // The size hint has room for a caption only while there is one, so a one-letter caption is set
    // for the measurement and taken away again before the height is fixed.
    box->setTitle(QStringLiteral("X"));
    const int height = box->sizeHint().height();
    box->setTitle(QString());
    box->setFixedHeight(height);
  }
}

// Pass a null filter to leave the keyboard working in the list. Filling an empty combo box selects
// its first item and emits signals, so the lists are filled before the handlers are connected.
void fillList(QComboBox* c, const QStringList& items, QObject* filter) {
  c->addItems(items);
  if (filter) c->installEventFilter(filter);
}

void setChecked(QCheckBox* box, bool on) {
  if (box->isChecked() != on) box->setChecked(on);
}

// Setting a line edit's text moves the cursor to the end and clears the undo history, even when
// the text is the same. The comparison spares a field the operator is typing in when a refresh
// brings back what it already holds.
void setText(QLineEdit* e, const QString& text) {
  if (e->text() != text) e->setText(text);
}

// Selects an index from 0 to limit - 1. Anything else is ignored and the present choice stays:
// with limit 7, a stored 6 is selected and a stored 7 or -1 changes nothing.
void setIndexBelow(QComboBox* c, int32_t index, int32_t limit) {
  if (index >= 0 && index < limit && c->currentIndex() != index) c->setCurrentIndex(index);
}
}  // namespace

// ------------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {
  // The group reports idClicked for a click, not for a button checked by code, so SetItemIndex
  // doesn't run OnClick. OnClick is looked up at the time of the click and may be assigned after
  // construction, or left empty.
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    if (OnClick) OnClick(id);
  });
}

// Numbers the radio buttons from 0 by using the group's size before each one is added. Other
// widgets and spacers are skipped without using up a number, so radio, label, radio gives 0 and 1.
// These numbers are what the race options store: moving a button in the Designer file changes what
// a stored index selects. Call it once, before an index is read or set.
void TRadioGroup::CollectItems() {
  // The items count in the order the Designer file lays them out.
  if (!layout()) return;
  for (int k = 0; k < layout()->count(); ++k)
    if (auto* b = qobject_cast<QRadioButton*>(layout()->itemAt(k)->widget())) group_->addButton(b, int(group_->buttons().size()));
}

// Gives -1 when no button is checked.
int32_t TRadioGroup::ItemIndex() const { return group_->checkedId(); }

// An index without a button, such as -1 or one past the end, leaves the present choice as it is.
void TRadioGroup::SetItemIndex(int32_t index) {
  QAbstractButton* b = group_->button(index);
  if (b && !b->isChecked()) b->setChecked(true);
}

// Null when no button has this index.
QAbstractButton* TRadioGroup::Item(int32_t index) const { return group_->button(index); }
int32_t TRadioGroup::ItemCount() const { return int32_t(group_->buttons().size()); }

// ---------------------------------------------------------------- lists

const QStringList& NumIntermediatesComboItems() {
  // The position equals the number, with "none" at 0, so the combo box index is stored directly as
  // the count. IntermediatesToControls passes 7, the length of this list, as its limit; change the
  // two together.
  static const QStringList l{"none", "1", "2", "3", "4", "5", "6"};
  return l;
}
const QStringList& NumSTComboItems() {
  // Position equals count here as well; the matching limit in IntermediatesToControls is 4.
  static const QStringList l{"none", "1", "2", "3"};
  return l;
}
const QStringList& STDistanceUnitsComboItems() {
  // Race.Intermediates stores the position, 0 for feet and 1 for meters, so a new order would
  // change the meaning of stored races.
  static const QStringList l{"Feet", "Meters"};
  return l;
}
const QStringList& STSpeedUnitsComboItems() {
  // Stored by position like the distance units: 0 is miles per hour, 1 is KM per hour.
  static const QStringList l{"Miles per hour", "KM per hour"};
  return l;
}
const QStringList& RTCountryComboItems() {
  // The options keep the country as text, not as a position. The order may change freely, but a
  // respelled name no longer equals the one already stored.
  static const QStringList l{"USA",         "Canada",  "------",   "Argentina", "Australia", "Austria",  "Belgium",
                             "Bolivia",     "Brazil",  "Chile",    "China",     "Columbia",  "Denmark",  "Egypt",
                             "England",     "Finland", "France",   "Germany",   "Greece",    "Holland",  "India",
                             "Ireland",     "Italy",   "Japan",    "Mexico",    "New Zealand", "Norway", "Peru",
                             "Poland",      "Scotland", "South Africa", "Spain", "Sweden",   "Switzerland", "Thailand",
                             "Turkey",      "Uruguay", "Venezuela", "Wales"};
  return l;
}

// -------------------------------------------------------- THeaderControls

THeaderControls::THeaderControls(QWidget* headerPage, QVBoxLayout* headerLayout, QWidget* intermediatesPage,
                                 QVBoxLayout* intermediatesLayout)
    : QObject(headerPage), ui(std::make_unique<Ui::THeaderControls>()) {
  setObjectName(QStringLiteral("HeaderControls"));
  // One Designer file holds both pages' controls; each page takes its part
  // and the file's own frame goes.
  auto* form = new QWidget(headerPage);
  ui->setupUi(form);
  ApplyDesignFonts(form);
  headerLayout->setContentsMargins(0, 0, 0, 0);
  // Adding the scroll area to the page's layout gives it a new parent. Both parts have to leave
  // the form before it is deleted, or they would be deleted with it.
  headerLayout->addWidget(ui->HeaderPageScroll);
  ui->IntermediatesBox->setParent(intermediatesPage);
  intermediatesLayout->addWidget(ui->IntermediatesBox);
  intermediatesLayout->addStretch(1);
  // Deletes the frame and whatever is still inside it. The pointers in ui to the two moved parts
  // stay valid; those to the frame's own layouts do not, so don't use them after this.
  delete form;
  // From here on the order matters. Pointers must be set before signals are connected to them, and
  // the team lists must be filled before ControlsFromOptions, which looks up the stored texts in
  // them.
  takeControls();
  connectHeader();
  connectIntermediates();
  takeTeamControls();
  connectTeam();
  ControlsFromOptions();
  IntermediatesToControls(Race.Intermediates);
}

THeaderControls::~THeaderControls() = default;

// Copies the form's pointers into members, then does the one-time set-up of the controls: radio
// numbering, places kept while hidden, column widths and list items. It runs before connectHeader,
// so the signals sent while the lists fill reach no handler and can't overwrite the options.
void THeaderControls::takeControls() {
  RaceDatePicker = ui->RaceDatePicker;
  StartTimePicker = ui->StartTimePicker;
  HeaderLine1 = ui->HeaderLine1;
  HeaderLine2 = ui->HeaderLine2;
  HeaderLine3 = ui->HeaderLine3;
  RaceTypeRadio = ui->RaceTypeRadio;
  SingleCourseOptionsRadio = ui->SingleCourseOptionsRadio;
  DualCourseOptionsRadio = ui->DualCourseOptionsRadio;
  XCCourseOptionsRadio = ui->XCCourseOptionsRadio;
  RanksByRunRadio = ui->RanksByRunRadio;
  RankByClassRadio = ui->RankByClassRadio;
  NameFormatRadio = ui->NameFormatRadio;
  for (TRadioGroup* g : {RaceTypeRadio, SingleCourseOptionsRadio, DualCourseOptionsRadio, XCCourseOptionsRadio,
                         RanksByRunRadio, RankByClassRadio, NameFormatRadio})
    g->CollectItems();
  CourseDescriptionsBox = ui->CourseDescriptionsBox;
  Course1Label = ui->Course1Label;
  Course2Label = ui->Course2Label;
  Course1Edit = ui->Course1Edit;
  Course2Edit = ui->Course2Edit;
  SwapCourseColorsButton = ui->SwapCourseColorsButton;
  ClassUsed = ui->ClassUsed;
  TeamUsed = ui->TeamUsed;
  AddressUsed = ui->AddressUsed;
  CityUsed = ui->CityUsed;
  StateUsed = ui->StateUsed;
  ZipUsed = ui->ZipUsed;
  CountryUsed = ui->CountryUsed;
  EMailUsed = ui->EMailUsed;
  AgeUsed = ui->AgeUsed;
  GenderUsed = ui->GenderUsed;
  DistanceUsed = ui->DistanceUsed;
  BirthdateUsed = ui->BirthdateUsed;
  MemberUsed = ui->MemberUsed;
  // Slot 0 is an empty filler so that the index is the field's own number, 1 to 6, as in
  // RaceOptions.CustomUsed(n). Loops over these arrays start at 1; slot 0 must not be
  // dereferenced. The STLengthEdit and STDescriptionEdit arrays work the same way with 1 to 3.
  CustomUsed = {nullptr, ui->Custom1Used, ui->Custom2Used, ui->Custom3Used, ui->Custom4Used, ui->Custom5Used, ui->Custom6Used};
  CustomEdit = {nullptr, ui->Custom1Edit, ui->Custom2Edit, ui->Custom3Edit, ui->Custom4Edit, ui->Custom5Edit, ui->Custom6Edit};
  IntermediatesLabel = ui->IntermediatesLabel;
  IntermediatesComboBox = ui->IntermediatesComboBox;
  CanoeSlalomCheckBox = ui->CanoeSlalomCheckBox;
  RollingDragRaceCheckBox = ui->RollingDragRaceCheckBox;
  AutoAssignBibButton = ui->AutoAssignBibButton;
  AutoPrintCheckBox = ui->AutoPrintCheckBox;
  USCSACheckBox = ui->USCSACheckBox;
  USCSAShowNumCheckBox = ui->USCSAShowNumCheckBox;
  RTCountryCombo = ui->RTCountryCombo;
  RTStateCombo = ui->RTStateCombo;
  SKResortEdit = ui->SKResortEdit;
  NumIntermediatesCombo = ui->NumIntermediatesCombo;
  NumSTCombo = ui->NumSTCombo;
  STDistanceUnitsCombo = ui->STDistanceUnitsCombo;
  STSpeedUnitsCombo = ui->STSpeedUnitsCombo;
  STLengthEdit = {nullptr, ui->STLength1Edit, ui->STLength2Edit, ui->STLength3Edit};
  STDescriptionEdit = {nullptr, ui->STDescription1Edit, ui->STDescription2Edit, ui->STDescription3Edit};
  MappingButton = ui->MappingButton;

  // The race options show and hide many of these; the others stay where
  // they are. Only the final-result groups share one place by design.
  for (QWidget* area : {static_cast<QWidget*>(ui->RaceBox), static_cast<QWidget*>(ui->OptionalFieldsBox),
                        static_cast<QWidget*>(ui->OtherOptionsBox), static_cast<QWidget*>(ui->IntermediatesBox)})
    for (QWidget* w : area->findChildren<QWidget*>()) KeepPlaceWhenHidden(w);
  for (QWidget* w : {static_cast<QWidget*>(RanksByRunRadio), static_cast<QWidget*>(RankByClassRadio),
                     static_cast<QWidget*>(ui->RanksNoteLabel), static_cast<QWidget*>(NameFormatRadio),
                     static_cast<QWidget*>(CourseDescriptionsBox)})
    KeepPlaceWhenHidden(w);
  // The final-result groups take turns in one place and the course names
  // come and go below the rank options: both columns keep one width, the
  // widest their contents need, so a change of race type moves nothing.
  fixColumnWidth({RaceTypeRadio, SingleCourseOptionsRadio, DualCourseOptionsRadio, XCCourseOptionsRadio});
  // RanksNoteLabel takes on the width of the column but has no say in it, since fixColumnWidth
  // doesn't measure labels.
  fixColumnWidth({RanksByRunRadio, RankByClassRadio, NameFormatRadio, CourseDescriptionsBox, ui->RanksNoteLabel});

  // The lists come from the race options, which read and write their items
  // by text; the operator picks from the short lists and never types.
  auto* discard = new DiscardKeys(this);
  fillList(IntermediatesComboBox, IntermediatesComboBoxItems(), discard);
  fillList(NumIntermediatesCombo, NumIntermediatesComboItems(), discard);
  fillList(NumSTCombo, NumSTComboItems(), discard);
  fillList(STDistanceUnitsCombo, STDistanceUnitsComboItems(), nullptr);
  fillList(STSpeedUnitsCombo, STSpeedUnitsComboItems(), nullptr);
  RTCountryCombo->addItems(RTCountryComboItems());
  // A combo box has a line edit only while it is editable, so both of these must stay editable in
  // the Designer file; otherwise lineEdit() is null here.
  RTCountryCombo->lineEdit()->setMaxLength(15);
  RTStateCombo->lineEdit()->setMaxLength(30);
}

// Asks the owner to lay out the pages again after an option changed. It does nothing while values
// are being loaded, so a caller that raised showing_ has to lower it first.
void THeaderControls::changed() {
  if (!showing_ && SetStuffBasedOnHeader) SetStuffBasedOnHeader();
}

void THeaderControls::connectHeader() {
  RaceOptionsType& o = RaceOptions;
  // The operator's edits go into the record at once.
  connect(RaceDatePicker, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (!showing_) RaceOptions.RaceDatePicker = d;
  });
  // The date is stored on each change, but the caption waits until the operator has finished
  // editing. The header lines below do the same.
  connect(RaceDatePicker, &QDateEdit::editingFinished, this, [this] {
    if (SetCaption) SetCaption();
  });
  connect(StartTimePicker, &QTimeEdit::timeChanged, this, [this](const QTime& t) {
    if (showing_) return;
    // The record holds a date and a time while the control shows only the time, so the stored day
    // is kept and just the time replaced. A day is needed in any case: without a valid one the
    // whole QDateTime would be invalid, and ControlsFromOptions would skip it. That is why
    // 2000-01-01 stands in.
    QDate day = RaceOptions.StartTimePicker.date();
    if (!day.isValid()) day = QDate(2000, 1, 1);
    RaceOptions.StartTimePicker = QDateTime(day, t);
  });
  const std::array<std::pair<QLineEdit*, QString*>, 3> lines = {
      {{HeaderLine1, &o.HeaderLine1}, {HeaderLine2, &o.HeaderLine2}, {HeaderLine3, &o.HeaderLine3}}};
  for (const auto& [e, field] : lines) {
    // The handler copies the pointer to the field, not the loop variable, which is gone by the
    // time a signal arrives. The field belongs to RaceOptions and outlives this method.
    connect(e, &QLineEdit::textChanged, this, [this, field = field](const QString& t) {
      if (!showing_) *field = t;
    });
    connect(e, &QLineEdit::editingFinished, this, [this] {
      if (SetCaption) SetCaption();
    });
  }
  // Ties a radio group to the option that stores its index. With relayout set, a click also runs
  // changed(), after the new value is stored, so the callback sees it. Race type and the single
  // and dual course options need this; the other groups only store.
  auto radio = [this](TRadioGroup* g, int32_t RaceOptionsType::*field, bool relayout) {
    g->OnClick = [this, field, relayout](int32_t index) {
      if (showing_) return;
      RaceOptions.*field = index;
      if (relayout) changed();
    };
  };
  radio(RaceTypeRadio, &RaceOptionsType::RaceTypeRadio, true);
  radio(SingleCourseOptionsRadio, &RaceOptionsType::SingleCourseOptionsRadio, true);
  radio(DualCourseOptionsRadio, &RaceOptionsType::DualCourseOptionsRadio, true);
  radio(XCCourseOptionsRadio, &RaceOptionsType::XCCourseOptionsRadio, false);
  radio(RanksByRunRadio, &RaceOptionsType::RanksByRunRadio, false);
  radio(RankByClassRadio, &RaceOptionsType::RankByClassRadio, false);
  radio(NameFormatRadio, &RaceOptionsType::NameFormatRadio, false);

  for (const auto& [e, field] : std::array<std::pair<QLineEdit*, QString*>, 2>{
           {{Course1Edit, &o.Course1Edit}, {Course2Edit, &o.Course2Edit}}}) {
    connect(e, &QLineEdit::textChanged, this, [this, field = field](const QString& t) {
      if (!showing_) *field = t;
    });
    // A course name is stored with each keystroke, but the layout is refreshed once, when the
    // field is left or Enter is pressed.
    connect(e, &QLineEdit::editingFinished, this, [this] { changed(); });  // Course1EditExit
  }
  connect(SwapCourseColorsButton, &QPushButton::clicked, this, [this] {
    // Swaps the names in the record first and then shows them, so "Red" and "Blue" become "Blue"
    // and "Red" in both places. showing_ keeps the two setText calls from counting as edits, and
    // it must be false again before changed(), which would otherwise return without doing
    // anything.
    std::swap(RaceOptions.Course1Edit, RaceOptions.Course2Edit);
    showing_ = true;
    Course1Edit->setText(RaceOptions.Course1Edit);
    Course2Edit->setText(RaceOptions.Course2Edit);
    showing_ = false;
    changed();
  });

  // Takes a plain pointer to the flag, not a member pointer as radio does, because the flags live
  // in two records, RaceOptions and SettingsControls, and the numbered ones are reached through
  // CustomUsed(n). The flag must stay at its address as long as this object is connected.
  auto check = [this](QCheckBox* box, bool* field, bool relayout) {
    connect(box, &QCheckBox::toggled, this, [this, field, relayout](bool on) {
      if (showing_) return;
      *field = on;
      if (relayout) changed();
    });
  };
  check(ClassUsed, &o.ClassUsed, true);
  check(TeamUsed, &o.TeamUsed, true);
  check(AddressUsed, &o.AddressUsed, true);
  check(CityUsed, &o.CityUsed, true);
  check(StateUsed, &o.StateUsed, true);
  check(ZipUsed, &o.ZipUsed, true);
  check(CountryUsed, &o.CountryUsed, true);
  check(EMailUsed, &o.EMailUsed, true);
  check(AgeUsed, &o.AgeUsed, true);
  check(GenderUsed, &o.GenderUsed, true);
  check(DistanceUsed, &o.DistanceUsed, true);
  check(BirthdateUsed, &o.BirthdateUsed, true);
  check(MemberUsed, &o.MemberUsed, true);
  for (int n = 1; n <= 6; ++n) {
    check(CustomUsed[size_t(n)], &o.CustomUsed(n), true);
    connect(CustomEdit[size_t(n)], &QLineEdit::textChanged, this, [this, n](const QString& t) {
      if (showing_) return;
      RaceOptions.CustomEdit(n) = t;
      // Unlike the course names, a custom field's name refreshes the layout on each keystroke.
      changed();
    });
  }
  // These two are kept in SettingsControls, not in the race options, though they sit on the same
  // page.
  check(AutoAssignBibButton, &SettingsControls.AutoAssignTimingBib, true);
  check(AutoPrintCheckBox, &SettingsControls.AutoPrintLog, true);
  check(CanoeSlalomCheckBox, &o.CanoeSlalomCheckBox, false);
  check(USCSAShowNumCheckBox, &o.USCSAShowNumCheckBox, false);
  // The USCSA controls show with the option; the rest of its work is the
  // USCSA mode's.
  check(USCSACheckBox, &o.USCSACheckBox, true);
  connect(RollingDragRaceCheckBox, &QCheckBox::toggled, this, [this](bool on) {
    if (showing_) return;
    // Stored before the callbacks run, so that they find the new value. This option calls two
    // callbacks of its own in place of changed().
    RaceOptions.RollingDragRaceCheckBox = on;
    if (SetTimingMenuAvailability) SetTimingMenuAvailability();
    if (SetGridColumnsForRaceType) SetGridColumnsForRaceType();
  });
  connect(IntermediatesComboBox, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!showing_) RaceOptions.IntermediatesComboBox = t;
  });
  connect(RTCountryCombo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!showing_) RaceOptions.RTCountryCombo = t;
  });
  connect(RTStateCombo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!showing_) RaceOptions.RTStateCombo = t;
  });
  connect(SKResortEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!showing_) RaceOptions.SKResortEdit = t;
  });
}

void THeaderControls::connectIntermediates() {
  // activated is sent when the operator picks an item, not when code sets the index, and
  // editingFinished isn't sent by setText. Loading values therefore doesn't reach
  // NumIntermediatesComboExit, which has no showing_ test of its own.
  for (QComboBox* c : {NumIntermediatesCombo, NumSTCombo, STDistanceUnitsCombo, STSpeedUnitsCombo})
    connect(c, &QComboBox::activated, this, [this] { NumIntermediatesComboExit(); });
  for (int n = 1; n <= 3; ++n) {
    connect(STLengthEdit[size_t(n)], &QLineEdit::editingFinished, this, [this] { NumIntermediatesComboExit(); });
    connect(STDescriptionEdit[size_t(n)], &QLineEdit::editingFinished, this,
            [this] { NumIntermediatesComboExit(); });
  }
  connect(MappingButton, &QPushButton::clicked, this, [this] {
    if (MappingButtonClick) MappingButtonClick();
  });
}

// Loads the controls from RaceOptions and SettingsControls. Setting a control emits the same
// signals as an edit, so showing_ stays up throughout; without it a half-loaded page could write
// back and call the layout callback many times. Calling it again is cheap, as controls that
// already match are mostly left alone.
void THeaderControls::ControlsFromOptions() {
  showing_ = true;
  try {
    const RaceOptionsType& o = RaceOptions;
    // An invalid date or time in the record is passed over, and the picker keeps what it shows.
    if (o.RaceDatePicker.isValid() && RaceDatePicker->date() != o.RaceDatePicker)
      RaceDatePicker->setDate(o.RaceDatePicker);
    if (o.StartTimePicker.isValid() && StartTimePicker->time() != o.StartTimePicker.time())
      StartTimePicker->setTime(o.StartTimePicker.time());
    setText(HeaderLine1, o.HeaderLine1);
    setText(HeaderLine2, o.HeaderLine2);
    setText(HeaderLine3, o.HeaderLine3);
    RaceTypeRadio->SetItemIndex(o.RaceTypeRadio);
    SingleCourseOptionsRadio->SetItemIndex(o.SingleCourseOptionsRadio);
    DualCourseOptionsRadio->SetItemIndex(o.DualCourseOptionsRadio);
    XCCourseOptionsRadio->SetItemIndex(o.XCCourseOptionsRadio);
    RanksByRunRadio->SetItemIndex(o.RanksByRunRadio);
    RankByClassRadio->SetItemIndex(o.RankByClassRadio);
    NameFormatRadio->SetItemIndex(o.NameFormatRadio);
    setText(Course1Edit, o.Course1Edit);
    setText(Course2Edit, o.Course2Edit);
    setChecked(ClassUsed, o.ClassUsed);
    setChecked(TeamUsed, o.TeamUsed);
    setChecked(AddressUsed, o.AddressUsed);
    setChecked(CityUsed, o.CityUsed);
    setChecked(StateUsed, o.StateUsed);
    setChecked(ZipUsed, o.ZipUsed);
    setChecked(CountryUsed, o.CountryUsed);
    setChecked(EMailUsed, o.EMailUsed);
    setChecked(AgeUsed, o.AgeUsed);
    setChecked(GenderUsed, o.GenderUsed);
    setChecked(DistanceUsed, o.DistanceUsed);
    setChecked(BirthdateUsed, o.BirthdateUsed);
    setChecked(MemberUsed, o.MemberUsed);
    for (int n = 1; n <= 6; ++n) {
      setChecked(CustomUsed[size_t(n)], o.CustomUsed(n));
      setText(CustomEdit[size_t(n)], o.CustomEdit(n));
    }
    // findText gives -1 for a text that isn't in the list, and the present choice then stays. The
    // control may thus show something other than the record until the operator picks an item.
    const int i = IntermediatesComboBox->findText(o.IntermediatesComboBox);
    if (i >= 0) IntermediatesComboBox->setCurrentIndex(i);
    setChecked(CanoeSlalomCheckBox, o.CanoeSlalomCheckBox);
    setChecked(RollingDragRaceCheckBox, o.RollingDragRaceCheckBox);
    setChecked(AutoAssignBibButton, SettingsControls.AutoAssignTimingBib);
    setChecked(AutoPrintCheckBox, SettingsControls.AutoPrintLog);
    setChecked(USCSACheckBox, o.USCSACheckBox);
    setChecked(USCSAShowNumCheckBox, o.USCSAShowNumCheckBox);
    // These two are editable, so a text that isn't in the list is shown too, within the length
    // limit set in takeControls.
    if (RTCountryCombo->currentText() != o.RTCountryCombo) RTCountryCombo->setCurrentText(o.RTCountryCombo);
    if (RTStateCombo->currentText() != o.RTStateCombo) RTStateCombo->setCurrentText(o.RTStateCombo);
    setText(SKResortEdit, o.SKResortEdit);
    teamControlsFromOptions();
  } catch (...) {
    LogCurrentException(kUnit, 2130);
  }
  // Reached after an exception as well, because the catch block doesn't rethrow. If showing_
  // stayed true, the operator's later edits would be dropped without notice.
  showing_ = false;
}

// Shows the given record, which need not be Race.Intermediates, and stores nothing. A count or
// unit outside its list is ignored: NumIntermediates 9 leaves the combo box as it was.
void THeaderControls::IntermediatesToControls(const IntermediatesDataType& data) {
  showing_ = true;
  try {
    setIndexBelow(NumIntermediatesCombo, data.NumIntermediates, 7);
    setIndexBelow(NumSTCombo, data.NumST, 4);
    setIndexBelow(STDistanceUnitsCombo, data.STDistanceUnits, 2);
    setIndexBelow(STSpeedUnitsCombo, data.STSpeedUnits, 2);
    for (int n = 1; n <= 3; ++n) {
      // Lengths are held as whole hundredths and shown with two decimals; TextToHundredths turns
      // the text back in NumIntermediatesComboExit.
      setText(STLengthEdit[size_t(n)], FixedPointToText(data.STLength(n), 0, 2));
      setText(STDescriptionEdit[size_t(n)], data.STDescription(n));
    }
  } catch (...) {
    LogCurrentException(kUnit, 2131);
  }
  showing_ = false;
}

// Runs after an edit to any of the intermediates controls and writes the whole set back to
// Race.Intermediates, whichever one changed. Indexes are stored as they are: "none" gives 0 and
// "3" gives 3. If a conversion throws, the error is logged and the values before it stay written.
void THeaderControls::NumIntermediatesComboExit() {
  try {
    IntermediatesDataType& d = Race.Intermediates;
    d.NumIntermediates = NumIntermediatesCombo->currentIndex();
    d.NumST = NumSTCombo->currentIndex();
    d.STDistanceUnits = STDistanceUnitsCombo->currentIndex();
    d.STSpeedUnits = STSpeedUnitsCombo->currentIndex();
    for (int n = 1; n <= 3; ++n) {
      d.STLength(n) = TextToHundredths(STLengthEdit[size_t(n)]->text());
      d.STDescription(n) = STDescriptionEdit[size_t(n)]->text();
    }
  } catch (...) {
    LogCurrentException(kUnit, 2132);
  }
}

// ------------------------------------------------------------ team scoring

void THeaderControls::takeTeamControls() {
  TeamScoringCheckBox = ui->TeamScoringCheckBox;
  TeamScoringMethodCombo = ui->TeamScoringMethodCombo;
  TeamScoreTotalAverageCombo = ui->TeamScoreTotalAverageCombo;
  TeamScoreNumCompsCombo = ui->TeamScoreNumCompsCombo;
  PointsSystemButton = ui->PointsSystemButton;
  TeamScoreIncludeCheckBox = ui->TeamScoreIncludeCheckBox;
  TeamScoreAtLeastCompsCombo = ui->TeamScoreAtLeastCompsCombo;
  TeamScoreClassOptionCombo = ui->TeamScoreClassOptionCombo;
  TeamScoreMatchEdit = ui->TeamScoreMatchEdit;
  TeamScoreInclude2CheckBox = ui->TeamScoreInclude2CheckBox;
  TeamScoreAtLeastComps2Combo = ui->TeamScoreAtLeastComps2Combo;
  TeamScoreClassOption2Combo = ui->TeamScoreClassOption2Combo;
  TeamScoreMatch2Edit = ui->TeamScoreMatch2Edit;
  NJGhostsButton = ui->NJGhostsButton;
  NJGhostsInfoButton = ui->NJGhostsInfoButton;
  PACRATPointsButton = ui->PACRATPointsButton;
  SpeedButton3 = ui->SpeedButton3;
  GenericTeamPanel = ui->GenericTeamPanel;
  TeamPanels = {ui->MITeamPanel,    ui->MNTeamPanel, ui->ORTeamPanel,     ui->USCSATeamPanel, ui->PACRATTeamPanel,
                ui->NHTeamPanel,    ui->COTeamPanel, ui->NYSec2TeamPanel, ui->MNTeamPanel2,   ui->USSATeamPanel};
  TeamLabels = {ui->TeamScoringUsingLabel, ui->TeamScoreIsLabel, ui->TeamScoreOfTheBestLabel,
                ui->TeamScoreCompetitorsLabel};
  // The labels inside these two panels join the four general ones, so that code going through
  // TeamLabels reaches them without knowing the panels.
  for (QWidget* panel : {ui->MITeamPanel, ui->MNTeamPanel})
    for (QLabel* l : panel->findChildren<QLabel*>()) TeamLabels.push_back(l);
  TeamRule1Labels = {ui->TeamScoreWhoseLabel, ui->TeamScoreClassLabel};
  TeamRule2Labels = {ui->TeamScoreWhose2Label, ui->TeamScoreClass2Label};
  // The panels take turns in one place, and the ghost buttons come and go
  // on theirs: nothing around them moves.
  KeepPlaceWhenHidden(GenericTeamPanel);
  for (QWidget* p : TeamPanels) KeepPlaceWhenHidden(p);
  KeepPlaceWhenHidden(NJGhostsButton);
  KeepPlaceWhenHidden(NJGhostsInfoButton);
  auto* discard = new DiscardKeys(this);
  fillList(TeamScoringMethodCombo, TeamScoringMethodItems(), discard);
  fillList(TeamScoreTotalAverageCombo, TeamScoreTotalAverageItems(), discard);
  fillList(TeamScoreNumCompsCombo, TeamScoreNumCompsItems(), discard);
  // Both rules draw on the same item lists, here and for the class option, so a change to one list
  // shows in both.
  fillList(TeamScoreAtLeastCompsCombo, TeamScoreAtLeastCompsItems(), discard);
  fillList(TeamScoreClassOptionCombo, TeamScoreClassOptionItems(), discard);
  fillList(TeamScoreAtLeastComps2Combo, TeamScoreAtLeastCompsItems(), discard);
  fillList(TeamScoreClassOption2Combo, TeamScoreClassOptionItems(), discard);
}

void THeaderControls::connectTeam() {
  // Callbacks are optional, and an empty std::function would throw when called. The member is read
  // when the signal arrives, so the owner can assign it after this object is built.
  auto run = [](const std::function<void()>& f) {
    if (f) f();
  };
  auto check = [this, run](QCheckBox* box, bool RaceOptionsType::*field) {
    connect(box, &QCheckBox::toggled, this, [this, field, run](bool on) {
      if (showing_) return;
      RaceOptions.*field = on;
      run(TeamScoringCheckBoxClick);
    });
  };
  check(TeamScoringCheckBox, &RaceOptionsType::TeamScoringCheckBox);
  check(TeamScoreIncludeCheckBox, &RaceOptionsType::TeamScoreIncludeCheckBox);
  check(TeamScoreInclude2CheckBox, &RaceOptionsType::TeamScoreInclude2CheckBox);
  connect(TeamScoringMethodCombo, &QComboBox::currentIndexChanged, this, [this, run](int index) {
    // The index is -1 when a combo box has no selection, for instance once it is cleared; that is
    // not stored as a method.
    if (showing_ || index < 0) return;
    RaceOptions.TeamScoringMethodCombo = index;
    run(TeamScoringMethodComboChange);
  });
  // Stores the chosen text, not its position. The callback is passed as the address of the member
  // because it may still be empty now; a copy made here would stay empty. A null pointer means
  // there is nothing to call.
  auto text = [this](QComboBox* c, QString RaceOptionsType::*field, const std::function<void()>* after) {
    connect(c, &QComboBox::currentTextChanged, this, [this, field, after](const QString& t) {
      if (showing_) return;
      RaceOptions.*field = t;
      if (after && *after) (*after)();
    });
  };
  text(TeamScoreTotalAverageCombo, &RaceOptionsType::TeamScoreTotalAverageCombo, &TeamScoreTotalAverageComboChange);
  text(TeamScoreNumCompsCombo, &RaceOptionsType::TeamScoreNumCompsCombo, &UpdateNJGhostsButton);
  text(TeamScoreAtLeastCompsCombo, &RaceOptionsType::TeamScoreAtLeastCompsCombo, nullptr);
  text(TeamScoreClassOptionCombo, &RaceOptionsType::TeamScoreClassOptionCombo, nullptr);
  text(TeamScoreAtLeastComps2Combo, &RaceOptionsType::TeamScoreAtLeastComps2Combo, nullptr);
  text(TeamScoreClassOption2Combo, &RaceOptionsType::TeamScoreClassOption2Combo, nullptr);
  connect(TeamScoreMatchEdit, &QLineEdit::textChanged, this, [this, run](const QString& t) {
    if (showing_) return;
    RaceOptions.TeamScoreMatchEdit = t;
    // The first rule's match text also updates the ghosts button, as does the number of
    // competitors; the second rule's text is only stored.
    run(UpdateNJGhostsButton);
  });
  connect(TeamScoreMatch2Edit, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!showing_) RaceOptions.TeamScoreMatch2Edit = t;
  });
  connect(PointsSystemButton, &QPushButton::clicked, this, [this, run] { run(PointsSystemButtonClick); });
  connect(NJGhostsButton, &QPushButton::clicked, this, [this, run] { run(NJGhostsButtonClick); });
  connect(NJGhostsInfoButton, &QPushButton::clicked, this, [this, run] { run(NJGhostsInfoButtonClick); });
  connect(PACRATPointsButton, &QPushButton::clicked, this, [this, run] { run(PACRATPointsButtonClick); });
  // A second button for the same action as PACRATPointsButton.
  connect(SpeedButton3, &QToolButton::clicked, this, [this, run] { run(PACRATPointsButtonClick); });
}

// The team part of ControlsFromOptions. It doesn't raise showing_ or catch exceptions itself and
// relies on its caller for both, so calling it alone would make the handlers treat the loading as
// edits.
void THeaderControls::teamControlsFromOptions() {
  const RaceOptionsType& o = RaceOptions;
  setChecked(TeamScoringCheckBox, o.TeamScoringCheckBox);
  // Checked against the real number of items, since an index past the end would clear the
  // selection.
  if (o.TeamScoringMethodCombo >= 0 && o.TeamScoringMethodCombo < TeamScoringMethodCombo->count())
    TeamScoringMethodCombo->setCurrentIndex(o.TeamScoringMethodCombo);
  // Selects the item whose text matches exactly, case included. A stored text that isn't in the
  // list leaves the selection alone.
  auto list = [](QComboBox* c, const QString& t) {
    const int i = c->findText(t);
    if (i >= 0 && i != c->currentIndex()) c->setCurrentIndex(i);
  };
  list(TeamScoreTotalAverageCombo, o.TeamScoreTotalAverageCombo);
  list(TeamScoreNumCompsCombo, o.TeamScoreNumCompsCombo);
  setChecked(TeamScoreIncludeCheckBox, o.TeamScoreIncludeCheckBox);
  list(TeamScoreAtLeastCompsCombo, o.TeamScoreAtLeastCompsCombo);
  list(TeamScoreClassOptionCombo, o.TeamScoreClassOptionCombo);
  setText(TeamScoreMatchEdit, o.TeamScoreMatchEdit);
  setChecked(TeamScoreInclude2CheckBox, o.TeamScoreInclude2CheckBox);
  list(TeamScoreAtLeastComps2Combo, o.TeamScoreAtLeastComps2Combo);
  list(TeamScoreClassOption2Combo, o.TeamScoreClassOption2Combo);
  setText(TeamScoreMatch2Edit, o.TeamScoreMatch2Edit);
}
