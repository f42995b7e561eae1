#!/bin/bash
# print-all-outputs.sh BUILD_DIR OUT_DIR [DIR...]: writes what calltree-print of
# BUILD_DIR prints (text, --json, the sorted text, the table, callgrind, dot,
# the exit status and the diagnostics) for every report of the repository and for
# generated ones, and for every file in each DIR (a fuzzer's corpus, say),
# one file per report and mode under OUT_DIR. Run it before and after a change to
# the reader or the writers and compare the two directories with diff -r:
# they must be the same, byte for byte.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
shift 2
more=("$@")
print="$build/print/calltree-print"
generate="$build/tests/support/generate_report/generate-report"
mkdir -p "$out/generated"

# Generated reports: several seeds and shapes, Unix and Windows line ends.
if [ -x "$generate" ]; then
  "$generate" --seed 1 --functions 300 -o "$out/generated/small.txt"
  "$generate" --seed 2 --functions 3000 --crlf -o "$out/generated/crlf.txt"
  "$generate" --seed 3 --bytes 4M --brief -o "$out/generated/brief-4m.txt"
  "$generate" --seed 4 --functions 20000 --hub-callers 5000 --fan-out 4000 \
    -o "$out/generated/wide.txt"
fi

reports=()
while IFS= read -r -d '' file; do reports+=("$file"); done < <(
  find "$root/examples" "$root/tests/fixtures" "$build/examples/real" "$out/generated" \
    -type f \( -name '*.txt' -o -name '*.log' \) -print0 2>/dev/null | sort -z)
for dir in "${more[@]}"; do
  while IFS= read -r -d '' file; do reports+=("$file"); done < <(
    find "$dir" -type f -print0 | sort -z)
done

for report in "${reports[@]}"; do
  name="${report#"$root"/}"
  name="${name#"$build"/}"
  name="${name#"$out"/}"
  name="${name#/}"
  key="$(tr '/' '_' <<<"$name")"
  for mode in text json sort-calls sort-name table callgrind dot; do
    case "$mode" in
      text) args=() ;;
      json) args=(--json) ;;
      sort-calls) args=(--sort calls) ;;
      sort-name) args=(--sort name --top 50) ;;
      table) args=(--format table --sort self) ;;
      callgrind) args=(--format callgrind) ;;
      dot) args=(--format dot --node-threshold 0 --edge-threshold 0) ;;
    esac
    status=0
    # From the root, by a relative name where there is one, so that two
    # checkouts print the same messages.
    (cd "$root" && "$print" "${args[@]}" "${report#"$root"/}") \
      >"$out/$key.$mode.out" 2>"$out/$key.$mode.err" || status=$?
    echo "$status" >"$out/$key.$mode.status"
  done
done
echo "${#reports[@]} reports"
