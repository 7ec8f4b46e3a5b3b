#!/usr/bin/env bash
# Configures and builds into build/ (run directory: build/run). The build runs as many
# compiler jobs as the machine has cores, or CMAKE_BUILD_PARALLEL_LEVEL when it is set
# (CMAKE_BUILD_PARALLEL_LEVEL=2 scripts/run.sh leaves the other cores free).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_type=${BUILD_TYPE:-RelWithDebInfo}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "CMAKE_BUILD_PARALLEL_LEVEL must be a whole number of jobs, 1 or more (it is '$jobs')" >&2
  exit 2
fi
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
cmake --build "$root/build" --parallel "$jobs"
