#pragma once
// File rights as an operator has them. CI runs the tests as root, and root
// passes every permission check, so a read-only folder would not refuse
// anything. While an AsOrdinaryUser lives, the calling thread gives up the
// capabilities that override file rights and ownership; the kernel then
// checks rights exactly as for an ordinary user.

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) lowered[cap / 32].effective &= ~(1u << (cap % 32));
    active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~AsOrdinaryUser() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

// Another user's uid, for files that we must not own.
inline constexpr uid_t kOtherUser = 65534;

inline bool RunningAsRoot() { return ::geteuid() == 0; }

inline QByteArray ReadFileBytes(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
  return f.readAll();
}

inline bool WriteFileBytes(const QString& fileName, const QByteArray& bytes) {
  QFile f(fileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

// The umask of an ordinary session (022 on most systems) while it lives:
// what the program's own files get must not depend on it.
class WithUmask {
 public:
  explicit WithUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~WithUmask() { ::umask(saved_); }
  WithUmask(const WithUmask&) = delete;
  WithUmask& operator=(const WithUmask&) = delete;

 private:
  mode_t saved_;
};

// The rights of a file or folder itself (a link is not followed); -1 when
// it does not exist.
inline int FileMode(const QString& fileName) {
  struct stat st {};
  if (::lstat(QFile::encodeName(fileName).constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}
