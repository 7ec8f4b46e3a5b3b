#pragma once
// Things a user or a folder can put where the program expects a file of its own: each kind
// made at a path, so a suite runs every reader and writer over all of them as a table.
#include <QFile>
#include <QString>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvano::test {

enum class Hostile { Fifo, DevZeroLink, DevNullLink, Folder, Sparse2GiB, DanglingLink };

struct HostileKind {
  Hostile kind;
  const char* what;
};

inline constexpr std::array<HostileKind, 6> kHostileKinds{{
    {Hostile::Fifo, "a named pipe"},
    {Hostile::DevZeroLink, "a link to /dev/zero"},
    {Hostile::DevNullLink, "a link to /dev/null"},
    {Hostile::Folder, "a folder"},
    {Hostile::Sparse2GiB, "a sparse 2 GiB file"},
    {Hostile::DanglingLink, "a link to nothing"},
}};

inline constexpr off_t kSparseSize = off_t(2) << 30;

// Devices are only ever reached through a link: a test gone wrong replaces the link, never
// the device.
inline bool makeHostile(Hostile kind, const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  switch (kind) {
    case Hostile::Fifo: return ::mkfifo(name.constData(), 0644) == 0;
    case Hostile::DevZeroLink: return ::symlink("/dev/zero", name.constData()) == 0;
    case Hostile::DevNullLink: return ::symlink("/dev/null", name.constData()) == 0;
    case Hostile::Folder: return ::mkdir(name.constData(), 0755) == 0;
    case Hostile::Sparse2GiB: {
      const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      const bool ok = fd >= 0 && ::ftruncate(fd, kSparseSize) == 0;
      if (fd >= 0) ::close(fd);
      return ok;
    }
    case Hostile::DanglingLink: return ::symlink(QByteArray(name + ".nowhere").constData(), name.constData()) == 0;
  }
  return false;
}

// What is at the path as its kind and size, so a test can tell it was left as it was.
inline QString describeEntry(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("nothing");
  if (S_ISLNK(st.st_mode)) return QStringLiteral("link to ") + QFile::symLinkTarget(path);
  if (S_ISFIFO(st.st_mode)) return QStringLiteral("pipe");
  if (S_ISDIR(st.st_mode)) return QStringLiteral("folder");
  return QStringLiteral("file of %1 bytes").arg(qint64(st.st_size));
}

}  // namespace tarvano::test
