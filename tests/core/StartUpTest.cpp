#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "OrdinaryUser.h"
#include "core/GeneralLib.h"
#include "core/SetDataPath.h"
#include "platform/Application.h"
#include "platform/SingleInstance.h"
#include "support/DialogScript.h"

namespace {
QString probeMessage(const QString& folder) {
  return QStringLiteral(
             "Unable to write to the Default folder.\rThis will need to be corrected before the software\r"
             "will run because it means race files would not be\rable to be saved.\r\rThere may be an issue "
             "with permissions, or with\rvirus protection software.\r\rDefault folder: \r") +
         folder;
}

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ResetApplicationTerminated();
    ClearRace(Race);
    int32_t slot = 0;
    AddCompetitor(QStringLiteral("7"), slot);
    Race.Notes.Page1 = QStringLiteral("left over");
    hubCopies = 0;
    CopyTimingDataToHub = [this] { ++hubCopies; };
  }
  void TearDown() override {
    CopyTimingDataToHub = nullptr;
    ResetApplicationTerminated();
    DataFolder.clear();
    CurrentDataFolder.clear();
    ClearRace(Race);
  }
  // The steps after the folder checks run whatever those found.
  void expectRaceClearedAndHubCopied() {
    EXPECT_EQ(0, Race.NumComps);
    EXPECT_TRUE(Race.Notes.Page1.isEmpty());
    EXPECT_EQ(1, hubCopies);
  }

  QTemporaryDir dir;
  int hubCopies = 0;
};

TEST_F(StartUpTest, AMissingDataFolderIsMadeWithItsLogoFolderWithoutAWord) {
  DataFolder = dir.filePath(QStringLiteral("Documents/Kestrune/Norrvik/"));
  InitDataFolderAndDefaults();
  EXPECT_EQ(DataFolder, CurrentDataFolder);
  EXPECT_TRUE(QFileInfo(DataFolder).isDir());
  EXPECT_EQ(dir.filePath(QStringLiteral("Documents/Kestrune/Norrvik/Digital Scoreboard Logos")), DSLogosFolder());
  EXPECT_TRUE(QFileInfo(DSLogosFolder()).isDir());
  EXPECT_FALSE(ApplicationTerminated());
  EXPECT_TRUE(DialogScript::ShownMessages().isEmpty());
  // The write probe leaves nothing behind but the logo folder.
  EXPECT_EQ(QStringList{QStringLiteral("Digital Scoreboard Logos")},
            QDir(DataFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  expectRaceClearedAndHubCopied();
}

TEST_F(StartUpTest, AnExistingDataFolderGetsTheMissingLogoFolder) {
  DataFolder = dir.path();  // stored without a separator at the end
  ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("Defaults.xml"))).open(QIODevice::WriteOnly));
  InitDataFolderAndDefaults();
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Digital Scoreboard Logos"))).isDir());
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Defaults.xml"))));
  EXPECT_FALSE(ApplicationTerminated());
  EXPECT_TRUE(DialogScript::ShownMessages().isEmpty());
  expectRaceClearedAndHubCopied();
}

TEST_F(StartUpTest, AReadOnlyDataFolderIsReportedAndTheProgramIsAskedToEnd) {
  const QString folder = dir.filePath(QStringLiteral("Races"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(0, ::chmod(QFile::encodeName(folder).constData(), 0555));
  DataFolder = folder;
  DialogScript::ExpectMessage(QStringLiteral("Unable to create Scoreboard Logo Folder : ") + folder +
                              QStringLiteral("/Digital Scoreboard Logos"));
  DialogScript::ExpectMessage(probeMessage(folder));
  {
    AsOrdinaryUser operatorRights;
    InitDataFolderAndDefaults();
  }
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  EXPECT_TRUE(ApplicationTerminated());
  EXPECT_EQ(TMsgDlgType::mtError, DialogScript::ShownMessages().last().type);
  EXPECT_TRUE(QDir(folder).isEmpty());
  expectRaceClearedAndHubCopied();
}

TEST_F(StartUpTest, ADataFolderThatCannotBeMadeGivesAllThreeMessages) {
  const QString file = dir.filePath(QStringLiteral("not-a-folder"));
  ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
  DataFolder = file + QStringLiteral("/Races");
  DialogScript::ExpectMessage(QStringLiteral("Unable to create Default Data Path : ") + DataFolder);
  DialogScript::ExpectMessage(QStringLiteral("Unable to create Scoreboard Logo Folder : ") + DataFolder +
                              QStringLiteral("/Digital Scoreboard Logos"));
  DialogScript::ExpectMessage(probeMessage(DataFolder));
  InitDataFolderAndDefaults();
  EXPECT_TRUE(ApplicationTerminated());
  expectRaceClearedAndHubCopied();
}

TEST(SingleInstanceTest, OneHolderAtATimeAndTheLockIsFreedWithItsHolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto first = std::make_unique<TSingleInstance>(dir.path());
  EXPECT_EQ(dir.filePath(QStringLiteral("Norrvik")), first->FileName());
  ASSERT_TRUE(first->TryAcquire());
  EXPECT_TRUE(first->TryAcquire());  // holding it already
  TSingleInstance second(dir.path());
  EXPECT_FALSE(second.TryAcquire());
  TSingleInstance otherName(dir.path(), QStringLiteral("Other"));
  EXPECT_TRUE(otherName.TryAcquire());
  first.reset();
  EXPECT_TRUE(second.TryAcquire());
}

// A run that crashed while it made its lock leaves an empty file behind;
// that must not keep the program from starting ever again.
TEST(SingleInstanceTest, AnEmptyLockLeftByACrashIsTakenOver) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("Norrvik"))).open(QIODevice::WriteOnly));
  TSingleInstance instance(dir.path());
  EXPECT_TRUE(instance.TryAcquire());
  TSingleInstance second(dir.path());
  EXPECT_FALSE(second.TryAcquire());
}
}  // namespace
