/*
 * Exercises two parts of a program start: InitDataFolderAndDefaults, which readies the data
 * folder, the settings file, the logos folder and the last race, and TSingleInstance, the lock
 * that refuses a second copy. The start-up cases share globals such as DataFolder, Race and
 * SaveHold, so the fixture dirties them before a case and resets them after it. A case points
 * DataFolder into a temporary directory, queues the dialogs it expects, and only then runs the
 * start. The lock cases use temporary folders too, and two of them swap environment variables,
 * because the lock folder is worked out from those.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

#include "OrdinaryUser.h"
#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "platform/Application.h"
#include "platform/SingleInstance.h"
#include "support/DialogScript.h"

namespace {
// Lines are parted by a lone \r, and the folder is appended exactly as given, so the caller must
// pass it spelled as DataFolder holds it, with or without a final separator.
QString probeMessage(const QString& folder) {
  return QStringLiteral(
             "Unable to write to the Default folder.\rThis will need to be corrected before the software\r"
             "will run because it means race files would not be\rable to be saved.\r\rThere may be an issue "
             "with permissions, or with\rvirus protection software.\r\rDefault folder: \r") +
         folder;
}

// The reasons passed in are the system's own texts for a missing file (ENOENT) and for a path that
// runs through a file (ENOTDIR).
QString openFailed(const QString& reason) {
  return QStringLiteral("Unable to open race.\r\r") + reason + QStringLiteral("\r\rThe current race has been kept.");
}

class StartUpTest : public ::testing::Test {
 protected:
  // Plants leftovers of an earlier run, one competitor and a note, so that a start which fails to
  // clear the race is noticed. A failed assertion here skips the test body, but TearDown still
  // runs.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ResetApplicationTerminated();
    ClearRace(Race);
    RaceOptions.FileNameLabel.clear();
    // Starts out false, so a true value seen later can only have been set by the code under test.
    SaveHold = false;
    int32_t slot = 0;
    AddCompetitor(QStringLiteral("7"), slot);
    Race.Notes.Page1 = QStringLiteral("left over");
    hubCopies = 0;
    DefaultsHooks.CopyTimingToHub = [this](const TimingDataType&) { ++hubCopies; };
  }
  void TearDown() override {
    // The hook's lambda holds this fixture's pointer, so it has to go before the fixture is
    // destroyed.
    DefaultsHooks.CopyTimingToHub = nullptr;
    ResetApplicationTerminated();
    // These paths lead into the temporary directory, which is deleted along with the fixture; the
    // next test must not inherit them.
    DataFolder.clear();
    CurrentDataFolder.clear();
    ClearRace(Race);
    RaceOptions.FileNameLabel.clear();
    SaveHold = false;
    // Defaults is global as well and may still name a race file of this test.
    InitDefaults(Defaults);
  }
  // The race of the last run is gone, and with no race file to open the
  // saves wait.
  void expectClearedAndHeld() {
    EXPECT_EQ(0, Race.NumComps);
    EXPECT_TRUE(Race.Notes.Page1.isEmpty());
    EXPECT_TRUE(SaveHold);
  }
  // Hidden entries are listed too, so a probe file with a leading dot would not go unnoticed.
  // Sorting by name lets callers compare against a fixed list.
  QStringList entries(const QString& folder) const {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }

  // GoogleTest builds a new fixture for each test, so each one gets its own empty directory,
  // removed with everything in it at the end.
  QTemporaryDir dir;
  // Counts how often the timing settings were handed on through the hook; one start is expected to
  // do so once.
  int hubCopies = 0;
};

TEST_F(StartUpTest, AFirstStartMakesTheFoldersAndTheSettingsFile) {
  // None of the three levels exists yet, so the start has to make the whole chain. The separator
  // at the end must not be doubled in the logos path checked below.
  DataFolder = dir.filePath(QStringLiteral("Documents/Kestrune/Norrvik/"));
  DialogScript::ExpectMessage(openFailed(QStringLiteral("No such file or directory")));  // no test race yet
  InitDataFolderAndDefaults();
  EXPECT_EQ(DataFolder, CurrentDataFolder);
  EXPECT_EQ(dir.filePath(QStringLiteral("Documents/Kestrune/Norrvik/Digital Scoreboard Logos")), DSLogosFolder());
  EXPECT_TRUE(QFileInfo(DSLogosFolder()).isDir());
  // Having no race to open is reported, but is no reason to end the program.
  EXPECT_FALSE(ApplicationTerminated());
  // The write probe leaves nothing behind.
  EXPECT_EQ((QStringList{QStringLiteral("Defaults.xml"), QStringLiteral("Digital Scoreboard Logos")}), entries(DataFolder));
  EXPECT_EQ(1, hubCopies);
  expectClearedAndHeld();
}

// A first start under an ordinary umask: the folders made for the race and
// settings files are the user's own, the scoreboard logos folder is not
// secret.
TEST_F(StartUpTest, AFirstStartMakesTheDataFolderAndTheSettingsTheUsersOwn) {
  // Under 022 a folder made without special care gets 0777 & ~022 = 0755 and a file 0666 & ~022 =
  // 0644. The 0700 and 0600 expected below therefore appear only if the code narrows the modes
  // itself, while the logos folder keeps the plain 0755.
  WithUmask mask(022);
  DataFolder = dir.filePath(QStringLiteral("Documents/Kestrune/Norrvik/"));
  DialogScript::ExpectMessage(openFailed(QStringLiteral("No such file or directory")));
  InitDataFolderAndDefaults();
  EXPECT_FALSE(ApplicationTerminated());
  // The parents made on the way are checked as well, not just the last folder.
  for (const char* folder : {"Documents", "Documents/Kestrune", "Documents/Kestrune/Norrvik"})
    EXPECT_EQ(0700, FileMode(dir.filePath(QString::fromLatin1(folder)))) << folder;
  EXPECT_EQ(0600, FileMode(JoinPath(DataFolder, QStringLiteral("Defaults.xml"))));
  EXPECT_EQ(0755, FileMode(DSLogosFolder()));
}

// A club's shared data folder where someone planted a link under the name
// the write check once used: the start goes on, and the link's target, a
// race file elsewhere, is neither emptied nor removed.
TEST_F(StartUpTest, TheWriteCheckLeavesALinkPlantedInTheDataFolderAndItsTargetAlone) {
  const QString club = dir.filePath(QStringLiteral("club"));
  ASSERT_TRUE(QDir().mkpath(club));
  const QString victim = dir.filePath(QStringLiteral("Final.xml"));
  const QByteArray race = "<NorrvikRace>final results</NorrvikRace>\r\n";
  ASSERT_TRUE(WriteFileBytes(victim, race));
  const QString planted = club + QStringLiteral("/testfile.tmp");
  ASSERT_EQ(0, ::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(planted).constData()));
  DataFolder = club;
  DialogScript::ExpectMessage(openFailed(QStringLiteral("No such file or directory")));
  InitDataFolderAndDefaults();
  EXPECT_FALSE(ApplicationTerminated());
  // Opening the planted name for writing would follow the link and empty Final.xml, whereas
  // deleting the name would remove just the link. That is why target and link are checked
  // separately.
  EXPECT_EQ(race, ReadFileBytes(victim));
  EXPECT_TRUE(QFileInfo(planted).isSymLink());
  EXPECT_EQ((QStringList{QStringLiteral("Defaults.xml"), QStringLiteral("Digital Scoreboard Logos"),
                         QStringLiteral("testfile.tmp")}),
            entries(club));
}

TEST_F(StartUpTest, TheNextStartOpensTheRaceSavedInTheLastRun) {
  DataFolder = dir.path();  // stored without a separator at the end
  // Set by hand because no start has run yet in this test; otherwise InitDataFolderAndDefaults
  // fills it in.
  CurrentDataFolder = DataFolder;
  // Drops the competitor planted by SetUp, so the saved file holds exactly one.
  ClearRace(Race);
  int32_t slot = 0;
  // AddCompetitor hands back the new competitor's place through slot, which then indexes
  // Race.Comps.
  AddCompetitor(QStringLiteral("12"), slot);
  Race.Comps[slot].LastName = QStringLiteral("Lind");
  // XML parsers fold a raw \r\n into \n, so this text comes back whole only if the carriage return
  // is written in a form that survives reading.
  Race.Notes.Page2 = QStringLiteral("Wind from the north\r\nGates 4 and 5 moved");
  Race.Notes.CurrentPage = 1;
  const QString raceFile = dir.filePath(QStringLiteral("Club Race.xml"));
  ASSERT_TRUE(SaveRace(dir.path(), raceFile));  // writes Defaults.xml naming it
  // From here memory holds a different race and no file name, so bib 12 and the notes can come
  // only from the file on disk.
  ClearRace(Race);
  AddCompetitor(QStringLiteral("99"), slot);
  RaceOptions.FileNameLabel.clear();
  CurrentDataFolder.clear();

  InitDataFolderAndDefaults();
  EXPECT_TRUE(DialogScript::ShownMessages().isEmpty());
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Digital Scoreboard Logos"))).isDir());
  EXPECT_FALSE(ApplicationTerminated());
  // With a race file opened the saves need not wait, the opposite of what expectClearedAndHeld
  // looks for.
  EXPECT_FALSE(SaveHold);
  EXPECT_EQ(raceFile, RaceOptions.FileNameLabel);
  ASSERT_EQ(1, Race.NumComps);
  // Competitors are counted from 1, so the only one sits at index 1.
  EXPECT_EQ("12", Race.Comps[1].Bib.toStdString());
  EXPECT_EQ("Lind", Race.Comps[1].LastName.toStdString());
  EXPECT_EQ("Wind from the north\r\nGates 4 and 5 moved", Race.Notes.Page2.toStdString());
  EXPECT_EQ(1, Race.Notes.CurrentPage);
  EXPECT_EQ(1, hubCopies);
}

TEST_F(StartUpTest, AReadOnlyDataFolderIsReportedAndTheProgramIsAskedToEnd) {
  const QString folder = dir.filePath(QStringLiteral("Races"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // Mode 0555 lets the folder be entered and listed, but nothing can be created in it.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(folder).constData(), 0555));
  DataFolder = folder;
  DialogScript::ExpectMessage(QStringLiteral("Unable to create Scoreboard Logo Folder : ") + folder +
                              QStringLiteral("/Digital Scoreboard Logos"));
  DialogScript::ExpectMessage(probeMessage(folder));
  // The remaining steps still run, and say what they could not do.
  DialogScript::ExpectMessage(QStringLiteral("Unable to Save Defaults File"));
  DialogScript::ExpectMessage(openFailed(QStringLiteral("No such file or directory")));
  {
    // Root is not bound by the folder's mode bits, so the start has to run with an ordinary user's
    // rights for the refusal to happen. The inner block confines this to that one call.
    AsOrdinaryUser operatorRights;
    InitDataFolderAndDefaults();
  }
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  EXPECT_TRUE(ApplicationTerminated());
  // Index 1 is the second dialog, the one from the write probe; the logos folder message comes
  // before it.
  EXPECT_EQ(TMsgDlgType::mtError, DialogScript::ShownMessages()[1].type);
  EXPECT_TRUE(QDir(folder).isEmpty());
  expectClearedAndHeld();
}

TEST_F(StartUpTest, ADataFolderThatCannotBeMadeIsReportedAndTheProgramIsAskedToEnd) {
  const QString file = dir.filePath(QStringLiteral("not-a-folder"));
  // The temporary QFile creates an empty file and closes it at the end of the statement. A path
  // below a regular file cannot be made by anyone, root included, so this case needs no change of
  // user.
  ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
  DataFolder = file + QStringLiteral("/Races");
  // One dialog more than in the read-only case, since here the data folder itself is missing.
  DialogScript::ExpectMessage(QStringLiteral("Unable to create Default Data Path : ") + DataFolder);
  DialogScript::ExpectMessage(QStringLiteral("Unable to create Scoreboard Logo Folder : ") + DataFolder +
                              QStringLiteral("/Digital Scoreboard Logos"));
  DialogScript::ExpectMessage(probeMessage(DataFolder));
  DialogScript::ExpectMessage(QStringLiteral("Unable to Save Defaults File"));
  DialogScript::ExpectMessage(openFailed(QStringLiteral("Not a directory")));
  InitDataFolderAndDefaults();
  EXPECT_TRUE(ApplicationTerminated());
  expectClearedAndHeld();
}

TEST(SingleInstanceTest, OneHolderAtATimeAndTheLockIsFreedWithItsHolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Held by pointer so that the holder can be destroyed halfway through the test.
  auto first = std::make_unique<TSingleInstance>(dir.path());
  EXPECT_EQ(dir.filePath(QStringLiteral("Norrvik")), first->FileName());
  ASSERT_TRUE(first->TryAcquire());
  EXPECT_TRUE(first->TryAcquire());  // holding it already
  // The lock has to refuse a second object even within the same process, which lets one test play
  // both copies.
  TSingleInstance second(dir.path());
  EXPECT_FALSE(second.TryAcquire());
  // The name is part of the lock file's path, so a different name in the same folder does not
  // collide.
  TSingleInstance otherName(dir.path(), QStringLiteral("Other"));
  EXPECT_TRUE(otherName.TryAcquire());
  // Destroying the holder frees the lock, and the object refused earlier can simply try again.
  first.reset();
  EXPECT_TRUE(second.TryAcquire());
}

// The session's variables for one test, put back afterwards.
class ScopedEnvironment {
 public:
  // The old value must be remembered before the new one is written, or the new one would be saved
  // in its place.
  void Set(const char* name, const QString& value) {
    remember(name);
    qputenv(name, QFile::encodeName(value));
  }
  void Unset(const char* name) {
    remember(name);
    qunsetenv(name);
  }
  // An empty optional means the variable did not exist, so it is removed again rather than set to
  // an empty string.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value.has_value())
        qputenv(name.constData(), *value);
      else
        qunsetenv(name.constData());
    }
  }

 private:
  // Only the first call for a name stores anything. When a test sets, unsets and sets
  // XDG_RUNTIME_DIR again, the session's own value is still the one put back.
  void remember(const char* name) {
    for (const auto& entry : saved_)
      if (entry.first == name) return;
    // qgetenv gives an empty array both for an unset variable and for an empty one, hence the
    // separate question whether it is set.
    saved_.emplace_back(QByteArray(name), qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
  }
  std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

// Where the lock may live: only a folder that this user alone can write.
TEST(SingleInstanceTest, TheLockFolderIsTheUsersOwn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString runtime = dir.filePath(QStringLiteral("runtime"));
  const QString home = dir.filePath(QStringLiteral("home"));
  ASSERT_TRUE(QDir().mkpath(runtime));
  ASSERT_TRUE(QDir().mkpath(home));
  // mkpath leaves the mode to the umask, so owner-only rights are set explicitly.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(runtime).constData(), 0700));
  const QString homeFolder = home + QStringLiteral("/.local/state/Kestrune");
  ScopedEnvironment env;
  env.Set("HOME", home);
  // With this unset the state folder falls back to .local/state under HOME, which is where
  // homeFolder points.
  env.Unset("XDG_STATE_HOME");

  env.Set("XDG_RUNTIME_DIR", runtime);
  EXPECT_EQ(runtime, UserLockFolder());
  EXPECT_EQ(runtime + QStringLiteral("/Norrvik"), TSingleInstance().FileName());

  // No runtime folder: one under the home, made owner-only.
  env.Unset("XDG_RUNTIME_DIR");
  // A plain mkdir would give 0755 under this mask, so 0700 has to come from UserLockFolder itself.
  WithUmask mask(022);
  EXPECT_EQ(homeFolder, UserLockFolder());
  struct stat st {};
  ASSERT_EQ(0, ::stat(QFile::encodeName(homeFolder).constData(), &st));
  // The mask strips the file type bits: 040700 & 0777 leaves 0700.
  EXPECT_EQ(0700u, st.st_mode & 0777);

  // A runtime folder that is not this user's is no guard: the home's
  // folder stands in.
  env.Set("XDG_RUNTIME_DIR", runtime);
  // Giving a folder to another account takes root; for other users these steps are skipped and the
  // test ends with the checks above.
  if (RunningAsRoot()) {
    ASSERT_EQ(0, ::chown(QFile::encodeName(runtime).constData(), kOtherUser, kOtherUser));
    EXPECT_EQ(homeFolder, UserLockFolder());
  }

  // Nor is a folder under the home that another account made.
  if (RunningAsRoot()) {
    // Now both candidates belong to someone else, so the result is an empty path and the reason
    // goes into why.
    ASSERT_EQ(0, ::chown(QFile::encodeName(homeFolder).constData(), kOtherUser, kOtherUser));
    QString why;
    EXPECT_EQ(QString(), UserLockFolder(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("belongs to another account"))) << why.toStdString();
  }
}

// Where no folder of the user's own can be had the program still starts,
// and says why it cannot refuse a second copy.
TEST(SingleInstanceTest, WithNoFolderOfTheUsersOwnTheProgramStartsUnguarded) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString notAFolder = dir.filePath(QStringLiteral("home"));
  // HOME names a regular file here, so no folder can be made beneath it, whatever rights the test
  // runs with.
  ASSERT_TRUE(QFile(notAFolder).open(QIODevice::WriteOnly));
  ScopedEnvironment env;
  env.Unset("XDG_RUNTIME_DIR");
  env.Unset("XDG_STATE_HOME");
  env.Set("HOME", notAFolder);
  TSingleInstance instance;
  // True here means only that the program may start. The empty file name and the filled
  // UnguardedReason are what tell a caller that no lock is held.
  EXPECT_TRUE(instance.TryAcquire());
  EXPECT_EQ(QString(), instance.FileName());
  EXPECT_TRUE(instance.UnguardedReason().startsWith(
      QStringLiteral("No folder of the user's own for the single-instance lock: the folder ")))
      << instance.UnguardedReason().toStdString();
}

// A run that crashed while it made its lock leaves an empty file behind;
// that must not keep the program from starting ever again.
TEST(SingleInstanceTest, AnEmptyLockLeftByACrashIsTakenOver) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Uses the default lock name, so the instance below meets this empty file at its own path.
  ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("Norrvik"))).open(QIODevice::WriteOnly));
  TSingleInstance instance(dir.path());
  EXPECT_TRUE(instance.TryAcquire());
  TSingleInstance second(dir.path());
  // The takeover must leave a working lock, not just let the first copy through.
  EXPECT_FALSE(second.TryAcquire());
}
}  // namespace
