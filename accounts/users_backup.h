#pragma once
// Backup and restore of the users file: byte copies of the enciphered file, nothing
// deciphered on the way out. Neither ever leaves the users file, or an old backup, half
// written: each target is replaced whole or not at all.
#include <QString>

namespace tarvano {

enum class BackupResult {
  Done,
  // An existing target that is no regular file (a folder, pipe, device, or a link to one or
  // to nothing), that it or its folder grants no writing, or the users file itself.
  TargetNotReplaceable,
  CopyFailed,  // the users file could not be read, or the copy not written (or made: a locked folder)
};

// Copies the users file to `target`. The copy goes to a temporary file beside the target
// first, so an earlier backup there survives a copy that fails. Nothing but the target is
// touched: in a folder not the program's own, no other file is removed.
BackupResult BackUpUsersFile(const QString& usersFile, const QString& target);

enum class RestoreResult {
  Done,
  // The file does not open under this installation's pass phrase, lists no 超级管理员, or
  // is no regular file of a users file's size (a folder, pipe or device, or a huge file).
  NotAUsersFile,
  CopyFailed,  // the chosen file could not be read (missing, a dangling link) or the users file not replaced
};

// Replaces the users file with `source`, but only with a file that opens as a users file
// under `passPhrase` (a whole and authentic one: a damaged file or one of another
// installation fails to open) and lists the default administrator, as every file this
// program writes does. Anything else leaves the users file byte for byte as it was.
RestoreResult RestoreUsersFile(const QString& usersFile, const QString& passPhrase, const QString& source);

}  // namespace tarvano
