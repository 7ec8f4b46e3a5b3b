#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <vector>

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

std::vector<ReplacedObserver>& observers() {
  static std::vector<ReplacedObserver> list;
  return list;
}

void replaced(const QString& path) {
  for (const ReplacedObserver observer : observers()) observer(path);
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

std::optional<ReadFailure> refusal(const struct stat& st, qint64 maxBytes) {
  if (!S_ISREG(st.st_mode)) return ReadFailure::NotAFile;
  if (st.st_size > maxBytes) return ReadFailure::TooLarge;
  return std::nullopt;
}

// Reads to the end, but never more than one byte past the limit (the file may grow).
std::optional<QByteArray> readUpTo(int fd, qint64 expected, qint64 maxBytes, ReadFailure* why) {
  QByteArray bytes(qsizetype(std::min(expected, maxBytes) + 1), Qt::Uninitialized);
  qsizetype done = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (done > maxBytes) {
        *why = ReadFailure::TooLarge;
        return std::nullopt;
      }
      bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, std::max<qint64>(qint64(done) * 2, 4096))));
    }
    const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = ReadFailure::CannotRead;
      return std::nullopt;
    }
    done += n;
  }
  bytes.truncate(done);
  return bytes;
}

// The process number a temporary's name carries: ".tarvano-<pid>-<1 to 13 of 0-9 a-z>", as
// temporaryName makes it. 0 for the names of earlier builds, which left them behind after a
// kill and never came back for them: ".tarvano-" or ".restore-" (a restore's copy of the
// chosen file, beside the users file) and six of A-Z a-z 0-9. Nothing for every other name.
std::optional<pid_t> temporaryWriter(QByteArrayView name) {
  const auto all = [](QByteArrayView s, auto allowed) { return std::all_of(s.begin(), s.end(), allowed); };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto lower = [&](char c) { return digit(c) || (c >= 'a' && c <= 'z'); };
  const auto alnum = [&](char c) { return lower(c) || (c >= 'A' && c <= 'Z'); };
  const auto earlier = [&](QByteArrayView prefix) {
    return name.size() == prefix.size() + 6 && name.startsWith(prefix) && all(name.sliced(prefix.size()), alnum);
  };
  if (earlier(kTempPrefix) || earlier(".restore-")) return pid_t(0);
  if (!name.startsWith(kTempPrefix)) return std::nullopt;
  const QByteArrayView rest = name.sliced(qstrlen(kTempPrefix));
  const qsizetype dash = rest.indexOf('-');
  if (dash < 1 || dash > 10 || rest[0] == '0') return std::nullopt;
  const QByteArrayView pid = rest.first(dash), tail = rest.sliced(dash + 1);
  if (!all(pid, digit) || tail.isEmpty() || tail.size() > 13 || !all(tail, lower)) return std::nullopt;
  bool ok = false;
  const qlonglong n = pid.toByteArray().toLongLong(&ok);
  if (!ok || n > INT_MAX) return std::nullopt;
  return pid_t(n);
}

// The run directory and the two folders the program keeps its tables in. Compared as the
// folders they are, whatever way the path reaches them.
bool isOwnFolder(const QString& dir) {
  const QString folder = QFileInfo(localPath(dir)).canonicalFilePath();
  if (folder.isEmpty()) return false;
  const QString run = localPath(runDirectory());
  for (const QString& own : {run, QString(run + QStringLiteral("/系统数据库")), QString(run + QStringLiteral("/客户"))})
    if (QFileInfo(own).canonicalFilePath() == folder) return true;
  return false;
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

// The kind is looked at before the open, since opening a device may itself do something
// (a tape rewinds, a watchdog starts), and again on what was opened, which may have been put
// in the name's place meanwhile. O_NONBLOCK keeps the open of a pipe from waiting for a writer.
std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes, ReadFailure* failure) {
  ReadFailure ignored{};
  ReadFailure* why = failure ? failure : &ignored;
  const auto fail = [why](ReadFailure f) {
    *why = f;
    return std::optional<QByteArray>();
  };
  const QByteArray name = QFile::encodeName(localPath(path));
  struct stat st {};
  if (::stat(name.constData(), &st) != 0) return fail(ReadFailure::CannotOpen);
  if (const auto refused = refusal(st, maxBytes)) return fail(*refused);
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(ReadFailure::CannotOpen);
  std::optional<QByteArray> bytes;
  if (::fstat(fd, &st) != 0)
    *why = ReadFailure::CannotRead;
  else if (const auto refused = refusal(st, maxBytes))
    *why = *refused;
  else
    bytes = readUpTo(fd, st.st_size, maxBytes, why);
  ::close(fd);
  return bytes;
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
    replaced(target);
    return true;
  }
  return false;
}

void removeStaleTemporaries(const QString& dir) {
  if (!isOwnFolder(dir)) return;
  DIR* d = ::opendir(QFile::encodeName(localPath(dir)).constData());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::optional<pid_t> writer = temporaryWriter(e->d_name);
    if (!writer) continue;
    if (*writer && (*writer == ::getpid() || ::kill(*writer, 0) == 0 || errno == EPERM)) continue;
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
  replaced(p);
  return QFile::remove(p);
}

bool makeDirectory(const QString& path) { return QDir().mkdir(localPath(path)); }

void syncDirectory(const QString& dir) {
  const int fd = ::open(QFile::encodeName(localPath(dir)).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void observeReplacements(ReplacedObserver observer) { observers().push_back(observer); }

}  // namespace tarvano::files
