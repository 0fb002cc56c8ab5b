/*
 * Takes manual results by keyboard, one competitor after another. An event filter on the three
 * fields drives it: keys go to the keyIn methods, which move the focus, and the focus changes do
 * the work. Leaving the bib adds or finds the competitor, leaving the result stores it, and
 * returning to the bib clears the fields for the next entry.
 */
#include "mainwindow/ui/TimeEntry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "mainwindow/CompCommands.h"
#include "mainwindow/HeaderLayout.h"
#include "platform/ui/DesignFont.h"
#include "ui_TimeEntry.h"

TTimeEntryForm* TimeEntryForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("TimeEntry");

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
}  // namespace

TTimeEntryForm::TTimeEntryForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TTimeEntryForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  BibEdit = ui->BibEdit;
  CourseLabel = ui->CourseLabel;
  CourseEdit = ui->CourseEdit;
  CourseNamesLabel = ui->CourseNamesLabel;
  ResultEdit = ui->ResultEdit;
  // A tool window of the main window: above it, never modal.
  setWindowFlag(Qt::Tool, true);
  setModal(false);
  // The filter sees each event before the field does, so a key can be swallowed or replaced before
  // it is typed.
  for (QLineEdit* e : {BibEdit, CourseEdit, ResultEdit}) e->installEventFilter(this);
  if (TimeEntryForm == nullptr) TimeEntryForm = this;
}

TTimeEntryForm::~TTimeEntryForm() {
  if (TimeEntryForm == this) TimeEntryForm = nullptr;
}

bool TTimeEntryForm::CourseShown() const { return RaceOptions.RaceTypeRadio == kRaceTypeDual; }

void TTimeEntryForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TTimeEntryForm::FormShow() {
  RunLogged(kUnit, 1, [this] {
    BibEdit->clear();
    CourseEdit->clear();
    ResultEdit->clear();
    const bool dual = CourseShown();
    CourseEdit->setVisible(dual);
    CourseLabel->setVisible(dual);
    CourseNamesLabel->setVisible(dual);
    // With courses named Red and Blue this reads "1=Red/2=Blue", the two keys keyInCourse accepts.
    CourseNamesLabel->setText(QStringLiteral("1=") + CourseName(1) + QStringLiteral("/2=") + CourseName(2));
    BibEdit->setFocus();
  });
}

void TTimeEntryForm::BibEditEnter() {
  RunLogged(kUnit, 2, [this] {
    BibEdit->clear();
    ResultEdit->clear();
    if (CourseShown())
      CourseEdit->clear();
    else
      CourseEdit->setText(CourseName(1));
  });
}

// Runs when either the course or the result gets the focus, so in a dual race one entry can pass
// the same bib to AddCompetitor twice. An empty bib, or one that yields slot 0, sends the focus
// back to the bib.
bool TTimeEntryForm::ResultEditEnter() {
  bool stay = false;
  RunLogged(kUnit, 3, [&] {
    if (BibEdit->text().isEmpty()) {
      BibEdit->setFocus();
      return;
    }
    int32_t slot = 0;
    AddCompetitor(BibEdit->text(), slot);
    if (slot == 0) {
      BibEdit->clear();
      BibEdit->setFocus();
      return;
    }
    if (ShowSlot) ShowSlot(slot);
    stay = true;
    if (CourseShown() && CourseEdit->text().isEmpty()) CourseEdit->setFocus();
  });
  return stay;
}

void TTimeEntryForm::ResultEditExit() {
  RunLogged(kUnit, 4, [this] {
    if (ResultEdit->text().isEmpty() || CourseEdit->text().isEmpty() || BibEdit->text().isEmpty()) return;
    // Only the exact name of course 2 in a dual race counts as course 2; other text counts as
    // course 1.
    const bool course2 = CourseShown() && CourseEdit->text() == CourseName(2);
    const int32_t slot = EnterManualResult(BibEdit->text(), course2, ResultEdit->text());
    if (slot > 0 && ShowSlot) ShowSlot(slot);
  });
}

bool TTimeEntryForm::keyInBib(QKeyEvent* key) {
  if (isEnter(key->key())) {
    if (CourseShown())
      CourseEdit->setFocus();
    else
      ResultEdit->setFocus();
    return true;
  }
  const QString t = key->text();
  // Letters are swallowed: "k" is dropped, while "7" and Backspace pass through to the field.
  return t.size() == 1 && ((t[0] >= QLatin1Char('a') && t[0] <= QLatin1Char('z')) ||
                           (t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z')));
}

bool TTimeEntryForm::keyInCourse(QKeyEvent* key) {
  const QString t = key->text();
  if (t == QLatin1String("1") || t == QLatin1String("2")) {
    // The name is set before the focus moves, since ResultEditEnter sends an empty course straight
    // back here.
    CourseEdit->setText(CourseName(t == QLatin1String("1") ? 1 : 2));
    ResultEdit->setFocus();
  }
  // Tab and the like still move between the fields.
  return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
}

bool TTimeEntryForm::keyInResult(QKeyEvent* key) {
  if (isEnter(key->key())) {
    // Moving the focus is what saves: the result loses it first and is stored, then the bib gains
    // it and clears the fields.
    BibEdit->setFocus();
    return true;
  }
  const QString t = key->text().toUpper();
  if (t == QLatin1String("F") || t == QLatin1String("Q")) {
    // One key, in either case, replaces whatever was typed so far.
    ResultEdit->setText(t == QLatin1String("F") ? QStringLiteral("DNF") : QStringLiteral("DSQ"));
    return true;
  }
  return false;
}

bool TTimeEntryForm::eventFilter(QObject* watched, QEvent* event) {
  try {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (watched == BibEdit) return keyInBib(key);
      if (watched == CourseEdit) return keyInCourse(key);
      if (watched == ResultEdit) return keyInResult(key);
    } else if (event->type() == QEvent::FocusIn) {
      if (watched == BibEdit) BibEditEnter();
      if (watched == ResultEdit || watched == CourseEdit) ResultEditEnter();
    } else if (event->type() == QEvent::FocusOut && watched == ResultEdit) {
      ResultEditExit();
    }
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
  // Focus events end up here after their work, so the field still handles them itself; keys of the
  // three fields have already returned above.
  return QDialog::eventFilter(watched, event);
}
