/*
 * Paints lines of text down the page, either straight onto a printer or into a PDF held in memory,
 * with the same page breaking for both. For a PDF, AddPage is called once per text and Finish once
 * at the end to get the bytes.
 */
#include "platform/ui/PrintLines.h"

#include <QPdfWriter>
#include <QPrinter>
#include <stdexcept>

namespace {
// Lines from the top of the painter's page down; a page that runs over
// goes on on a new sheet of the device.
void paintLines(QPainter& painter, QPagedPaintDevice& device, const QStringList& lines, const QFont& font, double left,
                double top) {
  painter.setFont(font);
  const QRect area = painter.viewport();
  const int lineHeight = painter.fontMetrics().lineSpacing();
  const int x = int(area.width() * left);
  // drawText takes the baseline, so the first one lies a line below the top margin. With height
  // 1000, top 0.1 and line height 20, baselines run from 120 to 980, which is 44 lines a sheet.
  const int firstY = int(area.height() * top) + lineHeight;
  int y = firstY;
  for (const QString& line : lines) {
    if (y > area.height() - lineHeight) {
      if (!device.newPage()) throw std::runtime_error("The next page could not be started.");
      y = firstY;
    }
    painter.drawText(x, y, line);
    y += lineHeight;
  }
}
}  // namespace

void PrintLinesOnPrinter(QPrinter& printer, const QStringList& lines, const QFont& font, double left, double top) {
  QPainter painter;
  if (!painter.begin(&printer)) throw std::runtime_error("The printer could not start the page.");
  try {
    paintLines(painter, printer, lines, font, left, top);
    if (!painter.end()) throw std::runtime_error("The printer stopped while printing the page.");
  } catch (...) {
    // A throw from paintLines leaves the painter active, so the job is aborted instead of ended
    // normally.
    if (painter.isActive()) printer.abort();
    throw;
  }
  if (printer.printerState() == QPrinter::Error) throw std::runtime_error("The printer reported an error.");
}

PdfPagesFile::PdfPagesFile(const QString& title, const QString& printerName) {
  buffer_.open(QIODevice::WriteOnly);
  writer_ = std::make_unique<QPdfWriter>(&buffer_);
  QPrinter printer(QPrinter::HighResolution);
  if (!printerName.isEmpty()) printer.setPrinterName(printerName);
  // The printer only lends its resolution and page layout; nothing is printed on it.
  writer_->setResolution(printer.resolution());
  writer_->setPageLayout(printer.pageLayout());
  writer_->setTitle(title);
  writer_->setCreator(QStringLiteral("Norrvik"));
}

PdfPagesFile::~PdfPagesFile() {
  if (painter_.isActive()) painter_.end();
}

void PdfPagesFile::AddPage(const QStringList& lines, const QFont& font, double left, double top) {
  // begin() already opens the first sheet, so newPage() is for later calls only.
  if (pages_ == 0) {
    if (!painter_.begin(writer_.get())) throw std::runtime_error("The PDF file could not be started.");
  } else if (!writer_->newPage()) {
    throw std::runtime_error("The next page could not be started.");
  }
  paintLines(painter_, *writer_, lines, font, left, top);
  ++pages_;
}

QByteArray PdfPagesFile::Finish() {
  if (pages_ == 0) return QByteArray();
  // The painter must end before its writer is destroyed; ending it also completes the PDF in
  // buffer_.
  if (!painter_.end()) throw std::runtime_error("The PDF file could not be finished.");
  writer_.reset();
  return buffer_.data();
}
