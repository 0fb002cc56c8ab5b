#include "core/FileToolsLibOxby.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "core/ErrorLog.h"
#include "platform/CodePage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileSaveInProgress[3] = {false, false, false};

namespace {
const QString kUnit = QStringLiteral("FileToolsLibOxby");
const QString kTempExtension = QStringLiteral(".tmp");
const QString kRecoveryExtension = QStringLiteral(".recovery");

QString systemText(int errorCode) { return QString::fromLocal8Bit(std::strerror(errorCode)); }

QByteArray nativeName(const QString& fileName) { return QFile::encodeName(fileName); }

// A failed call of the operating system, with its own text only: the save
// message names the files itself.
class SystemCallFailed : public std::runtime_error {
 public:
  explicit SystemCallFailed(int errorCode)
      : std::runtime_error(systemText(errorCode).toStdString()), errorCode_(errorCode) {}
  int code() const { return errorCode_; }

 private:
  int errorCode_;
};

// An open descriptor that is closed on every path out.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }
  // Closing can report a write that failed late (NFS, a full quota).
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd);
  }

 private:
  int fd_;
};

// O_EXCL refuses any existing name, a planted link among them, so a new
// file is always one we made ourselves.
int createExclusive(const QString& fileName, mode_t mode) {
  int fd;
  do {
    fd = ::open(nativeName(fileName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw SystemCallFailed(errno);
  return fd;
}

// The rights a new file gets. The race and settings files hold the
// live-results key and password: they are their owner's alone whatever the
// umask. A save that replaces a file keeps the rights the file had, so a
// file the operator narrowed stays narrow; it never gains any.
struct FileRights {
  bool exact;  // mode as it stands; otherwise 0666 under the umask
  mode_t mode;
};

constexpr FileRights kUsualRights{false, 0666};
constexpr FileRights kOwnerOnlyRights{true, 0600};

FileRights rightsReplacing(const QString& target, bool ownerOnly) {
  struct stat st {};
  if (::stat(nativeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode))
    return {true, mode_t(st.st_mode & (ownerOnly ? 0600 : 0777))};
  return ownerOnly ? kOwnerOnlyRights : kUsualRights;
}

// Created no wider than its owner when the rights are exact, then given
// them before the first byte is written.
int createWithRights(const QString& fileName, FileRights rights) {
  const int fd = createExclusive(fileName, rights.exact ? 0600 : rights.mode);
  if (rights.exact && ::fchmod(fd, rights.mode) != 0) {
    // File systems without owner rights (a FAT stick) refuse any change;
    // the file is then as narrow as they can make it.
    if (errno != EPERM && errno != EOPNOTSUPP)
      WriteErrorLog(kUnit, 16,
                    QStringLiteral("File rights not set: ") + fileName + QStringLiteral(" | ") + systemText(errno));
  }
  return fd;
}

void writeAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw SystemCallFailed(errno);
    }
    p += n;
    left -= n;
  }
}

// Writes a new file whole and forces it to the disk before it is closed.
// A file that could not be written whole is removed again: a part of a
// file is no copy of anything, and left behind on a full disk it keeps the
// disk full, so that every later save fails too.
void writeNewFileDurably(const QString& fileName, const QByteArray& bytes, FileRights rights) {
  FileHandle file(createWithRights(fileName, rights));
  try {
    writeAll(file.get(), bytes);
    if (::fsync(file.get()) != 0) throw SystemCallFailed(errno);
    if (file.release() != 0) throw SystemCallFailed(errno);
  } catch (...) {
    if (::unlink(nativeName(fileName).constData()) != 0)
      WriteErrorLog(kUnit, 13, QStringLiteral("Temporary file not removed: ") + fileName + QStringLiteral(" | ") +
                                   systemText(errno));
    throw;
  }
}

// A rename is only on the disk once the folder that holds the name is.
// By then the new file is in place, so a failure here cannot be undone or
// usefully reported as a failed save; it is logged for the maker.
void syncFolderOf(const QString& fileName) {
  const QString folder = QFileInfo(fileName).absolutePath();
  const int fd = ::open(nativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    WriteErrorLog(kUnit, 10, QStringLiteral("Folder sync open failed: ") + folder + QStringLiteral(" | ") +
                                 systemText(errno));
    return;
  }
  // Some file systems cannot sync a folder at all (EINVAL); they order
  // their metadata themselves.
  if (::fsync(fd) != 0 && errno != EINVAL)
    WriteErrorLog(kUnit, 11, QStringLiteral("Folder sync failed: ") + folder + QStringLiteral(" | ") + systemText(errno));
  ::close(fd);
}

