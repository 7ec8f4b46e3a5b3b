#pragma once
// The plain work a benchmark is measured against, and the measuring that puts the ratio in
// the output. A baseline uses nothing of the program: the file's bytes come from POSIX
// reads, the records are walked at their known offsets, and every text is decoded with one
// GB18030 converter made once per read.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

// The whole file, read with open, fstat and read; a file that cannot be read stops the run.
inline QByteArray readBytes(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) std::abort();
  QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
    if (n <= 0) std::abort();
    done += n;
  }
  ::close(fd);
  return bytes;
}

// Runs the program's `work` and the plain `baseline` in every iteration, in turns (each goes
// first every other time), so that load from other processes falls on both alike. The time
// reported is the work's alone (the benchmark must be registered with UseManualTime). The
// counters, over the same iterations: baseline_ms, the baseline's time; x_baseline, the ratio
// work / baseline of the elapsed times; x_baseline_cpu, the same ratio of the processor time
// the process spent (all its threads), which waiting for a busy machine does not inflate.
// `untimed` runs before each iteration's work, outside both times (forgetting a table, say).
template <class Untimed, class Work, class Baseline>
void timeAgainstBaseline(benchmark::State& state, Untimed untimed, Work work, Baseline baseline) {
  using Clock = std::chrono::steady_clock;
  struct Times {
    double elapsed = 0, cpu = 0;
  } workTimes, baselineTimes;
  auto cpuNow = [] {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  auto timed = [&](auto&& f, Times& into) {
    const double cpu = cpuNow();
    const auto start = Clock::now();
    f();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    into.cpu += cpuNow() - cpu;
    into.elapsed += elapsed;
    return elapsed;
  };
  bool workFirst = true;
  for (auto _ : state) {
    if (!workFirst) timed(baseline, baselineTimes);
    untimed();
    const double w = timed(work, workTimes);
    if (workFirst) timed(baseline, baselineTimes);
    workFirst = !workFirst;
    state.SetIterationTime(w);
  }
  const double n = double(state.iterations());
  if (n == 0 || baselineTimes.elapsed <= 0 || baselineTimes.cpu <= 0) return;
  state.counters["baseline_ms"] = benchmark::Counter(baselineTimes.elapsed * 1e3 / n);
  state.counters["x_baseline"] = benchmark::Counter(workTimes.elapsed / baselineTimes.elapsed);
  state.counters["x_baseline_cpu"] = benchmark::Counter(workTimes.cpu / baselineTimes.cpu);
}

template <class Work, class Baseline>
void timeAgainstBaseline(benchmark::State& state, Work work, Baseline baseline) {
  timeAgainstBaseline(state, [] {}, work, baseline);
}

}  // namespace bench
