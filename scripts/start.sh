#!/usr/bin/env bash
# Installs what is needed, builds the release preset and starts Corvina.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="${CORVINA_JOBS:-$(nproc)}"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
bin=build/release/bin
if [ -x "$bin/corvina" ]; then
  exec "$bin/corvina" "$@"
else
  # Until the window program exists, the engine is the first program that runs.
  exec "$bin/corvina_engine" "$@"
fi
