#!/usr/bin/env bash
# Would a fresh Debian machine have everything? Run after the build, the tests and the fuzz
# runs (scripts/test.sh does). Every file below must belong to a package that
# scripts/install.sh names, or that those packages need through Depends or Pre-Depends,
# followed through (install.sh installs no recommended packages, so Recommends do not count);
# essential packages count too, since every Debian has them:
#   - each shared library that the built executables link (ldd): the program, the table
#     maker, the tests, the fuzz targets and, when built, the benchmarks;
#   - the runtimes that clang links into the fuzz targets, as clang resolves them;
#   - the system headers the builds compiled with (ninja's record of them);
#   - the tools the build and the tests run (compilers, cmake, ninja, pdfinfo, pdftotext);
#   - what Qt loads at run time: the offscreen platform plugin, the browser engine's helper
#     process and its resources, Qt's Chinese translation qtbase_zh_CN.qm;
#   - the CJK font file the windows show Chinese in (WenQuanYi Micro Hei).
# A file that is missing, or whose package is not covered, is named with its package and the
# run fails. Offline and quick: dpkg's database only, each question asked once.
#
#   scripts/check_fresh_machine.sh [install-script]
# The optional argument reads the package list from another copy of install.sh; the
# environment variable CHECK_EXTRA_FILES may name a list of more files to check.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
install_script=${1:-$root/scripts/install.sh}

