#!/usr/bin/env bash
# The layering of the source folders, checked on the includes:
# - a window folder (X/ui) includes no other folder's windows but platform/ui; only app/ui,
#   on top, includes the others' and wires them, and accounts/ui opens catalogue/ui's
#   报价管理器窗口 after a sign-in (the one edge between siblings, and it goes one way);
# - nothing outside app/ui (and the tests, benchmarks and the entry) names 主窗口's class:
#   other windows reach it through the host interfaces it implements;
# - a core (a folder's files outside ui/, the entry app/main.cpp aside) includes no window
#   header and no widget;
# - the cores of customers, catalogue, sheets and platform read no process-wide state;
# - the table layer's own headers (its format, io, journal, store, table) stay inside it, and
#   platform/files names none of it: the store learns of replaced files by subscribing.
set -euo pipefail
cd "$(dirname "$0")/.."
folders=(accounts app catalogue customers platform sheets)
faults=0
fault() { echo "layering: $*" >&2; faults=$((faults + 1)); }

for f in "${folders[@]}"; do
  [[ -d $f/ui ]] || continue
  while IFS=: read -r file line inc; do
    target=${inc#*\"}; target=${target%%/ui/*}
    [[ $target == "$f" || $target == platform || $f == app || "$f>$target" == "accounts>catalogue" ]] ||
      fault "$file:$line reaches ${target}/ui"
  done < <(grep -HnE '^#include "[a-z]+/ui/' "$f"/ui/*.h "$f"/ui/*.cpp || true)
done

while IFS=: read -r file line _; do
  [[ $file == app/ui/* || $file == app/main.cpp ]] || fault "$file:$line names MainWindow"
done < <(grep -rHnE '\bMainWindow\b|"app/ui/' "${folders[@]}" --include=*.h --include=*.cpp || true)

for f in "${folders[@]}"; do
  while IFS=: read -r file line _; do
    [[ $file == app/main.cpp ]] || fault "$file:$line: a core includes a window or widget header"
  done < <(grep -HnE '^#include ("[a-z]+/ui/|<QtWidgets|<Q(Widget|Dialog|LineEdit|Label|ListWidget|PushButton)>)' \
             "$f"/*.h "$f"/*.cpp 2>/dev/null || true)
done

for f in customers catalogue sheets platform; do
  while IFS=: read -r file line _; do
    fault "$file:$line: a core reads the process-wide state; pass it what it needs"
  done < <(grep -HnE '^#include "app/' "$f"/*.h "$f"/*.cpp 2>/dev/null || true)
done

internal='platform/table_(format|io|journal|store|impl)\.h'
while IFS=: read -r file line _; do
  [[ $file == platform/table_* ]] || fault "$file:$line includes the table layer's own header"
done < <(grep -rHnE "^#include \"$internal\"" "${folders[@]}" tests bench fuzz data --include=*.h --include=*.cpp || true)
while IFS=: read -r file line _; do
  fault "$file:$line: the file layer names the table layer"
done < <(grep -HnE '^#include "platform/table_|tables::' platform/files.h platform/files.cpp || true)

((faults == 0)) || exit 1
echo "layering: ok"
