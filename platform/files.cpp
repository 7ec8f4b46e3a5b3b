#include "platform/files.h"

#include "platform/table_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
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
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += n;
  }
  return true;
}

constexpr char kTempPrefix[] = ".tarvano-";

QByteArray temporaryName(const QByteArray& dir) {
  return dir + '/' + kTempPrefix + QByteArray::number(::getpid()) + '-' +
         QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// An unnamed file in the folder when `unnamed` and the file system has them (`*name` stays
// empty), else a new named one.
int openTemporary(const QByteArray& dir, bool unnamed, QByteArray* name) {
  if (unnamed) {
    const int fd = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    *name = temporaryName(dir);
    const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Links an unnamed file into the folder under a temporary name.
bool nameTemporary(int fd, const QByteArray& dir, QByteArray* name) {
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  for (int attempt = 0; attempt < 16; ++attempt) {
    *name = temporaryName(dir);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name->constData(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) break;
  }
  name->clear();
  return false;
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

// Temporaries are made so that a dead process leaves none behind. The content is written
// into an unnamed file (O_TMPFILE), which is given a name only for the moment between linking
// it into the folder and renaming it over the target. A kill in that moment, or any kill on a
// file system without unnamed files, leaves a name that carries the writer's process number;
// the next write into the folder, and the next table opened there, remove the names whose
// process is gone.
bool writeFile(const QString& path, QByteArrayView bytes, Access access) {
  const QString target = localPath(path);
  const QFileInfo info(target);
  const QByteArray dir = QFile::encodeName(info.absolutePath());
  const QByteArray name = QFile::encodeName(info.absoluteFilePath());
  removeStaleTemporaries(info.absolutePath());
  struct stat old {};
  const mode_t mode = access == Access::OwnerOnly          ? 0600
                      : ::stat(name.constData(), &old) == 0 ? old.st_mode & 07777
                                                           : 0644;
  for (const bool unnamed : {true, false}) {
    QByteArray temp;
    const int fd = openTemporary(dir, unnamed, &temp);
    if (fd < 0) return false;
    const bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool named = ok && (!temp.isEmpty() || nameTemporary(fd, dir, &temp));
    ::close(fd);
    if (ok && !named) continue;  // no /proc to link through: write it again under a name
    if (!ok || ::rename(temp.constData(), name.constData()) != 0) {
      if (!temp.isEmpty()) ::unlink(temp.constData());
      return false;
    }
    syncDirectory(info.absolutePath());
    tables::forgetFile(target);
    return true;
  }
  return false;
}

void removeStaleTemporaries(const QString& dir) {
  DIR* d = ::opendir(QFile::encodeName(localPath(dir)).constData());
  if (!d) return;
  const qsizetype prefix = qsizetype(std::strlen(kTempPrefix));
  while (const dirent* e = ::readdir(d)) {
    if (std::strncmp(e->d_name, kTempPrefix, size_t(prefix)) != 0) continue;
    // Names without a process number were made by earlier builds, which left them behind
    // after a kill and never came back for them.
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(e->d_name + prefix, &end, 10);
    const bool numbered = end != e->d_name + prefix && *end == '-' && errno == 0 && pid > 0 && pid <= INT_MAX;
    if (numbered && (pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM)) continue;
    ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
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
