// The program block, tested on the program itself: each test starts the
// real binary with a home, settings store and temporary folder of its own,
// and reads the message boxes it showed from its dialog transcript.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QSysInfo>
#include <functional>
#include <memory>

#include "OrdinaryUser.h"

namespace {
const QString kAlreadyRunning =
    QStringLiteral("Norrvik Software\r\rProgram is already running. You can not start more than one instance");
const QString kNoMakerKey = QStringLiteral("Error reading from registry: Key does not exist.");
// Until a race has been saved, the test race that the settings name does not exist.
QString noRaceFile(const QString& reason) {
  return QStringLiteral("Unable to open race.\r\r") + reason + QStringLiteral("\r\rThe current race has been kept.");
}

class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QFileInfo(QStringLiteral(NORRVIK_PROGRAM)).isExecutable());
    for (const char* sub : {"home/Documents", "config", "tmp", "runtime"}) ASSERT_TRUE(QDir().mkpath(root.filePath(sub)));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void TearDown() override {
    for (auto& p : processes) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(10000);
      }
    }
  }

  QString home() const { return root.filePath(QStringLiteral("home")); }
  QString dataFolder() const { return home() + QStringLiteral("/Documents/Kestrune/Norrvik/"); }
  // The lock lives in the user's own runtime folder, never in the shared
  // temporary folder.
  QString lockFile() const { return root.filePath(QStringLiteral("runtime/Norrvik")); }
  QString homeLockFile() const { return home() + QStringLiteral("/.local/state/Kestrune/Norrvik"); }
  QString makerStore() const { return root.filePath(QStringLiteral("config/Kestrune.ini")); }
  QString productStore() const { return root.filePath(QStringLiteral("config/Kestrune/Norrvik.ini")); }
  QString transcript(int run) const { return root.filePath(QStringLiteral("dialogs%1.txt").arg(run)); }

  QProcess* start(int run, bool withRuntimeFolder = true) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home() + QStringLiteral("/Documents"));
    env.remove(QStringLiteral("XDG_STATE_HOME"));
    if (withRuntimeFolder)
      env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    else
      env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("NORRVIK_DIALOG_TRANSCRIPT"), transcript(run));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(NORRVIK_PROGRAM), QStringList());
    EXPECT_TRUE(p->waitForStarted(10000));
    processes.push_back(std::move(p));
    return processes.back().get();
  }

  // The program runs on its own; this waits for what it leaves on disk.
  static bool eventually(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(30000);
    while (!condition()) {
      if (deadline.hasExpired()) return false;
      QThread::msleep(20);
    }
    return true;
  }

  // Up: the lock is its own and its main window's start-up has shown what
  // it had to show.
  bool runningUp(QProcess* p, int run, const QStringList& messages, const QString& lockName = QString()) const {
    return eventually([&] {
      QFile lock(lockName.isEmpty() ? lockFile() : lockName);
      return p->state() == QProcess::Running && lock.open(QIODevice::ReadOnly) &&
             lock.readLine().trimmed() == QByteArray::number(p->processId()) && shown(run) == messages;
    });
  }

  QStringList shown(int run) const {
    QFile file(transcript(run));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }

  static QByteArray contents(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir root;
  std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(ProgramStartTest, ASecondStartIsRefusedAndChangesNothing) {
  QProcess* first = start(1);
  // A first run makes the installation ID.
  const QStringList firstRun{kNoMakerKey, noRaceFile(QStringLiteral("No such file or directory"))};
  ASSERT_TRUE(runningUp(first, 1, firstRun)) << shown(1).join('\n').toStdString();
  EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("Digital Scoreboard Logos")).isDir());
  EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("Defaults.xml")).isFile());
  const QByteArray defaults = contents(dataFolder() + QStringLiteral("Defaults.xml"));
  const QByteArray maker = contents(makerStore());
  const QByteArray product = contents(productStore());
  ASSERT_TRUE(maker.contains("ID="));

  QProcess* second = start(2);
  // It ends by itself: it never reached a window or the event loop.
  ASSERT_TRUE(second->waitForFinished(30000));
  EXPECT_EQ(QProcess::NormalExit, second->exitStatus());
  EXPECT_EQ(0, second->exitCode());
  EXPECT_EQ(QStringList{kAlreadyRunning}, shown(2));
  EXPECT_EQ(maker, contents(makerStore()));
  EXPECT_EQ(product, contents(productStore()));
  EXPECT_EQ(defaults, contents(dataFolder() + QStringLiteral("Defaults.xml")));
  EXPECT_EQ(QProcess::Running, first->state());
  EXPECT_EQ(firstRun, shown(1));
}

