#!/usr/bin/env bash
# clang-tidy (the checks in .clang-tidy) and cppcheck over both builds: the
# native one and the 32-bit Windows one (the Win32 dialog, calltree.exe's
# start-up, the Win32 runner and output file, the GUI tests). Exits non-zero
# on any finding.
#
#   scripts/static-analysis.sh            # every source file of the two builds
#                                         # but the pending ones below
#   scripts/static-analysis.sh --all      # the pending ones too
#   scripts/static-analysis.sh FILE...    # only these (paths from the repository root)
#
# Each translation unit is read once per build it is compiled in, with one of
# its compile commands. A file that both builds compile is read in the
# Windows one as well only when its code depends on the build (it tests
# _WIN32); the rest of the portable core reads the same in both.
#
# STATIC_ANALYSIS_BUILD and STATIC_ANALYSIS_WIN32_BUILD name other build
# folders (default build-native and build-win32, configured with their
# presets when they are missing).
set -euo pipefail

# Files with findings that their owners have still to clear. They are left
# out (the run says so) until they are clean; take each off as it is.
pending=()

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
native_build="${STATIC_ANALYSIS_BUILD:-$root/build-native}"
win32_build="${STATIC_ANALYSIS_WIN32_BUILD:-$root/build-win32}"
cross_compiler=i686-w64-mingw32-g++-posix
cd "$root"

