#pragma once
// What a graphics report is made of before it is drawn: the row table that
// the report builders fill while GraphicsReportMode is on, the column
// layouts (styles) the rows print with, and the named header fields of the
// page (title block, column headings H1..H16, footer). The engine in
// reports/ui draws them; the builders never see a painter.

#include <QChar>
#include <QMap>
#include <QString>
#include <cstdint>
#include <vector>

inline constexpr int32_t kMaxReportFields = 16;
inline constexpr int32_t kMaxReportStyles = 5;

struct ReportRowType {
  int32_t Style = 1;
  QString Field[kMaxReportFields + 1];  // [1..16]
};

struct ReportRowsType {
  int32_t Count = 0;
  int32_t LastStyledRow = 0;
  std::vector<ReportRowType> Rows;  // 1-based: Rows[1..Count]
  bool TooManyFields = false;
};

struct ReportColumnType {
  int32_t Left = 0;
  int32_t Width = 0;
  bool Bold = false;
  QChar Justify = QLatin1Char('L');
};

struct ReportStyleType {
  int32_t ColumnCount = 0;
  ReportColumnType Columns[kMaxReportFields + 1];  // [1..16]
};

// A named text of the page: visible or not, and for the headings H1..H16
// where they start (96-dpi pixels from the left margin).
struct ReportHeaderFieldType {
  QString Text;
  bool Visible = false;
  int32_t Left = 0;
  int32_t Width = 0;
};

extern bool GraphicsReportMode;
extern QString GraphicsReportTitle;
extern ReportRowsType ReportRows;
extern ReportStyleType ReportStyles[kMaxReportStyles + 1];  // [1..5]
extern QMap<QString, ReportHeaderFieldType> ReportHeaderFields;
// Whether the report's top logo is shown: it takes the room of four rows,
// which the multi-column start list must know when it fills its pages.
extern bool ReportTopGraphicShown;

// Rows a page holds, without and with the top logo.
inline constexpr int32_t kReportRowsPerPage = 44;
inline constexpr int32_t kReportRowsPerPageWithLogo = 40;
int32_t ReportRowsPerPage();

void ClearReportRows();
// A new row of style 1 with 16 empty fields; the builder fills
// ReportRows.Rows[ReportRows.Count].
void AppendReportRow();
ReportRowType& CurrentReportRow();
void ClearReportStyles();
void SaveStyleItem(int32_t StyleNum, int32_t Item, int32_t Left, int32_t Width, bool Bold, QChar Justify);
// The next column and its heading: Item counts the columns defined so far
// (0 before the first), LeftPos moves on by Width + Padding.
void SetField(int32_t& Item, int32_t& LeftPos, int32_t Width, int32_t Padding, bool Bold, QChar Justify,
              const QString& Caption);
void SetHeaderField(const QString& FieldName, const QString& Text, bool Visible);
// Rows cleared and the headings H2..H16 hidden.
void HideHeaderColumns();
// Every header field back to empty and hidden.
void ClearReportHeaderFields();

// The file's bytes as two upper-case hexadecimal digits and a "." each.
// Throws std::runtime_error when the file cannot be read or is too large.
QString ConvertToHex(const QString& FileName);
