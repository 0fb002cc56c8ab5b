#include "mainwindow/ui/HeaderPage.h"

#include <QButtonGroup>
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
#include <QVBoxLayout>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"

namespace {
constexpr const char* kUnit = "Main";

template <typename T>
T* named(T* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Lists the operator picks from and never types into.
class DiscardKeys : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) return true;
    return QObject::eventFilter(watched, event);
  }
};

QComboBox* pickList(const char* name, const QStringList& items, QWidget* parent, QObject* filter) {
  auto* c = named(new QComboBox(parent), name);
  c->addItems(items);
  c->installEventFilter(filter);
  return c;
}

QLineEdit* edit(const char* name, int maxLength, QWidget* parent) {
  auto* e = named(new QLineEdit(parent), name);
  e->setMaxLength(maxLength);
  return e;
}

void setChecked(QCheckBox* box, bool on) {
  if (box->isChecked() != on) box->setChecked(on);
}

void setText(QLineEdit* e, const QString& text) {
  if (e->text() != text) e->setText(text);
}

void setIndexBelow(QComboBox* c, int32_t index, int32_t limit) {
  if (index >= 0 && index < limit && c->currentIndex() != index) c->setCurrentIndex(index);
}
}  // namespace

// ------------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(const char* name, const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
  setObjectName(QString::fromLatin1(name));
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(1);
  layout->setContentsMargins(6, 2, 6, 2);
  for (int k = 0; k < items.size(); ++k) {
    auto* b = new QRadioButton(items[k], this);
    group_->addButton(b, k);
    layout->addWidget(b);
  }
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    if (OnClick) OnClick(id);
  });
}

int32_t TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int32_t index) {
  QAbstractButton* b = group_->button(index);
  if (b && !b->isChecked()) b->setChecked(true);
}

QAbstractButton* TRadioGroup::Item(int32_t index) const { return group_->button(index); }
int32_t TRadioGroup::ItemCount() const { return int32_t(group_->buttons().size()); }

// ---------------------------------------------------------------- lists

