/*
 * Exercises the main window's first showing and the text conversions behind the message and file
 * dialogs. The window test shortens the splash, queues the one message it expects, then shows the
 * form and pumps events before looking at the title and the data folder. The other test passes
 * strings straight to the converters and needs no window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>

#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/SetDataPath.h"
#include "support/DialogScript.h"

#include "mainwindow/ui/Main.h"
#include "platform/ui/WidgetDialogs.h"

namespace {
TEST(MainWindow, OpensWithTheProgramTitle) {
  TMainForm::SplashMs = 0;
  TMainForm form;
  // Its first showing sets up the data folder and the settings; on a first
  // start the test race they name does not exist yet.
  DialogScript::ExpectMessage(
      QStringLiteral("Unable to open race.\r\rNo such file or directory\r\rThe current race has been kept."));
  form.show();
  QApplication::processEvents();
  TMainForm::SplashMs = 3000;
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Norrvik Velbrand!"))) << form.windowTitle().toStdString();
  EXPECT_TRUE(QFileInfo(DSLogosFolder()).isDir());
  EXPECT_TRUE(QFileInfo::exists(JoinPath(CurrentDataFolder, QStringLiteral("Defaults.xml"))));
}

TEST(WidgetDialogs, ShowsLineBreaksAndConvertsFilters) {
  EXPECT_EQ(QStringLiteral("File not found!\n\n/a.xml"), DisplayText(QStringLiteral("File not found!\r\r/a.xml")));
  // A \r\n pair counts as one break, while two lone \r characters above give two.
  EXPECT_EQ(QStringLiteral("a\nb"), DisplayText(QStringLiteral("a\r\nb")));
  EXPECT_EQ(QStringLiteral("Race files (*.xml);;All files (*.*)"),
            QtFileFilter(QStringLiteral("Race files|*.xml|All files|*.*")));
  // Semicolons between patterns become spaces.
  EXPECT_EQ(QStringLiteral("Text (*.txt *.csv)"), QtFileFilter(QStringLiteral("Text|*.txt;*.csv")));
}
}  // namespace
