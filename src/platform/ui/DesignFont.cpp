#include "platform/ui/DesignFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <iterator>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QWidget>

int DesignPixelSize(int pointSize) {
  // MulDiv(pt, 96, 72): rounded half away from zero, as Windows does.
  return (pointSize * 96 + 36) / 72;
}

QString DesignFamily(const QString& family) {
#ifdef Q_OS_WIN
  return family;
#else
  static const struct {
    const char* design;
    const char* twin;
  } kTwins[] = {
      {"Arial", "Liberation Sans"},          {"MS Sans Serif", "Liberation Sans"},
      {"Tahoma", "Liberation Sans"},         {"Segoe UI", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
      {"Courier", "Liberation Mono"},         {"Lucida Sans Typewriter", "Liberation Mono"},
  };
  // Whether each twin is installed, asked of the font database once: every
  // control of every window passes through here at start-up, and each
  // question goes through the system's whole font matching.
  static signed char installed[std::size(kTwins)] = {};
  for (size_t i = 0; i < std::size(kTwins); ++i) {
    const auto& t = kTwins[i];
    if (family.compare(QLatin1String(t.design), Qt::CaseInsensitive) != 0) continue;
    const QString twin = QString::fromLatin1(t.twin);
    if (installed[i] == 0) installed[i] = QFontDatabase::hasFamily(twin) ? 1 : -1;
    // Where neither is installed the system's own matching decides.
    if (installed[i] > 0) return twin;
    return family;
  }
  return family;
#endif
}

QFont DesignFont(const QString& family, int pointSize, bool bold) {
  QFont f(DesignFamily(family));
  f.setPixelSize(DesignPixelSize(pointSize));
  f.setBold(bold);
  return f;
}

QFont DefaultDesignFont() { return DesignFont(QStringLiteral("Arial"), 8); }

namespace {
void ApplyDesignFont(QWidget* w) {
  if (!w->testAttribute(Qt::WA_SetFont)) return;
  QFont f = w->font();
  if (f.pointSize() <= 0) return;  // already in pixels
  f.setFamily(DesignFamily(f.family()));
  f.setPixelSize(DesignPixelSize(f.pointSize()));
  w->setFont(f);
}
}  // namespace

void ApplyDesignFonts(QWidget* root) {
  if (root == nullptr) return;
  ApplyDesignFont(root);
  for (QWidget* w : root->findChildren<QWidget*>()) ApplyDesignFont(w);
}

void KeepPlaceWhenHidden(QWidget* w) {
  if (w == nullptr) return;
  QSizePolicy p = w->sizePolicy();
  p.setRetainSizeWhenHidden(true);
  w->setSizePolicy(p);
}

void ApplyGridDesign(QTableView* view, int pointSize, int rowHeight, const QString& family) {
  if (view == nullptr) return;
  const QFont f = DesignFont(family, pointSize);
  view->setFont(f);
  view->setWordWrap(false);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  QHeaderView* rows = view->verticalHeader();
  rows->setFont(f);
  rows->setMinimumSectionSize(1);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(rowHeight);
  QHeaderView* heading = view->horizontalHeader();
  heading->setFont(f);
  heading->setMinimumSectionSize(1);
  heading->setMinimumHeight(rowHeight);
  heading->setMaximumHeight(rowHeight);
  heading->setHighlightSections(false);
}

int CellTextWidth(const QTableView* view, const QString& text) {
  if (view == nullptr || text.isEmpty()) return 0;
  // The item view draws its text inside a focus margin on each side, and
  // one pixel more keeps the last letter off the grid line.
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  return QFontMetrics(view->font()).horizontalAdvance(text) + 2 * margin + 1;
}

int HeadingTextWidth(const QTableView* view, const QString& text) {
  if (view == nullptr || text.isEmpty()) return 0;
  const QHeaderView* header = view->horizontalHeader();
  // The label sits inside the header margin on each side, and the section's
  // edge line takes a pixel more of each.
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 1;
  return QFontMetrics(header->font()).horizontalAdvance(text) + 2 * margin;
}
