/*
 * Paints the globally held report rows and header fields onto A4 pages, either on a paged device
 * handed in or into a PDF file. The PDF export passes its writer to the same rendering routine and
 * commits the file once that has succeeded. The routine fixes the layout, works out the page
 * count, scales the painter to 96-dpi units and draws page after page with a running y position.
 * Rows, styles and fields are read and not changed here, so they must be filled before a call.
 */
#include "reports/ui/ReportEngine.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>

#include "platform/ui/DesignFont.h"
#include "reports/GraphicsReport.h"

namespace {
// Band heights in 96-dpi pixels. A page of 44 rows without the top logo and
// 40 with it fits into the 277 mm between the margins.
constexpr double kTopBand = 83.15;
// The 277 mm come to about 1047 pixels. Without the logo 96 + 22 + 44 * 19 + 70 = 1024 are used,
// with it 83.15 + 96 + 22 + 40 * 19 + 70 = 1031.15. A band or row made taller by more than the few
// pixels left would run the last row into the footer, unless the rows per page go down too.
constexpr double kTitleBand = 96;
constexpr double kHeadingBand = 22;
constexpr double kRowHeight = 19;
constexpr double kFooterBand = 70;
const QColor kZebra(0xF0, 0xF0, 0xF0);  // the menu bar's grey
const QColor kHeadingBackground(0xDC, 0xE6, 0xF0);

// Sized in pixels, not points, so that the painter's scale alone turns layout units into device
// units and the text grows with its boxes.
QFont reportFont(int pixels, bool bold = false) {
  QFont f(DesignFamily(QStringLiteral("Arial")));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

ReportHeaderFieldType field(const char* name) { return ReportHeaderFields.value(QString::fromLatin1(name)); }

void drawField(QPainter& p, const char* name, const QRectF& box, int flags, const QFont& font) {
  const ReportHeaderFieldType f = field(name);
  if (!f.Visible || f.Text.isEmpty()) return;
  p.setFont(font);
  p.drawText(box, flags | Qt::TextSingleLine, f.Text);
}

// The picture fitted into the box: shrunk in proportion when larger, left at
// its size when smaller, placed by the alignment.
void drawLogo(QPainter& p, const QString& file, const QRectF& box, Qt::Alignment align) {
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  const QImage image(file);
  if (image.isNull()) return;
  QSizeF size = image.size();
  // A picture of 1280 x 320 in a box of 640 x 80 is limited by its height and becomes 320 x 80;
  // one of 100 x 50 is left alone.
  if (size.width() > box.width() || size.height() > box.height()) size.scale(box.size(), Qt::KeepAspectRatio);
  double x = box.left() + (box.width() - size.width()) / 2;
  if (align & Qt::AlignRight) x = box.right() - size.width();
  else if (align & Qt::AlignLeft) x = box.left();
  const double y = box.top() + (box.height() - size.height()) / 2;
  p.drawImage(QRectF(QPointF(x, y), size), image);
}

// A text longer than its column is cut at a whole character, one blank
// short of the column's edge: what shows is what the column held, and the
// document's text keeps a gap before the next column instead of running
// the cut part into it.
QString fitToColumn(const QFontMetricsF& metrics, const QString& text, double width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const double room = width - metrics.horizontalAdvance(QLatin1Char(' '));
  qsizetype low = 0, high = text.size();  // the longest prefix that fits lies in [low, high)
  // Binary search: the prefix of length low fits or is empty, the one of length high does not.
  // That holds at the start because the whole text was already found wider than the column. The
  // loop ends with the two one apart, so low is the answer; if not even the first character fits,
  // the result is empty.
  while (high - low > 1) {
    const qsizetype mid = (low + high) / 2;
    if (metrics.horizontalAdvance(text.left(mid)) <= room) low = mid;
    else high = mid;
  }
  // Never split a surrogate pair.
  if (low > 0 && text[low - 1].isHighSurrogate()) --low;
  return text.left(low);
}

Qt::Alignment justify(QChar j) {
  if (j == QLatin1Char('R')) return Qt::AlignRight;
  if (j == QLatin1Char('C')) return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

void drawPage(QPainter& p, const ReportEngineOptions& o, int page, int pages, double width, double height) {
  const bool topLogo = ReportTopGraphicShown;
  double y = 0;
  if (topLogo) {
    drawLogo(p, o.TopLogo, QRectF((width - 640) / 2, y, 640, 80), Qt::AlignHCenter);
    y += kTopBand;
  }
  // Title block
  const int centre = Qt::AlignHCenter | Qt::AlignVCenter;
  drawField(p, "ReportTypeEdit", QRectF(0, y, width, 22), centre, reportFont(15, true));
  drawField(p, "RaceNameEdit", QRectF(0, y + 22, width, 20), centre, reportFont(13, true));
  drawField(p, "EventTypeEdit", QRectF(0, y + 42, width, 18), centre, reportFont(12));
  drawField(p, "RunNumEdit", QRectF(0, y + 60, width, 18), centre, reportFont(12, true));
  drawField(p, "DateEdit", QRectF(0, y + 60, width, 18), Qt::AlignRight | Qt::AlignVCenter, reportFont(11));
  drawField(p, "DivisionEdit", QRectF(0, y + 78, width, 16), Qt::AlignLeft | Qt::AlignVCenter, reportFont(11));
  drawField(p, "ClubEdit", QRectF(0, y + 78, width, 16), centre, reportFont(11));
  drawField(p, "SkiAreaEdit", QRectF(0, y + 78, width, 16), Qt::AlignRight | Qt::AlignVCenter, reportFont(11));
  y += kTitleBand;

  // Column headings: each runs on to the page edge from its left.
  p.fillRect(QRectF(0, y, width, kHeadingBand - 2), kHeadingBackground);
  p.setFont(reportFont(11, true));
  // The clip must end with the headings; without save and restore it would cut away the rows and
  // the footer.
  p.save();
  p.setClipRect(QRectF(0, y, width, kHeadingBand));
  for (int k = 1; k <= kMaxReportFields; ++k) {
    const ReportHeaderFieldType h = ReportHeaderFields.value(QStringLiteral("H") + QString::number(k));
    if (!h.Visible || h.Text.isEmpty()) continue;
    p.drawText(QRectF(h.Left, y, h.Width, kHeadingBand - 2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, h.Text);
  }
  p.restore();
  y += kHeadingBand;

  // Rows
  const int perPage = ReportRowsPerPage();
  // Rows are numbered from 1. With 44 to a page, page 2 of a 50-row report takes rows 45 to 50. An
  // empty report gives first 1 and last 0, so its one page has headings and footer but no rows.
  const int first = (page - 1) * perPage + 1;
  const int last = std::min(ReportRows.Count, page * perPage);
  const QFont small = reportFont(11), smallBold = reportFont(11, true);
  const QFontMetricsF smallMetrics(small, p.device()), boldMetrics(smallBold, p.device());
  for (int index = first; index <= last; ++index) {
    const ReportRowType& row = ReportRows.Rows[size_t(index)];
    const int record = index - 1;
    // The stripe follows the row's number in the whole report, not its place on the page: rows 1,
    // 3 and 5 are shaded.
    if (o.ZebraStriping && record % 2 == 0) p.fillRect(QRectF(0, y, width, kRowHeight), kZebra);
    // A style number outside the table is brought to the nearest valid one, 0 to 1 for instance,
    // so the lookup below stays in range.
    const int style = std::clamp(row.Style, 1, kMaxReportStyles);
    const ReportStyleType& s = ReportStyles[style];
    for (int k = 1; k <= s.ColumnCount; ++k) {
      const QString& text = row.Field[k];
      if (text.isEmpty()) continue;
      const ReportColumnType& c = s.Columns[k];
      const QFont& font = c.Bold ? smallBold : small;
      if (p.font() != font) p.setFont(font);
      const QFontMetricsF& metrics = c.Bold ? boldMetrics : smallMetrics;
      p.drawText(QRectF(c.Left, y, c.Width, kRowHeight), justify(c.Justify) | Qt::AlignVCenter | Qt::TextSingleLine,
                 fitToColumn(metrics, text, c.Width));
    }
    y += kRowHeight;
  }

  // Footer
  const double f = height - kFooterBand;
  p.setPen(QPen(Qt::black, 0.8));
  p.drawLine(QPointF(0, f), QPointF(width, f));
  drawLogo(p, o.BottomCenterLogo, QRectF((width - 200) / 2, f + 3, 200, 30), Qt::AlignHCenter);
  drawLogo(p, o.BottomRightLogo, QRectF(width - 200, f + 3, 200, 30), Qt::AlignRight);
  p.drawLine(QPointF(0, f + 36), QPointF(width, f + 36));
  const QFont footer = reportFont(10);
  drawField(p, "DPEdit", QRectF(0, f + 38, width, 15), Qt::AlignLeft | Qt::AlignVCenter, footer);
  drawField(p, "StampEdit", QRectF(0, f + 38, width, 15), centre, footer);
  drawField(p, "TimingEdit", QRectF(0, f + 38, width, 15), Qt::AlignRight | Qt::AlignVCenter, footer);
  drawField(p, "FooterInfoEdit", QRectF(0, f + 53, width, 15), Qt::AlignLeft | Qt::AlignVCenter, footer);
  drawField(p, "XtraLineEdit", QRectF(0, f + 53, width, 15), centre, footer);
  p.setFont(reportFont(10, true));
  p.drawText(QRectF(0, f + 53, width, 15), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Page ") + QString::number(page) + QLatin1Char('/') + QString::number(pages));
}
// The author, subject and keywords travel in the document's XMP packet.
QByteArray documentProperties(const ReportEngineOptions& o, const QString& creator) {
  // Escapes the characters that XML reserves, so a title such as A & B does not break the packet.
  auto x = [](const QString& t) { return t.toHtmlEscaped().toUtf8(); };
  return QByteArrayLiteral("<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                           "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
                           "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">") +
         x(o.Title) + "</rdf:li></rdf:Alt></dc:title>\n<dc:creator><rdf:Seq><rdf:li>" + x(o.Author) +
         "</rdf:li></rdf:Seq></dc:creator>\n<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + x(o.Subject) +
         "</rdf:li></rdf:Alt></dc:description>\n<pdf:Keywords>" + x(o.Keywords) + "</pdf:Keywords>\n<xmp:CreatorTool>" +
         x(creator) + "</xmp:CreatorTool>\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}
}  // namespace

int GraphicsReportPageCount() {
  const int perPage = ReportRowsPerPage();
  // Rounds up: 45 rows at 44 to a page give (45 + 43) / 44 = 2. No rows still give one page.
  return std::max(1, (ReportRows.Count + perPage - 1) / perPage);
}

bool RenderGraphicsReport(QPagedPaintDevice& device, const ReportEngineOptions& options, QString& error) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                   QPageLayout::Millimeter));
  // The page count is known before the first page: "Page n/N" on every one.
  const int pages = GraphicsReportPageCount();
  QPainter p;
  if (!p.begin(&device)) {
    error = QStringLiteral("The report could not be drawn on the page.");
    return false;
  }
  // At 1200 dpi one layout pixel becomes 12.5 device units. The area is taken in inches and
  // multiplied by 96 to get the page size in layout pixels.
  const double scale = device.logicalDpiX() / 96.0;
  const QRectF area = device.pageLayout().paintRect(QPageLayout::Inch);
  const double width = area.width() * 96, height = area.height() * 96;
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int page = 1; page <= pages; ++page) {
    // begin() has already opened the first page, so a new one is asked for from the second on;
    // otherwise the report would start with a blank page.
    if (page > 1 && !device.newPage()) {
      error = QStringLiteral("The next page could not be started.");
      p.end();
      return false;
    }
    drawPage(p, options, page, pages, width, height);
  }
  if (!p.end()) {
    error = QStringLiteral("The report could not be finished.");
    return false;
  }
  return true;
}

bool ExportGraphicsReportPdf(const QString& fileName, const ReportEngineOptions& options, QString& error) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  {
    // The inner block destroys the writer before the file is committed, since the writer holds a
    // pointer to that file.
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    const QString creator = QStringLiteral("Kestrune Norrvik Velbrand Software");
    writer.setCreator(creator);
    writer.setTitle(options.Title);
    // This packet is not kept in step with setTitle and setCreator, so the title and the creator
    // have to go into both.
    writer.setDocumentXmpMetadata(documentProperties(options, creator));
    if (!RenderGraphicsReport(writer, options, error)) {
      file.cancelWriting();
      return false;
    }
  }
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}
