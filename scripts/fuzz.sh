#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour
# sanitizers, and runs each briefly. A crash fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-30}
out="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" --parallel "$(nproc)"
# Every fuzz_*.cpp is a target that must have been built and run; a run that finds none, or
# misses one, fails rather than passing as clean.
sources=("$root"/fuzz/fuzz_*.cpp)
[[ -f ${sources[0]} ]] || { echo "no fuzz targets in $root/fuzz" >&2; exit 1; }
for src in "${sources[@]}"; do
  name=$(basename "$src" .cpp)
  target="$out/$name"
  [[ -x "$target" && -f "$target" ]] || { echo "$name was not built into $out" >&2; exit 1; }
  corpus="$root/fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [[ -d "$corpus" ]] && cp -r "$corpus"/. "$work"/
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$work" 2>"$out/$name.log" \
    || { tail -50 "$out/$name.log"; exit 1; }
  rm -rf "$work"
done
echo "fuzz smoke runs passed (${#sources[@]} targets)"
