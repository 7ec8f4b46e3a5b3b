#pragma once
// A writer killed while it works: a forked child does its steps and reports each completed
// one over a pipe (one byte per step); the parent kills it with SIGKILL once it is under way.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <random>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvano::testing {

inline constexpr int kFirstReportMs = 60000;

// Forks a child that runs `work(reportFd)` for good, writing one byte to reportFd after each
// completed step, and kills it: when `byCount`, as soon as a random number of steps up to
// `maxSteps` is reported, which falls just after a step as often as steps end; else at a
// random moment up to `maxDelay` after its first report. Reads the reports as they come, so
// the child never waits on a full pipe. Returns the steps reported, or -1 (with a failure
// added) when the child could not be started, reported no step in time, or stopped by itself.
inline long killWhileWorking(const std::function<void(int reportFd)>& work, bool byCount, std::mt19937& timing,
                             long maxSteps, std::chrono::microseconds maxDelay) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    ADD_FAILURE() << "no pipe";
    return -1;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "no child";
    return -1;
  }
  if (child == 0) {
    ::close(pipeFds[0]);
    work(pipeFds[1]);
    ::_exit(4);  // work never ends by itself
  }
  ::close(pipeFds[1]);
  long done = 0;
  char buf[4096];
  // A child that never reports (a disk too slow to finish one step) fails the run rather
  // than hanging it or passing having tested nothing.
  pollfd first{pipeFds[0], POLLIN, 0};
  if (::poll(&first, 1, kFirstReportMs) > 0 && ::read(pipeFds[0], buf, 1) == 1) ++done;
  if (done == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(pipeFds[0]);
    ADD_FAILURE() << "the writer completed no step in " << kFirstReportMs / 1000 << " s";
    return -1;
  }
  const long count = 1 + long(timing() % unsigned(maxSteps));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timing() % maxDelay.count());
  while (byCount ? done < count : std::chrono::steady_clock::now() < deadline) {
    pollfd p{pipeFds[0], POLLIN, 0};
    if (::poll(&p, 1, 1) > 0) {
      const ssize_t n = ::read(pipeFds[0], buf, byCount ? size_t(std::min<long>(count - done, sizeof buf)) : sizeof buf);
      if (n <= 0) break;
      done += n;
    }
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) done += n;
  ::close(pipeFds[0]);
  if (!WIFSIGNALED(status)) {
    ADD_FAILURE() << "the writer stopped by itself with " << WEXITSTATUS(status);
    return -1;
  }
  return done;
}

}  // namespace tarvano::testing
