#pragma once
// One running copy of the program per user. A second copy would open the
// same race file and the same timer ports and fight the first one for them,
// so it must stop before it touches anything.
//
// The guard is a lock file, which the system gives up when the process ends
// in any way; a lock left behind by a copy that crashed or was killed is
// taken over by the next start. It lives in a folder that only the user can
// write: in a folder shared by every account, another account's lock (or a
// file planted under its name) would refuse this user's start for good.

#include <QLockFile>
#include <QString>

inline constexpr const char* kSingleInstanceName = "Norrvik";

// The folder of the user's own that holds the lock: the runtime folder the
// system gives the user's session, else "Kestrune" under the user's state
// folder in the home, made owner-only when missing. Empty, with the reason
// in *why, where neither is a folder that only this user can write.
QString UserLockFolder(QString* why = nullptr);

class TSingleInstance {
 public:
  // The lock Name in Folder; by default "Norrvik" in UserLockFolder().
  explicit TSingleInstance(const QString& Folder = QString(),
                           const QString& Name = QString::fromLatin1(kSingleInstanceName));
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // True when this process may go on: it now holds the lock (also when it
  // held it already), or there is no folder to guard in (see
  // UnguardedReason). False while another running process holds it.
  bool TryAcquire();
  QString FileName() const { return fileName_; }
  // Why no second start can be refused; empty while the guard works.
  QString UnguardedReason() const { return unguarded_; }

 private:
  QString unguarded_;
  QString fileName_;
  QLockFile lock_;
};
