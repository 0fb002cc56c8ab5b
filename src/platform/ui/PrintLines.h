#pragma once
// Fixed-width lines onto a printer: one job, lines from the top margin down,
// a new sheet when a page runs over. A printer that cannot start, stops or
// reports an error throws std::runtime_error; a job that was started is
// aborted first, so no half page is left queued.

#include <QFont>
#include <QStringList>

class QPrinter;

// left and top are fractions of the printable area's width and height.
void PrintLinesOnPrinter(QPrinter& printer, const QStringList& lines, const QFont& font, double left, double top);
