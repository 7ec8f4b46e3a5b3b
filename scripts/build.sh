#!/usr/bin/env bash
# Configures and builds into build/ (run directory: build/run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_type=${BUILD_TYPE:-RelWithDebInfo}
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
cmake --build "$root/build" --parallel "$(nproc)"
