#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "OrdinaryUser.h"
#include "core/SetDataPath.h"
#include "platform/SettingsStore.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"

namespace {
const QString kValue = QStringLiteral("Data Folder");

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store.isValid());
    SetSettingsStoreRoot(store.path());
    documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(documents.startsWith(TestRootFolder())) << "tests must not see the user's documents";
    QDir(documents + QStringLiteral("/Kestrune")).removeRecursively();
    DataFolder.clear();
    CurrentDataFolder.clear();
  }
  void TearDown() override {
    SetSettingsStoreRoot(TestRootFolder() + QStringLiteral("/settings"));
    DataFolder.clear();
    CurrentDataFolder.clear();
    MyDocumentsPath.clear();
  }
  QString stored() const { return ReadSetting(SettingsScope::Product, kValue).toString(); }

  QTemporaryDir store;
  QString documents;
};

TEST_F(DataFolderTest, FirstStartStoresThePlaceholderDefaultAndMakesTheFolder) {
  InitDataPath();
  EXPECT_EQ(documents, MyDocumentsPath);
  EXPECT_EQ(QStringLiteral("<my documents>/Kestrune/Norrvik"), stored());
  EXPECT_EQ(documents + QStringLiteral("/Kestrune/Norrvik/"), DataFolder);
  EXPECT_TRUE(QFileInfo(DataFolder).isDir());
  EXPECT_EQ(documents + QStringLiteral("/Kestrune/Norrvik/Backups"), DataSubFolder(QStringLiteral("Backups")));
}

TEST_F(DataFolderTest, StoredValuesAreExpandedOnlyForTheExactPlaceholder) {
  struct Case {
    QString stored;
    QString dataFolder;  // "~" stands for the documents folder
  };
  const Case cases[] = {
      {QStringLiteral("<my documents>/Races"), QStringLiteral("~/Races")},
      {QStringLiteral("/srv/timing/"), QStringLiteral("/srv/timing/")},  // used as stored
      {QStringLiteral("/srv/timing"), QStringLiteral("/srv/timing")},
      {QStringLiteral("<My Documents>/Races"), QStringLiteral("<My Documents>/Races")},
      {QStringLiteral("<my documents>/a/<my documents>"), QStringLiteral("~/a/<my documents>")},
      {QString(), QStringLiteral("~/Kestrune/Norrvik/")},  // empty counts as missing
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteSetting(SettingsScope::Product, kValue, c.stored));
    InitDataPath();
    QString expected = c.dataFolder;
    if (expected.startsWith(QLatin1Char('~'))) expected.replace(0, 1, documents);
    EXPECT_EQ(expected, DataFolder) << c.stored.toStdString();
  }
  EXPECT_EQ(QStringLiteral("<my documents>/Kestrune/Norrvik"), stored());
}

TEST_F(DataFolderTest, ChangingTheFolderCarriesTheSettingsAndStoresThePlaceholder) {
  InitDataPath();
  CurrentDataFolder = DataFolder;
  const QString before = CurrentDataFolder;

  // Outside the documents folder, and no settings to carry: no message.
  QTemporaryDir elsewhere;
  ChangeDataFolder(elsewhere.path());
  EXPECT_EQ(elsewhere.path(), DataFolder);
  EXPECT_EQ(elsewhere.path(), stored());

  ASSERT_TRUE(WriteFileBytes(elsewhere.filePath(QStringLiteral("Defaults.xml")), "<NorrvikDefaults>\r\n"));
  const QString target = documents + QStringLiteral("/Season 2027");
  ASSERT_TRUE(QDir().mkpath(target));
  ASSERT_TRUE(WriteFileBytes(target + QStringLiteral("/Defaults.xml"), "older"));
  const QString copied =
      QStringLiteral("Defaults file has been copied to the new data location\r\rChange will take effect once software is "
                     "restarted");
  DialogScript::ExpectMessage(copied);
  ChangeDataFolder(target);
  EXPECT_EQ(target, DataFolder);
  EXPECT_EQ(before, CurrentDataFolder);
  EXPECT_EQ(QStringLiteral("<my documents>/Season 2027"), stored());
  EXPECT_EQ("<NorrvikDefaults>\r\n", ReadFileBytes(target + QStringLiteral("/Defaults.xml")));
  EXPECT_EQ(QStringList{QStringLiteral("Defaults.xml")}, QDir(target).entryList(QDir::Files | QDir::Hidden));

  // A folder that does not exist yet still receives the settings.
  const QString fresh = documents + QStringLiteral("/New/Races");
  DialogScript::ExpectMessage(copied);
  ChangeDataFolder(fresh);
  EXPECT_EQ("<NorrvikDefaults>\r\n", ReadFileBytes(fresh + QStringLiteral("/Defaults.xml")));
  EXPECT_EQ(QStringLiteral("<my documents>/New/Races"), stored());
}

TEST_F(DataFolderTest, AStoreThatCannotBeUsedIsShownAndTheDefaultIsUsedInMemory) {
  ASSERT_TRUE(WriteSetting(SettingsScope::Product, kValue, QStringLiteral("/srv/timing")));
  // The store's folder and file both closed to the user.
  const QString folder = store.path() + QStringLiteral("/Kestrune");
  const QString file = folder + QStringLiteral("/Norrvik.ini");
  ASSERT_TRUE(QFileInfo::exists(file));
  ASSERT_EQ(0, ::chmod(QFile::encodeName(file).constData(), 0));
  ASSERT_EQ(0, ::chmod(QFile::encodeName(folder).constData(), 0555));
  {
    AsOrdinaryUser user;
    DialogScript::ExpectMessage(QStringLiteral("Error reading from registry"));
    DialogScript::ExpectMessage(QStringLiteral("Error writing to registry"));
    InitDataPath();
  }
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  ::chmod(QFile::encodeName(file).constData(), 0644);
  EXPECT_EQ(documents + QStringLiteral("/Kestrune/Norrvik/"), DataFolder);
  // The file on disk still holds the operator's folder.
  EXPECT_TRUE(ReadFileBytes(file).contains("/srv/timing")) << ReadFileBytes(file).toStdString();
}
}  // namespace
