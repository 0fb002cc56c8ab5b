/*
 * Exercises saving, copying, backing up and cleaning up files on a real file system, with refusals
 * provoked by ownership, permission bits, a size limit, a small tmpfs or a folder standing in the
 * target's place. SafeSaveTest gives its tests a temporary folder and resets the error log and
 * save locks, which are shared globals; BackupTest adds a source race file and a backup folder
 * path. A typical test puts old bytes in place, runs the save, then compares the target's bytes,
 * the complete folder listing and the exception or log text. Tests that must give files away or
 * mount a disk skip without root.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "OrdinaryUser.h"
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"

namespace {
// A Latin-1 letter, the euro sign, raw markup characters and an empty line are all in here, so a
// wrong encoding, an escaping step or a dropped line changes the bytes.
const QStringList kRaceLines = {QStringLiteral("<?xml version='1.0' ?>"), QStringLiteral("<NorrvikRace>"),
                                QStringLiteral("<Name>\u00C5re \u20AC & <Ltd></Name>"), QString(),
                                QStringLiteral("</NorrvikRace>")};
// What kRaceLines must become on disk: in code page 1252 U+00C5 is the byte C5 and U+20AC the byte
// 80, the & and < go out unescaped, and every line, the empty and the last one included, ends in
// CR LF. A hex escape runs on as long as hex digits follow; here the r and the space end it, but a
// letter from a to f in that place would be swallowed.
const QByteArray kRaceBytes =
    "<?xml version='1.0' ?>\r\n<NorrvikRace>\r\n<Name>\xC5re \x80 & <Ltd></Name>\r\n\r\n</NorrvikRace>\r\n";
const QByteArray kOldBytes = "<?xml version='1.0' ?>\r\n<NorrvikRace>\r\n<Name>old</Name>\r\n</NorrvikRace>\r\n";

// Hidden entries are listed so that no stray temporary file escapes a check, and System is needed
// for Qt to list a link whose target does not exist. The sort is case-sensitive, upper case first,
// which the expected lists below depend on.
QStringList folderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// "<file>.{8-4-4-4-12 upper-case hex}.tmp"
QRegularExpression tempNamePattern(const QString& fileName) {
  // The file name is escaped because its dots would otherwise match any character, and the anchors
  // demand the whole name.
  return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(fileName) +
                            QStringLiteral("\\.\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.tmp$"));
}

// "<file>.{GUID}.recovery" somewhere in a '|'-joined list of names.
QRegularExpression recoveryNamePattern(const QString& fileName) {
  // The groups at both ends tie the match to one whole entry of the joined list, so a longer name
  // that merely contains the pattern does not count.
  return QRegularExpression(QStringLiteral("(^|\\|)") + QRegularExpression::escape(fileName) +
                            QStringLiteral("\\.\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}"
                                           "\\.recovery($|\\|)"));
}

class SafeSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // usable folder.
    ASSERT_TRUE(dir.isValid());
    ErrorLogText.clear();
    ErrorCount = 0;
    ErrorLogEnabled = true;
    // These are the locks SaveWithPurpose looks at, indexed by purpose. One left set by a test
    // that stopped early would make later saves of that purpose fail as already in progress.
    FileSaveInProgress[1] = FileSaveInProgress[2] = false;
  }
  void TearDown() override {
    ErrorLogEnabled = false;
    ErrorLogText.clear();
    ErrorCount = 0;
  }
  QString path(const QString& name) const { return dir.filePath(name); }

  // Deletes itself with its contents when the fixture is destroyed, so a test that takes rights
  // away from a subfolder has to give them back first.
  QTemporaryDir dir;
};

TEST_F(SafeSaveTest, WritesCodePage1252WithCrLfAndNoTemporaryFileRemains) {
  const QString target = path(QStringLiteral("Race.xml"));
  // With a file already there the save has to replace it; the second save below covers a target
  // that does not exist yet.
  ASSERT_TRUE(WriteFileBytes(target, kOldBytes));
  SaveStringsAtomic(kRaceLines, target);
  EXPECT_EQ(kRaceBytes, ReadFileBytes(target));
  EXPECT_EQ(QStringList{QStringLiteral("Race.xml")}, folderEntries(dir.path()));

  SaveStringsAtomic({}, path(QStringLiteral("Empty.xml")));  // a new file, no lines
  EXPECT_EQ(QByteArray(), ReadFileBytes(path(QStringLiteral("Empty.xml"))));
  // Race.xml and Empty.xml: the count proves that the empty file was really created, which an
  // empty read alone might not.
  EXPECT_EQ(2, folderEntries(dir.path()).size());
}

// A shared folder where another user's file stands: creating files is
// allowed, replacing that user's file is not (the sticky bit).
TEST_F(SafeSaveTest, RefusedMoveKeepsTheOldFileAndACompleteRecoveryFile) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root to give the file to another user";
  const QString shared = path(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkdir(shared));
  const QString target = shared + QStringLiteral("/Race.xml");
  ASSERT_TRUE(WriteFileBytes(target, kOldBytes));
  // In a sticky folder an entry may be replaced by the owner of the entry or of the folder. Both
  // are given away, because owning either one would let the save succeed.
  ASSERT_EQ(0, ::chown(QFile::encodeName(target).constData(), kOtherUser, kOtherUser));
  ASSERT_EQ(0, ::chown(QFile::encodeName(shared).constData(), kOtherUser, kOtherUser));
  // Write for all plus the sticky bit: the saving user can create its temporary file here, and
  // rename that file since it owns it, but cannot move it over Race.xml.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(shared).constData(), 01777));

  QString message;
  {
    // The block limits the other user's rights to the save itself. The chown calls above need root
    // and the reads below use the test's own rights.
    AsOrdinaryUser user;
    try {
      SaveStringsAtomic(kRaceLines, target);
      ADD_FAILURE() << "the save reported success";
    } catch (const EWriteError& e) {
      message = e.Message();
    }
  }
  EXPECT_EQ(kOldBytes, ReadFileBytes(target));
  const QStringList entries = folderEntries(shared);
  ASSERT_EQ(2, entries.size()) << entries.join(QLatin1Char(' ')).toStdString();
  const QString recovery = shared + QLatin1Char('/') + (entries[0] == QLatin1String("Race.xml") ? entries[1] : entries[0]);
  EXPECT_TRUE(recoveryNamePattern(QStringLiteral("Race.xml")).match(entries.join(QLatin1Char('|'))).hasMatch())
      << recovery.toStdString();
  EXPECT_EQ(kRaceBytes, ReadFileBytes(recovery));
  // The whole message is pinned: the system's reason for the refused rename, the statement that
  // the old file stands, and the full path of the copy, which is all the operator has to find it
  // by.
  EXPECT_EQ(QStringLiteral("Unable to save ") + target + QStringLiteral(": Operation not permitted\r\n") +
                QStringLiteral("The previous file was not deleted. Recovery file (possibly incomplete): ") + recovery,
            message);
  // The next start-up's cleanup must not take the one complete copy.
  EXPECT_EQ(0, RemoveLeftoverTempFiles(target));
  EXPECT_EQ(kRaceBytes, ReadFileBytes(recovery));
}

// A save that could not replace its target leaves a complete copy under a
// name of its own, the one the message gives, and the start-up cleanup
// (which removes what interrupted saves left) never takes it.
TEST_F(SafeSaveTest, RecoveryFileOfARefusedReplaceSurvivesTheStartUpCleanup) {
  struct Case {
    const char* what;
    QString name;  // the target: a folder, so the replace is refused
    QString recoveryPattern;
  };
  // A name this long leaves room for the temporary name but not for the
  // longer recovery name: the copy has to stay under its temporary name.
  const QString longName = QString(210, QLatin1Char('L'));
  const QString guid = QStringLiteral("\\.\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
  // Numbers for the long name: 210 letters, a dot, 38 characters of braced GUID and .tmp make 253,
  // within the usual limit of 255 for a file name. With .recovery instead it would be 258, so that
  // rename fails and the copy keeps its temporary name.
  const Case cases[] = {
      {"renamed to a recovery name", QStringLiteral("Race.xml"),
       QStringLiteral("^Race\\.xml") + guid + QStringLiteral("\\.recovery$")},
      {"kept under its temporary name", longName, QStringLiteral("^") + longName + guid + QStringLiteral("\\.tmp$")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a folder of its own, so the full listing at its end holds this case's files
    // only.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(c.name);
    // A file cannot be renamed over a folder, whoever asks. The refusal therefore needs neither
    // root nor a second user.
    ASSERT_TRUE(QDir().mkdir(target));
    // What a save cut off by a power cut leaves: removed as before.
    const QString interrupted = target + TempFileSuffix();
    ASSERT_TRUE(WriteFileBytes(interrupted, "<?xml version='1.0' ?>\r\n<Norrv"));

    QString message;
    try {
      SaveStringsAtomic(kRaceLines, target);
      ADD_FAILURE() << "the save reported success";
    } catch (const EWriteError& e) {
      message = e.Message();
    }
    const QString prefix = QStringLiteral("The previous file was not deleted. Recovery file (possibly incomplete): ");
    // Only the text before and after the system's reason is checked here, since the reason itself
    // is not what this test is about.
    ASSERT_TRUE(message.startsWith(QStringLiteral("Unable to save ") + target + QStringLiteral(": ")))
        << message.toStdString();
    const qsizetype at = message.indexOf(prefix);
    // indexOf gives -1 when the text is absent, and mid would then cut a meaningless path out of
    // the message, so the test stops here instead.
    ASSERT_GT(at, 0) << message.toStdString();
    const QString recovery = message.mid(at + prefix.size());
    // The copy must lie beside its target, in the folder where the operator keeps the race.
    EXPECT_EQ(folder.path(), QFileInfo(recovery).path());
    EXPECT_TRUE(QRegularExpression(c.recoveryPattern).match(QFileInfo(recovery).fileName()).hasMatch())
        << recovery.toStdString();
    EXPECT_EQ(kRaceBytes, ReadFileBytes(recovery));
    // Only the copy that could not be renamed needs the read-only mark.
    EXPECT_EQ(c.name == longName, !QFileInfo(recovery).permission(QFile::WriteOwner));

    ErrorLogText.clear();
    // Exactly one file goes, the interrupted one. In the long-name case both files end in .tmp and
    // have the same naming, so the name alone cannot tell the cleanup which to spare; the missing
    // write bit checked above is a difference it can see.
    EXPECT_EQ(1, RemoveLeftoverTempFiles(target));
    EXPECT_FALSE(QFileInfo::exists(interrupted));
    EXPECT_EQ(kRaceBytes, ReadFileBytes(recovery)) << "the cleanup took the recovery file";
    EXPECT_TRUE(QFileInfo(target).isDir());
    QStringList expected = {c.name, QFileInfo(recovery).fileName()};
    expected.sort();
    EXPECT_EQ(expected, folderEntries(folder.path()));
    EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("Leftover temporary file removed: ") + interrupted))
        << ErrorLogText.toStdString();
  }
}

TEST_F(SafeSaveTest, UnwritableFolderFailsAndLeavesNothingBehind) {
  const QString locked = path(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkdir(locked));
  const QString target = locked + QStringLiteral("/Defaults.xml");
  ASSERT_TRUE(WriteFileBytes(target, kOldBytes));
  // Reading and entering stay allowed, creating does not. It has to follow the write of the old
  // file, and since root ignores these bits the save below runs as an ordinary user. The rights
  // come back after the block so that the folder can be emptied at the end.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(locked).constData(), 0555));
  {
    AsOrdinaryUser user;
    try {
      SaveStringsAtomic(kRaceLines, target);
      ADD_FAILURE() << "the save reported success";
    } catch (const EWriteError& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unable to save ") + target + QStringLiteral(": Permission denied\r\n")))
          << e.what();
      // Nothing was created, so no recovery file may be named.
      EXPECT_FALSE(e.Message().contains(QStringLiteral("Recovery file"))) << e.what();
    }
    // Still inside the block, because root could write here. This call also produces the log entry
    // checked at the end.
    EXPECT_FALSE(CheckWritePermission(locked));
  }
  ::chmod(QFile::encodeName(locked).constData(), 0755);
  EXPECT_EQ(kOldBytes, ReadFileBytes(target));
  EXPECT_EQ(QStringList{QStringLiteral("Defaults.xml")}, folderEntries(locked));
  // The log must begin with the probe's entry, so the refused save, which ran first, has reported
  // itself by exception only.
  EXPECT_TRUE(ErrorLogText.startsWith(QStringLiteral("FileToolsLibOxby 20 Write permission check failed: EOSError ")))
      << ErrorLogText.toStdString();
}

// A write that fails half-way (here the file-size limit, as a full disk
// would) must not touch the target.
TEST_F(SafeSaveTest, FailedWriteLeavesTheTargetByteForByte) {
  const QString target = path(QStringLiteral("Race.xml"));
  ASSERT_TRUE(WriteFileBytes(target, kOldBytes));
  QStringList big;
  // With its line end each line is 15 characters plus the digits of its number, 36,890 bytes in
  // all, about nine times the limit set below.
  for (int i = 0; i < 2000; ++i) big.append(QStringLiteral("<Comp>%1</Comp>").arg(i));

  rlimit saved{};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
  // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails with
  // EFBIG instead, whose text is the "File too large" expected below.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so a process without special
  // rights can raise the soft one again afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
  // The message is kept and checked only after limit and handler are restored, because the limit
  // holds for the whole process and would also apply to a test report written to a file.
  QString message;
  try {
    SaveStringsAtomic(big, target);
  } catch (const EWriteError& e) {
    message = e.Message();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  // Had the save gone through, the message would be empty and this check would fail.
  EXPECT_TRUE(message.contains(QStringLiteral(": File too large\r\n"))) << message.toStdString();
  EXPECT_EQ(kOldBytes, ReadFileBytes(target));
  // The part that was written is no copy of anything: it is removed and
  // not offered as a recovery file.
  EXPECT_EQ(QStringList{QStringLiteral("Race.xml")}, folderEntries(dir.path()));
  EXPECT_EQ(QStringLiteral("Unable to save ") + target + QStringLiteral(": File too large\r\n") +
                QStringLiteral("The previous file was not deleted."),
            message);
}

// A real full disk: a small file system of its own. The failed save must
// not leave its part behind, or it keeps the disk full and the next save
// of even a small race fails as well.
TEST_F(SafeSaveTest, AFullDiskLeavesNoTemporaryFileAndTheNextSmallSaveSucceeds) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root to mount a small file system";
  const QString disk = path(QStringLiteral("disk"));
  ASSERT_TRUE(QDir().mkdir(disk));
  const QByteArray mountPoint = QFile::encodeName(disk);
  ASSERT_EQ(0, ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k")) << std::strerror(errno);
  // Unmounts in its destructor, so the mount also goes when an ASSERT returns early. A local is
  // destroyed before the fixture's members, which means the temporary folder is removed only after
  // the small disk has left it.
  struct Unmount {
    QByteArray at;
    ~Unmount() { ::umount(at.constData()); }
  } unmount{mountPoint};

  const QString target = disk + QStringLiteral("/Race.xml");
  ASSERT_TRUE(WriteFileBytes(target, kOldBytes));
  QStringList big;
  // About 202,900 bytes, more than three times the 64 KB of the disk, so the write must run out of
  // space part of the way through.
  for (int i = 0; i < 4000; ++i) big.append(QStringLiteral("<Comp>%1 with a name long enough to fill</Comp>").arg(i));
  QString message;
  try {
    SaveStringsAtomic(big, target);
    ADD_FAILURE() << "the save reported success";
  } catch (const EWriteError& e) {
    message = e.Message();
  }
  EXPECT_EQ(QStringLiteral("Unable to save ") + target + QStringLiteral(": No space left on device\r\n") +
                QStringLiteral("The previous file was not deleted."),
            message);
  EXPECT_EQ(kOldBytes, ReadFileBytes(target));
  EXPECT_EQ(QStringList{QStringLiteral("Race.xml")}, folderEntries(disk));

  // A save needs room for its temporary file while the old target still stands, so this works only
  // if the failed save gave its space back.
  for (int i = 0; i < 3; ++i) SaveStringsAtomic(kRaceLines, target);
  EXPECT_EQ(kRaceBytes, ReadFileBytes(target));
  EXPECT_EQ(QStringList{QStringLiteral("Race.xml")}, folderEntries(disk));
}

TEST_F(SafeSaveTest, LeftoverTemporaryFilesOfOurOwnNamingAreRemoved) {
  const QString target = path(QStringLiteral("Race.xml"));
  ASSERT_TRUE(WriteFileBytes(target, kOldBytes));
  // The count of 2 below relies on each call giving a new GUID; equal suffixes would leave just
  // one file.
  const QString ours1 = QStringLiteral("Race.xml") + TempFileSuffix();
  const QString ours2 = QStringLiteral("Race.xml") + TempFileSuffix();
  const QStringList kept = {
      QStringLiteral("Race.xml.tmp"),                                           // not our naming
      QStringLiteral("notes.tmp"),                                              // unrelated
      QStringLiteral("Other.xml") + TempFileSuffix(),                           // another target's
      QStringLiteral("Race.xml.{0a1b2c3d-0000-0000-0000-000000000000}.tmp"),    // lower case: not ours
      QStringLiteral("Race.xml") + TempFileSuffix() + QStringLiteral(".bak"),  // not ending in .tmp
  };
  for (const QString& n : QStringList{ours1, ours2} + kept) ASSERT_TRUE(WriteFileBytes(path(n), "part"));

  // Five near misses stay and two files go. The cleanup works on names alone here, as all of the
  // files but the target hold the same bytes.
  EXPECT_EQ(2, RemoveLeftoverTempFiles(target));
  QStringList expected = kept;
  expected << QStringLiteral("Race.xml");
  expected.sort();
  EXPECT_EQ(expected, folderEntries(dir.path()));
  EXPECT_EQ(kOldBytes, ReadFileBytes(target));
  for (const QString& n : {ours1, ours2})
    EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("FileToolsLibOxby 30 Leftover temporary file removed: ") + path(n)))
        << ErrorLogText.toStdString();
  // Exactly two entries, so no kept file was reported as removed either.
  EXPECT_EQ(2, ErrorLogText.count(QStringLiteral("Leftover temporary file removed")));
  EXPECT_EQ(0, RemoveLeftoverTempFiles(target));
  // An empty target name removes nothing and raises no error.
  EXPECT_EQ(0, RemoveLeftoverTempFiles(QString()));
}

TEST_F(SafeSaveTest, PurposeLocksRefuseReentryAndAreClearedAfterEverySave) {
  const QString target = path(QStringLiteral("Defaults.xml"));
  // Valid purposes are 1 and 2, so these are the values just outside the range and a negative one,
  // any of which would index the lock array wrongly.
  for (int32_t purpose : {0, 3, -1}) {
    try {
      SaveWithPurpose(kRaceLines, target, purpose);
      ADD_FAILURE() << "purpose " << purpose << " accepted";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ("Invalid file purpose.", e.what());
    }
  }
  // The purpose is checked before anything is written, so the refused calls must have left no
  // file.
  EXPECT_FALSE(QFileInfo::exists(target));

  // Setting the lock by hand stands for a save that is still running, which spares the test a
  // second thread.
  FileSaveInProgress[fpRaceFile] = true;
  try {
    SaveWithPurpose(kRaceLines, target, fpRaceFile);
    ADD_FAILURE() << "a second race save ran";
  } catch (const EWriteError& e) {
    EXPECT_EQ(QStringLiteral("A file save is already in progress."), e.Message());
  }
  EXPECT_TRUE(FileSaveInProgress[fpRaceFile]) << "the refused call released the running save's lock";
  SaveWithPurpose(kRaceLines, target, fpDefaults);  // the other purpose is free
  EXPECT_FALSE(FileSaveInProgress[fpDefaults]);
  FileSaveInProgress[fpRaceFile] = false;

  // The save fails after its lock was taken, so the lock must be released on the exception path
  // too. Otherwise every later race save would be refused as already in progress; the call two
  // lines down shows that it is not.
  EXPECT_THROW(SaveWithPurpose(kRaceLines, path(QStringLiteral("no/such/folder/Race.xml")), fpRaceFile), EWriteError);
  EXPECT_FALSE(FileSaveInProgress[fpRaceFile]);
  SaveWithPurpose(kRaceLines, target, fpRaceFile);
  EXPECT_EQ(kRaceBytes, ReadFileBytes(target));
}

TEST_F(SafeSaveTest, WritePermissionProbeLeavesNothingBehind) {
  EXPECT_TRUE(CheckWritePermission(dir.path()));
  // A trailing separator must make no difference. The listing below is taken after both probes, so
  // a file left by either would show.
  EXPECT_TRUE(CheckWritePermission(dir.path() + QLatin1Char('/')));
  EXPECT_TRUE(folderEntries(dir.path()).isEmpty());
  EXPECT_FALSE(CheckWritePermission(path(QStringLiteral("missing"))));
}

// A link planted under the name the probe once had, in a folder others may
// write to: the start-up check must neither empty nor create its target,
// and must leave the link itself where it is.
TEST_F(SafeSaveTest, WritePermissionProbeFollowsNoLinkAndRemovesOnlyItsOwnFile) {
  const QByteArray precious = "<NorrvikRace>the only copy</NorrvikRace>\r\n";
  const struct {
    const char* what;
    bool targetExists;
  } cases[] = {{"link to a file", true}, {"link to a name that does not exist", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The probe runs in data and the link points into elsewhere, so a probe that followed the link
    // would show its effect in the second folder.
    QTemporaryDir data, elsewhere;
    ASSERT_TRUE(data.isValid() && elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("Race.xml"));
    if (c.targetExists) {
      ASSERT_TRUE(WriteFileBytes(target, precious));
    }
    const QString planted = data.filePath(QStringLiteral("testfile.tmp"));
    // symlink does not ask whether its target exists, which is how the second case gets its
    // dangling link.
    ASSERT_EQ(0, ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(planted).constData()));

    EXPECT_TRUE(CheckWritePermission(data.path()));

    // The link alone is listed: the probe's own file is gone, and the link was neither removed nor
    // replaced by a file.
    EXPECT_EQ(QStringList{QStringLiteral("testfile.tmp")}, folderEntries(data.path()));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    if (c.targetExists)
      EXPECT_EQ(precious, ReadFileBytes(target));
    else
      EXPECT_FALSE(QFileInfo::exists(target)) << "the probe created the link's target";
  }
  // A name already in use is no lack of write permission, so it must not be logged as one.
  EXPECT_TRUE(ErrorLogText.isEmpty()) << ErrorLogText.toStdString();
}

// The race and settings files hold the live-results key and password: they
// are their owner's alone whatever the umask, and no save widens a file's
// rights; what the operator writes for others keeps the usual rights.
TEST_F(SafeSaveTest, SavesGiveSecretFilesToTheirOwnerAloneAndNeverWidenAFile) {
  enum Save { RacePurpose, DefaultsPurpose, Plain, PlainCopy, OwnerOnlyCopy };
  // The expected rights follow from three rules. An owner-only save gives 0600 to a new file and
  // otherwise the old rights cut down to the owner's: 0640 & 0600 is 0600, 0400 & 0600 is 0400. A
  // plain first save obeys the umask: 0666 without 022 is 0644, without 077 it is 0600. A plain
  // save over an existing file keeps that file's rights, so 0664 stays 0664 although 022 would
  // take the group's write.
  const struct {
    const char* what;
    Save save;
    mode_t umask;
    int before;  // the target's rights before the save; -1: no target yet
    int after;
  } cases[] = {
      {"race file, first save", RacePurpose, 022, -1, 0600},
      {"race file saved again", RacePurpose, 022, 0600, 0600},
      {"race file an older save left readable to all", RacePurpose, 022, 0644, 0600},
      {"race file the operator made read-only", RacePurpose, 022, 0400, 0400},
      {"race file under no umask", RacePurpose, 0, -1, 0600},
      {"race file under a umask that takes the owner's write", RacePurpose, 0277, -1, 0600},
      {"settings file, first save", DefaultsPurpose, 022, -1, 0600},
      {"settings file readable to the group", DefaultsPurpose, 022, 0640, 0600},
      {"settings file copied", OwnerOnlyCopy, 022, -1, 0600},
      {"settings file copied over one readable to all", OwnerOnlyCopy, 022, 0644, 0600},
      {"report, first save", Plain, 022, -1, 0644},
      {"report under a private umask", Plain, 077, -1, 0600},
      {"report the operator narrowed", Plain, 022, 0600, 0600},
      {"report shared with the club's group", Plain, 022, 0664, 0664},
      {"picture copied", PlainCopy, 022, -1, 0644},
  };
  const QString source = path(QStringLiteral("source.xml"));
  ASSERT_TRUE(WriteFileBytes(source, kRaceBytes));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString target = path(QStringLiteral("target.xml"));
    // Without this, a first save would find the previous case's target and take over its rights.
    QFile::remove(target);
    if (c.before >= 0) {
      ASSERT_TRUE(WriteFileBytes(target, kOldBytes));
      // chmod is not subject to the umask, so the file gets exactly these rights. It comes after
      // the write because 0400 would refuse one.
      ASSERT_EQ(0, ::chmod(QFile::encodeName(target).constData(), mode_t(c.before)));
    }
    {
      // The mask covers the save alone. Under 0277 the files the test itself creates would lose
      // their write bit as well.
      WithUmask mask(c.umask);
      switch (c.save) {
        case RacePurpose:
          SaveWithPurpose(kRaceLines, target, fpRaceFile);
          break;
        case DefaultsPurpose:
          SaveWithPurpose(kRaceLines, target, fpDefaults);
          break;
        case Plain:
          SaveStringsAtomic(kRaceLines, target);
          break;
        case PlainCopy:
          CopyFileAtomic(source, target);
          break;
        case OwnerOnlyCopy:
          CopyFileAtomic(source, target, true);
          break;
      }
    }
    EXPECT_EQ(kRaceBytes, ReadFileBytes(target));
    EXPECT_EQ(c.after, FileMode(target)) << std::oct << FileMode(target);
  }
  EXPECT_EQ((QStringList{QStringLiteral("source.xml"), QStringLiteral("target.xml")}), folderEntries(dir.path()));
}

// The complete copy a refused race save keeps holds the key just the same.
TEST_F(SafeSaveTest, RecoveryFileOfARaceSaveIsItsOwnersAlone) {
  // An ordinary file created under this umask would be 0644, so the 0600 below must come from the
  // save itself.
  WithUmask mask(022);
  const QString target = path(QStringLiteral("Race.xml"));
  ASSERT_TRUE(QDir().mkdir(target));  // a folder: the replace is refused
  EXPECT_THROW(SaveWithPurpose(kRaceLines, target, fpRaceFile), EWriteError);
  const QStringList entries = folderEntries(dir.path());
  ASSERT_EQ(2, entries.size()) << entries.join(QLatin1Char(' ')).toStdString();
  const QString recovery = path(entries[0] == QLatin1String("Race.xml") ? entries[1] : entries[0]);
  EXPECT_EQ(kRaceBytes, ReadFileBytes(recovery));
  EXPECT_EQ(0600, FileMode(recovery)) << std::oct << FileMode(recovery);
}

TEST_F(SafeSaveTest, OwnerOnlyFoldersAreMadeOwnerOnlyAndFoldersThatExistKeepTheirRights) {
  WithUmask mask(022);
  const QString existing = path(QStringLiteral("club"));
  ASSERT_TRUE(QDir().mkdir(existing));
  // mkdir is subject to the umask and gives 0755 here; only chmod can add the group's write that
  // must survive.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(existing).constData(), 0775));

  const QString made = existing + QStringLiteral("/Kestrune/Norrvik");
  // Two levels are missing, and the trailing separator must not be taken for a further one.
  EXPECT_TRUE(MakeOwnerOnlyFolder(made + QLatin1Char('/')));
  EXPECT_EQ(0775, FileMode(existing));
  // Both new levels are closed to others, not just the last. A plain mkdir under this umask would
  // give 0755.
  EXPECT_EQ(0700, FileMode(existing + QStringLiteral("/Kestrune")));
  EXPECT_EQ(0700, FileMode(made));
  // A folder that is already there, made by the program or not, is left.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(made).constData(), 0750));
  EXPECT_TRUE(MakeOwnerOnlyFolder(made));
  EXPECT_EQ(0750, FileMode(made));

  {
    // A umask of 0277 turns 0700 into 0500, a folder its owner could not write to. Expecting 0700
    // shows that the umask does not decide the result.
    WithUmask odd(0277);
    EXPECT_TRUE(MakeOwnerOnlyFolder(path(QStringLiteral("odd"))));
  }
  EXPECT_EQ(0700, FileMode(path(QStringLiteral("odd"))));

  // A plain file where a parent folder is needed stops even root, which removed permissions would
  // not.
  ASSERT_TRUE(WriteFileBytes(path(QStringLiteral("file")), "in the way"));
  EXPECT_FALSE(MakeOwnerOnlyFolder(path(QStringLiteral("file/Backups"))));
  EXPECT_FALSE(MakeOwnerOnlyFolder(QString()));
  EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("FileToolsLibOxby 40 Folder not created: ") +
                                    path(QStringLiteral("file/Backups"))))
      << ErrorLogText.toStdString();
}

TEST(JoinPathTest, AFolderWithOrWithoutTrailingSeparatorGivesTheSamePath) {
  EXPECT_EQ("/data/Norrvik/Backups", JoinPath(QStringLiteral("/data/Norrvik"), QStringLiteral("Backups")).toStdString());
  EXPECT_EQ("/data/Norrvik/Backups", JoinPath(QStringLiteral("/data/Norrvik/"), QStringLiteral("Backups")).toStdString());
  // An empty folder adds no separator, as "/Race.xml" would point at the root of the file system.
  EXPECT_EQ("Race.xml", JoinPath(QString(), QStringLiteral("Race.xml")).toStdString());
}

TEST_F(SafeSaveTest, FileNamesMatchWithoutRegardToCase) {
  ASSERT_TRUE(WriteFileBytes(path(QStringLiteral("Results.NorrvikReport")), "x"));
  // The name comes back as it is spelled on disk. When nothing matches, as in the next check, the
  // path is returned as given.
  EXPECT_EQ(path(QStringLiteral("Results.NorrvikReport")),
            MatchFileNameNoCase(path(QStringLiteral("RESULTS.norrvikreport"))));
  EXPECT_EQ(path(QStringLiteral("Other.NorrvikReport")), MatchFileNameNoCase(path(QStringLiteral("Other.NorrvikReport"))));
}

class BackupTest : public SafeSaveTest {
 protected:
  void SetUp() override {
    SafeSaveTest::SetUp();
    source = path(QStringLiteral("Race.xml"));
    // Two levels deep and deliberately not created here, so the tests see whether a backup makes
    // the folders itself.
    backups = path(QStringLiteral("Data/Backups"));
    ASSERT_TRUE(WriteFileBytes(source, kRaceBytes));
  }
  // The short content differs from kRaceBytes, so an old backup cannot pass for a fresh copy. The
  // ASSERT inside leaves this helper only, not the test that called it.
  void put(const QStringList& names) {
    QDir().mkpath(backups);
    for (const QString& n : names) ASSERT_TRUE(WriteFileBytes(backups + QLatin1Char('/') + n, "old"));
  }
  QStringList backupNames() const { return folderEntries(backups); }

  QString source, backups;
};

TEST_F(BackupTest, FirstBackupCreatesTheFolderAndCopiesTheFileWhole) {
  MakeRaceBackup(source, backups, 10);
  EXPECT_EQ(QStringList{QStringLiteral("Race00001.xml")}, backupNames());
  EXPECT_EQ(kRaceBytes, ReadFileBytes(backups + QStringLiteral("/Race00001.xml")));
}

TEST_F(BackupTest, NumberingContinuesAfterTheHighestWhateverTheCase) {
  struct Case {
    QStringList present;
    QString next;
  };
  // Row one: 7 is the highest, as 0012 has four digits and does not count, so 8 follows. Row two:
  // the upper-case 41 counts, so 42. Row three: another base name or a digit place holding x is
  // ignored, so 6 follows 5. Row four: with a wrong extension, or more text after the right one,
  // nothing counts and numbering starts at 1.
  const Case cases[] = {
      {{"Race00007.xml", "race00003.xml", "Race0012.xml"}, "Race00008.xml"},
      {{"RACE00041.XML", "Race00002.xml"}, "Race00042.xml"},
      {{"Race00005.xml", "Race.old00009.xml", "Racer00010.xml", "Race0000x.xml"}, "Race00006.xml"},
      {{"Race00001.txt", "Race00003.xml.bak"}, "Race00001.xml"},
  };
  for (const Case& c : cases) {
    QDir(backups).removeRecursively();
    put(c.present);
    // A keep count of 0 deletes nothing, so the folder must hold exactly one file more than
    // before.
    MakeRaceBackup(source, backups, 0);
    EXPECT_TRUE(backupNames().contains(c.next)) << c.next.toStdString() << " not in "
                                                << backupNames().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(c.present.size() + 1, backupNames().size());
  }
}

TEST_F(BackupTest, BaseNamesWithDotsHaveTheirOwnNumbering) {
  put({"Race00004.xml"});
  const QString oldSource = path(QStringLiteral("Race.old.xml"));
  ASSERT_TRUE(WriteFileBytes(oldSource, "older"));
  // Only the last dot starts the extension. The base name is therefore Race.old, which begins at
  // 1, while Race goes on from 4 to 5.
  MakeRaceBackup(oldSource, backups, 0);
  MakeRaceBackup(source, backups, 0);
  EXPECT_EQ((QStringList{"Race.old00001.xml", "Race00004.xml", "Race00005.xml"}), backupNames());
}

TEST_F(BackupTest, PruningKeepsTheNewest) {
  put({"Race00001.xml", "Race00002.xml", "race00003.xml", "Other00001.xml"});
  // With number 4 made there are four backups of Race, and keeping two drops 1 and 2. The
  // lower-case 3 counts as one of them, while Other00001.xml belongs to another file and is left.
  // The second backup makes 5 and drops 3.
  MakeRaceBackup(source, backups, 2);
  EXPECT_EQ((QStringList{"Other00001.xml", "Race00004.xml", "race00003.xml"}), backupNames());
  MakeRaceBackup(source, backups, 2);
  EXPECT_EQ((QStringList{"Other00001.xml", "Race00004.xml", "Race00005.xml"}), backupNames());
}

TEST_F(BackupTest, KeepCountZeroAndUnlimitedDeleteNothing) {
  for (int32_t keep : {0, 999}) {
    QDir(backups).removeRecursively();
    put({"Race00001.xml", "Race00002.xml", "Race00003.xml"});
    MakeRaceBackup(source, backups, keep);
    // The three old backups and the new one.
    EXPECT_EQ(4, backupNames().size()) << "keep " << keep;
  }
}

TEST_F(BackupTest, FullSequenceCopiesAndDeletesNothing) {
  // 99999 is the highest number five digits can hold. With a keep count of 1, any pruning would
  // take Race00001.xml, so its survival shows that the refusal comes before pruning.
  put({"Race00001.xml", "Race99999.xml"});
  try {
    MakeRaceBackup(source, backups, 1);
    ADD_FAILURE() << "backup made past 99999";
  } catch (const EWriteError& e) {
    EXPECT_EQ(QStringLiteral("Backup sequence full; existing backups preserved."), e.Message());
  }
  EXPECT_EQ((QStringList{"Race00001.xml", "Race99999.xml"}), backupNames());
}

TEST_F(BackupTest, AnExistingNextNameIsNeverReplaced) {
  // A folder is not a backup, so the next number is taken by something the
  // listing did not count, as when a backup appears meanwhile.
  put({"Race00001.xml"});
  ASSERT_TRUE(QDir().mkdir(backups + QStringLiteral("/Race00002.xml")));
  // Content inside the folder lets the test see that it was neither emptied nor replaced.
  ASSERT_TRUE(WriteFileBytes(backups + QStringLiteral("/Race00002.xml/keep"), "mine"));
  try {
    MakeRaceBackup(source, backups, 1);
    ADD_FAILURE() << "the backup replaced an existing name";
  } catch (const EOSError& e) {
    // The final move must refuse an existing name instead of replacing it, and the system's error
    // code is passed on to the caller.
    EXPECT_EQ(EEXIST, e.ErrorCode()) << e.what();
  }
  EXPECT_EQ("mine", ReadFileBytes(backups + QStringLiteral("/Race00002.xml/keep")));
  const QStringList names = backupNames();
  ASSERT_EQ(3, names.size());
  EXPECT_TRUE(names.contains(QStringLiteral("Race00001.xml"))) << "pruned although the copy failed";
  // The finished copy stays under its temporary name. It sorts last because it extends the
  // folder's name Race00002.xml.
  EXPECT_TRUE(tempNamePattern(QStringLiteral("Race00002.xml")).match(names[2]).hasMatch()) << names[2].toStdString();
}

// A backup is a copy of the race file and holds its key; an older race
// file readable to all does not make its backups so.
TEST_F(BackupTest, BackupsAndTheFoldersMadeForThemAreTheOwnersAlone) {
  WithUmask mask(022);
  // A copy that took over its source's rights would come out as 0644 and fail below.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(source).constData(), 0644));
  MakeRaceBackup(source, backups, 10);
  // The second backup goes into folders that already exist, a different path from the first.
  MakeRaceBackup(source, backups, 10);
  EXPECT_EQ(0700, FileMode(path(QStringLiteral("Data"))));
  EXPECT_EQ(0700, FileMode(backups));
  for (const QString& name : {QStringLiteral("Race00001.xml"), QStringLiteral("Race00002.xml")})
    EXPECT_EQ(0600, FileMode(backups + QLatin1Char('/') + name)) << name.toStdString();
  EXPECT_EQ(0644, FileMode(source)) << "the backup changed the race file's rights";
}

TEST_F(BackupTest, FolderThatCannotBeCreatedIsReported) {
  ASSERT_TRUE(WriteFileBytes(path(QStringLiteral("Data")), "a file in the way"));
  try {
    MakeRaceBackup(source, backups, 10);
    ADD_FAILURE() << "no error";
  } catch (const EWriteError& e) {
    EXPECT_EQ(QStringLiteral("Cannot create backup folder."), e.Message());
  }
}

TEST_F(BackupTest, MissingSourceRaisesAndLeavesNoCopy) {
  QFile::remove(source);
  EXPECT_THROW(MakeRaceBackup(source, backups, 10), EOSError);
  // Neither a numbered backup nor a temporary file may remain; a backup folder that was never made
  // passes as well.
  EXPECT_TRUE(backupNames().isEmpty());
}
}  // namespace
