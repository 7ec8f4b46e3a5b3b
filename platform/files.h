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

// "\" becomes "/"; nothing else changes.
QString localPath(const QString& path);

std::optional<QByteArray> readFile(const QString& path);

// Replaces the whole file atomically (temporary file in the same folder, fsync, rename):
// a write that fails leaves the old content in place.
bool writeFile(const QString& path, QByteArrayView bytes);

bool exists(const QString& path);
bool isDirectory(const QString& path);
bool copyFile(const QString& from, const QString& to);  // replaces `to`
bool removeFile(const QString& path);
bool makeDirectory(const QString& path);  // one level

// Forces the folder's entries (a rename into it) to the disk.
void syncDirectory(const QString& dir);

}  // namespace tarvano::files
