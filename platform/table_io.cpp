/*
 * Reads and writes the table layer's files through descriptors at explicit offsets, retrying calls
 * a signal interrupted. Reads fail rather than come back short when the file ends early. openFile
 * falls back to read-only on permission errors, and errno from the failed open stays for openFault
 * to word.
 */
#include "platform/table_io.h"

#include "platform/files.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

namespace tarvano::tables {

namespace {

// A zero return means the file ended before `size` bytes, so a short file counts as a failure, not
// a partial read.
bool readInto(int fd, qint64 offset, qint64 size, char* out) {
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out + done, size_t(size - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

QString shownPath(const QString& path) {
  const QString run = files::runDirectory() + u'/';
  return path.startsWith(run) ? path.mid(run.size()) : path;
}

void report(const QString& path, const QString& fault) {
  std::fprintf(stderr, "tarvano: %s: %s\n", shownPath(path).toUtf8().constData(), fault.toUtf8().constData());
}

// A short write carries on from where the kernel stopped; any error but EINTR gives up, perhaps
// after part of the bytes landed.
bool writeAt(int fd, const char* data, qint64 size, qint64 offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= n;
    offset += n;
  }
  return true;
}

bool writeU32At(int fd, quint32 v, qint64 offset) {
  char b[4];
  putU32(b, v);
  return writeAt(fd, b, 4, offset);
}

bool readAt(int fd, qint64 offset, qint64 size, QByteArray* out) {
  out->resize(size);
  return readInto(fd, offset, size, out->data());
}

// Only the bytes past those already held are read, from offset `had`, so `size` must not be below
// the current size.
bool readOnTo(int fd, qint64 size, QByteArray* bytes) {
  const qint64 had = bytes->size();
  bytes->resize(size);
  return readInto(fd, had, size - had, bytes->data() + had);
}

bool readAll(int fd, qint64 size, QByteArray* out) { return readAt(fd, 0, size, out); }

Fd openFile(const QString& path, bool* writable) {
  const QByteArray name = QFile::encodeName(path);
  int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  *writable = fd >= 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  return Fd(fd);
}

const char* openFault(int error, bool companion) {
  if (error == ENOENT) return companion ? "missing companion file" : "missing";
  if (error == EISDIR) return companion ? "companion file is not a regular file" : "not a regular file";
  return companion ? "companion file cannot be opened" : "cannot be opened";
}

}  // namespace tarvano::tables
