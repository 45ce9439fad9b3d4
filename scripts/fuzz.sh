#!/usr/bin/env bash
# Builds the libFuzzer targets (clang's "fuzz" preset) and runs each for a bounded time, several
# side by side. Each target grows the corpus it kept last time (build/fuzz/corpus/<name>/) from
# there and its committed seeds (fuzz/corpus/<name>/); findings go to build/fuzz/findings/<name>/.
# Prints a table of executions, coverage and findings; fails when a target found something.
#
# usage: scripts/fuzz.sh [seconds per target (20)] [targets at a time (1)] [target names...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
parallel="${2:-1}"
shift $(($# < 2 ? $# : 2))
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${CORVINA_JOBS:-$(nproc)}" --target fuzzers

# Undefined behaviour and leaks end the run with a finding instead of scrolling past.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for target in build/fuzz/bin/fuzz_*; do
    [ -x "$target" ] && names+=("${target##*/fuzz_}")
  done
fi

runs=build/fuzz/runs
mkdir -p "$runs"

run_one() {
  local name="$1" target="build/fuzz/bin/fuzz_$1"
  local work="build/fuzz/corpus/$name" findings="build/fuzz/findings/$name"
  mkdir -p "$work" "$findings"
  local args=(-max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix="$findings/")
  # Command dialogues grow slowly under the default length control: long inputs from the start.
  case "$name" in uci | position) args+=(-len_control=0) ;; esac
  [ -f "fuzz/$name.dict" ] && args+=(-dict="fuzz/$name.dict")
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  local rc=0
  "$target" "${args[@]}" "$work" "${seeds[@]}" >"$runs/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$runs/$name.rc"
}

touch "$runs/.start"
for name in "${names[@]}"; do
  [ -x "build/fuzz/bin/fuzz_$name" ] || { echo "no target fuzz_$name" >&2; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "fuzzing $name for ${seconds}s"
  run_one "$name" &
done
wait

failed=0
printf '%-12s %8s %14s %8s %8s %8s  %s\n' target seconds executions cov ft corpus findings
for name in "${names[@]}"; do
  log="$runs/$name.log"
  rc=$(cat "$runs/$name.rc")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | grep ' cov: ' | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  found=$(find "build/fuzz/findings/$name" -type f -newer "$runs/.start" \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  status="$found"
  if [ "$rc" != 0 ] || [ "$found" != 0 ]; then
    status="$found (exit $rc, see $log)"
    failed=1
  fi
  printf '%-12s %8s %14s %8s %8s %8s  %s\n' "$name" "$seconds" "${execs:-?}" "${cov:-?}" \
    "${ft:-?}" "${corp:-?}" "$status"
done
if [ "$failed" != 0 ]; then
  for name in "${names[@]}"; do
    [ "$(cat "$runs/$name.rc")" = 0 ] || { echo "== $name"; tail -n 40 "$runs/$name.log"; }
  done
fi
exit "$failed"
