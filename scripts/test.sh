#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite (offscreen), then the fuzz
# smoke runs, then checks that a fresh machine would have every file they used.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/check_layering.sh"
"$root/scripts/install.sh"
"$root/scripts/build.sh" -DTARVANO_TESTS=ON
export QT_QPA_PLATFORM=offscreen
if [[ $(id -u) -eq 0 ]]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox"
fi
ctest --test-dir "$root/build" --output-on-failure --parallel "$(nproc)" --timeout 300
"$root/scripts/fuzz.sh"
"$root/scripts/check_fresh_machine.sh"
