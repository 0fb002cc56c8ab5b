/*
 * Runs the time-of-day dialogs: the shared base turns the run T into field texts when shown, and
 * hands the texts back to the rules on OK. The texts as first shown stay in shown_, so the store
 * gets both the old and the current state. In between, an event filter on the edits calls
 * FieldEnter and FieldExit, which reformat entries and keep start, finish and elapsed in step. A
 * form must create its controls and pass them to takeShared before anything else here runs,
 * because the base works through those pointers. T has to be set before the dialog is shown.
 */
#include "mainwindow/ui/EditTOD.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "core/ErrorLog.h"
#include "core/RaceOptions.h"
#include "mainwindow/HeaderLayout.h"
#include "mainwindow/ui/TODHelp.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "ui_EditTOD.h"

namespace {
const QString kUnit = QStringLiteral("EditTOD");

// Focus that leaves for another window (a message box, the window closing)
// is not the operator leaving the field.
bool operatorLeft(const QFocusEvent* e) {
  // The popup case covers the field's own context menu, which takes the focus while it is open.
  return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}
}  // namespace

TTODEditBase::TTODEditBase(QWidget* parent) : QDialog(parent) {}
TTODEditBase::~TTODEditBase() = default;

// Needs the control pointers already set, so takeShared calls it last.
void TTODEditBase::wireShared() {
  for (QWidget* w : std::initializer_list<QWidget*>{AssignedStartLabel, AssignedStartEdit, PenaltyLabel, PenaltyEdit})
    KeepPlaceWhenHidden(w);
  for (QLineEdit* e : {AssignedStartEdit, StartEdit, FinishEdit, ElapsedEdit, PenaltyEdit}) e->installEventFilter(this);
  connect(OKButton, &QPushButton::clicked, this, &TTODEditBase::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(TimeEditButton, &QPushButton::clicked, this, [this] { done(mrRetry); });
  connect(HelpButton, &QPushButton::clicked, this, &TTODEditBase::HelpButtonClick);
  // A change of status toggles two buttons, one off and one on; acting on the "on" alone refreshes
  // once per change.
  for (QRadioButton* r : StatusItem)
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) timesChanged();
    });
}

void TTODEditBase::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for instance on restoring a minimized window.
  // Filling the fields again then would overwrite what the operator has typed.
  if (!event->spontaneous()) FormShow();
}

// Esc arrives here and so ends with the same result as the Cancel button.
void TTODEditBase::reject() { done(mrCancel); }

bool TTODEditBase::isRolling() const { return IsRollingDragRace(); }

int TTODEditBase::StatusRadioIndex() const {
  for (int i = 0; i < 4; ++i)
    if (StatusItem[i]->isChecked()) return i;
  return -1;
}

// Exclusive buttons refuse to uncheck the last one checked, so exclusivity is lifted while the
// states are set. With index -1 no button matches and all four end up off.
void TTODEditBase::SetStatusRadioIndex(int index) {
  // No item selected is a state of its own (status 0).
  for (QRadioButton* r : StatusItem) r->setAutoExclusive(false);
  for (int i = 0; i < 4; ++i) StatusItem[i]->setChecked(i == index);
  for (QRadioButton* r : StatusItem) r->setAutoExclusive(true);
}

TodFieldsType TTODEditBase::currentFields() const {
  // Starting from shown_ carries along the values this form has no control for, such as the
  // intermediates, which the derived form then overwrites.
  TodFieldsType f = shown_;
  f.AssignedStart = AssignedStartEdit->text();
  f.Start = StartEdit->text();
  f.Finish = FinishEdit->text();
  f.Elapsed = ElapsedEdit->text();
  f.Penalty = PenaltyEdit->text();
  f.Status = StatusRadioIndex();
  f.Course = CourseItem[1]->isChecked() ? 1 : 0;
  return f;
}