const QStringList& NumIntermediatesComboItems() {
  static const QStringList l{"none", "1", "2", "3", "4", "5", "6"};
  return l;
}
const QStringList& NumSTComboItems() {
  static const QStringList l{"none", "1", "2", "3"};
  return l;
}
const QStringList& STDistanceUnitsComboItems() {
  static const QStringList l{"Feet", "Meters"};
  return l;
}
const QStringList& STSpeedUnitsComboItems() {
  static const QStringList l{"Miles per hour", "KM per hour"};
  return l;
}
const QStringList& RTCountryComboItems() {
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
    : QObject(headerPage) {
  setObjectName(QStringLiteral("HeaderControls"));
  buildHeader(headerPage, headerLayout);
  buildIntermediates(intermediatesPage, intermediatesLayout);
  ControlsFromOptions();
  IntermediatesToControls(Race.Intermediates);
}

void THeaderControls::changed() {
  if (!showing_ && SetStuffBasedOnHeader) SetStuffBasedOnHeader();
}

void THeaderControls::buildHeader(QWidget* outerPage, QVBoxLayout* outerLayout) {
  // The page scrolls rather than forcing the window wider than a small
  // screen at the finish line.
  auto* scroll = named(new QScrollArea(outerPage), "HeaderPageScroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget(scroll);
  auto* layout = new QVBoxLayout(page);
  scroll->setWidget(page);
  outerLayout->setContentsMargins(0, 0, 0, 0);
  outerLayout->addWidget(scroll);
  auto* grid = new QGridLayout();
  layout->addLayout(grid);
  layout->addStretch(1);
  RaceOptionsType& o = RaceOptions;

  // The race: date, time, name and header lines.
  auto* raceBox = new QGroupBox(page);
  auto* raceForm = new QGridLayout(raceBox);
  RaceDatePicker = named(new QDateEdit(raceBox), "RaceDatePicker");
  RaceDatePicker->setCalendarPopup(true);
  RaceDatePicker->setDisplayFormat(QStringLiteral("MMM d, yyyy"));
  StartTimePicker = named(new QTimeEdit(raceBox), "StartTimePicker");
  StartTimePicker->setDisplayFormat(QStringLiteral("h:mm:ss AP"));
  HeaderLine1 = edit("HeaderLine1", 80, raceBox);
  HeaderLine2 = edit("HeaderLine2", 80, raceBox);
  HeaderLine3 = edit("HeaderLine3", 80, raceBox);
  raceForm->addWidget(new QLabel(QStringLiteral("Race Date*"), raceBox), 0, 0);
  raceForm->addWidget(RaceDatePicker, 0, 1);
  raceForm->addWidget(new QLabel(QStringLiteral("Start Time*"), raceBox), 0, 2);
  raceForm->addWidget(StartTimePicker, 0, 3);
  raceForm->addWidget(new QLabel(QStringLiteral("Race Name*"), raceBox), 1, 0);
  raceForm->addWidget(HeaderLine1, 1, 1, 1, 3);
  raceForm->addWidget(new QLabel(QStringLiteral("Header Line 2"), raceBox), 2, 0);
  raceForm->addWidget(HeaderLine2, 2, 1, 1, 3);
  raceForm->addWidget(new QLabel(QStringLiteral("3"), raceBox), 3, 0);
  raceForm->addWidget(HeaderLine3, 3, 1, 1, 3);
  grid->addWidget(raceBox, 0, 0, 1, 3);

  // Race type, final result, ranks, names.
  RaceTypeRadio = new TRadioGroup("RaceTypeRadio", QStringLiteral("Race Type"), RaceTypeRadioItems(), page);
  SingleCourseOptionsRadio = new TRadioGroup("SingleCourseOptionsRadio", QStringLiteral("Final Result is "),
                                             SingleCourseOptionsRadioItems(), page);
  DualCourseOptionsRadio = new TRadioGroup("DualCourseOptionsRadio", QStringLiteral("Final Result is "),
                                           DualCourseOptionsRadioItems(), page);
  XCCourseOptionsRadio =
      new TRadioGroup("XCCourseOptionsRadio", QStringLiteral("Final Result is "), XCCourseOptionsRadioItems(), page);
  XCCourseOptionsRadio->setVisible(false);
  RanksByRunRadio = new TRadioGroup("RanksByRunRadio", QString(), RanksByRunRadioItems(), page);
  RankByClassRadio = new TRadioGroup("RankByClassRadio", QString(), RankByClassRadioItems(), page);
  NameFormatRadio =
      new TRadioGroup("NameFormatRadio", QStringLiteral("Names Displayed As:"), NameFormatRadioItems(), page);

  auto* typeColumn = new QVBoxLayout();
  typeColumn->addWidget(RaceTypeRadio);
  // The three final-result groups share one place; only one shows.
  typeColumn->addWidget(SingleCourseOptionsRadio);
  typeColumn->addWidget(DualCourseOptionsRadio);
  typeColumn->addWidget(XCCourseOptionsRadio);
  typeColumn->addStretch(1);
  grid->addLayout(typeColumn, 1, 0, 2, 1);

  auto* rankColumn = new QVBoxLayout();
  rankColumn->addWidget(RanksByRunRadio);
  rankColumn->addWidget(RankByClassRadio);
  auto* ranksNote =
      named(new QLabel(QStringLiteral("            Ranks are always within Gender and Distance if used!"), page),
            "RanksNoteLabel");
  ranksNote->setWordWrap(true);
  rankColumn->addWidget(ranksNote);
  rankColumn->addWidget(NameFormatRadio);

  CourseDescriptionsBox = named(new QGroupBox(QStringLiteral("Course Descriptions"), page), "CourseDescriptionsBox");
  auto* courseForm = new QGridLayout(CourseDescriptionsBox);
  Course1Label = named(new QLabel(QStringLiteral("Left Course"), CourseDescriptionsBox), "Course1Label");
  Course2Label = named(new QLabel(QStringLiteral("Right Course"), CourseDescriptionsBox), "Course2Label");
  Course1Edit = named(new QLineEdit(CourseDescriptionsBox), "Course1Edit");
  Course2Edit = named(new QLineEdit(CourseDescriptionsBox), "Course2Edit");
  SwapCourseColorsButton = named(new QPushButton(QStringLiteral("Swap"), CourseDescriptionsBox), "SwapCourseColorsButton");
  courseForm->addWidget(Course1Label, 0, 0);
  courseForm->addWidget(Course1Edit, 0, 1);
  courseForm->addWidget(Course2Label, 1, 0);
  courseForm->addWidget(Course2Edit, 1, 1);
  courseForm->addWidget(SwapCourseColorsButton, 0, 2, 2, 1);
  rankColumn->addWidget(CourseDescriptionsBox);
  rankColumn->addStretch(1);
  grid->addLayout(rankColumn, 1, 1, 2, 1);

  // Optional fields.
  auto* fieldsBox = named(new QGroupBox(QStringLiteral("Optional Fields used in Competitor Edit:"), page),
                          "OptionalFieldsBox");
  auto* fields = new QGridLayout(fieldsBox);
  fields->setVerticalSpacing(1);
  struct Box {
    QCheckBox*& box;
    const char* name;
    const char* caption;
  };
  std::vector<Box> boxes = {{ClassUsed, "ClassUsed", "Class"},       {TeamUsed, "TeamUsed", "Team"},
                            {AddressUsed, "AddressUsed", "Address"}, {CityUsed, "CityUsed", "City"},
                            {StateUsed, "StateUsed", "State"},       {ZipUsed, "ZipUsed", "Zip"},
                            {CountryUsed, "CountryUsed", "Country"}, {EMailUsed, "EMailUsed", "EMail"},
                            {AgeUsed, "AgeUsed", "Age"},             {GenderUsed, "GenderUsed", "Gender"},
                            {DistanceUsed, "DistanceUsed", "Distance"},
                            {BirthdateUsed, "BirthdateUsed", "Birthdate"},
                            {MemberUsed, "MemberUsed", "Member#"}};
  int row = 0;
  for (Box& b : boxes) {
    b.box = named(new QCheckBox(QString::fromLatin1(b.caption), fieldsBox), b.name);
    fields->addWidget(b.box, row % 7, row / 7);
    ++row;
  }
  auto* customHint = new QLabel(QStringLiteral("description for custom fields"), fieldsBox);
  fields->addWidget(customHint, 0, 2, 1, 2);
  for (int n = 1; n <= 6; ++n) {
    CustomUsed[size_t(n)] = new QCheckBox(QStringLiteral("Custom %1").arg(n), fieldsBox);
    CustomUsed[size_t(n)]->setObjectName(QStringLiteral("Custom%1Used").arg(n));
    CustomEdit[size_t(n)] = new QLineEdit(fieldsBox);
    CustomEdit[size_t(n)]->setObjectName(QStringLiteral("Custom%1Edit").arg(n));
    CustomEdit[size_t(n)]->setMaxLength(20);
    fields->addWidget(CustomUsed[size_t(n)], n, 2);
    fields->addWidget(CustomEdit[size_t(n)], n, 3);
  }
  grid->addWidget(fieldsBox, 1, 2);

  // Other options.
  auto* otherBox = new QGroupBox(page);
  auto* other = new QGridLayout(otherBox);
  other->setVerticalSpacing(2);
  IntermediatesLabel = named(new QLabel(QStringLiteral("Intermediates"), otherBox), "IntermediatesLabel");
  auto* discard = new DiscardKeys(this);
  IntermediatesComboBox = pickList("IntermediatesComboBox", IntermediatesComboBoxItems(), otherBox, discard);
  CanoeSlalomCheckBox = named(new QCheckBox(QStringLiteral("Canoe Slalom"), otherBox), "CanoeSlalomCheckBox");
  RollingDragRaceCheckBox =
      named(new QCheckBox(QStringLiteral("Dual \"rolling\" Drag Race"), otherBox), "RollingDragRaceCheckBox");
  AutoAssignBibButton = named(new QCheckBox(QStringLiteral("Automatically put bibs in start while timing"), otherBox),
                              "AutoAssignBibButton");
  AutoPrintCheckBox = named(new QCheckBox(QStringLiteral("Automatically print log as each page is full"), otherBox),
                            "AutoPrintCheckBox");
  USCSACheckBox = named(new QCheckBox(QStringLiteral("USCSA Event"), otherBox), "USCSACheckBox");
  USCSAShowNumCheckBox =
      named(new QCheckBox(QStringLiteral("Show USCSA# in the Hometown column"), otherBox), "USCSAShowNumCheckBox");
  RTCountryCombo = named(new QComboBox(otherBox), "RTCountryCombo");
  RTCountryCombo->setEditable(true);
  RTCountryCombo->addItems(RTCountryComboItems());
  RTCountryCombo->lineEdit()->setMaxLength(15);
  RTStateCombo = named(new QComboBox(otherBox), "RTStateCombo");
  RTStateCombo->setEditable(true);
  RTStateCombo->lineEdit()->setMaxLength(30);
  SKResortEdit = edit("SKResortEdit", 60, otherBox);
  other->addWidget(IntermediatesLabel, 0, 0);
  other->addWidget(IntermediatesComboBox, 0, 1);
  int line = 1;
  for (QCheckBox* b : {CanoeSlalomCheckBox, RollingDragRaceCheckBox, AutoAssignBibButton, AutoPrintCheckBox,
                       USCSACheckBox, USCSAShowNumCheckBox})
    other->addWidget(b, line++, 0, 1, 2);
  other->addWidget(new QLabel(QStringLiteral("Country*"), otherBox), line, 0);
  other->addWidget(RTCountryCombo, line++, 1);
  other->addWidget(new QLabel(QStringLiteral("State/Province*"), otherBox), line, 0);
  other->addWidget(RTStateCombo, line++, 1);
  other->addWidget(new QLabel(QStringLiteral("Ski Area Name*"), otherBox), line, 0);
  other->addWidget(SKResortEdit, line++, 1);
  other->setColumnStretch(1, 1);
  grid->addWidget(otherBox, 2, 2);

  // The operator's edits go into the record at once.
  connect(RaceDatePicker, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (!showing_) RaceOptions.RaceDatePicker = d;
  });
  connect(RaceDatePicker, &QDateEdit::editingFinished, this, [this] {
    if (SetCaption) SetCaption();
  });
  connect(StartTimePicker, &QTimeEdit::timeChanged, this, [this](const QTime& t) {
    if (showing_) return;
    QDate day = RaceOptions.StartTimePicker.date();
    if (!day.isValid()) day = QDate(2000, 1, 1);
    RaceOptions.StartTimePicker = QDateTime(day, t);
  });
  const std::array<std::pair<QLineEdit*, QString*>, 3> lines = {
      {{HeaderLine1, &o.HeaderLine1}, {HeaderLine2, &o.HeaderLine2}, {HeaderLine3, &o.HeaderLine3}}};
  for (const auto& [e, field] : lines) {
    connect(e, &QLineEdit::textChanged, this, [this, field = field](const QString& t) {
      if (!showing_) *field = t;
    });
    connect(e, &QLineEdit::editingFinished, this, [this] {
      if (SetCaption) SetCaption();
    });
  }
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
    connect(e, &QLineEdit::editingFinished, this, [this] { changed(); });  // Course1EditExit
  }
  connect(SwapCourseColorsButton, &QPushButton::clicked, this, [this] {
    std::swap(RaceOptions.Course1Edit, RaceOptions.Course2Edit);
    showing_ = true;
    Course1Edit->setText(RaceOptions.Course1Edit);
    Course2Edit->setText(RaceOptions.Course2Edit);
    showing_ = false;
    changed();
  });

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
      changed();
    });
  }
  check(AutoAssignBibButton, &SettingsControls.AutoAssignTimingBib, true);
  check(AutoPrintCheckBox, &SettingsControls.AutoPrintLog, true);
  check(CanoeSlalomCheckBox, &o.CanoeSlalomCheckBox, false);
  check(USCSAShowNumCheckBox, &o.USCSAShowNumCheckBox, false);
  // The USCSA controls show with the option; the rest of its work is the
  // USCSA mode's.
  check(USCSACheckBox, &o.USCSACheckBox, true);
  connect(RollingDragRaceCheckBox, &QCheckBox::toggled, this, [this](bool on) {
    if (showing_) return;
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

void THeaderControls::buildIntermediates(QWidget* page, QVBoxLayout* layout) {
  auto* box = new QGroupBox(page);
  auto* form = new QGridLayout(box);
  auto* discard = new DiscardKeys(this);
  NumIntermediatesCombo = pickList("NumIntermediatesCombo", NumIntermediatesComboItems(), box, discard);
  NumSTCombo = pickList("NumSTCombo", NumSTComboItems(), box, discard);
  STDistanceUnitsCombo = pickList("STDistanceUnitsCombo", STDistanceUnitsComboItems(), box, nullptr);
  STSpeedUnitsCombo = pickList("STSpeedUnitsCombo", STSpeedUnitsComboItems(), box, nullptr);
  STDistanceUnitsCombo->removeEventFilter(nullptr);
  form->addWidget(new QLabel(QStringLiteral("Number of Intermediates"), box), 0, 0);
  form->addWidget(NumIntermediatesCombo, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("Number of Speed Traps"), box), 1, 0);
  form->addWidget(NumSTCombo, 1, 1);
  form->addWidget(new QLabel(QStringLiteral("Distance Units"), box), 2, 0);
  form->addWidget(STDistanceUnitsCombo, 2, 1);
  form->addWidget(new QLabel(QStringLiteral("Speed Units"), box), 3, 0);
  form->addWidget(STSpeedUnitsCombo, 3, 1);
  for (int n = 1; n <= 3; ++n) {
    STLengthEdit[size_t(n)] = new QLineEdit(box);
    STLengthEdit[size_t(n)]->setObjectName(QStringLiteral("STLength%1Edit").arg(n));
    STDescriptionEdit[size_t(n)] = new QLineEdit(box);
    STDescriptionEdit[size_t(n)]->setObjectName(QStringLiteral("STDescription%1Edit").arg(n));
    STDescriptionEdit[size_t(n)]->setMaxLength(50);
    form->addWidget(new QLabel(QStringLiteral("Speed Trap %1 Length").arg(n), box), 3 + n, 0);
    form->addWidget(STLengthEdit[size_t(n)], 3 + n, 1);
    form->addWidget(STDescriptionEdit[size_t(n)], 3 + n, 2);
  }
  MappingButton = named(new QPushButton(QStringLiteral("&Input Mapping"), box), "MappingButton");
  form->addWidget(MappingButton, 7, 1);
  layout->addWidget(box);
  layout->addStretch(1);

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

void THeaderControls::ControlsFromOptions() {
  showing_ = true;
  try {
    const RaceOptionsType& o = RaceOptions;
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
    const int i = IntermediatesComboBox->findText(o.IntermediatesComboBox);
    if (i >= 0) IntermediatesComboBox->setCurrentIndex(i);
    setChecked(CanoeSlalomCheckBox, o.CanoeSlalomCheckBox);
    setChecked(RollingDragRaceCheckBox, o.RollingDragRaceCheckBox);
    setChecked(AutoAssignBibButton, SettingsControls.AutoAssignTimingBib);
    setChecked(AutoPrintCheckBox, SettingsControls.AutoPrintLog);
    setChecked(USCSACheckBox, o.USCSACheckBox);
    setChecked(USCSAShowNumCheckBox, o.USCSAShowNumCheckBox);
    if (RTCountryCombo->currentText() != o.RTCountryCombo) RTCountryCombo->setCurrentText(o.RTCountryCombo);
    if (RTStateCombo->currentText() != o.RTStateCombo) RTStateCombo->setCurrentText(o.RTStateCombo);
    setText(SKResortEdit, o.SKResortEdit);
  } catch (...) {
    LogCurrentException(kUnit, 2130);
  }
  showing_ = false;
}

void THeaderControls::IntermediatesToControls(const IntermediatesDataType& data) {
  showing_ = true;
  try {
    setIndexBelow(NumIntermediatesCombo, data.NumIntermediates, 7);
    setIndexBelow(NumSTCombo, data.NumST, 4);
    setIndexBelow(STDistanceUnitsCombo, data.STDistanceUnits, 2);
    setIndexBelow(STSpeedUnitsCombo, data.STSpeedUnits, 2);
    for (int n = 1; n <= 3; ++n) {
      setText(STLengthEdit[size_t(n)], FixedPointToText(data.STLength(n), 0, 2));
      setText(STDescriptionEdit[size_t(n)], data.STDescription(n));
    }
  } catch (...) {
    LogCurrentException(kUnit, 2131);
  }
  showing_ = false;
}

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
