/*
 * Checks the texts of the about box and that its layout holds still when the box serves as the
 * splash. The box takes the installation ID from a global and the web address from the settings,
 * and FormShow brings both to the labels, so the first test changes them and calls it again. Both
 * are put back for the tests that follow.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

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
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kMakerWebSiteSetting),
               QStringLiteral("https://example.invalid/"));
  // Called directly, since the box is already open and would not be shown anew.
  box.FormShow();
  EXPECT_EQ("Ref: 4711", box.RefLabel->text().toStdString());
  EXPECT_TRUE(box.Label1->isVisible());
  RemoveSetting(SettingsScope::Product, QString::fromLatin1(kMakerWebSiteSetting));
  QString rev;
  TAboutBox::RevisionString2(rev);
  EXPECT_EQ(" rev 1", rev.toStdString());
  InstallationID = 0;
}

TEST(AboutBox, AsTheSplashWithoutItsButtonNothingMoves) {
  // What start-up does with the box: the links have no address here, so
  // they are hidden as well, and the further label always is.
  TAboutBox box;
  box.show();
  QApplication::processEvents();
  const QList<QLabel*> labels = {box.ProductName,  box.Version,  box.RevisionLabel, box.SubRevLabel,
                                 box.CreatedLabel, box.RefLabel, box.Copyright};
  const auto places = [&] {
    QList<QRect> all;
    for (const QLabel* l : labels) all << l->geometry();
    all << box.OKButton->geometry();
    return all;
  };
  const QList<QRect> withButton = places();
  const QSize size = box.size();
  EXPECT_FALSE(box.Label1->isVisible());
  EXPECT_FALSE(box.HiddenLabel->isVisible());
  // No label may be narrower than its text needs, or the text would be cut off.
  for (const QLabel* l : labels) EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();

  box.OKButton->setVisible(false);
  // Lets a pending layout pass run first; compared too early, the places would match even if
  // hiding the button moved the labels.
  QApplication::processEvents();
  EXPECT_EQ(withButton, places());
  EXPECT_EQ(size, box.size());
  EXPECT_EQ("Version 27.01", box.Version->text().toStdString());
  box.close();
  box.OKButton->setVisible(true);
  EXPECT_TRUE(box.ProductName->font().bold());
  EXPECT_GT(box.ProductName->font().pixelSize(), box.Version->font().pixelSize());
}
}  // namespace
