#pragma once
// "Print Preview": the text report the builders made (reports/PrintReport),
// printed page by page, saved as text or as RTF under a ".doc" name. The
// report itself lives in the core's PrintReport; this window shows it.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "devices/ui/TimingLogForm.h"
#include "reports/PrintReport.h"

class PdfPagesFile;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTextEdit;
namespace Ui {
class TPrintForm;
}

class TPrintForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPrintForm(QWidget* parent = nullptr);
  ~TPrintForm() override;

  // The report shown; the builders fill it before the window opens.
  TPrintReport& Report = PrintReport;

  void FormShow();
  // False when the print dialog was cancelled: the preview stays open.
  bool PrintButtonClick();
  void SaveToFileButtonClick();
  // Queues the report for the race's page on the live-results service.
  void AttachRTButtonClick();
  void PrintAttachHelpButtonClick();
  // Throws when the file cannot be written (the old file stays as it was).
  void WriteReportFile(const QString& FileName, bool Rtf);
  // Prints one page's lines as one job, or adds them to the PDF of a print
  // to file; public for the tests.
  void PrintPage(const QStringList& pageLines, int page, PdfPagesFile* pdf = nullptr);

  bool PrintingReport = false;

  QPlainTextEdit* PrintPreviewEdit;
  QTextEdit* PrintEdit;
  QLabel* PleaseWaitPanel;
  QPushButton* AttachRTButton;
  QPushButton* PrintAttachHelpButton;
  QPushButton* PrintButton;
  QPushButton* SaveToFileButton;
  QPushButton* CancelButton;

  // The print dialog; tests answer it. Unset: Qt's print dialog.
  static std::function<bool(TimingLogPrintChoice&)> ExecPrintDialog;
  // Called for each page's printer before it prints (tests print to PDF).
  static std::function<void(QPrinter&, int page)> PreparePrinter;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TPrintForm> ui;
  QString printerName_;
};

extern TPrintForm* PrintForm;

// The report windows that live for the whole run, made once at start-up:
// the text preview, the graphics options and progress, the start-list options.
void CreateReportForms(QWidget* parent);
