#pragma once
// The seed of a kill test's random moments: TARVANO_KILL_SEED replays a run, otherwise a
// fresh one. It is printed either way, so a failing run can be replayed exactly.
#include <cstdio>
#include <cstdlib>
#include <random>

namespace tarvano::testing {

inline unsigned killSeed(const char* what) {
  const char* env = std::getenv("TARVANO_KILL_SEED");
  const unsigned seed = env && *env ? unsigned(std::strtoul(env, nullptr, 10)) : std::random_device{}();
  std::printf("%s: kill seed %u (replay with TARVANO_KILL_SEED=%u)\n", what, seed, seed);
  std::fflush(stdout);
  return seed;
}

}  // namespace tarvano::testing
