#!/usr/bin/env bash
# clang-tidy (the checks in .clang-tidy) and cppcheck over the native build's
# compile_commands.json. Exits non-zero on any finding.
#
#   scripts/static-analysis.sh            # every source file of the native build
#                                         # but the pending ones below
#   scripts/static-analysis.sh --all      # the pending ones too
#   scripts/static-analysis.sh FILE...    # only these (paths from the repository root)
#
# STATIC_ANALYSIS_BUILD names another build folder (default build-native,
# configured with the native preset when it is missing).
set -euo pipefail

# Files with findings that their owners have still to clear. They are left
# out (the run says so) until they are clean; take each off as it is.
pending=()

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${STATIC_ANALYSIS_BUILD:-$root/build-native}"
cd "$root"

if [[ ! -f "$build/compile_commands.json" ]]; then
  cmake --preset native >/dev/null
fi
for tool in clang-tidy run-clang-tidy cppcheck; do
  command -v "$tool" >/dev/null || { echo "static-analysis: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

# The project's own translation units: not GoogleTest's, not generated ones.
mapfile -t all_files < <(sed -n -E 's/^ *"file": "(.*)",?$/\1/p' "$build/compile_commands.json" |
  grep -v -E '/build-[^/]*/|^/usr/' | sed "s|^$root/||" | sort -u)
header_filter=""
if [[ "${1-}" == "--all" ]]; then
  files=("${all_files[@]}")
elif (( $# > 0 )); then
  files=("$@")
else
  files=()
  for f in "${all_files[@]}"; do
    [[ " ${pending[*]} " == *" $f "* ]] || files+=("$f")
  done
  # Findings in headers are reported with the files that include them: name
  # the project's headers one by one, the pending ones left out.
  headers=()
  while IFS= read -r h; do
    [[ " ${pending[*]} " == *" $h "* ]] || headers+=("${h//./\\.}")
  done < <(git ls-files '*.h')
  header_filter="^$root/($(IFS='|'; echo "${headers[*]}"))\$"
  (( ${#pending[@]} == 0 )) || echo "static-analysis: left out until clean: ${pending[*]}"
fi
if (( ${#files[@]} == 0 )); then
  echo "static-analysis: no source files in $build/compile_commands.json" >&2
  exit 1
fi

status=0
echo "static-analysis: clang-tidy over ${#files[@]} files"
# run-clang-tidy runs one clang-tidy per core and prints each file's
# findings together; .clang-tidy turns every warning into an error.
tidy_flags=(-p "$build" -quiet)
[[ -n "$header_filter" ]] && tidy_flags+=(-header-filter="$header_filter")
tidy_output="$(run-clang-tidy "${tidy_flags[@]}" "${files[@]/#/$root/}" 2>&1)" || status=1
# Keep the findings, drop the progress lines and the terminal colours.
printf '%s\n' "$tidy_output" | sed -E 's/\x1b\[[0-9;]*m//g' |
  grep -v -E '^(Running clang-tidy|[0-9]+ warnings?( and [0-9]+ errors?)? generated|Suppressed [0-9]+ warnings|Use -header-filter|clang-tidy(-[0-9]+)? |Enabled checks|Error while processing|$)' || true

echo "static-analysis: cppcheck"
# Same files through cppcheck's own reading of the build; its false
# positives are kept down by the GoogleTest and POSIX library files.
file_filter=()
for f in "${files[@]}"; do file_filter+=("--file-filter=$root/$f"); done
if ! cppcheck --project="$build/compile_commands.json" "${file_filter[@]}" \
    --library=googletest --library=posix --std=c++17 \
    --enable=warning,performance,portability --inline-suppr --quiet \
    --suppress='*:/usr/*' --error-exitcode=1 \
    --template='{file}:{line}: {severity}: {message} [{id}]'; then
  status=1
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
