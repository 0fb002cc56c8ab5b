/*
 * Collects a first start, an interval and a group size, and turns them into start times for a
 * block of competitors. An event filter on the three text fields screens keystrokes and checks a
 * field when it loses focus, leaving the times in milliseconds in startTime_ and customInterval_.
 * OK reads the time fields once more, computes the list, asks for confirmation and writes it. The
 * caller has to set FirstComp and NumComps before showing the dialog, since the title and the
 * computation use them.
 */
#include "mainwindow/ui/AssignedStart.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "mainwindow/CompCommands.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "ui_AssignedStart.h"

namespace {
const QString kUnit = QStringLiteral("AssignedStarts");

// Accepts a single digit, colon or point: "7" and ":" pass, "a" does not. This screens characters
// one by one; whether the whole text is a time is left to TimeTextToMs.
bool timeKey(const QString& t) {
  return t.size() == 1 && (t[0].isDigit() || t[0] == QLatin1Char(':') || t[0] == QLatin1Char('.'));
}
bool digitKey(const QString& t) { return t.size() == 1 && t[0].isDigit(); }
}  // namespace

TAssignedStartForm::TAssignedStartForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TAssignedStartForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  FirstStartTimeEdit = ui->FirstStartTimeEdit;
  IntervalComboBox = ui->IntervalComboBox;
  CustomTimeEdit = ui->CustomTimeEdit;
  NumPerInterval = ui->NumPerInterval;
  OKButton = ui->OKButton;
  CancelButton = ui->CancelButton;
  IntervalComboBox->setCurrentIndex(IntervalComboBox->findText(QStringLiteral("30 Seconds")));
  KeepPlaceWhenHidden(CustomTimeEdit);
  CustomTimeEdit->hide();
  // The dialog closes only when OKButtonClick reports success, so a refused entry or a declined
  // question leaves it open with the fields intact.
  connect(OKButton, &QPushButton::clicked, this, [this] {
    if (OKButtonClick()) accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // activated fires for a choice made by the user, not for setCurrentIndex in code, so the preset
  // above does not run this handler.
  connect(IntervalComboBox, &QComboBox::activated, this, [this] { IntervalComboBoxChange(); });
  for (QLineEdit* e : {FirstStartTimeEdit, CustomTimeEdit, NumPerInterval}) e->installEventFilter(this);
}

TAssignedStartForm::~TAssignedStartForm() = default;

void TAssignedStartForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TAssignedStartForm::FormShow() {
  setWindowTitle(QStringLiteral("Set Assigned Start Times (") + QString::number(NumComps) +
                 QStringLiteral(" Competitors)"));
}

void TAssignedStartForm::readTime(QLineEdit* edit, int32_t& value) {
  // The parser gets a local copy that is put back into the field after a good read, so the field
  // shows the text as the parser left it.
  QString text = edit->text();
  int32_t ms = 0;
  if (TimeTextToMs(text, ms, true)) {
    edit->setText(text);
    value = ms;
  } else {
    // Field and stored value are reset together, so a refused time cannot live on behind an empty
    // field.
    edit->clear();
    value = 0;
  }
}

void TAssignedStartForm::FirstStartTimeEditExit() { readTime(FirstStartTimeEdit, startTime_); }
void TAssignedStartForm::CustomTimeEditExit() { readTime(CustomTimeEdit, customInterval_); }

void TAssignedStartForm::NumPerIntervalExit() {
  if (StrToIntSafe(NumPerInterval->text()) > 0) return;
  MessageDlg(QStringLiteral("Must be at least 1 person per start interval"), TMsgDlgType::mtError, mbOK);
  NumPerInterval->setText(QStringLiteral("1"));
}

void TAssignedStartForm::IntervalComboBoxChange() {
  const bool custom = IntervalComboBox->currentText() == QLatin1String("Custom");
  CustomTimeEdit->setVisible(custom);
  // The field has just been made visible; a hidden widget could not take the focus yet.
  if (custom) CustomTimeEdit->setFocus();
}

bool TAssignedStartForm::OKButtonClick() {
  try {
    if (FirstStartTimeEdit->text().isEmpty()) {
      MessageDlg(QStringLiteral("Must enter a Start Time for the First Competitor"), TMsgDlgType::mtWarning, mbOK);
      return false;
    }
    const QString choice = IntervalComboBox->currentText();
    if (choice == QLatin1String("Custom") && CustomTimeEdit->text().isEmpty()) {
      MessageDlg(QStringLiteral("Must enter an time between each start if 'Custom' is selected"),
                 TMsgDlgType::mtWarning, mbOK);
      return false;
    }
    // OK by the Enter key leaves no field first: what the fields show is
    // what the times are made of.
    for (auto [edit, value] : {std::pair{FirstStartTimeEdit, &startTime_}, std::pair{CustomTimeEdit, &customInterval_}}) {
      QString t = edit->text();
      int32_t ms = 0;
      // An empty or unreadable text leaves the value stored earlier untouched.
      if (!t.isEmpty() && TimeTextToMs(t, ms, false)) *value = ms;
    }
    const int32_t interval = AssignedStartInterval(choice, customInterval_);
    const std::vector<int32_t> times =
        AssignedStartTimes(startTime_, interval, StrToIntSafe(NumPerInterval->text()), NumComps);
    // No times means nothing to confirm, and times.back() below needs at least one element.
    if (times.empty()) return false;
    if (MessageDlg(AssignedStartsQuestion(NumComps, FirstStartTimeEdit->text(), times.back()),
                   TMsgDlgType::mtInformation, mbOKCancel) != mrOk)
      return false;
    // Everything before this point leaves the competitors alone, so returning early or pressing
    // Cancel at the question changes no start times.
    ApplyAssignedStarts(FirstComp, times);
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 1);
    return false;
  }
}

bool TAssignedStartForm::eventFilter(QObject* watched, QEvent* event) {
  try {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const QString t = key->text();
      // Keys without text, such as the arrows, have no character to test. Backspace does carry a
      // text, so it is let through by its key code.
      if (key->key() == Qt::Key_Backspace || t.isEmpty()) return QDialog::eventFilter(watched, event);
      // Returning true swallows the key before the field sees it, hence the negation: a permitted
      // character yields false and goes on to the field.
      if (watched == NumPerInterval) return !digitKey(t);
      return !timeKey(t);
    }
    if (event->type() == QEvent::FocusOut && isVisible() && !checking_) {
      // A message takes the focus itself; that leave is not checked again.
      checking_ = true;
      if (watched == FirstStartTimeEdit) FirstStartTimeEditExit();
      if (watched == CustomTimeEdit) CustomTimeEditExit();
      if (watched == NumPerInterval) NumPerIntervalExit();
      checking_ = false;
    }
  } catch (...) {
    // An exception skips the reset above; with the flag left set, later focus losses would go
    // unchecked.
    checking_ = false;
    LogCurrentException(kUnit, 2);
  }
  return QDialog::eventFilter(watched, event);
}
