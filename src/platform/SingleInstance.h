#pragma once
// One running copy of the program per temporary folder. A second copy would
// open the same race file and the same timer ports and fight the first one
// for them, so it must stop before it touches anything.
//
// The guard is a lock file, which the system gives up when the process ends
// in any way; a lock left behind by a copy that crashed or was killed is
// taken over by the next start.

#include <QLockFile>
#include <QString>

inline constexpr const char* kSingleInstanceName = "Norrvik";

class TSingleInstance {
 public:
  // The lock Name in Folder; by default "Norrvik" in the temporary folder.
  explicit TSingleInstance(const QString& Folder = QString(),
                           const QString& Name = QString::fromLatin1(kSingleInstanceName));
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // True when this process now holds the lock (also when it held it
  // already); false while another running process holds it.
  bool TryAcquire();
  QString FileName() const { return fileName_; }

 private:
  QString fileName_;
  QLockFile lock_;
};
