/*
 * Shows the timing log page by page and prints, searches and exports it. The log lines are kept
 * outside the form, which registers callbacks in TimingLogHooks: an added line extends the page on
 * view, may print a page that has just filled, and is echoed to the serial port. Changing the
 * course filter rebuilds the filtered lines and returns to page 1. FPrinting is shared by
 * automatic and manual printing, so neither starts while the other runs.
 */
#include "devices/ui/TimingLogForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>
#include <stdexcept>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/ui/LogSerialOutput.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/PrintLines.h"
#include "platform/ui/ProgramWindowHooks.h"
#include "ui_TimingLogForm.h"

TTimingLogForm* TimingLogForm = nullptr;
// Optional replacements and callbacks, shared by all instances. When ExecPrintDialog or
// OpenDocument is empty, the Qt dialog or the desktop's own handler is used instead.
std::function<bool(TimingLogPrintChoice&)> TTimingLogForm::ExecPrintDialog;
std::function<void(QPrinter&, int)> TTimingLogForm::PreparePrinter;
std::function<void(const QString&)> TTimingLogForm::OpenDocument;
std::function<void()> TTimingLogForm::AutoPrintChanged;

// The message of the exception being handled, for the operator.
QString CurrentExceptionMessage() {
  // Rethrows the exception in hand just to sort it by type. This works only inside a catch block;
  // with no exception active, the bare throw would end the program.
  try {
    throw;
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

namespace {
const QString kUnit = QStringLiteral("TimingLog");

// "ddddd, tt": the short date and the long time of the system.
QString DateTimeText() {
  // Date and time come from one reading of the clock, so they can't fall on either side of
  // midnight.
  const QDateTime now = ClockNow();
  const QLocale l = QLocale::system();
  return l.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(", ") + l.toString(now.time(), QLocale::LongFormat);
}
}  // namespace

// The choice is changed only when the dialog is accepted; on cancel the caller's values stay.
bool QtPrintDialog(TimingLogPrintChoice& c) {
  QPrinter printer;
  QPrintDialog dialog(&printer);
  // Here print to file makes a PDF, which a crew without a printer needs.
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, c.MaxPage);
  printer.setCopyCount(c.Copies);
  printer.setCollateCopies(c.Collate);
  if (dialog.exec() != QDialog::Accepted) return false;
  c.Copies = printer.copyCount();
  c.Collate = printer.collateCopies();
  // Whatever isn't an explicit page range counts as all pages.
  c.AllPages = printer.printRange() != QPrinter::PageRange;
  c.FromPage = printer.fromPage();
  c.ToPage = printer.toPage();
  c.PrinterName = printer.printerName();
  // A name that isn't empty is what makes PrintButtonClick write a PDF instead of printing.
  c.OutputFileName =
      printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
  return true;
}

TTimingLogForm::TTimingLogForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TTimingLogForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);
  Panel1 = ui->Panel1;
  Panel2 = ui->Panel2;
  BitBtn1 = ui->BitBtn1;
  PrintButton = ui->PrintButton;
  Memo = ui->Memo;
  PageLabel = ui->PageLabel;
  PreviousPageButton = ui->PreviousPageButton;
  NextPageButton = ui->NextPageButton;
  Panel3 = ui->Panel3;
  PrintEdit = ui->PrintEdit;
  PleaseWaitPanel = ui->PleaseWaitPanel;
  FindButton = ui->FindButton;
  OpenInNotepadButton = ui->OpenInNotepadButton;
  NotepadMemo = ui->NotepadMemo;
  FFilterBox = ui->FFilterBox;
  FilterItems[0] = ui->FilterItem0;
  FilterItems[1] = ui->FilterItem1;
  FilterItems[2] = ui->FilterItem2;
  for (int i = 0; i < 3; ++i) connect(FilterItems[i], &QRadioButton::clicked, this, [this, i] { FilterBoxClick(i); });

  connect(PreviousPageButton, &QPushButton::clicked, this, [this] { PreviousPageButtonClick(); });
  connect(NextPageButton, &QPushButton::clicked, this, [this] { NextPageButtonClick(); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
  connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
  connect(OpenInNotepadButton, &QPushButton::clicked, this, [this] { OpenInNotepadButtonClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

  // The callbacks hold this form's pointer, so the destructor has to remove them.
  TimingLogHooks.LineAdded = [this](const QString& s, bool ok, int old) { lineAdded(s, ok, old); };
  TimingLogHooks.Cleared = [this] { cleared(); };
  // A renamed course: the captions and the page follow the new name.
  TimingLogHooks.Refiltered = [this] {
    if (isVisible()) FormShow();
  };
  // The form's filter and the shared one start out equal, before the log is cleared.
  FCourseFilter = cfAll;
  TimingLogCourseFilter = cfAll;
  ::ClearLog();
}

TTimingLogForm::~TTimingLogForm() {
  TimingLogHooks = TimingLogHooksType{};
  // The global is reset only if it still points here; another form stored there is left alone.
  if (TimingLogForm == this) TimingLogForm = nullptr;
}

void TTimingLogForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// ------------------------------------------------------------ following the log

void TTimingLogForm::lineAdded(const QString& s, bool okToPrint, int oldFilteredCount) {
  // Each step is guarded by itself: a failing page refresh or echo never
  // stops the timing screen that wrote the line.
  try {
    // A hidden form skips the page work, because FormShow rebuilds the page when it is shown
    // again.
    if (isVisible()) {
      // The line is appended only if it passed the filter and the last page is on view. An
      // operator reading an earlier page isn't moved; just the page count and the Next button
      // change.
      if (::NumPagesInLog() == CurrentPage && FilteredLogCount > oldFilteredCount)
        Memo->appendPlainText(FilteredLogLines.last());
      UpdatePageLabel();
    }
  } catch (...) {
    LogCurrentException(kUnit, 11);
  }
  if (!FPrinting && FilteredLogCount > oldFilteredCount && FilteredLogCount >= 1 &&
      FilteredLogCount % kTimingLogPageLines == 0 && okToPrint && SettingsControls.AutoPrintLog) {
    // Held until the error message is closed, so lines arriving meanwhile don't start another
    // page.
    FPrinting = true;
    try {
      PrintLogPage(FilteredLogCount / kTimingLogPageLines);
    } catch (...) {
      // Switched off before the message appears, so that the next full page doesn't fail in the
      // same way.
      SettingsControls.AutoPrintLog = false;
      const QString message = CurrentExceptionMessage();
      LogCurrentException(kUnit, 12);
      if (AutoPrintChanged) AutoPrintChanged();
      MessageDlg(QStringLiteral("Automatic timing-log printing has stopped.\r\r") + message + QStringLiteral("\r\r") +
                     QStringLiteral("The timing log is retained. Check the printer, then enable Auto Print to retry."),
                 TMsgDlgType::mtError, mbOK);
    }
    FPrinting = false;
  }
  try {
    // The echo gets the line as logged, whatever the course filter and even while the form is
    // hidden.
    if (LogSerialOutputForm) LogSerialOutputForm->EchoLine(s);
  } catch (...) {
    LogCurrentException(kUnit, 13);
  }
}

void TTimingLogForm::cleared() {
  try {
    // The log is emptied by every race open and clear; an empty page is
    // left as it is, a reset of the text's whole layout for nothing.
    if (!Memo->document()->isEmpty()) Memo->clear();
    if (isVisible()) NewDisplayPage(1);
  } catch (...) {
    LogCurrentException(kUnit, 14);
  }
}

// ------------------------------------------------------------ pages

void TTimingLogForm::RebuildFilteredLog() {
  ::RebuildFilteredLog();
  // The new filter may leave fewer pages than the one on view.
  if (CurrentPage < 1) CurrentPage = 1;
  if (CurrentPage > ::NumPagesInLog()) CurrentPage = ::NumPagesInLog();
}

void TTimingLogForm::NewDisplayPage(int PageNum) {
  try {
    Memo->clear();
    // An empty log still counts as page 1. The max also keeps the upper bound from dropping below
    // 1, which std::clamp doesn't allow. Asking for page 9 of 4 shows page 4.
    CurrentPage = std::clamp(PageNum, 1, std::max(::NumPagesInLog(), 1));
    const QStringList lines = TimingLogPageLines(CurrentPage);
    if (!lines.isEmpty()) Memo->setPlainText(lines.join(QLatin1Char('\n')));
    UpdatePageLabel();
  } catch (...) {
    LogCurrentException(kUnit, 15);
  }
}

void TTimingLogForm::UpdatePageLabel() {
  PageLabel->setText(QStringLiteral("Page ") + QString::number(CurrentPage) + QStringLiteral(" of ") +
                     QString::number(::NumPagesInLog()));
  PreviousPageButton->setEnabled(CurrentPage >= 2);
  NextPageButton->setEnabled(::NumPagesInLog() > CurrentPage);
}

// Neither button checks its range; NewDisplayPage clamps the number.
void TTimingLogForm::PreviousPageButtonClick() { NewDisplayPage(CurrentPage - 1); }
void TTimingLogForm::NextPageButtonClick() { NewDisplayPage(CurrentPage + 1); }

void TTimingLogForm::FilterBoxClick(int item) {
  // Item 1 or 2 selects that course, and any other value selects all.
  FCourseFilter = item == 1 ? cf1 : item == 2 ? cf2 : cfAll;
  TimingLogCourseFilter = FCourseFilter;
  // For calls that don't come from the button itself. setChecked doesn't emit clicked, so this
  // can't call back into the method.
  if (item >= 0 && item <= 2 && !FilterItems[item]->isChecked()) FilterItems[item]->setChecked(true);
  RebuildFilteredLog();
  NewDisplayPage(1);
}

// Takes the current course names and opens on the last page, where the newest lines are.
void TTimingLogForm::FormShow() {
  try {
    FilterItems[1]->setText(RaceOptions.Course1Edit + QStringLiteral(" only"));
    FilterItems[2]->setText(RaceOptions.Course2Edit + QStringLiteral(" only"));
    RebuildFilteredLog();
    NewDisplayPage(::NumPagesInLog());
  } catch (...) {
    LogCurrentException(kUnit, 16);
  }
}

void TTimingLogForm::BitBtn1Click() { close(); }

// ------------------------------------------------------------ printing

void TTimingLogForm::PrintLogPage(int page, PdfPagesFile* pdf) {
  // Shared by automatic and manual printing. The page is laid out in PrintEdit's font, set to 9.5
  // points for the print only.
  const QString version = ProgramAboutVersionText().value_or(QString());
  const QStringList lines =
      TimingLogPrintedPage(page, version, QFileInfo(RaceOptions.FileNameLabel).fileName(), DateTimeText());
  PrintEdit->setPlainText(lines.join(QLatin1Char('\n')));
  QFont font = PrintEdit->font();
  font.setPointSizeF(9.5);
  // The page joins the caller's document, which the caller saves when all pages are in; no printer
  // is opened.
  if (pdf) {
    pdf->AddPage(lines, font, 1.0 / 20, 1.0 / 20);
    return;
  }

  // Each call has its own QPrinter, so every page is a separate print job. The name comes from the
  // last accepted print dialog; until then automatic printing goes to the system's default
  // printer.
  QPrinter printer(QPrinter::HighResolution);
  if (!printerName_.isEmpty()) printer.setPrinterName(printerName_);
  printer.setDocName(QStringLiteral("Norrvik Software Page ") + QString::number(page));
  // Called after the settings above and before anything is drawn, so it can still change them.
  if (PreparePrinter) PreparePrinter(printer, page);
  PrintLinesOnPrinter(printer, lines, font, 1.0 / 20, 1.0 / 20);
}

void TTimingLogForm::PrintButtonClick() {
  // Events handled further down could bring in a second click or a full page, so the flag is set
  // before the dialog opens.
  if (FPrinting) return;
  FPrinting = true;
  PrintButton->setEnabled(false);
  try {
    TimingLogPrintChoice choice;
    choice.MaxPage = ::NumPagesInLog();
    choice.Copies = 1;
    choice.Collate = false;
    const bool ok = ExecPrintDialog ? ExecPrintDialog(choice) : QtPrintDialog(choice);
    if (ok) {
      printerName_ = choice.PrinterName;
      PleaseWaitPanel->show();
      // Lets the wait panel paint before the loop keeps the user interface busy.
      QCoreApplication::processEvents();
      bool go = true;
      if (choice.Collate)
        go = MessageDlg(QStringLiteral("Collate not available here!\r\rContinue ?"), TMsgDlgType::mtConfirmation,
                        mbYesNo) == mrYes;
      if (go) {
        // Read once, so lines logged during printing don't lengthen the job.
        const int pages = ::NumPagesInLog();
        // A file holds each page once, all in one document.
        std::unique_ptr<PdfPagesFile> pdf;
        if (!choice.OutputFileName.isEmpty())
          pdf = std::make_unique<PdfPagesFile>(QStringLiteral("Norrvik Software"), printerName_);
        const int copies = pdf ? 1 : choice.Copies;
        // Pages outside the log are never asked for: a range of 3 to 9 in a log of 5 pages prints
        // 3, 4 and 5.
        for (int copy = 1; copy <= copies; ++copy)
          for (int p = 1; p <= pages; ++p)
            if (choice.AllPages || (p >= choice.FromPage && p <= choice.ToPage)) PrintLogPage(p, pdf.get());
        // Written only after every page has been added. An exception on the way skips the save,
        // and a range that matches no page writes no file.
        if (pdf && pdf->Pages() > 0) SaveBytesAtomic(pdf->Finish(), choice.OutputFileName);
      }
    }
  } catch (...) {
    const QString message = CurrentExceptionMessage();
    LogCurrentException(kUnit, 17);
    MessageDlg(QStringLiteral("Timing-log printing stopped.\r\r") + message + QStringLiteral("\r\r") +
                   QStringLiteral("Check the printer before trying again. Some pages may already have printed."),
               TMsgDlgType::mtError, mbOK);
  }
  // Reached after success, cancel and failure alike, since the handler above swallows every
  // exception; otherwise the button would stay disabled.
  PleaseWaitPanel->hide();
  PrintButton->setEnabled(true);
  FPrinting = false;
}

// ------------------------------------------------------------ find and export

void TTimingLogForm::FindButtonClick() {
  try {
    QString bib;
    // Cancelling the question ends the search without a message.
    if (!InputQuery(QStringLiteral("Find"), QStringLiteral("Bib to find :"), bib)) return;
    MessageDlg(FindBibInLog(bib), TMsgDlgType::mtInformation, mbOK);
  } catch (...) {
    LogCurrentException(kUnit, 18);
  }
}

void TTimingLogForm::OpenInNotepadButtonClick() {
  try {
    if (MyDocumentsPath.isEmpty()) {
      MessageDlg(QStringLiteral("Unable to determine 'My Documents' path"), TMsgDlgType::mtError, mbOK);
      return;
    }
    const QWidget* main = ProgramMainWindow();
    // Without a main window the application's name heads the export.
    const QString caption = main ? main->windowTitle() : QApplication::applicationName();
    const QStringList lines = TimingLogExportLines(caption, DateTimeText());
    NotepadMemo->setPlainText(lines.join(QLatin1Char('\n')));
    // The name is fixed, so each export replaces the one before.
    const QString path = JoinPath(MyDocumentsPath, QStringLiteral("KestruneTimingLog.txt"));
    // Saved before it is opened; if saving throws, nothing is opened and the operator sees the
    // reason.
    SaveStringsAtomic(lines, path);
    if (OpenDocument) OpenDocument(path);
    else QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  } catch (...) {
    const QString message = CurrentExceptionMessage();
    LogCurrentException(kUnit, 19);
    MessageDlg(message, TMsgDlgType::mtError, mbOK);
  }
}
