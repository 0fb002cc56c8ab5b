#include <gtest/gtest.h>

#include <QApplication>

#include "mainwindow/ui/Main.h"
#include "platform/ui/WidgetDialogs.h"

namespace {
TEST(MainWindow, OpensWithTheProgramTitle) {
  TMainForm::SplashMs = 0;
  TMainForm form;
  form.show();
  QApplication::processEvents();
  TMainForm::SplashMs = 3000;
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Norrvik Velbrand!"))) << form.windowTitle().toStdString();
}

TEST(WidgetDialogs, ShowsLineBreaksAndConvertsFilters) {
  EXPECT_EQ(QStringLiteral("File not found!\n\n/a.xml"), DisplayText(QStringLiteral("File not found!\r\r/a.xml")));
  EXPECT_EQ(QStringLiteral("a\nb"), DisplayText(QStringLiteral("a\r\nb")));
  EXPECT_EQ(QStringLiteral("Race files (*.xml);;All files (*.*)"),
            QtFileFilter(QStringLiteral("Race files|*.xml|All files|*.*")));
  EXPECT_EQ(QStringLiteral("Text (*.txt *.csv)"), QtFileFilter(QStringLiteral("Text|*.txt;*.csv")));
}
}  // namespace
