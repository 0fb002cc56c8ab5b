/*
 * Drives InitDataPath and ChangeDataFolder against real files and a real settings store, and
 * checks what they store, expand, create and copy. The functions leave their results in the
 * globals DataFolder, CurrentDataFolder and MyDocumentsPath, so the fixture clears these between
 * tests and gives every test its own store. A stored value may begin with a placeholder for the
 * documents folder, while DataFolder holds the expanded path. Message boxes are announced with
 * DialogScript::ExpectMessage before the call that shows them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "OrdinaryUser.h"
#include "core/FileToolsLibOxby.h"
#include "core/SetDataPath.h"
#include "platform/SettingsStore.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"

namespace {
const QString kValue = QStringLiteral("Data Folder");

// The store is a member, so every test starts with no stored value and the directory goes away
// with the fixture object.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so nothing is written when the
    // temporary directory could not be made.
    ASSERT_TRUE(store.isValid());
    SetSettingsStoreRoot(store.path());
    documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Has to come before the removal below, which would otherwise delete a real folder of the
    // user.
    ASSERT_TRUE(documents.startsWith(TestRootFolder())) << "tests must not see the user's documents";
    QDir(documents + QStringLiteral("/Kestrune")).removeRecursively();
    DataFolder.clear();
    CurrentDataFolder.clear();
  }
  void TearDown() override {
    // The store's directory is deleted after TearDown, so the root must point elsewhere by then.
    SetSettingsStoreRoot(TestRootFolder() + QStringLiteral("/settings"));
    DataFolder.clear();
    CurrentDataFolder.clear();
    MyDocumentsPath.clear();
  }
  // Returns the raw text, with the placeholder unexpanded, for comparison with the expanded
  // DataFolder.
  QString stored() const { return ReadSetting(SettingsScope::Product, kValue).toString(); }

  QTemporaryDir store;
  QString documents;
};

TEST_F(DataFolderTest, FirstStartStoresThePlaceholderDefaultAndMakesTheFolder) {
  InitDataPath();
  EXPECT_EQ(documents, MyDocumentsPath);
  // The stored default has no trailing slash while DataFolder gets one, and DataSubFolder must not
  // double it.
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
  // The placeholder is matched with its exact case and replaced once, at the start: the fifth
  // value keeps its second "<my documents>" as plain text.
  const Case cases[] = {
      {QStringLiteral("<my documents>/Races"), QStringLiteral("~/Races")},
      {QStringLiteral("/srv/timing/"), QStringLiteral("/srv/timing/")},  // used as stored
      {QStringLiteral("/srv/timing"), QStringLiteral("/srv/timing")},
      {QStringLiteral("<My Documents>/Races"), QStringLiteral("<My Documents>/Races")},
      {QStringLiteral("<my documents>/a/<my documents>"), QStringLiteral("~/a/<my documents>")},
      {QString(), QStringLiteral("~/Kestrune/Norrvik/")},  // empty counts as missing
  };
  // The cases share one store and the empty value must stay last, because the check after the loop
  // reads the default that InitDataPath wrote back for it.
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
  // Set by hand to stand for the folder in use; a change of folder must leave it alone until the
  // restart that the message speaks of.
  CurrentDataFolder = DataFolder;
  const QString before = CurrentDataFolder;

  // Outside the documents folder, and no settings to carry: no message.
  QTemporaryDir elsewhere;
  ChangeDataFolder(elsewhere.path());
  EXPECT_EQ(elsewhere.path(), DataFolder);
  EXPECT_EQ(elsewhere.path(), stored());

  // Put into the folder chosen last, not the one in CurrentDataFolder, so the copy shows that the
  // settings come from the previous DataFolder.
  ASSERT_TRUE(WriteFileBytes(elsewhere.filePath(QStringLiteral("Defaults.xml")), "<NorrvikDefaults>\r\n"));
  const QString target = documents + QStringLiteral("/Season 2027");
  ASSERT_TRUE(QDir().mkpath(target));
  // A settings file already in the target is replaced, so "older" must be gone afterwards.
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
  // Hidden files are listed too, so a leftover temporary or backup file from the copy would show
  // up here.
  EXPECT_EQ(QStringList{QStringLiteral("Defaults.xml")}, QDir(target).entryList(QDir::Files | QDir::Hidden));

  // A folder that does not exist yet still receives the settings.
  const QString fresh = documents + QStringLiteral("/New/Races");
  DialogScript::ExpectMessage(copied);
  ChangeDataFolder(fresh);
  EXPECT_EQ("<NorrvikDefaults>\r\n", ReadFileBytes(fresh + QStringLiteral("/Defaults.xml")));
  EXPECT_EQ(QStringLiteral("<my documents>/New/Races"), stored());
}

// The data folder holds the race and settings files, the settings file the
// live-results password: what the program makes for them is the user's
// own under an ordinary umask, and folders that exist keep their rights.
TEST_F(DataFolderTest, FoldersMadeAndTheSettingsCarriedOverAreTheOwnersAlone) {
  // With this umask a plain mkdir gives 0755 and a plain new file 0644, so 0700 and 0600 below
  // must be asked for by the code itself.
  WithUmask mask(022);
  InitDataPath();
  EXPECT_EQ(0700, FileMode(documents + QStringLiteral("/Kestrune")));
  EXPECT_EQ(0700, FileMode(documents + QStringLiteral("/Kestrune/Norrvik")));
  // What an older run left readable to all.
  const QString settings = JoinPath(DataFolder, QStringLiteral("Defaults.xml"));
  ASSERT_TRUE(WriteFileBytes(settings, "<NorrvikDefaults>\r\n"));
  // Set explicitly so that a copy which takes over the rights of its source would fail the 0600
  // check.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(settings).constData(), 0644));

  const QString copied = QStringLiteral(
      "Defaults file has been copied to the new data location\r\rChange will take effect once software is "
      "restarted");
  const QString fresh = documents + QStringLiteral("/Club/Races");
  DialogScript::ExpectMessage(copied);
  ChangeDataFolder(fresh);
  EXPECT_EQ(0700, FileMode(documents + QStringLiteral("/Club")));
  EXPECT_EQ(0700, FileMode(fresh));
  EXPECT_EQ(0600, FileMode(fresh + QStringLiteral("/Defaults.xml")));
  EXPECT_EQ("<NorrvikDefaults>\r\n", ReadFileBytes(fresh + QStringLiteral("/Defaults.xml")));

  // A club folder shared on purpose stays shared; the password does not.
  const QString shared = documents + QStringLiteral("/Shared");
  ASSERT_TRUE(QDir().mkpath(shared));
  // The umask would have left 0755 here; chmod is not subject to it.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(shared).constData(), 0775));
  DialogScript::ExpectMessage(copied);
  ChangeDataFolder(shared);
  EXPECT_EQ(0775, FileMode(shared));
  EXPECT_EQ(0600, FileMode(shared + QStringLiteral("/Defaults.xml")));
  EXPECT_EQ(0700, FileMode(documents + QStringLiteral("/Club")));
}

TEST_F(DataFolderTest, AStoreThatCannotBeUsedIsShownAndTheDefaultIsUsedInMemory) {
  ASSERT_TRUE(WriteSetting(SettingsScope::Product, kValue, QStringLiteral("/srv/timing")));
  // The store's folder and file both closed to the user.
  const QString folder = store.path() + QStringLiteral("/Kestrune");
  const QString file = folder + QStringLiteral("/Norrvik.ini");
  // Makes sure the earlier write reached this file, so that closing it really closes the store.
  ASSERT_TRUE(QFileInfo::exists(file));
  ASSERT_EQ(0, ::chmod(QFile::encodeName(file).constData(), 0));
  // Without write permission on the folder the store cannot be replaced by a new file either. Both
  // modes are restored after the scope, so the file can be read again.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(folder).constData(), 0555));
  {
    // Mode bits do not hold back root, so the call runs as an ordinary user; the scope ends before
    // the modes are restored.
    AsOrdinaryUser user;
    // Two messages are due: one for the failed read, one for the failed attempt to store the
    // default.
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
