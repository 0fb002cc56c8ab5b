#include "platform/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// A folder that only this user can write: another account can neither plant
// nor remove a lock there. Where the system has no owners (Windows) the
// user's own profile folders are such folders already.
bool ownFolder(const QString& folder, QString* why) {
#ifdef Q_OS_UNIX
  struct stat st {};
  const QByteArray path = QFile::encodeName(folder);
  if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (why) *why = folder + QStringLiteral(" is not a folder");
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    if (why) *why = folder + QStringLiteral(" belongs to another account");
    return false;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    if (why) *why = folder + QStringLiteral(" can be written by other accounts");
    return false;
  }
  return true;
#else
  if (!QFileInfo(folder).isDir()) {
    if (why) *why = folder + QStringLiteral(" is not a folder");
    return false;
  }
  return true;
#endif
}

// The runtime folder exactly as the session gives it. Without one, or with
// one it refuses, Qt would answer a folder of its own making in the shared
// temporary folder, the very place the lock must not be; so the session's
// folder is checked first and Qt's answer must be that folder.
QString runtimeFolder(QString* why) {
  const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (given.isEmpty() || !QDir::isAbsolutePath(given) || !ownFolder(given, why)) return QString();
  const QString location = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (location.isEmpty() || QDir::cleanPath(location) != QDir::cleanPath(given)) return QString();
  return QDir::cleanPath(location);
}

QString homeLockFolder(QString* why) {
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
    const QString home = QDir::homePath();
    if (home.isEmpty() || home == QDir::rootPath()) {
      if (why) *why = QStringLiteral("there is no home folder");
      return QString();
    }
    base = home + QStringLiteral("/.local/state");
  }
  const QString folder = QDir::cleanPath(base + QStringLiteral("/Kestrune"));
  if (!QFileInfo::exists(folder)) {
    if (!QDir().mkpath(folder)) {
      if (why) *why = QStringLiteral("the folder ") + folder + QStringLiteral(" could not be made");
      return QString();
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  return ownFolder(folder, why) ? folder : QString();
}
}  // namespace

QString UserLockFolder(QString* why) {
  QString runtimeWhy;
  const QString runtime = runtimeFolder(&runtimeWhy);
  if (!runtime.isEmpty()) return runtime;
  QString homeWhy;
  const QString home = homeLockFolder(&homeWhy);
  if (!home.isEmpty()) return home;
  if (why) {
    *why = QStringLiteral("No folder of the user's own for the single-instance lock: ");
    if (!runtimeWhy.isEmpty()) *why += runtimeWhy + QStringLiteral("; ");
    *why += homeWhy;
  }
  return QString();
}

namespace {
QString lockFileName(const QString& folder, const QString& name, QString* unguarded) {
  if (!folder.isEmpty()) return QDir(folder).filePath(name);
  const QString own = UserLockFolder(unguarded);
  return own.isEmpty() ? QString() : QDir(own).filePath(name);
}
}  // namespace

TSingleInstance::TSingleInstance(const QString& Folder, const QString& Name)
    : fileName_(lockFileName(Folder, Name, &unguarded_)), lock_(fileName_) {
  // A lock is never stale by its age: a program that has been running at the
  // finish line all day must keep it. Only a lock whose process is gone is
  // taken over.
  lock_.setStaleLockTime(0);
}

bool TSingleInstance::TryAcquire() {
  if (fileName_.isEmpty()) return true;
  if (lock_.isLocked()) return true;
  if (lock_.tryLock(0)) return true;
  // A lock without a readable owner was left half-made by a run that ended
  // right then. The system's own lock on the file keeps a live owner's lock
  // from being removed here.
  qint64 pid = 0;
  QString host;
  QString application;
  if (lock_.error() == QLockFile::LockFailedError && !lock_.getLockInfo(&pid, &host, &application) &&
      lock_.removeStaleLockFile())
    return lock_.tryLock(0);
  return false;
}
