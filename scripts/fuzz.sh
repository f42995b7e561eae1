#!/usr/bin/env bash
# Builds the libFuzzer target with clang (tests/fuzz, into build-fuzz/) and
# runs it over the committed seeds for a bounded time.
#
#   scripts/fuzz.sh                 # about a minute, as the test command runs it
#   FUZZ_SECONDS=1200 FUZZ_JOBS=12 scripts/fuzz.sh   # a long local run
#
# New inputs that grow coverage go to build-fuzz/corpus (not committed);
# crashes land in build-fuzz/finds/. Keep each find that reveals a fault in
# tests/fixtures/regressions/ beside its fix.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-1}"

cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target fuzz_reader

mkdir -p "$build/corpus" "$build/finds"
# Seeds: our own, every committed report (fixtures, fuzz finds in
# tests/fixtures/regressions, the examples' real gprof reports). libFuzzer
# reads folders recursively; a file given alone would make it only run that.
seeds=("$root/tests/fuzz/corpus")
for extra in "$root/tests/fixtures" "$root"/examples/*/reports "$root/examples/sample"; do
  [[ -d "$extra" ]] && seeds+=("$extra")
done

# libFuzzer reports every input that grows coverage; its output goes to a log
# that is shown only when a run fails.
log="$build/fuzz.log"
quietly() {
  if ! "$@" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: failed, the whole output is in $log" >&2
    exit 1
  fi
}

# First replay every committed input once: a regression fails here at once.
quietly "$build/fuzz_reader" -runs=0 "${seeds[@]}"
echo "fuzz: every committed input replayed"

# Then fuzz. -max_len stays below the seeds' sizes, so mutations stay fast;
# the rss and per-input limits turn runaway memory or time into a failure.
flags=(-max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10
       -dict="$root/tests/fuzz/report.dict" -artifact_prefix="$build/finds/"
       -print_final_stats=1)
if (( jobs > 1 )); then
  # Each job runs for the whole time; -workers runs them side by side. The
  # jobs write their logs (fuzz-N.log) to the current folder: keep them there.
  cd "$build"
  "$build/fuzz_reader" "${flags[@]}" -jobs="$jobs" -workers="$jobs" \
    "$build/corpus" "${seeds[@]}"
  # With -jobs the exit status does not tell whether a job crashed.
  if compgen -G "$build/finds/crash-*" >/dev/null || compgen -G "$build/finds/leak-*" >/dev/null ||
     compgen -G "$build/finds/timeout-*" >/dev/null || compgen -G "$build/finds/oom-*" >/dev/null; then
    echo "fuzz: finds in $build/finds" >&2
    exit 1
  fi
else
  quietly "$build/fuzz_reader" "${flags[@]}" "$build/corpus" "${seeds[@]}"
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" | sed 's/^/fuzz: /'
fi
