#include "core/ui/Notes.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"

TNotesForm* NotesForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("Notes");
constexpr int kPages = 5;

const char* const kFAQ =
    "What are the notes for?\n"
    "Anything the crew wants to keep with the race: jury decisions, weather, course changes, protests, who "
    "timed which run, things to check before the results are official.\n\n"
    "The window stays on top of the other windows and does not stop you from using them, so you can write "
    "while timing.\n\n"
    "The notes are kept in the race file, together with the page you looked at last. Opening the race again "
    "brings them back.\n\n"
    "There are five pages, and each page can be as long as you need.\n\n"
    "Open the notes from the Edit menu (Notes) or with Ctrl+N, and from the Notes button of the timing "
    "screens.";

// The race keeps line breaks as CR LF; the text boxes use plain LF.
QString toMemoText(const QString& page) {
  QString text = page;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

QString fromMemoText(const QString& text) {
  QString page = text;
  page.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return page;
}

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

TNotesForm::TNotesForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("NotesForm"));
  setWindowTitle(QStringLiteral("Notes"));
  resize(480, 360);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1);
  std::array<QPlainTextEdit*, kPages + 1> memos{};
  for (int n = 1; n <= kPages; ++n) {
    TabSheet[n] = new QWidget(PageControl1);
    auto* pageLayout = new QVBoxLayout(TabSheet[n]);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    memos[n] = new QPlainTextEdit(TabSheet[n]);
    memos[n]->setObjectName(QStringLiteral("Memo%1").arg(n));
    memos[n]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pageLayout->addWidget(memos[n]);
    PageControl1->addTab(TabSheet[n], QStringLiteral("Page %1").arg(n));
  }
  Memo1 = memos[1];
  Memo2 = memos[2];
  Memo3 = memos[3];
  Memo4 = memos[4];
  Memo5 = memos[5];
  TabSheet[6] = new QWidget(PageControl1);
  auto* faqLayout = new QVBoxLayout(TabSheet[6]);
  faqLayout->setContentsMargins(0, 0, 0, 0);
  FAQMemo = new QPlainTextEdit(QString::fromUtf8(kFAQ), TabSheet[6]);
  FAQMemo->setObjectName(QStringLiteral("FAQMemo"));
  FAQMemo->setReadOnly(true);
  faqLayout->addWidget(FAQMemo);
  PageControl1->addTab(TabSheet[6], QStringLiteral("FAQ"));
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

  // The race's routines fill and read this window through the hooks, so
  // the race file and the window never disagree.
  RaceWindowHooks.NotesFormShowing = [this] { return isVisible(); };
  RaceWindowHooks.LoadNotesForm = [this](const NotesType& notes) { LoadNotes(notes); };
  RaceWindowHooks.SaveNotesForm = [this](NotesType& notes) { SaveNotes(notes); };
  FormCreate();
}

TNotesForm::~TNotesForm() {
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
  NotesType copy = notes;
  for (int n = 1; n <= kPages; ++n) Memo(n)->setPlainText(toMemoText(page(copy, n)));
  // A page number from a damaged file shows the first page rather than none.
  const bool valid = notes.CurrentPage >= 0 && notes.CurrentPage < PageControl1->count();
  PageControl1->setCurrentIndex(valid ? notes.CurrentPage : 0);
  QTextCursor caret = Memo1->textCursor();
  caret.movePosition(QTextCursor::End);
  Memo1->setTextCursor(caret);
  SetTabCaptions();
}

void TNotesForm::SaveNotes(NotesType& notes) const {
  for (int n = 1; n <= kPages; ++n) page(notes, n) = fromMemoText(Memo(n)->toPlainText());
  notes.CurrentPage = PageControl1->currentIndex();
}
