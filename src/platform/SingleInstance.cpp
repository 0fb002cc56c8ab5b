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
  return lock_.tryLock(0);
}
