#include "platform/run_lock.h"

#include "platform/files.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvano {

namespace {

// Without waiting: opening a FIFO or a device planted under the name must not block, and
// a link is refused rather than followed to some other file.
constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

int openLockFile(const QByteArray& name, const QByteArray& dir) {
  const int fd = ::open(name.constData(), kOpenFlags | O_CREAT | O_EXCL, 0600);
  if (fd >= 0) {
    struct stat folder {};
    if (::stat(dir.constData(), &folder) == 0) ::fchmod(fd, folder.st_mode & 0666);
    return fd;
  }
  // O_EXCL never follows a link, so a link under the name lands here and fails below.
  return errno == EEXIST ? ::open(name.constData(), kOpenFlags) : -1;
}

}  // namespace

RunLock RunLock::take(const QString& runDir) {
  RunLock lock;
  const QString dir = files::localPath(runDir);
  lock.path_ = dir + QStringLiteral("/tarvano.lock");
  const int fd = openLockFile(QFile::encodeName(lock.path_), QFile::encodeName(dir));
  if (fd < 0) {
    const int err = errno;
    lock.fault_ = err == ELOOP ? QStringLiteral("a link, not a regular file") : QString::fromLocal8Bit(std::strerror(err));
    return lock;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    lock.fault_ = QStringLiteral("not a regular file");
    return lock;
  }
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // from byte 0 to the end, however long the file grows
  if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EAGAIN || err == EACCES) {
      lock.state_ = State::HeldElsewhere;
    } else {
      lock.fault_ = QString::fromLocal8Bit(std::strerror(err));  // ENOLCK: a file system (an NFS mount) without locks
    }
    return lock;
  }
  lock.fd_ = fd;
  lock.state_ = State::Held;
  return lock;
}

RunLock::RunLock(RunLock&& other) noexcept
    : state_(std::exchange(other.state_, State::Unusable)),
      fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      fault_(std::move(other.fault_)) {}

RunLock& RunLock::operator=(RunLock&& other) noexcept {
  if (this != &other) {
    release();
    state_ = std::exchange(other.state_, State::Unusable);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    fault_ = std::move(other.fault_);
  }
  return *this;
}

RunLock::~RunLock() { release(); }

// Closing the only descriptor of the open file drops the lock; the file stays for the next
// program.
void RunLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace tarvano
