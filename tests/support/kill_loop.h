#pragma once
// Kills a child that repeats one operation, at random moments, round after round. A kill
// falls only after the child completed the operation at least once in its round, so a run
// on a slow disk that never lets it complete fails rather than passing having tested nothing.
#include "tests/support/kill_child.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>

#include <unistd.h>

namespace tarvano::testing {

// Forks a child per round that calls `operation` over and over, reporting the calls that
// succeed; once one did, lets it run on for a random 0 to 20 ms, kills it with SIGKILL and
// calls `afterKill`. Returns the operations completed over all rounds.
inline long killRepeatedly(unsigned seed, int rounds, const std::function<bool()>& operation,
                           const std::function<void(int round)>& afterKill) {
  std::mt19937 timing(seed);
  long total = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto repeat = [&](int reportFd) {
      const char done = 1;
      for (;;)
        if (operation() && ::write(reportFd, &done, 1) != 1) ::_exit(3);
    };
    const long done = killWhileWorking(repeat, false, timing, 1, std::chrono::microseconds(20000));
    if (done <= 0) {
      ADD_FAILURE() << "round " << round << ": the operation never completed";
      break;
    }
    total += done;
    afterKill(round);
  }
  return total;
}

}  // namespace tarvano::testing