fail() {
  echo "fresh-machine check FAILED: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mapfile -t named < <(bash "$install_script" --print-packages)
((${#named[@]})) || fail "$install_script names no packages"

# --- The packages a fresh machine gets: the named ones and everything they depend on. ------
# One dpkg-query for every installed package; for each dependency the first alternative that
# is installed is taken (apt takes the first it can), a virtual one through the installed
# packages that provide it.
declare -A covered=()
while read -r p; do covered[$p]=1; done < <(
  dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Essential}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
    awk -F'\t' -v named="${named[*]}" '
      function bare(s) { sub(/\(.*/, "", s); gsub(/[ \t]/, "", s); sub(/:.*/, "", s); return s }
      $1 ~ /^ii/ {
        installed[$2] = 1; deps[$2] = $5
        if ($3 == "yes") roots[$2] = 1
        n = split($4, pr, ",")
        for (i = 1; i <= n; i++) if ((v = bare(pr[i])) != "") providers[v] = providers[v] " " $2
      }
      END {
        n = split(named, ns, " ")
        for (i = 1; i <= n; i++) {
          if (!(ns[i] in installed)) { print "!" ns[i]; continue }
          roots[ns[i]] = 1
        }
        top = 0
        for (p in roots) { seen[p] = 1; queue[++top] = p }
        while (top > 0) {
          p = queue[top--]
          print p
          ng = split(deps[p], groups, ",")
          for (g = 1; g <= ng; g++) {
            na = split(groups[g], alts, "|")
            for (a = 1; a <= na; a++) {
              d = bare(alts[a])
              if (d == "") continue
              if (d in installed) { take = d }
              else if (d in providers) { take = providers[d] }
              else continue
              nt = split(take, ts, " ")
              for (t = 1; t <= nt; t++)
                if (!(ts[t] in seen)) { seen[ts[t]] = 1; queue[++top] = ts[t] }
              break
            }
          }
        }
      }')
for p in "${!covered[@]}"; do
  [[ $p == !* ]] && fail "install.sh names ${p#!}, which is not installed"
done

# --- The files, each with what uses it. ------------------------------------------------------
declare -A uses=()
add() { [[ -n ${uses[$1]:-} ]] || uses[$1]=$2; }
missing=()

executables=()
for f in "$root"/build/run/tarvano "$root"/build/data/tarvano_make_tables "$root"/build/tests/test_* \
  "$root"/build-fuzz/fuzz_* "$root"/build/bench/bench_* "$root"/build-bench/bench/bench_*; do
  [[ -f $f && -x $f ]] && executables+=("$f")
done
[[ -x $root/build/run/tarvano ]] || fail "build/run/tarvano is not built; run it after the build"

# Qt's own paths (QLibraryInfo's), as qtpaths6 tells them, else Debian's.
declare -A qt=([QT_INSTALL_PLUGINS]=/usr/lib/x86_64-linux-gnu/qt6/plugins [QT_INSTALL_LIBEXECS]=/usr/lib/qt6/libexec
  [QT_INSTALL_DATA]=/usr/share/qt6 [QT_INSTALL_TRANSLATIONS]=/usr/share/qt6/translations)
while IFS=: read -r key value; do
  [[ -n ${qt[$key]:-} && -n $value ]] && qt[$key]=$value
done < <(qtpaths6 --query 2>/dev/null || true)
helper=${qt[QT_INSTALL_LIBEXECS]}/QtWebEngineProcess

# Shared libraries. Executables that ask for the same libraries the same way (readelf: the
# same needed libraries and search paths; all the tests, say) link the same files, so one of
# each kind goes to ldd, and ldd runs once.
mapfile -t linked < <(
  if command -v readelf >/dev/null; then
    readelf -d "${executables[@]}" "$helper" 2>/dev/null || true
  else
    printf 'File: %s\n' "${executables[@]}" "$helper"  # each one alone
  fi |
    awk 'function out() { if (f != "") print (sig == "" ? f : sig) "\t" f }
         /^File: / { out(); f = substr($0, 7); sig = ""; next }
         /\((NEEDED|RPATH|RUNPATH)\)/ { sig = sig $NF }
         END { out() }' |
    awk -F'\t' '!($1 in seen) { seen[$1] = 1; print $2 }')
for i in "${!linked[@]}"; do ldd "${linked[$i]}" >"$scratch/ldd.$i" 2>&1 & done
wait
for i in "${!linked[@]}"; do
  user=${linked[$i]#"$root"/}
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*([^ ]+)\ =\>\ not\ found ]]; then
      missing+=("${BASH_REMATCH[1]} (linked by $user and what links alike): not found")
    elif [[ $line =~ =\>\ (/[^ ]+)\ \( || $line =~ ^[[:space:]]*(/[^ ]+)\ \( ]]; then
      add "${BASH_REMATCH[1]}" "linked by $user"
    fi
  done <"$scratch/ldd.$i"
done

# The runtimes clang links into the fuzz targets, with the fuzz build's own sanitizer flags.
sanitize=$(sed -n 's/^set(sanitize \(.*\))$/\1/p' "$root/fuzz/CMakeLists.txt")
[[ -n $sanitize ]] || fail "no set(sanitize ...) line in fuzz/CMakeLists.txt"
touch "$scratch/target.o"
runtimes=$(cd "$scratch" && clang++ $sanitize -### target.o -o target 2>&1 | grep -o '/[^" =]*libclang_rt[^" ]*' | sort -u) || true
[[ -n $runtimes ]] || missing+=("clang's fuzz runtimes (clang++ $sanitize names none)")
while IFS= read -r f; do [[ -n $f ]] && add "$f" "linked into the fuzz targets"; done <<<"$runtimes"

# The system headers the builds compiled with, as ninja recorded them.
for dir in "$root"/build "$root"/build-fuzz "$root"/build-bench; do
  [[ -f $dir/build.ninja ]] || continue
  while IFS= read -r f; do add "$f" "compiled in ${dir#"$root"/}"; done < <(
    ninja -C "$dir" -t deps 2>/dev/null | awk -v root="$root/" '/^    \// && index($1, root) != 1 { print $1 }' | sort -u)
done

# Tools.
for tool in c++ clang++ cmake ninja pkg-config pdfinfo pdftotext localedef; do
  if path=$(command -v "$tool"); then add "$path" "run as $tool"; else missing+=("the tool $tool: not found"); fi
done

# What Qt loads at run time.
add "${qt[QT_INSTALL_PLUGINS]}/platforms/libqoffscreen.so" "Qt's offscreen platform (the tests)"
add "$helper" "the browser engine's helper process"
add "${qt[QT_INSTALL_DATA]}/resources/qtwebengine_resources.pak" "the browser engine's resources"
add "${qt[QT_INSTALL_TRANSLATIONS]}/qtbase_zh_CN.qm" "Qt's Chinese translation"

# The CJK font: the file fontconfig knows by that name.
font=$(fc-list ':family=WenQuanYi Micro Hei' file 2>/dev/null | sed -n '1s/: *$//p')
add "${font:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}" "the CJK font (WenQuanYi Micro Hei)"

# More files to check, one path a line, from a list named by CHECK_EXTRA_FILES (for looking
# into what a traced run opened, say).
if [[ -n ${CHECK_EXTRA_FILES:-} ]]; then
  while IFS= read -r f; do [[ -n $f ]] && add "$f" "listed in $CHECK_EXTRA_FILES"; done <"$CHECK_EXTRA_FILES"
fi

# --- Which package each file belongs to: one dpkg-query -S for all of them. -----------------
# A file may be known to dpkg under its other name on a merged /usr (/lib and /usr/lib), or
# through the link it resolves to, so each is asked under all of those.
files=()
for f in "${!uses[@]}"; do
  if [[ -e $f ]]; then files+=("$f"); else missing+=("$f (${uses[$f]}): no such file"); fi
done
mapfile -t resolved < <(readlink -f -- "${files[@]}")
declare -A names=() queried=()
for i in "${!files[@]}"; do
  list=
  for x in "${files[$i]}" "${resolved[$i]}"; do
    case $x in
      /usr/lib/* | /usr/lib64/* | /usr/bin/* | /usr/sbin/*) list+="$x ${x#/usr} " ;;
      /lib/* | /lib64/* | /bin/* | /sbin/*) list+="$x /usr$x " ;;
      *) list+="$x " ;;
    esac
  done
  names[${files[$i]}]=$list
  for x in $list; do queried[$x]=1; done
done
declare -A owners=()
while IFS= read -r line; do
  [[ $line == *": /"* ]] || continue  # diversions and the like
  owners[/${line#*: /}]+="${line%%: /*}, "
done < <(dpkg-query -S "${!queried[@]}" 2>/dev/null || true)

problems=("${missing[@]}")
declare -A packages_used=()
for f in "${files[@]}"; do
  own=() ok=
  for x in ${names[$f]}; do
    IFS=, read -ra ps <<<"${owners[$x]:-}"
    for p in "${ps[@]}"; do
      p=${p// /}
      p=${p%%:*}
      [[ -n $p ]] || continue
      own+=("$p")
      [[ -n ${covered[$p]:-} ]] && ok=$p
    done
  done
  if [[ -n $ok ]]; then
    packages_used[$ok]=1
  elif ((${#own[@]} == 0)); then
    problems+=("$f (${uses[$f]}): belongs to no package")
  else
    problems+=("$f (${uses[$f]}): belongs to $(printf '%s\n' "${own[@]}" | sort -u | paste -sd' '), which install.sh neither names nor needs")
  fi
done

if ((${#problems[@]})); then
  echo "fresh-machine check FAILED: a fresh machine set up by scripts/install.sh would lack:" >&2
  printf '  %s\n' "${problems[@]}" | sort >&2
  exit 1
fi
echo "fresh-machine check: ${#files[@]} files from ${#packages_used[@]} packages," \
  "all installed by the ${#named[@]} packages of scripts/install.sh and what they depend on"
