#pragma once
// Safe saving. No file of the program is ever overwritten in place: the new
// text goes to a temporary file beside the target, is forced to the disk,
// and then replaces the target in one rename. A power cut or a full disk
// leaves the old file or the new one, never a mixture. The race file also
// gets numbered backups in a folder of their own.
//
// Errors of this unit go to the program error log as "FileToolsLibOxby".

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

// A file could not be written. what() is the message in UTF-8; Message()
// gives it back as the text the operator is shown.
class EWriteError : public std::runtime_error {
 public:
  explicit EWriteError(const QString& message);
  QString Message() const;
};

// A call of the operating system failed; the message is the system's text
// followed by the file it concerned.
class EOSError : public std::runtime_error {
 public:
  EOSError(int errorCode, const QString& fileName);
  int ErrorCode() const { return errorCode_; }
  QString Message() const;

 private:
  int errorCode_;
};

// The text of any exception, for the messages that quote it.
QString ExceptionMessage(const std::exception& e);

// What a save is for. Only one save of each purpose may run at a time.
enum TFilePurpose : int32_t { fpNotSpecified = 0, fpDefaults = 1, fpRaceFile = 2 };

// One lock per purpose, 1..2 (element 0 unused).
extern bool FileSaveInProgress[3];

// Writes the lines in code page 1252, each ended by CR LF, no byte-order
// mark, through a temporary file that is fsynced, renamed over FileName, and
// whose folder is fsynced after the rename. Raises EWriteError; the target
// then keeps its previous content. A temporary file that could not be
// written and flushed whole is removed again; one that was, but could not
// replace the target, stays as the recovery file that the message names:
// renamed to FileName + "." + "{GUID}" + ".recovery", or, where the folder
// refuses that too, under its temporary name made read-only.
// OwnerOnly: a new file is readable and writable by its owner only (0600)
// whatever the umask; otherwise it gets 0666 under the umask. A file that
// is replaced keeps its rights (within 0600 when OwnerOnly): a save never
// widens them.
void SaveStringsAtomic(const QStringList& Lines, const QString& FileName, bool OwnerOnly = false);

// The same for a file's bytes built whole by the caller.
void SaveBytesAtomic(const QByteArray& Bytes, const QString& FileName, bool OwnerOnly = false);

// SaveStringsAtomic under the lock of the purpose (fpDefaults, fpRaceFile),
// owner-only: both files hold secrets. Raises std::out_of_range "Invalid
// file purpose." for any other purpose and EWriteError "A file save is
// already in progress." while one runs.
void SaveWithPurpose(const QStringList& Lines, const QString& FileName, int32_t Purpose);
void SaveWithPurpose(const QByteArray& Bytes, const QString& FileName, int32_t Purpose);

// Copies SourceFile to the next numbered backup in BackupFolder
// (Base + "%.5d" + ".xml") and keeps the newest KeepCount backups of that
// base name (0 and 999 keep all). Backups and a backup folder made here are
// owner-only (0600, 0700). Raises EWriteError or EOSError.
void MakeRaceBackup(const QString& SourceFile, const QString& BackupFolder, int32_t KeepCount);

// True when a file can be created in Folder. The probe is a new file of a
// unique name ("testfile" + TempFileSuffix()), made exclusively and removed
// again; no other name in the folder is touched.
bool CheckWritePermission(const QString& Folder);

// Creates Folder and its missing parents, each made here owner-only (0700)
// whatever the umask; folders that exist keep their rights. True when
// Folder is a folder afterwards; a failure is logged.
bool MakeOwnerOnlyFolder(const QString& Folder);

// Copies a file whole onto Target with the same guarantees and rights as
// SaveStringsAtomic (the old Target stays intact when anything fails).
void CopyFileAtomic(const QString& SourceFile, const QString& TargetFile, bool OwnerOnly = false);

// The one way of putting a file or folder name under a folder: a folder
// stored with or without a trailing separator gives the same path.
QString JoinPath(const QString& Folder, const QString& Name);

// The existing file in the same folder whose name equals FileName's when
// case is ignored, as the program's file names have always been matched;
// FileName itself when it exists as given or nothing matches.
QString MatchFileNameNoCase(const QString& FileName);

// Removes the temporary files that saves of FileName left beside it when
// the program was stopped in the middle (FileName + "." + "{GUID}" +
// ".tmp", exactly our own naming); each removal is one line of the error
// log. Returns how many were removed. Other files are never touched, nor
// is a read-only one of that naming: a recovery file a failed save kept.
int RemoveLeftoverTempFiles(const QString& FileName);

// The text that names a new temporary file: "." + "{GUID}" in upper case
// + ".tmp", appended to a target's full name.
QString TempFileSuffix();
