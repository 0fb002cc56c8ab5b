/*
 * Previews the text report held in Report and lets the user print it, save it to a file or queue
 * it for the live results site. All three work from the report itself, not from the text in the
 * preview. Printing cuts Report.Lines into pages at the marker lines and hands each chosen page to
 * PrintPage(), which sends it to a printer or adds it to one PDF. Failures are caught in the
 * button handlers, logged and, when printing or saving, also shown to the user.
 */
#include "reports/ui/Print.h"

#include <QApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <stdexcept>

#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/PrintLines.h"
#include "reports/ui/GraphicsReportProgress.h"
#include "reports/ui/PrintGraphicsNew.h"
#include "reports/ui/StartListOptions.h"
#include "online/ui/About.h"
#include "platform/SettingsStore.h"
#include "reports/ReportAttachment.h"
#include "ui_Print.h"

namespace {
const char* const kUnit = "Print";
}

TPrintForm* PrintForm = nullptr;
// When set, this replaces the print dialog: it fills in the choice and returns false for cancel.
std::function<bool(TimingLogPrintChoice&)> TPrintForm::ExecPrintDialog;
// When set, this is called for each page after the printer and document names are set and before
// anything is drawn, so it can still change the printer.
std::function<void(QPrinter&, int)> TPrintForm::PreparePrinter;

TPrintForm::TPrintForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TPrintForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  PrintPreviewEdit = ui->PrintPreviewEdit;
  PrintEdit = ui->PrintEdit;
  PleaseWaitPanel = ui->PleaseWaitPanel;
  AttachRTButton = ui->AttachRTButton;
  PrintAttachHelpButton = ui->PrintAttachHelpButton;
  PrintButton = ui->PrintButton;
  SaveToFileButton = ui->SaveToFileButton;
  CancelButton = ui->CancelButton;
  // The please-wait panel lies over the preview, so showing it moves nothing.
  PleaseWaitPanel->raise();
  connect(PrintButton, &QPushButton::clicked, this, [this] {
    // Print is the window's OK button; a cancelled print dialog leaves the
    // report open for another try or a save.
    if (PrintButtonClick()) accept();
  });
  connect(SaveToFileButton, &QPushButton::clicked, this, [this] { SaveToFileButtonClick(); });
  connect(AttachRTButton, &QPushButton::clicked, this, [this] { AttachRTButtonClick(); });
  connect(PrintAttachHelpButton, &QPushButton::clicked, this, [this] { PrintAttachHelpButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TPrintForm::~TPrintForm() {
  // The window dies with its parent; the next report makes a new one.
  if (PrintForm == this) PrintForm = nullptr;
}

void TPrintForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Runs on each show, so a reused window picks up the lines now in Report.
void TPrintForm::FormShow() {
  try {
    Report.CloseLastPage();
    PrintPreviewEdit->setPlainText(Report.Lines.join(QLatin1Char('\n')));
    if (!Report.Lines.isEmpty()) PrintPreviewEdit->moveCursor(QTextCursor::Start);
    // Attaching needs a race id; 0 means there is none, and the button stays off.
    AttachRTButton->setEnabled(Race.RTRaceID != 0);
  } catch (...) {
    LogCurrentException(kUnit, 20);
  }
}

// ------------------------------------------------------------ attaching

namespace {
QString liveResultsWebSite() {
  return ReadSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsWebSiteSetting)).toString();
}
}  // namespace

void TPrintForm::AttachRTButtonClick() {
  try {
    QString answer;
    if (!InputQuery(QStringLiteral("Name for Report"),
                    QStringLiteral("Name (max 20 characters, invalid characters will be removed)"), answer))
      return;
    const QString name = FilterReportName(answer, kReportNameMaxLength);
    // Tested after the filter, because an answer made up only of invalid characters is empty by
    // now.
    if (name.isEmpty()) {
      MessageDlg(QStringLiteral("File Name is empty! (perhaps due to removing invalid characters)"),
                 TMsgDlgType::mtError, mbOK);
      return;
    }
    Report.CloseLastPage();
    // On false the success message is skipped.
    if (!QueueReportAttachment(name, Report.Lines)) return;
    MessageDlg(AttachRTButton->text() + QStringLiteral(" - ") + name + QStringLiteral("\r\r") +
                   QStringLiteral("Your report has been queued for sending to ") + liveResultsWebSite() +
                   QStringLiteral("\r\r") +
                   QStringLiteral("The report will be sent once the Print Preview screen is closed."),
               TMsgDlgType::mtInformation, mbOK);
  } catch (...) {
    LogCurrentException(kUnit, 40);
  }
}

