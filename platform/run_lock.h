#pragma once
// One program per run folder. Two copies working on the same tables overwrite each other's
// rows, take the same record slot for two appends and write into a file the other has
// already replaced, all without a word; so a copy works only while it holds the folder's
// lock, a record lock on the file "tarvano.lock" there.
//
// The lock is an open-file-description lock (fcntl F_OFD_SETLK) on the whole file. The kernel
// drops it when the holding process ends, however it ends, so a crash or a kill never locks
// the folder for good, and the file itself is never written: a lock file left behind means
// nothing. A run folder shared over NFS is locked through the server as well (NFS carries
// fcntl record locks; flock may stay local to one machine there), and a file system without
// locks fails the lock rather than running unguarded.
#include <QString>

namespace tarvano {

class RunLock {
 public:
  enum class State {
    Held,           // this process holds it until the object goes (or the process ends)
    HeldElsewhere,  // another live program holds it
    Unusable,       // the lock file cannot be made or locked; fault() says why
  };

  // Tries once, without waiting. The lock file is made when it is missing, as readable and
  // writable as the folder is (so whoever may write the tables there may take the lock); a
  // link, a FIFO or anything else but a regular file under its name is never followed,
  // opened for waiting or replaced, only reported.
  [[nodiscard]] static RunLock take(const QString& runDir);

  RunLock() = default;
  RunLock(RunLock&& other) noexcept;
  RunLock& operator=(RunLock&& other) noexcept;
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
  ~RunLock();

  State state() const { return state_; }
  const QString& path() const { return path_; }
  const QString& fault() const { return fault_; }

 private:
  void release();

  State state_ = State::Unusable;
  int fd_ = -1;
  QString path_;
  QString fault_;
};

}  // namespace tarvano
