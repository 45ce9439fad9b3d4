#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time (default 20 s) from its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
jobs="${CORVINA_JOBS:-$(nproc)}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzzers
failed=0
for target in build/fuzz/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name="${target##*/fuzz_}"
  work="build/fuzz/corpus/$name"
  mkdir -p "$work"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  echo "fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix="build/fuzz/$name-" "$work" "${seeds[@]}" > "build/fuzz/$name.log" 2>&1; then
    echo "FUZZ FAILURE in $name:"; tail -n 40 "build/fuzz/$name.log"; failed=1
  else
    tail -n 1 "build/fuzz/$name.log"
  fi
done
exit "$failed"
