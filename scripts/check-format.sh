#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format makes of it under the repo's
# .clang-format. Checked: every .h and .cpp git tracks, or would track (new and not ignored),
# except build trees and vendored code. With --fix the files are formatted in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
format="${CLANG_FORMAT:-clang-format-14}"

mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- '*.h' '*.cpp' |
  grep -z -v -E '(^|/)(build|third_party|vendor)/')
present=()
for f in "${files[@]}"; do [ -f "$f" ] && present+=("$f"); done  # not deleted in the tree

if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${present[@]}" | xargs -0 -n 50 "$format" -i
  echo "check-format: ${#present[@]} files formatted"
  exit 0
fi
if printf '%s\0' "${present[@]}" | xargs -0 -n 50 "$format" --dry-run --Werror; then
  echo "check-format: ${#present[@]} files as clang-format writes them"
else
  echo "check-format: the files above differ from clang-format; bash scripts/check-format.sh --fix" >&2
  exit 1
fi