// The move of a save: replaces the target in one step.
void moveReplacing(const QString& from, const QString& to) {
  if (::rename(nativeName(from).constData(), nativeName(to).constData()) != 0) throw SystemCallFailed(errno);
  syncFolderOf(to);
}

// The move of a backup: an existing target must never be replaced.
void moveNoReplace(const QString& from, const QString& to) {
  const QByteArray f = nativeName(from), t = nativeName(to);
  if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) throw EOSError(errno, to);
    // The file system has no exclusive rename: a hard link fails on an
    // existing name just the same.
    if (::link(f.constData(), t.constData()) != 0) throw EOSError(errno, to);
    if (::unlink(f.constData()) != 0)
      WriteErrorLog(kUnit, 12, QStringLiteral("Temporary file not removed: ") + from + QStringLiteral(" | ") +
                                   systemText(errno));
  }
  syncFolderOf(to);
}

// A complete temporary file that could not replace its target. The
// start-up cleanup removes what interrupted saves left under the temporary
// naming and cannot tell a complete file from a cut one, so the copy moves
// to a recovery name of its own. Where the folder refuses that too, the
// file keeps its temporary name and loses its write bits: the cleanup
// spares read-only files. Returns the name the operator is given.
QString keepAsRecoveryFile(const QString& tempName) {
  const QString recovery = tempName.chopped(kTempExtension.size()) + kRecoveryExtension;
  try {
    moveNoReplace(tempName, recovery);
    return recovery;
  } catch (const std::exception& e) {
    WriteErrorLog(kUnit, 14, QStringLiteral("Recovery file not renamed: ") + tempName + QStringLiteral(" | ") +
                                 ExceptionMessage(e));
  }
  struct stat st {};
  if (::stat(nativeName(tempName).constData(), &st) != 0 ||
      ::chmod(nativeName(tempName).constData(), st.st_mode & 07555) != 0)
    WriteErrorLog(kUnit, 15, QStringLiteral("Recovery file not made read-only: ") + tempName + QStringLiteral(" | ") +
                                 systemText(errno));
  return tempName;
}

void writeBytesAtomic(const QByteArray& bytes, const QString& fileName, bool ownerOnly) {
  const QString tempName = fileName + TempFileSuffix();
  const auto failed = [&](const std::exception& e, const QString& recovery) {
    QString message = QStringLiteral("Unable to save ") + fileName + QStringLiteral(": ") + ExceptionMessage(e) +
                      QStringLiteral("\r\n") + QStringLiteral("The previous file was not deleted.");
    if (!recovery.isEmpty()) message += QStringLiteral(" Recovery file (possibly incomplete): ") + recovery;
    return EWriteError(message);
  };
  try {
    writeNewFileDurably(tempName, bytes, rightsReplacing(fileName, ownerOnly));
  } catch (const std::exception& e) {
    throw failed(e, QString());
  }
  try {
    moveReplacing(tempName, fileName);
  } catch (const std::exception& e) {
    // Written and flushed whole: the one complete copy of what was to be
    // saved, so it stays for the operator.
    throw failed(e, keepAsRecoveryFile(tempName));
  }
}

