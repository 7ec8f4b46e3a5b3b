#!/usr/bin/env bash
# Installs every package the program, its tests, its fuzz runs and its benchmarks need
# (Debian 12), without recommended packages.
#   scripts/install.sh                    installs what is missing
#   scripts/install.sh --print-packages   prints the list, one a line, and installs nothing
# scripts/check_fresh_machine.sh reads the list from here.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev libgl-dev
  libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev
  # clang only recommends its sanitizer and libFuzzer runtimes, which the fuzz targets link.
  clang libclang-rt-14-dev
  # The CJK font the windows show Chinese in; Qt's own Chinese texts (qtbase_zh_CN.qm).
  fonts-wqy-microhei qt6-translations-l10n
  # Menu and toolbar icons where the desktop names no icon theme.
  adwaita-icon-theme
  # pdfinfo and pdftotext read the printed PDF in the tests; Xvfb for looking at a real window.
  xvfb xauth poppler-utils
  locales
)
if [[ ${1:-} == --print-packages ]]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

# As root no sudo is needed (nor, on a bare machine, there); sudo resets the environment, so
# apt-get's setting goes through env.
as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# One comma-decimal locale, so the tests can show that numbers ignore the desktop's locale.
# It is listed in /etc/locale.gen, since every upgrade of the locales package runs locale-gen,
# which keeps only the locales listed there; locale-gen then makes it.
has_de_locale() { locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }
if ! has_de_locale; then
  if ! grep -qx 'de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${as_root[@]}" locale-gen
  if ! has_de_locale; then
    echo "install.sh: the locale de_DE.UTF-8 could not be made (locale-gen from the locales package); the tests need it" >&2
    exit 1
  fi
fi
