#include "accounts/users_backup.h"

#include "accounts/users_file.h"
#include "platform/cipher_file.h"
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace tarvano {

namespace {

// Root may write whatever the modes say, so a mode that grants nobody writing is taken as
// the owner's "leave this alone", for root too.
bool writable(const QString& path, const struct stat& st, int access) {
  return (st.st_mode & 0222) != 0 && ::access(QFile::encodeName(path).constData(), access) == 0;
}

enum class Target { New, Replaceable, Refused, FolderLocked };

// A backup takes the place of a regular file or a new name, nothing else: a folder, pipe or
// device (or a link to one, or a link to nothing) is refused, however it is reached. An
// existing file has to go before the copy takes its place, which needs it and its folder
// writable; a new name needs the folder writable.
Target targetKind(const QFileInfo& target) {
  const QString file = target.absoluteFilePath();
  const QString folder = target.absolutePath();
  struct stat st {}, dir {};
  const bool named = ::lstat(QFile::encodeName(file).constData(), &st) == 0;
  if (named && ::stat(QFile::encodeName(file).constData(), &st) != 0) return Target::Refused;  // dangling link
  const bool folderWritable =
      ::stat(QFile::encodeName(folder).constData(), &dir) == 0 && writable(folder, dir, W_OK | X_OK);
  if (!named) return folderWritable ? Target::New : Target::FolderLocked;
  if (!S_ISREG(st.st_mode) || !writable(file, st, W_OK) || !folderWritable) return Target::Refused;
  return Target::Replaceable;
}

bool sameFile(const QFileInfo& a, const QFileInfo& b) {
  return a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
}

}  // namespace

BackupResult BackUpUsersFile(const QString& usersFile, const QString& target) {
  const QFileInfo to(files::localPath(target));
  switch (targetKind(to)) {
    case Target::Refused: return BackupResult::TargetNotReplaceable;
    case Target::FolderLocked: return BackupResult::CopyFailed;
    case Target::Replaceable:
      // Deleting the users file before copying it would lose every user.
      if (sameFile(to, QFileInfo(files::localPath(usersFile)))) return BackupResult::TargetNotReplaceable;
      break;
    case Target::New: break;
  }
  const auto bytes = files::readFile(usersFile, CipherFile::kMaxFileBytes);
  if (!bytes) return BackupResult::CopyFailed;
  // A backup holds the same users as the users file, so it is kept as private as that file.
  return files::writeFile(to.absoluteFilePath(), *bytes, files::Access::OwnerOnly) ? BackupResult::Done
                                                                                     : BackupResult::CopyFailed;
}

// The chosen file is read once, checked in memory and written in place of the users file
// from those very bytes, so no temporary copy of it can be left behind by a kill.
RestoreResult RestoreUsersFile(const QString& usersFile, const QString& passPhrase, const QString& source) {
  files::ReadFailure failure{};
  const auto bytes = files::readFile(source, CipherFile::kMaxFileBytes, &failure);
  if (!bytes) {
    // Something that is there but is no file of a users file's size is no users file.
    const bool there = failure == files::ReadFailure::NotAFile || failure == files::ReadFailure::TooLarge;
    return there ? RestoreResult::NotAUsersFile : RestoreResult::CopyFailed;
  }
  const auto plain = CipherFile::decipherAll(*bytes, passPhrase);
  if (!plain || !ListsAdministrator(*plain)) return RestoreResult::NotAUsersFile;
  const QFileInfo users(files::localPath(usersFile));
  return files::writeFile(users.absoluteFilePath(), *bytes, files::Access::OwnerOnly) ? RestoreResult::Done
                                                                                        : RestoreResult::CopyFailed;
}

}  // namespace tarvano
