/*
 * Adds ten intermediates and three speed traps to the shared time-of-day dialog. It hooks into the
 * base through virtual methods: FormShow fills the extra fields, currentFields adds their texts to
 * what OK stores, and extraExit checks them when the operator leaves one. Each accepted change of
 * a time or the status leads to RefreshSplitLabels, which recomputes the split and speed labels
 * from the texts on screen, not from stored values. EditorNumIntermediates must be set before the
 * dialog is shown, because FormShow copies it once.
 */
#include "mainwindow/ui/EditTODIntermediates.h"

#include <QLabel>
#include <QLineEdit>

#include "core/ErrorLog.h"
#include "core/RaceOptions.h"
#include "platform/ui/DesignFont.h"
#include "ui_EditTODIntermediates.h"

namespace {
// Same unit name as the base form, so the log numbers here start at 10, clear of the base's 1 to
// 3.
const QString kUnit = QStringLiteral("EditTOD");
}

TEditTODIntermediatesForm::TEditTODIntermediatesForm(QWidget* parent)
    : TTODEditBase(parent), ui(std::make_unique<Ui::TEditTODIntermediatesForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  takeShared(*ui);
  // Controls are found by name and kept under the number in that name: k = 3 finds "Int3Edit".
  // Element 0 stays null, and a control renamed in the Designer file would leave a null pointer
  // that the loops below dereference.
  for (int k = 1; k <= 10; ++k) {
    IntLabel[k] = findChild<QLabel*>(QStringLiteral("Int%1Label").arg(k));
    IntEdit[k] = findChild<QLineEdit*>(QStringLiteral("Int%1Edit").arg(k));
  }
  // One label more than there are intermediates, hence 11.
  for (int k = 1; k <= 11; ++k) SplitLabel[k] = findChild<QLabel*>(QStringLiteral("SplitLabel%1").arg(k));
  SplitHeadingLabel = ui->SplitHeadingLabel;
  SpeedTrapLabel = ui->SpeedTrapLabel;
  STStartHeading = ui->STStartHeading;
  STEndHeading = ui->STEndHeading;
  for (int n = 1; n <= 3; ++n) {
    STLabel[n] = findChild<QLabel*>(QStringLiteral("ST%1Label").arg(n));
    STStartEdit[n] = findChild<QLineEdit*>(QStringLiteral("STStart%1Edit").arg(n));
    STEndEdit[n] = findChild<QLineEdit*>(QStringLiteral("STEnd%1Edit").arg(n));
    STSpeedLabel[n] = findChild<QLabel*>(QStringLiteral("STSpeed%1Label").arg(n));
  }
  for (int k = 1; k <= 10; ++k) {
    KeepPlaceWhenHidden(IntLabel[k]);
    KeepPlaceWhenHidden(IntEdit[k]);
    // The base's event filter handles these edits too, and passes their exit on to extraExit.
    IntEdit[k]->installEventFilter(this);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{SpeedTrapLabel, STStartHeading, STEndHeading}) KeepPlaceWhenHidden(w);
  for (int n = 1; n <= 3; ++n) {
    for (QWidget* w : std::initializer_list<QWidget*>{STLabel[n], STStartEdit[n], STEndEdit[n], STSpeedLabel[n]})
      KeepPlaceWhenHidden(w);
    STStartEdit[n]->installEventFilter(this);
    STEndEdit[n]->installEventFilter(this);
  }
}

TEditTODIntermediatesForm::~TEditTODIntermediatesForm() = default;

void TEditTODIntermediatesForm::FormShow() {
  // Comes first because it fills shown_, which the lines below read.
  TTODEditBase::FormShow();
  try {
    for (int k = 1; k <= 10; ++k) IntEdit[k]->setText(shown_.Int[k]);
    NumIntermediates = EditorNumIntermediates;
    const bool xc = RaceOptions.RaceTypeRadio == kRaceTypeXC;
    // A cross-country race shows no speed traps, whatever the race setup says.
    NumSpeedTraps = xc ? 0 : Race.Intermediates.NumST;
    SplitHeadingLabel->setText(xc ? QStringLiteral("Lap Time") : QStringLiteral("Elapsed from Start"));
    for (int k = 1; k <= 10; ++k) {
      // With 3 intermediates, rows 1 to 3 show and 4 to 10 are hidden.
      IntLabel[k]->setVisible(k <= NumIntermediates);
      IntEdit[k]->setVisible(k <= NumIntermediates);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedTrapLabel, STStartHeading, STEndHeading})
      w->setVisible(NumSpeedTraps >= 1);
    for (int n = 1; n <= 3; ++n) {
      for (QWidget* w : std::initializer_list<QWidget*>{STLabel[n], STStartEdit[n], STEndEdit[n], STSpeedLabel[n]})
        w->setVisible(NumSpeedTraps >= n);
      STStartEdit[n]->setText(shown_.TrapStart[n]);
      STEndEdit[n]->setText(shown_.TrapEnd[n]);
    }
    // Has to come last: setting the status in the base may already have refreshed the labels while
    // the extra fields still held the previous run's texts.
    RefreshSplitLabels();
  } catch (...) {
    LogCurrentException(kUnit, 10);
  }
}

TodFieldsType TEditTODIntermediatesForm::currentFields() const {
  TodFieldsType f = TTODEditBase::currentFields();
  // Hidden fields are read as well, so values beyond the visible rows go back with the texts they
  // were filled with.
  for (int k = 1; k <= 10; ++k) f.Int[k] = IntEdit[k]->text();
  for (int n = 1; n <= 3; ++n) {
    f.TrapStart[n] = STStartEdit[n]->text();
    f.TrapEnd[n] = STEndEdit[n]->text();
  }
  return f;
}

bool TEditTODIntermediatesForm::extraExit(QLineEdit* field) {
  for (int k = 1; k <= 10; ++k) {
    if (field != IntEdit[k]) continue;
    int32_t ms = 0;
    if (!ReadTimeText(field->text(), ms)) return false;
    field->setText(TodText(ms));
    RefreshSplitLabels();
    return true;
  }
  for (int n = 1; n <= 3; ++n) {
    // Start and end edits share one path; this flag tells TrapEntered which of the two was left.
    const bool end = field == STEndEdit[n];
    if (field != STStartEdit[n] && !end) continue;
    QString text = field->text();
    if (!TrapEntered(T, text, n, end, isRolling())) return false;
    field->setText(text);
    // In a rolling drag race, leaving a trap's end field does not refresh the labels.
    if (!(isRolling() && end)) RefreshSplitLabels();
    return true;
  }
  return true;
}

void TEditTODIntermediatesForm::RefreshSplitLabels() {
  // The leading :: picks the free function; without it the name would find this method, which
  // takes no arguments.
  const SplitLabelsType s =
      ::RefreshSplitLabels(currentFields(), T, NumIntermediates, RaceOptions.RaceTypeRadio == kRaceTypeXC);
  for (int k = 1; k <= 11; ++k) SplitLabel[k]->setText(s.Label[k]);
  for (int n = 1; n <= 3; ++n) STSpeedLabel[n]->setText(s.Speed[n]);
}