void TPrintForm::PrintAttachHelpButtonClick() {
  MessageDlg(AttachRTButton->text() + QStringLiteral("\r\r") +
                 QStringLiteral("Reports sent this way can be viewed along with\r"
                                "the other results on ") +
                 liveResultsWebSite() +
                 QStringLiteral(".\r\rAny number of reports can be sent, each under\r"
                                "its own name, asked for when it is sent.\r\r"
                                "Reports can be removed from the 'Skarvo' page.\r\r"
                                "The race must first be registered from the\r"
                                "'Skarvo' page and this computer be online."),
             TMsgDlgType::mtInformation, mbOK);
}

// ------------------------------------------------------------ printing

void TPrintForm::PrintPage(const QStringList& pageLines, int page, PdfPagesFile* pdf) {
  PrintEdit->setPlainText(pageLines.join(QLatin1Char('\n')));
  QFont font = DesignFont(QStringLiteral("Courier New"), 10);
  // DesignFont() is meant for the screen, so the point size is set again for paper.
  font.setPointSize(10);  // on paper the point size holds
  if (pdf) {
    pdf->AddPage(pageLines, font, 0, 0);
    return;
  }
  // A new QPrinter for each page makes every page a print job of its own, with the page number in
  // its name. A PDF instead gathers its pages in one document, so that path returns earlier.
  QPrinter printer(QPrinter::HighResolution);
  // An empty name leaves the default printer in place.
  if (!printerName_.isEmpty()) printer.setPrinterName(printerName_);
  printer.setDocName(QStringLiteral("Norrvik - Page ") + QString::number(page));
  if (PreparePrinter) PreparePrinter(printer, page);
  PrintLinesOnPrinter(printer, pageLines, font, 0, 0);
}

bool TPrintForm::PrintButtonClick() {
  // processEvents() below can deliver another click while a report is printing; this flag turns it
  // away. It is cleared after the try block, so a failure does not block later printing.
  if (PrintingReport) return false;
  PrintingReport = true;
  PrintButton->setEnabled(false);
  bool chosen = false;
  try {
    TimingLogPrintChoice choice;
    choice.MaxPage = int(Report.Lines.count(PageMarker()));
    // A report without a marker still counts as one page, so the dialog gets a range of at least
    // 1.
    if (choice.MaxPage < 1) choice.MaxPage = 1;
    const bool ok = ExecPrintDialog ? ExecPrintDialog(choice) : QtPrintDialog(choice);
    // The result tells whether the dialog was confirmed; the Print button closes the window on
    // true.
    chosen = ok;
    if (ok) {
      printerName_ = choice.PrinterName;
      PleaseWaitPanel->show();
      // Draws the please-wait panel now, since printing keeps this thread busy.
      QCoreApplication::processEvents();
      // Print to file: the pages as printed, in one PDF document.
      std::unique_ptr<PdfPagesFile> pdf;
      if (!choice.OutputFileName.isEmpty())
        pdf = std::make_unique<PdfPagesFile>(QStringLiteral("Norrvik"), printerName_);
      int page = 0;
      QStringList buffer;
      int counted = 0;
      auto clear = [&] {
        // Starts a page with five blank lines. They are not in counted, which tells a page with
        // report lines from one holding only the margin.
        buffer = QStringList(5, QString());  // top margin
        counted = 0;
      };
      auto printBuffer = [&] {
        // Two markers in a row, or one at the very end, give no blank page and use up no page
        // number.
        if (counted == 0) return;
        ++page;
        // A page outside the range is still numbered and cleared. With the lines a, marker,
        // marker, b and the range 2 to 2, a is page 1 and is dropped, the second marker does
        // nothing, and b prints as page 2.
        if (choice.AllPages || (page >= choice.FromPage && page <= choice.ToPage)) PrintPage(buffer, page, pdf.get());
        clear();
      };
      clear();
      for (const QString& line : Report.Lines) {
        if (line == PageMarker()) printBuffer();
        else {
          // Blank report lines count too, so a page made only of them is printed.
          buffer << QStringLiteral("        ") + line;  // left margin
          ++counted;
        }
      }
      printBuffer();  // a last page without a marker still prints
      // The file is written once all pages are in. If no page fell in the range, or a page failed,
      // no file is written.
      if (pdf && pdf->Pages() > 0) SaveBytesAtomic(pdf->Finish(), choice.OutputFileName);
    }
  } catch (...) {
    // The message is fetched first, while the exception is still being handled, for use in the
    // dialog below.
    const QString message = CurrentExceptionMessage();
    LogCurrentException(kUnit, 21);
    MessageDlg(QStringLiteral("Printing stopped.\r\r") + message + QStringLiteral("\r\r") +
                   QStringLiteral("Check the printer before trying again. Some pages may already have printed."),
               TMsgDlgType::mtError, mbOK);
  }
  // Runs after success, cancel and failure alike, to bring the window back to its normal state.
  PleaseWaitPanel->hide();
  PrintButton->setEnabled(true);
  PrintingReport = false;
  return chosen;
}