void TTODEditBase::FormShow() {
  try {
    shown_ = TodFieldsFromRun(T, isRolling());
    CourseItem[0]->setText(CourseName(1));
    CourseItem[1]->setText(CourseName(2));
    // The course indexes a two-element array, so it must be 0 or 1 here.
    CourseItem[shown_.Course]->setChecked(true);
    AssignedStartEdit->setText(shown_.AssignedStart);
    StartEdit->setText(shown_.Start);
    FinishEdit->setText(shown_.Finish);
    ElapsedEdit->setText(shown_.Elapsed);
    // May already call timesChanged, through the toggled signal, before the rest of the form is
    // filled.
    SetStatusRadioIndex(shown_.Status);
    const bool xc = RaceOptions.RaceTypeRadio == kRaceTypeXC;
    AssignedStartLabel->setVisible(xc);
    AssignedStartEdit->setVisible(xc);
    PenaltyLabel->setVisible(RaceOptions.CanoeSlalomCheckBox);
    PenaltyEdit->setVisible(RaceOptions.CanoeSlalomCheckBox);
    PenaltyEdit->setText(shown_.Penalty);
    HintLabel->clear();
    ElapsedSave = ElapsedEdit->text();
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TTODEditBase::FieldEnter(QLineEdit* field) {
  if (field == ElapsedEdit) {
    HintLabel->setText(QString::fromUtf8(kTodElapsedHint));
    ElapsedSave = ElapsedEdit->text();
  } else if (field == PenaltyEdit) {
    HintLabel->clear();
  } else {
    HintLabel->setText(QString::fromUtf8(kTodTimeHint));
  }
}

// Returns false only for text that can't be read as a time; the event filter then puts the focus
// back.
bool TTODEditBase::FieldExit(QLineEdit* field) {
  try {
    if (field == AssignedStartEdit || field == StartEdit || field == FinishEdit) {
      int32_t ms = 0;
      if (!ReadTimeText(field->text(), ms)) return false;
      field->setText(TodText(ms));
      // The assigned start takes no part in the elapsed time, so only start and finish recompute
      // it.
      if (field != AssignedStartEdit) {
        ElapsedEdit->setText(ElapsedFromTexts(StartEdit->text(), FinishEdit->text(), StatusRadioIndex()));
        timesChanged();
      }
      return true;
    }
    if (field == ElapsedEdit) {
      // Merely passing through the field must not recompute start and finish from the displayed
      // elapsed time.
      if (ElapsedEdit->text() == ElapsedSave) return true;
      int32_t ms = 0;
      if (!ReadTimeText(ElapsedEdit->text(), ms)) return false;
      TodFieldsType f = currentFields();
      ElapsedEntered(f);
      ElapsedEdit->setText(f.Elapsed);
      StartEdit->setText(f.Start);
      FinishEdit->setText(f.Finish);
      // The new text becomes the reference, so leaving the field again without typing changes
      // nothing.
      ElapsedSave = ElapsedEdit->text();
      timesChanged();
      return true;
    }
    if (field == PenaltyEdit) {
      PenaltyEdit->setText(PenaltyLeft(PenaltyEdit->text()));
      return true;
    }
    return extraExit(field);
  } catch (...) {
    LogCurrentException(kUnit, 2);
    // After an exception the field lets go; false would hold the operator in it.
    return true;
  }
}

void TTODEditBase::OKButtonClick() {
  try {
    // An elapsed time typed and confirmed with Enter still sets the finish;
    // the other fields are read by the store itself.
    if (focusWidget() == ElapsedEdit) FieldExit(ElapsedEdit);
    TodEditOk(T, shown_, currentFields(), withIntermediates(), isRolling());
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
  done(mrOk);
}

void TTODEditBase::HelpButtonClick() {
  TTODHelpForm help(this);
  help.exec();
}

bool TTODEditBase::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (field != nullptr && event->type() == QEvent::FocusIn) {
    FieldEnter(field);
  } else if (field != nullptr && event->type() == QEvent::FocusOut &&
             operatorLeft(static_cast<QFocusEvent*>(event))) {
    // Clicked buttons that take the focus also pass through here, so a field is read before the
    // button's own handler runs.
    if (!FieldExit(field)) field->setFocus();
  }
  return QDialog::eventFilter(watched, event);
}

// The controls exist only after setupUi, hence takeShared comes last.
TEditTODForm::TEditTODForm(QWidget* parent) : TTODEditBase(parent), ui(std::make_unique<Ui::TEditTODForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  NoteLabel = ui->NoteLabel;
  takeShared(*ui);
}

TEditTODForm::~TEditTODForm() = default;
