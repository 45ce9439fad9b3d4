#!/usr/bin/env bash
# Installs what is needed, builds the release preset and starts Corvina.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="${CORVINA_JOBS:-$(nproc)}"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
exec build/release/bin/corvina "$@"
