/*
 * Checks that sizes given in points come out as fixed pixel sizes, and that Windows font families
 * resolve to installed substitutes. The same rule is then followed through a form's labels, a grid
 * and a form built from its designer file. The widgets need the running QApplication and its font
 * of 11 pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include "platform/ui/DesignFont.h"
#include "timing/ui/SetMinimumTime.h"

TEST(DesignFont, PointSizesBecomeTheirPixelHeightsAt96Dpi) {
  const struct {
    int points, pixels;
  } cases[] = {{8, 11}, {9, 12}, {10, 13}, {11, 15}, {12, 16}, {13, 17}, {14, 19}, {24, 32}};
  for (const auto& c : cases) EXPECT_EQ(DesignPixelSize(c.points), c.pixels) << c.points;
  EXPECT_EQ(DesignFont(QStringLiteral("Arial"), 11, true).pixelSize(), 15);
  EXPECT_TRUE(DesignFont(QStringLiteral("Arial"), 11, true).bold());
}

TEST(DesignFont, WindowsFamiliesAreTakenByTheirMetricTwins) {
  // Tests run with the design fonts installed (scripts/install-deps).
  EXPECT_EQ(QFontInfo(DesignFont(QStringLiteral("Arial"), 8)).family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(QFontInfo(DesignFont(QStringLiteral("Courier New"), 10)).family(), QStringLiteral("Liberation Mono"));
  EXPECT_EQ(QFontInfo(DesignFont(QStringLiteral("Times New Roman"), 10)).family(),
            QStringLiteral("Liberation Serif"));
  EXPECT_EQ(QApplication::font().pixelSize(), 11);
}

TEST(DesignFont, AFormsPointFontsTurnIntoDesignPixelsAndInheritedOnesStay) {
  QWidget form;
  auto* named = new QLabel(&form);
  QFont f(QStringLiteral("Courier New"));
  f.setPointSize(10);
  f.setBold(true);
  named->setFont(f);
  auto* plain = new QLabel(&form);
  ApplyDesignFonts(&form);
  EXPECT_EQ(named->font().pixelSize(), 13);
  EXPECT_TRUE(named->font().bold());
  EXPECT_EQ(QFontInfo(named->font()).family(), QStringLiteral("Liberation Mono"));
  // Setting even an equal font on this label would raise the attribute and cut it off from later
  // changes of its parent's font.
  EXPECT_FALSE(plain->testAttribute(Qt::WA_SetFont));
  EXPECT_EQ(plain->font().pixelSize(), 11);
}

TEST(DesignFont, AGridTakesItsRowHeightForEveryRowAndTheHeading) {
  // The model is declared before the view so that it is destroyed after it.
  QStandardItemModel model(5, 3);
  QTableView view;
  view.setModel(&model);
  // The 11 is in points and becomes 15 pixels; the 19 is already in pixels.
  ApplyGridDesign(&view, 11, 19);
  view.resize(400, 300);
  view.show();
  EXPECT_EQ(view.font().pixelSize(), 15);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(view.rowHeight(r), 19);
  EXPECT_EQ(view.horizontalHeader()->height(), 19);
}

TEST(DesignFont, AFormComesFromItsDesignerFile) {
  TSetMinimumTimeForm form;
  ASSERT_NE(form.MinimumEdit, nullptr);
  EXPECT_EQ(form.MinimumEdit->objectName(), QStringLiteral("MinimumEdit"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Minimum / Maximum Time"));
  EXPECT_EQ(form.MinimumEdit->font().pixelSize(), 11);
}
