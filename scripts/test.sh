#!/usr/bin/env bash
# Installs what is needed, builds the debug preset (warnings as errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="${CORVINA_JOBS:-$(nproc)}"
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
