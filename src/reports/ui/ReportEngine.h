#pragma once
// Our report engine: draws the graphics report of reports/GraphicsReport.h
// (header fields, column styles and rows) onto A4 portrait pages with 10 mm
// margins: the top logo, the title block, the column headings, the rows with
// or without zebra striping, and the footer with "Page n/N" and the bottom
// logos. Positions are 96-dpi pixels from the left margin, as the builders
// give them. Logos are only ever scaled down, and never stretched.

#include <QString>

class QPagedPaintDevice;

struct ReportEngineOptions {
  bool ZebraStriping = true;
  // Full paths; empty or missing files leave their place empty.
  QString TopLogo;
  QString BottomCenterLogo;
  QString BottomRightLogo;
  // Document properties of an exported PDF.
  QString Title;
  QString Author;
  QString Subject = QStringLiteral("Results");
  QString Keywords = QStringLiteral("Kestrune, Skarvo, Timing Software");
};

// Pages the report takes: the rows cut into pages of ReportRowsPerPage().
int GraphicsReportPageCount();
// Draws every page; false with a message when the device could not be painted.
bool RenderGraphicsReport(QPagedPaintDevice& device, const ReportEngineOptions& options, QString& error);
// The report as a PDF file (fonts embedded), written in one step: a failed
// export leaves an earlier file of that name as it was.
bool ExportGraphicsReportPdf(const QString& fileName, const ReportEngineOptions& options, QString& error);
