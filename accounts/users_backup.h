#pragma once
// Backup and restore of the users file: byte copies of the enciphered file, nothing
// deciphered on the way out. Neither ever leaves the users file, or an old backup, half
// written: each target is replaced whole or not at all.
#include <QString>

namespace tarvano {

enum class BackupResult {
  Done,
  TargetNotReplaceable,  // an existing target that cannot be deleted or written, or the users file itself
  CopyFailed,            // the users file could not be read or the copy not written
};

// Copies the users file to `target`. The copy goes to a temporary file beside the target
// first, so an earlier backup there survives a copy that fails.
BackupResult BackUpUsersFile(const QString& usersFile, const QString& target);

enum class RestoreResult {
  Done,
  NotAUsersFile,  // the file does not open under this installation's pass phrase
  CopyFailed,     // the chosen file could not be read or the users file not replaced
};

// Replaces the users file with `source`, but only with a file that opens as a users file
// under `passPhrase` (a whole and authentic one: a damaged file or one of another
// installation fails to open). Anything else leaves the users file byte for byte as it was.
RestoreResult RestoreUsersFile(const QString& usersFile, const QString& passPhrase, const QString& source);

}  // namespace tarvano
