#pragma once
// A full disk, as far as one file can tell: while an instance lives, no file of the process
// can grow past `bytes`, and a write that would fails instead of ending the process. Root
// ignores file permissions, so a read-only file cannot stand in for this.
#include <sys/resource.h>

#include <csignal>

namespace tarvano::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(long long bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace tarvano::test
