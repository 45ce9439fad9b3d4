#!/usr/bin/env bash
# Rebuilds the committed assets (opening tables, sounds, piece sets) from the Debian packages
# that scripts/install-deps.sh unpacks into build/asset-sources/. The output is the same on every
# run, so a clean `git status` afterwards means the committed files are up to date.
#
# usage: tools/assets/regenerate.sh [eco_convert binary] [output folder]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
convert="${1:-$here/build/debug/bin/eco_convert}"
out="${2:-$here/assets}"
sources="${CORVINA_ASSET_SOURCES:-$here/build/asset-sources}"

mkdir -p "$out/eco" "$out/sounds" "$out/pieces"
"$convert" "$sources/scid-data/usr/share/scid/data/scid.eco" "$out/eco"
python3 "$here/tools/assets/make_sounds.py" "$sources/pychess/usr/share/pychess/sounds" "$out/sounds"
python3 "$here/tools/assets/make_pieces.py" "$sources" "$out/pieces"