// ------------------------------------------------------------ saving

void TPrintForm::WriteReportFile(const QString& FileName, bool Rtf) {
  SaveStringsAtomic(Report.ReportFileLines(Rtf), FileName);
}

void TPrintForm::SaveToFileButtonClick() {
  // Repeats only when the user picks Retry after a wrong extension; every other path returns.
  for (;;) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = QStringLiteral("Save as . . .");
    request.filter = QStringLiteral("Text files (*.txt)|*.txt|Word file (*.doc)|*.doc");
    if (!ExecuteFileDialog(request) || request.fileName.isEmpty()) return;
    QString name = request.fileName;
    const int filter = request.filterIndex;
    const QString suffix = QFileInfo(name).suffix();
    // Filter 1 is text and 2 is Word, counted from 1 in the order of the filter text. The name
    // "report" with filter 2 becomes "report.doc".
    if (suffix.isEmpty()) {
      if (filter == 1) name += QStringLiteral(".txt");
      else if (filter == 2) name += QStringLiteral(".doc");
    }
    const QString ext = QLatin1Char('.') + QFileInfo(name).suffix().toLower();
    // The suffix is in lower case here, so "REPORT.TXT" passes for filter 1, while "report.v2" is
    // refused because "v2" counts as its extension.
    if ((filter == 1 && ext != QLatin1String(".txt")) || (filter == 2 && ext != QLatin1String(".doc"))) {
      if (MessageDlg(name + QStringLiteral("\r\r") + QStringLiteral("Invalid extension for type of file selected"),
                     TMsgDlgType::mtError, mbRetry | mbCancel) == mrRetry)
        continue;
      return;
    }
    // Asked here because the name may have gained its extension after the file dialog closed.
    if (QFileInfo::exists(name) &&
        MessageDlg(name + QStringLiteral(" already exists") + QStringLiteral("\r\r") +
                       QStringLiteral("Do you want to overwrite this file ?"),
                   TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
      return;
    try {
      // The chosen filter, not the file name, decides between plain text and RTF.
      WriteReportFile(name, filter == 2);
    } catch (...) {
      const QString message = CurrentExceptionMessage();
      LogCurrentException(kUnit, 22);
      MessageDlg(QStringLiteral("Unable to save report.\r\r") + message, TMsgDlgType::mtError, mbOK);
    }
    return;
  }
}

// Makes only the forms whose global pointer is null, so it can be called before each report. This
// relies on the pointer being reset when a form is destroyed, as the destructor of TPrintForm
// does; a stale pointer would stop a new form from being made. The parent, when given, owns the
// forms.
void CreateReportForms(QWidget* parent) {
  if (!PrintForm) PrintForm = new TPrintForm(parent);
  if (!PrintGraphicsNewForm) PrintGraphicsNewForm = new TPrintGraphicsNewForm(parent);
  if (!GraphicsReportProgressForm) GraphicsReportProgressForm = new TGraphicsReportProgressForm(parent);
  if (!StartListOptionsForm) StartListOptionsForm = new TStartListOptionsForm(parent);
}
