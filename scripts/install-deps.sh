#!/usr/bin/env bash
# Installs what Corvina needs to build, test and run on Debian 12. Idempotent.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# package -> why
PACKAGES=(
  build-essential        # g++ 12, make
  cmake                  # build system
  ninja-build            # generator used by the presets
  pkg-config             # locating system libraries
  clang-14               # libFuzzer builds
  libclang-rt-14-dev     # libFuzzer and sanitizer runtimes for clang
  clang-format           # formatting
  qt6-base-dev           # Qt Core, Gui, Widgets, Test
  qt6-svg-dev            # SVG piece images
  qt6-multimedia-dev     # sound effects
  libsqlite3-dev         # the lasting index of PGN collections (searched, sorted, opening tree)
  libgl-dev              # Qt6Gui's CMake package wants OpenGL headers
  libgtest-dev           # unit tests
  libgmock-dev           # mocks in unit tests
  libbenchmark-dev       # benchmarks
  fonts-dejavu-core      # a text font where no desktop is installed (tests, screenshots)
  fonts-material-design-icons-iconfont # the icons' glyphs (the build copies the font into its assets)
  xvfb                   # end-to-end tests in a real X server
  xauth                  # xvfb-run
  xdotool                # real mouse events in end-to-end tests
  openbox                # a window manager for the glass-mode end-to-end test (on top, opacity)
  x11-utils              # xprop: the window's opacity and state as the X server holds them
  at-spi2-core           # the accessibility bus a screen reader reads the program through (accessibility test)
  python3-pyatspi        # an accessibility client: the test reads the running program's tree as a screen reader does
  stockfish              # reference engine: perft speed, integration tests, matches
  ethereal-chess         # reference engine: speed, drop-in engine tests
  toga2                  # drop-in engine tests
  glaurung               # drop-in engine tests
  fairymax               # an engine of the other protocol: refused by the engines dialog (engine catalog test)
  python3                # asset conversion scripts
  sox                    # decoding and levelling the sound assets (tools/assets/make_sounds.py)
  desktop-file-utils     # desktop-file-validate: checks the installed menu entry
  appstream              # appstreamcli validate: checks the installed metainfo
  dpkg-dev               # dpkg-shlibdeps: the Debian package's dependencies from its binaries
  lintian                # checks the Debian package against Debian's policy (scripts/check-package.sh)
  g++-mingw-w64-x86-64-posix # compile check of the Windows-only code
  binutils-mingw-w64-x86-64  # windres: compile check of the host's resources
)

# Debian packages whose files are turned into our assets (downloaded, not installed).
ASSET_SOURCES=(gnuchess-book scid-data pychess xboard tagua-data)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Asset sources go to a cache beside the repository's build tree.
here="$(cd "$(dirname "$0")/.." && pwd)"
cache="$here/build/asset-sources"
mkdir -p "$cache"
for p in "${ASSET_SOURCES[@]}"; do
  if [ ! -d "$cache/$p" ]; then
    (cd "$cache" && { ls ${p}_*.deb >/dev/null 2>&1 || apt-get download -qq "$p" || { $SUDO apt-get update -qq && apt-get download -qq "$p"; }; })
    deb=$(ls "$cache"/${p}_*.deb | head -n 1)
    dpkg-deb -x "$deb" "$cache/$p.tmp" && mv "$cache/$p.tmp" "$cache/$p"
  fi
done
