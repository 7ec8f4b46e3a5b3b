#include "accounts/users_backup.h"

#include "platform/cipher_file.h"
#include "platform/files.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <optional>

#include <unistd.h>

namespace tarvano {

namespace {

// An existing target has to go before the copy takes its place: that needs a writable
// folder, and a file that is not read-only. A folder of that name is never replaced.
bool replaceable(const QFileInfo& target) {
  if (target.isDir()) return false;
  const QByteArray file = QFile::encodeName(target.absoluteFilePath());
  const QByteArray folder = QFile::encodeName(target.absolutePath());
  return ::access(file.constData(), W_OK) == 0 && ::access(folder.constData(), W_OK | X_OK) == 0;
}

bool sameFile(const QFileInfo& a, const QFileInfo& b) {
  return a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
}

// Whether the bytes open as a profile file under the pass phrase. The facility opens files
// by path, so the very bytes that are to be written are tried from a private temporary
// file beside the users file.
// A probe that cannot even be written says nothing about the bytes: that is a failed copy.
std::optional<bool> opensAsUsersFile(const QString& folder, const QString& passPhrase, const QByteArray& bytes) {
  QTemporaryFile probe(folder + QStringLiteral("/.restore-XXXXXX"));
  if (!probe.open() || probe.write(bytes) != bytes.size() || !probe.flush()) return std::nullopt;
  probe.close();
  return CipherFile::readAll(probe.fileName(), passPhrase).has_value();
}

}  // namespace

BackupResult BackUpUsersFile(const QString& usersFile, const QString& target) {
  const QFileInfo to(files::localPath(target));
  if (to.exists() || to.isSymLink()) {
    // Deleting the users file before copying it would lose every user.
    if (sameFile(to, QFileInfo(files::localPath(usersFile))) || !replaceable(to))
      return BackupResult::TargetNotReplaceable;
  }
  const auto bytes = files::readFile(usersFile);
  if (!bytes) return BackupResult::CopyFailed;
  // A backup holds the same users as the users file, so it is kept as private as that file.
  return files::writeFile(to.absoluteFilePath(), *bytes, files::Access::OwnerOnly) ? BackupResult::Done
                                                                                     : BackupResult::CopyFailed;
}

RestoreResult RestoreUsersFile(const QString& usersFile, const QString& passPhrase, const QString& source) {
  const QFileInfo from(files::localPath(source));
  if (from.isDir()) return RestoreResult::NotAUsersFile;
  const auto bytes = files::readFile(source);
  if (!bytes) return RestoreResult::CopyFailed;
  const QFileInfo users(files::localPath(usersFile));
  const std::optional<bool> opens = opensAsUsersFile(users.absolutePath(), passPhrase, *bytes);
  if (!opens) return RestoreResult::CopyFailed;
  if (!*opens) return RestoreResult::NotAUsersFile;
  return files::writeFile(users.absoluteFilePath(), *bytes, files::Access::OwnerOnly) ? RestoreResult::Done
                                                                                        : RestoreResult::CopyFailed;
}

}  // namespace tarvano