for tool in clang-tidy run-clang-tidy cppcheck python3 "$cross_compiler"; do
  command -v "$tool" >/dev/null || { echo "static-analysis: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
[[ -f "$native_build/compile_commands.json" ]] || cmake --preset native >/dev/null
[[ -f "$win32_build/compile_commands.json" ]] || cmake --preset win32 >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# select_units BUILD OUT [SKIP_DB]: writes OUT/compile_commands.json with one
# compile command for each of the project's own translation units in BUILD
# (not GoogleTest's, not generated ones, C and C++ only) and prints their
# paths from the repository root. With SKIP_DB, units that SKIP_DB compiles
# too are left out unless they test _WIN32.
select_units() {
  mkdir -p "$2"
  python3 - "$root" "$1/compile_commands.json" "$2/compile_commands.json" "${3-}" <<'PY'
import json, os, re, sys
root, source, target, skip = sys.argv[1:5]
def own(entry):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if not path.startswith(root + "/") or re.search(r"/build-[^/]*/", path):
        return None
    return path if path.endswith((".c", ".cpp")) else None
skipped = set()
if skip:
    skipped = {p for p in map(own, json.load(open(skip))) if p}
kept, seen = [], set()
for entry in json.load(open(source)):
    path = own(entry)
    if not path or path in seen:
        continue
    if path in skipped and "_WIN32" not in open(path, encoding="utf-8").read():
        continue
    seen.add(path)
    entry["file"] = path
    kept.append(entry)
json.dump(kept, open(target, "w"), indent=1)
for path in sorted(seen):
    print(os.path.relpath(path, root))
PY
}

# One database per build: the native one whole, the Windows one with what it
# adds.
mapfile -t native_units < <(select_units "$native_build" "$work/native")
mapfile -t win32_units < <(select_units "$win32_build" "$work/win32" "$native_build/compile_commands.json")

# chosen UNIT...: the units to analyse of those given.
header_filter=""
chosen() {
  local f
  for f in "$@"; do
    if [[ "${mode}" == all ]]; then
      echo "$f"
    elif [[ "${mode}" == named ]]; then
      [[ " ${named[*]} " == *" $f "* ]] && echo "$f"
    else
      [[ " ${pending[*]} " == *" $f "* ]] || echo "$f"
    fi
  done
  return 0
}
named=("$@")
if [[ "${1-}" == "--all" ]]; then
  mode=all
elif (( $# > 0 )); then
  mode=named
else
  mode=default
  # Findings in headers are reported with the files that include them: name
  # the project's headers one by one, the pending ones left out.
  headers=()
  while IFS= read -r h; do
    [[ " ${pending[*]} " == *" $h "* ]] || headers+=("${h//./\\.}")
  done < <(git ls-files '*.h')
  header_filter="^$root/($(IFS='|'; echo "${headers[*]}"))\$"
  (( ${#pending[@]} == 0 )) || echo "static-analysis: left out until clean: ${pending[*]}"
fi
mapfile -t native_files < <(chosen "${native_units[@]}")
mapfile -t win32_files < <(chosen "${win32_units[@]}")
if (( ${#native_files[@]} + ${#win32_files[@]} == 0 )); then
  echo "static-analysis: no such source files in $native_build or $win32_build" >&2
  exit 1
fi

# clang parses the Windows build as mingw-w64's g++ does: its target, its
# Windows headers as the system root (in place of the host's /usr/include)
# and its C++ library, the folders the cross compiler itself searches; clang
# keeps its own built-in headers, whose intrinsics it can read.
win32_args=(--target=i686-w64-mingw32 -nostdinc++)
while IFS= read -r dir; do
  case "$dir" in
    */include/c++*) win32_args+=(-isystem "$dir") ;;
    */i686-w64-mingw32/include) win32_args+=("--sysroot=$(realpath -m "$dir/..")") ;;
  esac
done < <("$cross_compiler" -E -x c++ - -v </dev/null 2>&1 |
  sed -n '/^#include <...> search starts here:$/,/^End of search list\.$/s/^ \(\/.*\)$/\1/p')

status=0
# tidy BUILD_DB ARG... FILE...: run-clang-tidy runs one clang-tidy per core
# and prints each file's findings together; .clang-tidy turns every warning
# into an error.
tidy() {
  local db="$1"
  shift
  local flags=(-p "$db" -quiet)
  [[ -n "$header_filter" ]] && flags+=(-header-filter="$header_filter")
  local output
  output="$(run-clang-tidy "${flags[@]}" "$@" 2>&1)" || status=1
  # Keep the findings, drop the progress lines and the terminal colours.
  printf '%s\n' "$output" | sed -E 's/\x1b\[[0-9;]*m//g' |
    grep -v -E '^(Running clang-tidy|[0-9]+ warnings?( and [0-9]+ errors?)? generated|Suppressed [0-9]+ warnings|Use -header-filter|clang-tidy(-[0-9]+)? |Enabled checks|Error while processing|$)' || true
}
if (( ${#native_files[@]} > 0 )); then
  echo "static-analysis: clang-tidy over ${#native_files[@]} files of the native build"
  tidy "$work/native" "${native_files[@]/#/^$root/}"
fi
if (( ${#win32_files[@]} > 0 )); then
  echo "static-analysis: clang-tidy over ${#win32_files[@]} files of the Windows build"
  tidy "$work/win32" "${win32_args[@]/#/-extra-arg=}" "${win32_files[@]/#/^$root/}"
fi

# cppcheck FILES_DB ARG... -- FILE...: the same files through cppcheck's own
# reading of the build; its false positives are kept down by the GoogleTest
# and platform library files.
cppcheck_over() {
  local db="$1"
  shift
  local args=()
  while [[ "$1" != -- ]]; do args+=("$1"); shift; done
  shift
  local file_filter=()
  for f in "$@"; do file_filter+=("--file-filter=$root/$f"); done
  cppcheck --project="$db/compile_commands.json" "${file_filter[@]}" "${args[@]}" \
      --library=googletest --std=c++17 \
      --enable=warning,performance,portability --inline-suppr --quiet \
      --suppress='*:/usr/*' --error-exitcode=1 \
      --template='{file}:{line}: {severity}: {message} [{id}]' || status=1
}
if (( ${#native_files[@]} > 0 )); then
  echo "static-analysis: cppcheck over the native build"
  cppcheck_over "$work/native" --library=posix -- "${native_files[@]}"
fi
if (( ${#win32_files[@]} > 0 )); then
  echo "static-analysis: cppcheck over the Windows build"
  # win32A: the 32-bit types without UNICODE, as mingw-w64 builds it; the
  # platform does not define _WIN32, which the compiler does and the
  # portable code tests.
  cppcheck_over "$work/win32" --library=windows --platform=win32A -D_WIN32 -- "${win32_files[@]}"
fi

echo "static-analysis: clang-format"
# Every C and C++ file of the project, the Windows-only ones included, in the
# look of .clang-format; the sample programs under examples/ are left as
# their reports were made from them.
mapfile -t formatted < <(git ls-files '*.c' '*.cpp' '*.h' | grep -v -E '^(examples|tests/fixtures)/')
for f in "${formatted[@]}"; do
  if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "$f: not in the project's format (clang-format -i $f)"
    status=1
  fi
done

if (( status == 0 )); then
  echo "static-analysis: clean"
else
  echo "static-analysis: findings above" >&2
fi
exit "$status"
