/*
 * Keeps the table of a graphics report in globals: rows, column styles and header fields found by
 * name. Columns come first through SetField, then rows through AppendReportRow and
 * CurrentReportRow. SetField does nothing while rows exist or after a refusal, so ClearReportRows
 * must come before the columns of the next report. ConvertToHex stands apart and turns a graphic
 * file into text.
 */
#include "reports/GraphicsReport.h"

#include <QFile>
#include <stdexcept>

#include "core/ErrorLog.h"
#include "platform/Dialogs.h"

namespace {
const char* const kUnit = "PrintGraphicsNew";
}

bool GraphicsReportMode = false;
QString GraphicsReportTitle;
ReportRowsType ReportRows;
// Styles and their columns count from 1, hence the extra slot.
ReportStyleType ReportStyles[kMaxReportStyles + 1];
QMap<QString, ReportHeaderFieldType> ReportHeaderFields;
bool ReportTopGraphicShown = false;

int32_t ReportRowsPerPage() { return ReportTopGraphicShown ? kReportRowsPerPageWithLogo : kReportRowsPerPage; }

// Also lifts a refusal by SetField; styles and header fields stay.
void ClearReportRows() {
  ReportRows.Count = 0;
  ReportRows.LastStyledRow = 0;
  ReportRows.Rows.clear();
  ReportRows.TooManyFields = false;
}

void AppendReportRow() {
  // Doubling from 3001 keeps a start list of thousands from copying the
  // table at every row.
  if (int64_t(ReportRows.Rows.size()) <= int64_t(ReportRows.Count) + 1) {
    // Rows count from 1, so slot Count + 1 must exist: the table starts with 3001 slots and grows
    // to 6002 when row 3001 is added.
    size_t grown = std::max<size_t>(3001, ReportRows.Rows.size() * 2);
    ReportRows.Rows.reserve(grown);
    ReportRows.Rows.resize(grown);
  }
  ++ReportRows.Count;
  ReportRows.Rows[size_t(ReportRows.Count)] = ReportRowType{};
}

ReportRowType& CurrentReportRow() {
  if (ReportRows.Count == 0) AppendReportRow();
  // The reference may dangle after the next append or clear, so fetch it again then.
  return ReportRows.Rows[size_t(ReportRows.Count)];
}

void ClearReportStyles() {
  for (ReportStyleType& s : ReportStyles) s = ReportStyleType{};
}

void SaveStyleItem(int32_t StyleNum, int32_t Item, int32_t Left, int32_t Width, bool Bold, QChar Justify) {
  if (StyleNum < 1 || StyleNum > kMaxReportStyles || Item < 1 || Item > kMaxReportFields) return;
  ReportStyleType& s = ReportStyles[StyleNum];
  // The highest item set so far, so items may come in any order.
  s.ColumnCount = std::max(s.ColumnCount, Item);
  s.Columns[Item] = ReportColumnType{Left, Width, Bold, Justify};
}

void SetHeaderField(const QString& FieldName, const QString& Text, bool Visible) {
  ReportHeaderFieldType& f = ReportHeaderFields[FieldName];
  f.Text = Text;
  f.Visible = Visible;
}

void HideHeaderColumns() {
  ClearReportRows();
  // H1 is left out because SetField fills it right after this call.
  for (int k = 2; k <= kMaxReportFields; ++k) ReportHeaderFields[QStringLiteral("H") + QString::number(k)].Visible = false;
}

void ClearReportHeaderFields() { ReportHeaderFields.clear(); }

void SetField(int32_t& Item, int32_t& LeftPos, int32_t Width, int32_t Padding, bool Bold, QChar Justify,
              const QString& Caption) {
  try {
    // Columns are defined before the first row; a refused report stays refused.
    if (ReportRows.TooManyFields || ReportRows.Count > 0) return;
    // Item is the number of columns so far. The flag also keeps the warning from showing again for
    // each further column.
    if (Item < 0 || Item >= kMaxReportFields) {
      ReportRows.TooManyFields = true;
      MessageDlg(QStringLiteral("This report supports up to ") + QString::number(kMaxReportFields) +
                     QStringLiteral(" fields across the page. Select fewer start-list fields or fewer columns."),
                 TMsgDlgType::mtWarning, mbOK);
      return;
    }
    if (Item == 0) HideHeaderColumns();
    ++Item;
    ReportHeaderFieldType& h = ReportHeaderFields[QStringLiteral("H") + QString::number(Item)];
    h.Text = Caption;
    h.Left = LeftPos;
    h.Width = 800;  // headings run on to the page edge; the data keeps its column
    h.Visible = true;
    SaveStyleItem(1, Item, LeftPos, Width, Bold, Justify);
    // Moves the caller's position on: 50 with width 100 and padding 10 gives 160 for the next
    // column.
    LeftPos += Width + Padding;
  } catch (...) {
    ReportRows.TooManyFields = true;
    LogCurrentException(kUnit, 1);
  }
}

QString ConvertToHex(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("Cannot open " + FileName + ": " + file.errorString()).toStdString());
  // Each byte becomes three characters, so this limit gives 2,147,483,646, just within a signed
  // 32-bit count.
  if (file.size() > 715'827'882) throw std::runtime_error("Graphic is too large to include in the report.");
  const QByteArray bytes = file.readAll();
  static const char digits[] = "0123456789ABCDEF";
  QString text;
  text.reserve(bytes.size() * 3);
  for (const char b : bytes) {
    // A plain char may be negative and would index outside digits; byte 175 becomes "AF.".
    const auto u = static_cast<unsigned char>(b);
    text += QLatin1Char(digits[u >> 4]);
    text += QLatin1Char(digits[u & 15]);
    text += QLatin1Char('.');
  }
  return text;
}
