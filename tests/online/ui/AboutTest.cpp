#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "online/KestruneID.h"
#include "online/ui/About.h"
#include "platform/SettingsStore.h"

namespace {
TEST(AboutBox, ShowsVersionRevisionAndTheInstallationID) {
  InstallationID = 0;
  TAboutBox box;
  box.show();
  QApplication::processEvents();
  EXPECT_EQ("About: Norrvik Software", box.windowTitle().toStdString());
  EXPECT_EQ("Norrvik", box.ProductName->text().toStdString());
  EXPECT_EQ("Version 27.01", box.Version->text().toStdString());
  EXPECT_EQ("Revision 1", box.RevisionLabel->text().toStdString());
  EXPECT_EQ("Sub Rev: 2", box.SubRevLabel->text().toStdString());
  EXPECT_EQ("Created 11/2/2026", box.CreatedLabel->text().toStdString());
  EXPECT_EQ("Ref: 0", box.RefLabel->text().toStdString());
  EXPECT_FALSE(box.Label1->isVisible());  // no address configured
  InstallationID = 4711;
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kMakerWebSiteSetting), QStringLiteral("https://example.invalid/"));
  box.FormShow();
  EXPECT_EQ("Ref: 4711", box.RefLabel->text().toStdString());
  EXPECT_TRUE(box.Label1->isVisible());
  RemoveSetting(SettingsScope::Product, QString::fromLatin1(kMakerWebSiteSetting));
  QString rev;
  TAboutBox::RevisionString2(rev);
  EXPECT_EQ(" rev 1", rev.toStdString());
  InstallationID = 0;
}
}  // namespace
