#pragma once
// Fixed-width lines onto a printer: one job, lines from the top margin down,
// a new sheet when a page runs over. A printer that cannot start, stops or
// reports an error throws std::runtime_error; a job that was started is
// aborted first, so no half page is left queued.
//
// Print to file writes a PDF here, so the pages of one run go into one PDF
// document, laid out as the printer would lay them out; it is built in
// memory and handed over whole, for the caller's safe save.

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

// left and top are fractions of the printable area's width and height.
void PrintLinesOnPrinter(QPrinter& printer, const QStringList& lines, const QFont& font, double left, double top);

class PdfPagesFile {
 public:
  // The page size and margins are those of the named printer (empty: the
  // default printer), as a job on it would have them.
  explicit PdfPagesFile(const QString& title, const QString& printerName = QString());
  ~PdfPagesFile();
  PdfPagesFile(const PdfPagesFile&) = delete;
  PdfPagesFile& operator=(const PdfPagesFile&) = delete;
  // One printed page (more sheets when its lines run over); throws.
  void AddPage(const QStringList& lines, const QFont& font, double left, double top);
  int Pages() const { return pages_; }
  // The finished document (empty when no page was added); throws.
  QByteArray Finish();

 private:
  QBuffer buffer_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  int pages_ = 0;
};
