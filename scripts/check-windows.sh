#!/usr/bin/env bash
# Compile-checks the Windows-only code with Debian's mingw-w64 cross compiler: every source with
# a Windows section is checked for syntax and types against the Windows headers (with Qt's
# headers for the files that include them), and the host's version resource and manifest go
# through windres. Nothing is linked, so this takes seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=x86_64-w64-mingw32-g++-posix
qt=/usr/include/x86_64-linux-gnu/qt6
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -DUNICODE -D_UNICODE -DNOMINMAX
  -Ihost -Iapp -Ichess/include -Iengine/include
  -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" -isystem "$qt/QtWidgets"
  -isystem "$qt/QtMultimedia" -isystem /usr/lib/x86_64-linux-gnu/qt6/mkspecs/linux-g++)
mapfile -t files < <(git ls-files '*.cpp' | xargs grep -l -E '_WIN32|Q_OS_WIN|<windows\.h>' |
  grep -v -E '^(tests|fuzz|bench)/')
failed=0
for f in "${files[@]}"; do
  if "$cxx" "${flags[@]}" "$f"; then echo "ok      $f"; else echo "FAILED  $f"; failed=1; fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if (cd host && x86_64-w64-mingw32-windres corvina.rc -O coff -o "$out/corvina.res"); then
  echo "ok      host/corvina.rc (version block and manifest)"
else
  echo "FAILED  host/corvina.rc"; failed=1
fi
exit "$failed"
