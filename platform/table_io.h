#pragma once
// The table layer's files at the level of descriptors: little-endian words, descriptors that
// close themselves, reads and writes at an offset, and the layer's one line on stderr. Only
// the table layer includes it.
#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <utility>

#include <unistd.h>

namespace tarvano::tables {

inline quint32 u32At(const char* p) { return qFromLittleEndian<quint32>(p); }
inline void putU32(char* p, quint32 v) { qToLittleEndian(v, p); }

// A file descriptor that closes itself.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Opens for writing when allowed, else for reading only (a table on a read-only medium
// still reads). Without blocking, so a FIFO in the file's place cannot hang the opener
// before the caller finds it is no regular file.
Fd openFile(const QString& path, bool* writable);

// Why a file could not be opened, in the words of the layer's other lines.
const char* openFault(int error, bool companion);

bool writeAt(int fd, const char* data, qint64 size, qint64 offset);
bool writeU32At(int fd, quint32 v, qint64 offset);
bool readAt(int fd, qint64 offset, qint64 size, QByteArray* out);
// Reads on from the end of `bytes` until it holds the file's first `size` bytes.
bool readOnTo(int fd, qint64 size, QByteArray* bytes);
bool readAll(int fd, qint64 size, QByteArray* out);

// The file as the user knows it: relative to the run directory when it lies inside.
QString shownPath(const QString& path);
void report(const QString& path, const QString& fault);

}  // namespace tarvano::tables