// A first start from a session with the usual umask: the data folder it
// makes and the settings file it writes there are the user's own, the
// documents folder keeps its rights.
TEST_F(ProgramStartTest, AFirstStartUnderTheUsualUmaskKeepsTheDataFolderToTheUser) {
  const int documents = FileMode(home() + QStringLiteral("/Documents"));
  QProcess* program = nullptr;
  {
    WithUmask mask(022);  // the program inherits it
    program = start(1);
  }
  ASSERT_TRUE(runningUp(program, 1, {kNoMakerKey, noRaceFile(QStringLiteral("No such file or directory"))}))
      << shown(1).join('\n').toStdString();
  EXPECT_EQ(documents, FileMode(home() + QStringLiteral("/Documents")));
  EXPECT_EQ(0700, FileMode(home() + QStringLiteral("/Documents/Kestrune")));
  EXPECT_EQ(0700, FileMode(dataFolder()));
  EXPECT_EQ(0600, FileMode(dataFolder() + QStringLiteral("Defaults.xml")));
  // Nothing of the write check is left in the folder.
  const QStringList names = QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_TRUE(names.filter(QStringLiteral("testfile")).isEmpty()) << names.join(' ').toStdString();
}

TEST_F(ProgramStartTest, TheLockOfAKilledRunIsTakenOverByTheNextStart) {
  QProcess* first = start(1);
  ASSERT_TRUE(runningUp(first, 1, {kNoMakerKey, noRaceFile(QStringLiteral("No such file or directory"))}));
  const QByteArray maker = contents(makerStore());
  first->kill();
  ASSERT_TRUE(first->waitForFinished(10000));
  ASSERT_TRUE(QFileInfo::exists(lockFile()));  // left behind

  QProcess* next = start(2);
  // The ID made by the first run is read back without a word.
  ASSERT_TRUE(runningUp(next, 2, {noRaceFile(QStringLiteral("No such file or directory"))}))
      << shown(2).join('\n').toStdString();
  EXPECT_EQ(maker, contents(makerStore()));
}

// Another account's program (or a file planted under the lock's old name)
// in the shared temporary folder is none of this user's business.
TEST_F(ProgramStartTest, AnotherAccountsLockInTheSharedTemporaryFolderDoesNotBlockTheStart) {
  const QString shared = root.filePath(QStringLiteral("tmp/Norrvik"));
  {
    QFile planted(shared);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    // The owner named in it is alive: this test.
    planted.write(QByteArray::number(QCoreApplication::applicationPid()) + "\nnorrvik\n" +
                  QSysInfo::machineHostName().toUtf8() + "\n");
  }
  if (RunningAsRoot()) {
    ASSERT_EQ(0, ::chown(QFile::encodeName(shared).constData(), kOtherUser, kOtherUser));
  }
  const QByteArray before = contents(shared);
  QProcess* program = start(1);
  ASSERT_TRUE(runningUp(program, 1, {kNoMakerKey, noRaceFile(QStringLiteral("No such file or directory"))}))
      << shown(1).join('\n').toStdString();
  EXPECT_EQ(before, contents(shared));
}

// Without a runtime folder from the session the lock goes to a folder under
// the home that only the user can write; it guards as well there.
TEST_F(ProgramStartTest, WithoutARuntimeFolderTheLockIsInTheHomeAndStillRefusesASecondStart) {
  QProcess* first = start(1, false);
  const QStringList firstRun{kNoMakerKey, noRaceFile(QStringLiteral("No such file or directory"))};
  ASSERT_TRUE(runningUp(first, 1, firstRun, homeLockFile())) << shown(1).join('\n').toStdString();
  EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                QFile::ExeUser,
            QFileInfo(QFileInfo(homeLockFile()).absolutePath()).permissions());
  EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("tmp/Norrvik"))));
  EXPECT_FALSE(QFileInfo::exists(lockFile()));

  QProcess* second = start(2, false);
  ASSERT_TRUE(second->waitForFinished(30000));
  EXPECT_EQ(0, second->exitCode());
  EXPECT_EQ(QStringList{kAlreadyRunning}, shown(2));
  EXPECT_EQ(QProcess::Running, first->state());
}

TEST_F(ProgramStartTest, ADataFolderThatCannotBeWrittenEndsTheProgramAfterTheMessages) {
  const QString blocker = root.filePath(QStringLiteral("a-file"));
  ASSERT_TRUE(QFile(blocker).open(QIODevice::WriteOnly));
  const QString folder = blocker + QStringLiteral("/Races");
  {
    QSettings store(productStore(), QSettings::IniFormat);
    store.setValue(QStringLiteral("Data Folder"), folder);
  }
  QProcess* program = start(1);
  ASSERT_TRUE(program->waitForFinished(30000));
  EXPECT_EQ(QProcess::NormalExit, program->exitStatus());
  EXPECT_EQ(0, program->exitCode());
  const QStringList expected{
      kNoMakerKey,
      // Once for the sample reports, once for the folders of start-up.
      QStringLiteral("Unable to create Default Data Path : ") + folder,
      QStringLiteral("Unable to create Default Data Path : ") + folder,
      QStringLiteral("Unable to create Scoreboard Logo Folder : ") + folder + QStringLiteral("/Digital Scoreboard Logos"),
      QStringLiteral("Unable to write to the Default folder.\rThis will need to be corrected before the software\r"
                     "will run because it means race files would not be\rable to be saved.\r\rThere may be an "
                     "issue with permissions, or with\rvirus protection software.\r\rDefault folder: \r") +
          folder,
      QStringLiteral("Unable to Save Defaults File"),
      noRaceFile(QStringLiteral("Not a directory")),
  };
  EXPECT_EQ(expected, shown(1)) << shown(1).join(QLatin1Char('\n')).toStdString();
}
}  // namespace
