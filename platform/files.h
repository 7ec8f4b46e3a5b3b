#pragma once
// Files and paths. The program builds paths from the run directory and relative parts that
// use "/" or "\"; both count as separators here. Nothing in this layer shows a message.
#include <QByteArray>
#include <QString>
#include <optional>

namespace tarvano::files {

// The folder of the executable, without a trailing separator. Tests point it elsewhere.
QString runDirectory();
void setRunDirectory(const QString& dir);

// A shipped table: run directory + "/系统数据库/" + table + ".edb".
QString systemTablePath(const QString& table);

// "\" becomes "/"; nothing else changes.
QString localPath(const QString& path);

// A file is read whole into memory, so only a regular file (or a link to one) is read, and
// only up to a size no real file of its kind reaches: a pipe, a device or a folder in a
// file's place is refused at once, never waited on, and a huge or endless file is refused
// unread. Kinds with a limit of their own name it beside their reader.
inline constexpr qint64 kMaxReadBytes = qint64(64) << 20;  // any other file: pictures, quote tables

enum class ReadFailure {
  CannotOpen,      // missing, a dangling link, or not readable by this user
  NotAFile,        // a folder, pipe, device or socket
  TooLarge,        // larger than the limit of its kind
  CannotRead,      // failed while reading
};

std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes = kMaxReadBytes,
                                   ReadFailure* failure = nullptr);

enum class Access {
  Keep,       // a new file is readable by everyone, a replaced one keeps its permissions
  OwnerOnly,  // new or replaced, only its owner may read and write it (0600)
};

// Replaces the whole file atomically (temporary file in the same folder, fsync, rename):
// a write that fails leaves the old content in place, and a killed one no temporary file.
[[nodiscard]] bool writeFile(const QString& path, QByteArrayView bytes, Access access = Access::Keep);

// Removes the temporary files that processes which are gone left in the folder, but only
// in the program's own folders (the run directory, its "系统数据库" and "客户") and only
// under the exact names this layer gives them: any other folder, and any other name, is
// the user's.
void removeStaleTemporaries(const QString& dir);

bool exists(const QString& path);  // follows links: a dangling one does not exist
bool isDirectory(const QString& path);
[[nodiscard]] bool copyFile(const QString& from, const QString& to);  // replaces `to`
[[nodiscard]] bool removeFile(const QString& path);
[[nodiscard]] bool makeDirectory(const QString& path);  // one level

// Forces the folder's entries (a rename into it) to the disk.
void syncDirectory(const QString& dir);

// A layer that keeps a copy of files' contents (the table store) registers here once and is
// told, with the file's local path, of every file writeFile replaced (just after the rename)
// and every file removeFile removes (just before), so it drops its copy at that moment.
using ReplacedObserver = void (*)(const QString& path);
void observeReplacements(ReplacedObserver observer);

}  // namespace tarvano::files
