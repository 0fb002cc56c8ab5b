#pragma once
// The timing log window: the log page by page, the course filter, printing
// (by hand, and by itself each time a page of 55 lines fills), find by bib
// and the export to a text file. The lines themselves live in the core log
// (core/TimingLog.h), which the race file reads and writes; this window
// follows them through the log's hooks, and also echoes every new line to
// the serial port chosen in TLogSerialOutputForm.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/TimingLog.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class PdfPagesFile;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QWidget;
namespace Ui {
class TTimingLogForm;
}

// What the print dialog gave back.
struct TimingLogPrintChoice {
  int MaxPage = 1;
  int Copies = 1;
  bool Collate = false;
  bool AllPages = true;
  int FromPage = 1;
  int ToPage = 1;
  QString PrinterName;  // empty: the default printer
  // Print to file: the PDF the pages go into; empty: the printer.
  QString OutputFileName;
};

// Qt's print dialog filled from and into the choice; false when cancelled.
bool QtPrintDialog(TimingLogPrintChoice& c);
// The message of the exception being handled, for the operator.
QString CurrentExceptionMessage();

class TTimingLogForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTimingLogForm(QWidget* parent = nullptr);
  ~TTimingLogForm() override;

  // ---- called by other parts (the timing screens, the race file, the main window)
  void AddToLog(const QString& s, bool OKToPrint) { ::AddToLog(s, OKToPrint); }
  void ClearLog() { ::ClearLog(); }
  void NewDisplayPage(int PageNum);
  int NumPagesInLog() const { return ::NumPagesInLog(); }

  // ---- internal, public for the tests as the handlers are
  // One page to the printer, or into the PDF of a print to file.
  void PrintLogPage(int page, PdfPagesFile* pdf = nullptr);
  void RebuildFilteredLog();
  void UpdatePageLabel();
  void FilterBoxClick(int item);
  void FormShow();
  void PreviousPageButtonClick();
  void NextPageButtonClick();
  void PrintButtonClick();
  void FindButtonClick();
  void OpenInNotepadButtonClick();
  void BitBtn1Click();

  // ---- fields
  bool FPrinting = false;
  TCourseFilter FCourseFilter = cfAll;
  QGroupBox* FFilterBox = nullptr;
  int CurrentPage = 1;

  // ---- controls
  QWidget* Panel1 = nullptr;
  QWidget* Panel2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* PrintButton = nullptr;
  QPlainTextEdit* Memo = nullptr;
  QLabel* PageLabel = nullptr;
  QPushButton* PreviousPageButton = nullptr;
  QPushButton* NextPageButton = nullptr;
  QWidget* Panel3 = nullptr;
  QTextEdit* PrintEdit = nullptr;
  QLabel* PleaseWaitPanel = nullptr;
  QPushButton* FindButton = nullptr;
  QPushButton* OpenInNotepadButton = nullptr;
  QPlainTextEdit* NotepadMemo = nullptr;
  QRadioButton* FilterItems[3] = {};

  // The print dialog; tests answer it. Unset: Qt's print dialog.
  static std::function<bool(TimingLogPrintChoice&)> ExecPrintDialog;
  // Called for each page's printer before it prints (tests print to PDF).
  static std::function<void(QPrinter&, int page)> PreparePrinter;
  // Opens the exported file; unset: the desktop's "open".
  static std::function<void(const QString& path)> OpenDocument;
  // Auto Print was switched off after a failed page: the main window's box follows.
  static std::function<void()> AutoPrintChanged;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void lineAdded(const QString& s, bool okToPrint, int oldFilteredCount);
  void cleared();
  QString printerName_;
  std::unique_ptr<Ui::TTimingLogForm> ui;
};

extern TTimingLogForm* TimingLogForm;
