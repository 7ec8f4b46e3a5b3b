#pragma once
// Kills a child that repeats one operation, at random moments, round after round. A kill
// falls only after the child completed the operation at least once in its round, so a run
// on a slow disk that never lets it complete fails rather than passing having tested nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <new>
#include <random>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvano::testing {

// Forks a child per round that calls `operation` over and over, counting the calls that
// succeed; once one did, lets it run on for a random 0 to 20 ms, kills it with SIGKILL and
// calls `afterKill`. Returns the operations completed over all rounds.
inline long killRepeatedly(unsigned seed, int rounds, const std::function<bool()>& operation,
                           const std::function<void(int round)>& afterKill) {
  void* shared = ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    ADD_FAILURE() << "no shared memory for the count";
    return 0;
  }
  auto* completed = new (shared) std::atomic<long>(0);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pause(0, 20000);
  long total = 0;
  for (int round = 0; round < rounds; ++round) {
    completed->store(0);
    const pid_t child = ::fork();
    if (child < 0) {
      ADD_FAILURE() << "fork failed";
      break;
    }
    if (child == 0) {
      for (;;)
        if (operation()) completed->fetch_add(1);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (completed->load() == 0 && std::chrono::steady_clock::now() < deadline) ::usleep(200);
    ::usleep(useconds_t(pause(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const long done = completed->load();
    total += done;
    if (done == 0) {
      ADD_FAILURE() << "round " << round << ": the operation never completed in 60 s";
      break;
    }
    afterKill(round);
  }
  ::munmap(shared, sizeof(std::atomic<long>));
  return total;
}

}  // namespace tarvano::testing
