#include "platform/SingleInstance.h"

#include <QDir>

namespace {
QString lockFileName(const QString& folder, const QString& name) {
  return QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(name);
}
}  // namespace

TSingleInstance::TSingleInstance(const QString& Folder, const QString& Name)
    : fileName_(lockFileName(Folder, Name)), lock_(fileName_) {
  // A lock is never stale by its age: a program that has been running at the
  // finish line all day must keep it. Only a lock whose process is gone is
  // taken over.
  lock_.setStaleLockTime(0);
}

bool TSingleInstance::TryAcquire() {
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