QByteArray readWholeFile(const QString& fileName) {
  int fd;
  do {
    fd = ::open(nativeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw EOSError(errno, fileName);
  FileHandle file(fd);
  struct stat st {};
  QByteArray bytes;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(qsizetype(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EOSError(errno, fileName);
    }
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  return bytes;
}

bool isAsciiDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

}  // namespace

EWriteError::EWriteError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString EWriteError::Message() const { return QString::fromUtf8(what()); }

EOSError::EOSError(int errorCode, const QString& fileName)
    : std::runtime_error((systemText(errorCode) + QStringLiteral(": ") + fileName).toStdString()),
      errorCode_(errorCode) {}

QString EOSError::Message() const { return QString::fromUtf8(what()); }

QString ExceptionMessage(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString TempFileSuffix() {
  return QLatin1Char('.') + QUuid::createUuid().toString(QUuid::WithBraces).toUpper() + kTempExtension;
}

int RemoveLeftoverTempFiles(const QString& FileName) {
  int removed = 0;
  try {
    if (FileName.isEmpty()) return 0;
    const QFileInfo target(FileName);
    const QRegularExpression ours(
        QStringLiteral("^") + QRegularExpression::escape(target.fileName()) +
        QStringLiteral("\\.\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.tmp$"));
    const QDir folder = target.dir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
      if (!ours.match(name).hasMatch()) continue;
      const QString path = JoinPath(target.path(), name);
      // A read-only one is a complete copy that a failed save kept for the
      // operator (see keepAsRecoveryFile), not the remains of a cut save.
      struct stat st {};
      if (::lstat(nativeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
        WriteErrorLog(kUnit, 33, QStringLiteral("Recovery file kept: ") + path);
        continue;
      }
      if (::unlink(nativeName(path).constData()) == 0) {
        ++removed;
        WriteErrorLog(kUnit, 30, QStringLiteral("Leftover temporary file removed: ") + path);
      } else {
        WriteErrorLog(kUnit, 31, QStringLiteral("Leftover temporary file not removed: ") + path + QStringLiteral(" | ") +
                                     systemText(errno));
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 32);
  }
  return removed;
}

QString JoinPath(const QString& Folder, const QString& Name) {
  if (Folder.isEmpty()) return Name;
  if (Name.isEmpty()) return QDir(Folder).path();
  return QDir(Folder).filePath(Name);
}

QString MatchFileNameNoCase(const QString& FileName) {
  try {
    const QFileInfo info(FileName);
    if (info.exists()) return FileName;
    const QDir folder = info.dir();
    const QStringList names =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
      if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return JoinPath(info.path(), name);
    }
    return FileName;
  } catch (...) {
    LogCurrentException(kUnit, 1);
    return FileName;
  }
}

void SaveBytesAtomic(const QByteArray& Bytes, const QString& FileName, bool OwnerOnly) {
  // The temporary file is made with the final rights, so a file holding
  // secrets is never readable by others, not even for a moment.
  writeBytesAtomic(Bytes, FileName, OwnerOnly);
}

void SaveStringsAtomic(const QStringList& Lines, const QString& FileName, bool OwnerOnly) {
  qsizetype size = 0;
  for (const QString& line : Lines) size += line.size() + 2;
  QByteArray bytes;
  bytes.reserve(size);
  for (const QString& line : Lines) {
    AppendCp1252(bytes, line);
    bytes.append("\r\n", 2);
  }
  SaveBytesAtomic(bytes, FileName, OwnerOnly);
}

void CopyFileAtomic(const QString& SourceFile, const QString& TargetFile, bool OwnerOnly) {
  writeBytesAtomic(readWholeFile(SourceFile), TargetFile, OwnerOnly);
}

namespace {
template <class Text>
void saveWithPurpose(const Text& text, const QString& FileName, int32_t Purpose) {
  if (Purpose < fpDefaults || Purpose > fpRaceFile) throw std::out_of_range("Invalid file purpose.");
  if (FileSaveInProgress[Purpose]) throw EWriteError(QStringLiteral("A file save is already in progress."));
  FileSaveInProgress[Purpose] = true;
  struct Unlock {
    bool& lock;
    ~Unlock() { lock = false; }
  } unlock{FileSaveInProgress[Purpose]};
  // Both purposes are files that hold secrets: the settings file the
  // live-results password, the race file the race's key.
  if constexpr (std::is_same_v<Text, QByteArray>)
    SaveBytesAtomic(text, FileName, true);
  else
    SaveStringsAtomic(text, FileName, true);
}
}  // namespace

void SaveWithPurpose(const QStringList& Lines, const QString& FileName, int32_t Purpose) {
  saveWithPurpose(Lines, FileName, Purpose);
}

void SaveWithPurpose(const QByteArray& Bytes, const QString& FileName, int32_t Purpose) {
  saveWithPurpose(Bytes, FileName, Purpose);
}

void MakeRaceBackup(const QString& SourceFile, const QString& BackupFolder, int32_t KeepCount) {
  if (!MakeOwnerOnlyFolder(BackupFolder)) throw EWriteError(QStringLiteral("Cannot create backup folder."));
  const QString base = QFileInfo(SourceFile).completeBaseName();

  // "nnnnn|name" sorts by number because the numbers have a fixed width.
  QStringList backups;
  int32_t highest = 0;
  const QStringList names =
      QDir(BackupFolder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : names) {
    if (!name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) continue;
    const QString stem = name.left(name.size() - 4);
    if (!stem.startsWith(base, Qt::CaseInsensitive)) continue;
    const QString rest = stem.mid(base.size());
    if (rest.size() != 5 || !isAsciiDigits(rest)) continue;
    const int32_t n = rest.toInt();
    backups.append(rest + QLatin1Char('|') + name);
    highest = std::max(highest, n);
  }
  backups.sort(Qt::CaseInsensitive);

  if (highest >= 99999) throw EWriteError(QStringLiteral("Backup sequence full; existing backups preserved."));

  const QString number = QStringLiteral("%1").arg(highest + 1, 5, 10, QLatin1Char('0'));
  const QString targetName = base + number + QStringLiteral(".xml");
  const QString target = JoinPath(BackupFolder, targetName);
  const QString temp = target + TempFileSuffix();

  const QByteArray bytes = readWholeFile(SourceFile);
  try {
    // A backup is a copy of the race file and holds the same key.
    writeNewFileDurably(temp, bytes, kOwnerOnlyRights);
  } catch (const SystemCallFailed& e) {
    throw EOSError(e.code(), temp);
  }
  moveNoReplace(temp, target);

  backups.append(number + QLatin1Char('|') + targetName);
  backups.sort(Qt::CaseInsensitive);

  if (KeepCount > 0 && KeepCount != 999) {
    for (qsizetype i = 0; i < backups.size() - KeepCount; ++i) {
      const QString old = JoinPath(BackupFolder, backups[i].mid(6));
      if (::unlink(nativeName(old).constData()) != 0) throw EOSError(errno, old);
    }
  }
}

bool CheckWritePermission(const QString& Folder) {
  // A name of our own, made exclusively: whatever lies under any other
  // name in the folder (a link planted in a shared club folder among them)
  // is never opened, emptied or removed.
  QString probe;
  struct stat made {};
  try {
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
      probe = JoinPath(Folder, QStringLiteral("testfile") + TempFileSuffix());
      try {
        fd = createExclusive(probe, 0600);
      } catch (const SystemCallFailed& e) {
        if (e.code() != EEXIST || attempt == 2) throw EOSError(e.code(), probe);
      }
    }
    FileHandle file(fd);
    if (::fstat(fd, &made) != 0) throw EOSError(errno, probe);
  } catch (const std::exception& e) {
    WriteErrorLog(kUnit, 20, QStringLiteral("Write permission check failed: ") + ExceptionClassName(e));
    return false;
  } catch (...) {
    WriteErrorLog(kUnit, 20, QStringLiteral("Write permission check failed: Exception"));
    return false;
  }
  try {
    // Only the file made above: a name swapped meanwhile is left alone.
    struct stat now {};
    if (::lstat(nativeName(probe).constData(), &now) != 0) throw EOSError(errno, probe);
    if (now.st_dev != made.st_dev || now.st_ino != made.st_ino) throw EOSError(EEXIST, probe);
    if (::unlink(nativeName(probe).constData()) != 0) throw EOSError(errno, probe);
  } catch (const std::exception& e) {
    WriteErrorLog(kUnit, 21,
                  QStringLiteral("Failed to delete test file: ") + probe + QStringLiteral(" | ") + ExceptionClassName(e));
  }
  return true;
}

bool MakeOwnerOnlyFolder(const QString& Folder) {
  try {
    if (Folder.isEmpty()) return false;
    const QString clean = QDir::cleanPath(QDir(Folder).absolutePath());
    // Each missing folder from the top down; those that exist keep their
    // rights, those made here are their owner's alone whatever the umask.
    qsizetype from = 1;
    for (;;) {
      const qsizetype slash = clean.indexOf(QLatin1Char('/'), from);
      const QString step = slash < 0 ? clean : clean.left(slash);
      const QByteArray name = nativeName(step);
      if (::mkdir(name.constData(), 0700) == 0) {
        if (::chmod(name.constData(), 0700) != 0 && errno != EPERM && errno != EOPNOTSUPP)
          WriteErrorLog(kUnit, 41,
                        QStringLiteral("Folder rights not set: ") + step + QStringLiteral(" | ") + systemText(errno));
      } else if (errno != EEXIST) {
        WriteErrorLog(kUnit, 40,
                      QStringLiteral("Folder not created: ") + step + QStringLiteral(" | ") + systemText(errno));
        return false;
      }
      if (slash < 0) break;
      from = slash + 1;
    }
    return QFileInfo(clean).isDir();
  } catch (...) {
    LogCurrentException(kUnit, 42);
    return false;
  }
}
