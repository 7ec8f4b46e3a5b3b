#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite (offscreen), each benchmark
# once on its smallest size, then the fuzz smoke runs, then checks that a fresh machine
# would have every file they used. Tests, benchmarks or fuzz targets that went missing fail
# the run instead of passing as clean.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/check_layering.sh"
"$root/scripts/install.sh"
"$root/scripts/build.sh" -DTARVANO_TESTS=ON -DTARVANO_BENCH=ON
export QT_QPA_PLATFORM=offscreen
if [[ $(id -u) -eq 0 ]]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox"
fi
ctest --test-dir "$root/build" --output-on-failure --parallel "$(nproc)" --timeout 300 --no-tests=error

# Every bench/bench_*.cpp is built and run once: one short round of each benchmark, the
# 1000-row sizes left out. The figures are for runs by hand; this shows each still builds
# and runs to its end.
sources=("$root"/bench/bench_*.cpp)
[[ -f ${sources[0]} ]] || { echo "no benchmark programs in $root/bench" >&2; exit 1; }
for src in "${sources[@]}"; do
  name=$(basename "$src" .cpp)
  program="$root/build/bench/$name"
  [[ -x $program ]] || { echo "$name was not built into build/bench" >&2; exit 1; }
  echo "benchmark smoke run: $name"
  "$program" --benchmark_filter='-/1000$' --benchmark_min_time=0.001
done

"$root/scripts/fuzz.sh"
"$root/scripts/check_fresh_machine.sh"
