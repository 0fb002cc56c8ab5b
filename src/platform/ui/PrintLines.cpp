#include "platform/ui/PrintLines.h"

#include <QPainter>
#include <QPrinter>
#include <stdexcept>

void PrintLinesOnPrinter(QPrinter& printer, const QStringList& lines, const QFont& font, double left, double top) {
  QPainter painter;
  if (!painter.begin(&printer)) throw std::runtime_error("The printer could not start the page.");
  try {
    painter.setFont(font);
    const QRect area = painter.viewport();
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const int x = int(area.width() * left);
    const int firstY = int(area.height() * top) + lineHeight;
    int y = firstY;
    for (const QString& line : lines) {
      if (y > area.height() - lineHeight) {
        printer.newPage();
        y = firstY;
      }
      painter.drawText(x, y, line);
      y += lineHeight;
    }
    if (!painter.end()) throw std::runtime_error("The printer stopped while printing the page.");
  } catch (...) {
    if (painter.isActive()) printer.abort();
    throw;
  }
  if (printer.printerState() == QPrinter::Error) throw std::runtime_error("The printer reported an error.");
}
