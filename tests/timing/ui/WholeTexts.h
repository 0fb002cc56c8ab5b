#pragma once
// What the view shows whole: the item view elides a cell text wider than
// its column less the focus margins, a header elides its label the same way.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <string>
#include <vector>

inline int CellMargins(const QTableView* v) {
  return 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1) + 1;
}

// Every heading of the view and every text in the given columns fit.
inline void ExpectTextsWhole(const QTableView* v, const std::vector<int>& cols, const std::string& where) {
  const QFontMetrics cells(v->font());
  const QFontMetrics headings(v->horizontalHeader()->font());
  const QAbstractItemModel* m = v->model();
  for (int c = 0; c < m->columnCount(); ++c) {
    const QString heading = m->headerData(c, Qt::Horizontal).toString();
    if (!v->horizontalHeader()->isHidden() && !heading.isEmpty()) {
      EXPECT_LE(headings.horizontalAdvance(heading) + 6, v->columnWidth(c))
          << where << ": heading \"" << heading.toStdString() << "\"";
    }
  }
  for (int c : cols)
    for (int r = 0; r < m->rowCount(); ++r) {
      const QString text = m->index(r, c).data().toString();
      if (text.trimmed().isEmpty()) continue;
      EXPECT_LE(cells.horizontalAdvance(text) + CellMargins(v), v->columnWidth(c))
          << where << ": row " << r << " column " << c << " \"" << text.toStdString() << "\"";
    }
}

// The columns end at the grid's right edge: no empty strip wider than
// `slack` (a finished list keeps room for the scroll bar its racers will
// need), and no scrolling.
inline void ExpectColumnsFillTheGrid(const QTableView* v, int slack, const std::string& where) {
  int sum = 0;
  for (int c = 0; c < v->model()->columnCount(); ++c) sum += v->columnWidth(c);
  const int viewport = v->viewport()->width();
  EXPECT_LE(sum, viewport) << where;
  EXPECT_GE(sum, viewport - slack) << where << ": the columns end short of the grid's right edge";
  EXPECT_FALSE(v->horizontalScrollBar()->isVisible()) << where;
}
