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

std::optional<QByteArray> readFile(const QString& path);

// Replaces the whole file atomically (temporary file in the same folder, fsync, rename):
// a write that fails leaves the old content in place.
[[nodiscard]] bool writeFile(const QString& path, QByteArrayView bytes);

bool exists(const QString& path);
bool isDirectory(const QString& path);
[[nodiscard]] bool copyFile(const QString& from, const QString& to);  // replaces `to`
[[nodiscard]] bool removeFile(const QString& path);
[[nodiscard]] bool makeDirectory(const QString& path);  // one level

// Forces the folder's entries (a rename into it) to the disk.
void syncDirectory(const QString& dir);

}  // namespace tarvano::files
