/*
 * Shows the race's notes in five text boxes and writes them back to the race. Showing the window
 * loads Race.Notes and closing it saves them; in between, the race's routines reach the same text
 * through RaceWindowHooks, which the constructor sets and the destructor clears. Line ends are
 * converted in both directions on the way. Pages are numbered from 1 here, while tab indexes and
 * CurrentPage start at 0.
 */
#include "core/ui/Notes.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextCursor>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "platform/ui/DesignFont.h"
#include "ui_Notes.h"

TNotesForm* NotesForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("Notes");
constexpr int kPages = 5;

// The race keeps line breaks as CR LF; the text boxes use plain LF.
QString toMemoText(const QString& page) {
  QString text = page;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// Expects plain LF, as toPlainText gives it; text that already held CR LF would end up with a
// doubled CR.
QString fromMemoText(const QString& text) {
  QString page = text;
  page.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return page;
}

// Any number outside 1..4 gives Page5, so callers must keep n within 1..kPages.
QString& page(NotesType& notes, int n) {
  switch (n) {
    case 1:
      return notes.Page1;
    case 2:
      return notes.Page2;
    case 3:
      return notes.Page3;
    case 4:
      return notes.Page4;
    default:
      return notes.Page5;
  }
}
}  // namespace

TNotesForm::TNotesForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ui(std::make_unique<Ui::TNotesForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  PageControl1 = ui->PageControl1;
  // The empty entry 0 lets TabSheet[n] match page n.
  TabSheet = {nullptr, ui->TabSheet1, ui->TabSheet2, ui->TabSheet3, ui->TabSheet4, ui->TabSheet5, ui->TabSheet6};
  Memo1 = ui->Memo1;
  Memo2 = ui->Memo2;
  Memo3 = ui->Memo3;
  Memo4 = ui->Memo4;
  Memo5 = ui->Memo5;
  FAQMemo = ui->FAQMemo;
  // Connected after the memo pointers are set, because a tab change makes SetTabCaptions call
  // Memo(n)->setFocus().
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

  // The race's routines fill and read this window through the hooks, so
  // the race file and the window never disagree.
  RaceWindowHooks.NotesFormShowing = [this] { return isVisible(); };
  RaceWindowHooks.LoadNotesForm = [this](const NotesType& notes) { LoadNotes(notes); };
  RaceWindowHooks.SaveNotesForm = [this](NotesType& notes) { SaveNotes(notes); };
  FormCreate();
}

TNotesForm::~TNotesForm() {
  // The hooks capture this window, so they must not outlive it.
  RaceWindowHooks.NotesFormShowing = nullptr;
  RaceWindowHooks.LoadNotesForm = nullptr;
  RaceWindowHooks.SaveNotesForm = nullptr;
  if (NotesForm == this) NotesForm = nullptr;
}

QPlainTextEdit* TNotesForm::Memo(int n) const {
  switch (n) {
    case 1:
      return Memo1;
    case 2:
      return Memo2;
    case 3:
      return Memo3;
    case 4:
      return Memo4;
    case 5:
      return Memo5;
    default:
      return nullptr;
  }
}

void TNotesForm::FormCreate() {
  PageControl1->setCurrentIndex(0);
  move(1, 1);
}

void TNotesForm::showEvent(QShowEvent* event) {
  // Spontaneous events come from the window system, for instance on restoring a minimized window;
  // reloading then would overwrite text not yet saved to the race.
  if (!event->spontaneous()) FormShow();
  QWidget::showEvent(event);
}

void TNotesForm::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

void TNotesForm::FormShow() {
  try {
    LoadNotesForm(Race.Notes);
    SetTabCaptions();
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TNotesForm::FormClose() { SaveNotesForm(Race.Notes); }

void TNotesForm::PageControl1Change() { SetTabCaptions(); }

void TNotesForm::SetTabCaptions() {
  try {
    // On a tab after the fifth page, active matches no n: all five pages show just their number
    // and no memo takes the focus.
    const int active = PageControl1->currentIndex() + 1;
    for (int n = 1; n <= kPages; ++n) {
      if (n == active) {
        PageControl1->setTabText(n - 1, QStringLiteral("Page %1").arg(n));
        Memo(n)->setFocus();
      } else {
        PageControl1->setTabText(n - 1, QStringLiteral("   %1").arg(n));
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TNotesForm::LoadNotes(const NotesType& notes) {
  // page() needs a non-const record, hence the copy.
  NotesType copy = notes;
  for (int n = 1; n <= kPages; ++n) Memo(n)->setPlainText(toMemoText(page(copy, n)));
  // A page number from a damaged file shows the first page rather than none.
  const bool valid = notes.CurrentPage >= 0 && notes.CurrentPage < PageControl1->count();
  PageControl1->setCurrentIndex(valid ? notes.CurrentPage : 0);
  QTextCursor caret = Memo1->textCursor();
  caret.movePosition(QTextCursor::End);
  Memo1->setTextCursor(caret);
  // Setting the index that is already current emits no currentChanged, so the captions are
  // refreshed here as well.
  SetTabCaptions();
}

void TNotesForm::SaveNotes(NotesType& notes) const {
  for (int n = 1; n <= kPages; ++n) page(notes, n) = fromMemoText(Memo(n)->toPlainText());
  notes.CurrentPage = PageControl1->currentIndex();
}
