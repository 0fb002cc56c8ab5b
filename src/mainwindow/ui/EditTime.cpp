/*
 * Edits one run as a single text, either an elapsed time or a status, plus a course choice.
 * FormShow puts T on screen and remembers text and course as shown; the OK, status and delete
 * buttons all end in OKButtonClick, which passes old and new values to TimeEditOk and closes the
 * dialog. The caller sets T before showing and reads it back after mrOk.
 */
#include "mainwindow/ui/EditTime.h"

#include <QShowEvent>

#include "core/ErrorLog.h"
#include "core/RaceOptions.h"
#include "mainwindow/EditTimeRules.h"
#include "mainwindow/HeaderLayout.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "ui_EditTime.h"

namespace {
const QString kUnit = QStringLiteral("EditTime");
}

TEditTimeForm::TEditTimeForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TEditTimeForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  ElapsedEdit = ui->ElapsedEdit;
  DNFButton = ui->DNFButton;
  DSQButton = ui->DSQButton;
  DNSButton = ui->DNSButton;
  DeleteButton = ui->DeleteButton;
  CourseRadio = ui->CourseRadio;
  CourseRadio0 = ui->CourseRadio0;
  CourseRadio1 = ui->CourseRadio1;
  OKButton = ui->OKButton;
  CancelButton = ui->CancelButton;
  TODEditButton = ui->TODEditButton;
  // A hidden course choice keeps its place.
  KeepPlaceWhenHidden(CourseRadio);
  connect(OKButton, &QPushButton::clicked, this, &TEditTimeForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(TODEditButton, &QPushButton::clicked, this, [this] { done(mrRetry); });
  connect(DNFButton, &QPushButton::clicked, this, [this] { StatusButtonClick(QStringLiteral("DNF")); });
  connect(DSQButton, &QPushButton::clicked, this, [this] { StatusButtonClick(QStringLiteral("DSQ")); });
  connect(DNSButton, &QPushButton::clicked, this, [this] { StatusButtonClick(QStringLiteral("DNS")); });
  connect(DeleteButton, &QPushButton::clicked, this, &TEditTimeForm::DeleteButtonClick);
  connect(ElapsedEdit, &QLineEdit::returnPressed, this, &TEditTimeForm::OKButtonClick);
}

TEditTimeForm::~TEditTimeForm() = default;

void TEditTimeForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only a show asked for by the program fills the form; a restored window keeps the typed text.
  if (!event->spontaneous()) FormShow();
}

void TEditTimeForm::reject() { done(mrCancel); }

void TEditTimeForm::FormShow() {
  try {
    CourseRadio->setVisible(RaceOptions.RaceTypeRadio == kRaceTypeDual);
    CourseRadio0->setText(CourseName(1));
    CourseRadio1->setText(CourseName(2));
    // Any course other than 1 counts as 0, so exactly one of the two buttons gets checked.
    shownCourse_ = T.Course == 1 ? 1 : 0;
    (shownCourse_ == 1 ? CourseRadio1 : CourseRadio0)->setChecked(true);
    shownText_ = TimeEditText(T);
    ElapsedEdit->setText(shownText_);
    ElapsedEdit->setFocus();
    // With the whole text selected, typing replaces the old result at once.
    ElapsedEdit->selectAll();
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TEditTimeForm::OKButtonClick() {
  try {
    TimeEditOk(T, ElapsedEdit->text(), shownText_, CourseRadio1->isChecked() ? 1 : 0, shownCourse_);
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
  // Closes with mrOk even when the store threw; the exception is only logged.
  done(mrOk);
}

void TEditTimeForm::StatusButtonClick(const QString& status) {
  // The status goes through the edit field, so a button and a typed "DNF" take the same path.
  ElapsedEdit->setText(status);
  OKButtonClick();
}

void TEditTimeForm::DeleteButtonClick() {
  ElapsedEdit->clear();
  CourseRadio0->setChecked(true);
  // T is cleared before the OK step, which works on T and closes the dialog. The field and the
  // course are reset first, so that step reads an empty text and course 0.
  ClearTimeRecord(T);
  OKButtonClick();
}
