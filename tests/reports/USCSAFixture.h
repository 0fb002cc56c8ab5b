/*
 * Swaps the global data folders for a temporary one around a test, and runs a throwaway FTP server
 * as a child process. SetUp saves both folder globals before it overwrites them and TearDown
 * writes them back, so a derived fixture has to call both. An upload test runs the macro first,
 * which ends the test when the Python module can't be imported, then calls Start and reads the
 * port for its account's host. The server runs until its object is destroyed.
 */
#pragma once
// A report race with an empty competitor list and the data folder in a
// temporary folder, for the association's list and results tests.

#include <signal.h>

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include "ReportsFixture.h"
#include "core/SetDataPath.h"
#include "reports/USCSALib.h"
#include "support/TestEnvironment.h"

class USCSAFixture : public ReportsFixture {
 public:
  void SetUp() override {
    ReportsFixture::SetUp();
    ClearUSCSAList();
    ASSERT_TRUE(dir.isValid());
    keepFolder = CurrentDataFolder;
    keepDataFolder = DataFolder;
    // The slash at the end matters, because tests append bare file names such as Defaults.xml
    // directly.
    DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
  }
  void TearDown() override {
    ClearUSCSAList();
    CurrentDataFolder = keepFolder;
    DataFolder = keepDataFolder;
    ReportsFixture::TearDown();
  }
  QTemporaryDir dir;
  QString keepFolder, keepDataFolder;
};

// The FTP server of the upload tests runs on python3-pyftpdlib.
inline bool PyFtpdLibAvailable() {
  QProcess check;
  check.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
  // An interpreter that can't start makes the wait return false; a failed import ends normally but
  // with a nonzero exit code.
  return check.waitForFinished(10'000) && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}
// This has to be a macro: FAIL and GTEST_SKIP return from the function they stand in, which must
// be the test itself.
#define NORRVIK_REQUIRE_PYFTPDLIB()                                                          \
  do {                                                                                       \
    NORRVIK_REQUIRE_TOOL("python3");                                                         \
    if (!PyFtpdLibAvailable()) {                                                             \
      if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << "pyftpdlib is missing"; \
      GTEST_SKIP() << "python3-pyftpdlib is not installed";                                  \
    }                                                                                        \
  } while (0)

// A pyftpdlib server on 127.0.0.1 with one account writing into a folder.
class LocalFtpServer {
 public:
  bool Start(const QString& folder, const QString& user, const QString& password) {
    QTcpServer probe;
    // Port 0 lets the system pick a free port; the probe then closes so that the server can bind
    // the same one.
    if (!probe.listen(QHostAddress::LocalHost, 0)) return false;
    port = probe.serverPort();
    probe.close();
    process.setProgram(QStringLiteral("/usr/bin/python3"));
    process.setArguments({QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                          QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
                          QStringLiteral("-w"), QStringLiteral("-d"), folder, QStringLiteral("-u"), user,
                          QStringLiteral("-P"), password});
    // With both channels merged, the start message is found whether it goes to stdout or stderr.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted(5000)) return false;
    // It says so once its socket listens.
    QByteArray said;
    while (!said.contains("starting FTP server") && process.waitForReadyRead(10'000)) said += process.readAll();
    return said.contains("starting FTP server");
  }
  ~LocalFtpServer() {
    if (process.state() == QProcess::Running) {
      ::kill(pid_t(process.processId()), SIGTERM);
      // SIGTERM gets five seconds before SIGKILL; the last wait collects the ended process before
      // QProcess is destroyed.
      if (!process.waitForFinished(5000)) ::kill(pid_t(process.processId()), SIGKILL);
      process.waitForFinished(2000);
    }
  }
  QProcess process;
  quint16 port = 0;
};

