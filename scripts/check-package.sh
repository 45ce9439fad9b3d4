#!/usr/bin/env bash
# Makes the Debian package from a build tree, checks it with lintian (any error or warning fails),
# unpacks it into a clean folder, validates its menu entry and metainfo, checks the layout, asks
# the installed engine for its UCI handshake, and starts the installed program under Xvfb until
# its window shows, with its icons drawn from the font package's font.
# usage: scripts/check-package.sh [build tree (build/debug)]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build/debug}" && pwd)"
out="$build/package"
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" ||
  { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/corvina_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Depends
command -v lintian >/dev/null || { echo "lintian is missing: run scripts/install-deps.sh"; exit 1; }
lintian --fail-on error,warning "$deb" ||
  { echo "lintian found errors or warnings in the package"; exit 1; }
root="$out/root"
dpkg-deb -x "$deb" "$root"

desktop="$root/usr/share/applications/com.corvina.Corvina.desktop"
metainfo="$root/usr/share/metainfo/com.corvina.Corvina.metainfo.xml"
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
# PGN under Debian 12's name and under the older one that files still carry.
for type in application/vnd.chess-pgn application/x-chess-pgn; do
  grep -q "^MimeType=.*$type;" "$desktop" || { echo "the menu entry does not open $type"; exit 1; }
  grep -q "<mediatype>$type</mediatype>" "$metainfo" || { echo "the metainfo lacks $type"; exit 1; }
done
# No placeholder addresses: every web address the metainfo gives must exist.
if grep -n 'example\.' "$metainfo"; then echo "the metainfo gives a placeholder address"; exit 1; fi
for f in usr/games/corvina usr/lib/corvina/modules/libapp.so usr/lib/corvina/corvina_engine \
  usr/share/corvina/assets/eco/a.tsv usr/share/corvina/assets/pieces/staunton/wN.svg \
  usr/share/icons/hicolor/48x48/apps/com.corvina.Corvina.png \
  usr/share/icons/hicolor/scalable/apps/com.corvina.Corvina.svg usr/share/doc/corvina/copyright \
  usr/share/doc/corvina/changelog.gz usr/share/man/man6/corvina.6.gz; do
  [ -e "$root/$f" ] || { echo "missing from the package: $f"; exit 1; }
done
# The icon font comes from its own package, not a copy.
if find "$root" -name '*.ttf' | grep -q .; then echo "the package ships a font file"; exit 1; fi
"$root/usr/games/corvina" --version | grep -q '^corvina ' || { echo "no version from --version"; exit 1; }
printf 'uci\nquit\n' | timeout 20 "$root/usr/lib/corvina/corvina_engine" | grep -q '^uciok$' ||
  { echo "the installed engine gave no uciok"; exit 1; }

# The installed program with an empty home, from a folder outside the build.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
(cd "$home" && xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  HOME="$1" XDG_DATA_HOME="$1/data" XDG_RUNTIME_DIR="$1" QT_QPA_PLATFORM=xcb \
    "$2/usr/games/corvina" 2>"$1/stderr" &
  pid=$!
  for _ in $(seq 1 150); do
    if xdotool search --onlyvisible --name "^Corvina Chess$" >/dev/null 2>&1; then
      echo "the installed program shows its window"
      sleep 1  # its first frame, icons included, is painted
      kill "$pid"; wait "$pid" 2>/dev/null || true
      if grep "No icon font" "$1/stderr"; then echo "the installed program has no icon font"; exit 1; fi
      exit 0
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the installed program ended early"; cat "$1/stderr"; exit 1; }
    sleep 0.2
  done
  echo "no window from the installed program"; kill "$pid"; exit 1' _ "$home" "$root")
