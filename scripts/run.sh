#!/usr/bin/env bash
# Installs what is needed, builds, assembles the run directory and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install.sh"
"$root/scripts/build.sh"
exec "$root/build/run/tarvano"
