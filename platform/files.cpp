#include "platform/files.h"

#include "platform/table_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvano::files {

namespace {
QString& runDirOverride() {
  static QString dir;
  return dir;
}

bool writeAll(int fd, QByteArrayView bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
    if (n < 0) return false;
    done += n;
  }
  return true;
}
}  // namespace

QString runDirectory() {
  if (!runDirOverride().isEmpty()) return runDirOverride();
  QString dir = QCoreApplication::applicationDirPath();
  while (dir.size() > 1 && dir.endsWith(u'/')) dir.chop(1);
  return dir;
}

void setRunDirectory(const QString& dir) { runDirOverride() = dir; }

QString systemTablePath(const QString& table) {
  return runDirectory() + QStringLiteral("/系统数据库/") + table + QStringLiteral(".edb");
}

QString localPath(const QString& path) {
  QString p = path;
  p.replace(u'\\', u'/');
  return p;
}

std::optional<QByteArray> readFile(const QString& path) {
  QFile f(localPath(path));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

bool writeFile(const QString& path, QByteArrayView bytes) {
  const QString target = localPath(path);
  const QFileInfo info(target);
  const QByteArray dir = QFile::encodeName(info.absolutePath());
  QByteArray tmpl = dir + "/.tarvano-XXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return false;
  // A replaced file keeps its permissions (the users file may be private); a new one is 0644.
  struct stat old {};
  ::fchmod(fd, ::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &old) == 0 ? old.st_mode & 07777 : 0644);
  const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(tmpl.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
    ::unlink(tmpl.constData());
    return false;
  }
  syncDirectory(info.absolutePath());
  tables::forgetFile(target);
  return true;
}

bool exists(const QString& path) { return QFileInfo::exists(localPath(path)); }

bool isDirectory(const QString& path) { return QFileInfo(localPath(path)).isDir(); }

bool copyFile(const QString& from, const QString& to) {
  const auto bytes = readFile(from);
  return bytes && writeFile(to, *bytes);
}

bool removeFile(const QString& path) {
  const QString p = localPath(path);
  tables::forgetFile(p);
  return QFile::remove(p);
}

bool makeDirectory(const QString& path) { return QDir().mkdir(localPath(path)); }

void syncDirectory(const QString& dir) {
  const int fd = ::open(QFile::encodeName(localPath(dir)).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace tarvano::files
