#!/usr/bin/env bash
# PGN listing and loading, before and after, beside chess.js, on one file and in one run.
#
#   bench/pgn_before_after.sh [BEFORE-COMMIT] [ROUNDS]
#
# Builds bench_pgn_speed (bench/pgn_speed*.cpp) twice: against this tree, and against the
# PgnService of BEFORE-COMMIT (default: fdef756, the reader before the real-file reading rules),
# unpacked with git archive into a temporary folder. Writes bench_pgn's 100,000-game file, then
# runs before, after and chess.js (bench/js/load_pgn.mjs) on it, each on the core in
# CORVINA_BENCH_CORE (default 14), and prints one table. Figures are the best of ROUNDS
# (default 5) in processor time, with before and after taking turns three times; chess.js runs
# twice, as it takes about a minute a round. Listing is given twice: PgnService::parseMultiple
# (the list of games, each with its text), and the program's own listing of a text, which is
# parseMultiple up to the revisions whose compact table lists a text itself.
set -euo pipefail

before=${1:-fdef756}
rounds=${2:-5}
core=${CORVINA_BENCH_CORE:-14}
jobs=${CORVINA_BENCH_JOBS:-4}
root=$(cd "$(dirname "$0")/.." && pwd)
release="$root/build/release"
work=$(mktemp -d "${TMPDIR:-/tmp}/corvina-pgn-before-after.XXXXXX")
trap 'rm -rf "$work"' EXIT

build_cores() {
    # Builds stay off the benchmark core (and, on the shared machine, off the engine's 0-5).
    if [[ $(nproc) -ge 14 ]]; then taskset -c 6-13 "$@"; else "$@"; fi
}

echo "building this tree's benchmark" >&2
(cd "$root" && cmake --preset release >/dev/null)
build_cores cmake --build "$release" -j "$jobs" --target bench_pgn bench_pgn_speed >/dev/null
if [[ ! -d "$release/bench-js/node_modules/chess.js" ]]; then
    build_cores cmake --build "$release" --target bench_pgn_npm >/dev/null
fi

echo "building the benchmark against $before" >&2
mkdir "$work/before"
git -C "$root" archive "$before" | tar -x -C "$work/before"
cp "$root"/bench/pgn_speed.h "$root"/bench/pgn_speed.cpp "$root"/bench/pgn_speed_main.cpp \
    "$work/before/bench/"
# A revision from before bench_pgn_speed gets it; a later one builds its own from these sources.
if ! grep -q 'add_executable(bench_pgn_speed' "$work/before/bench/"*.cmake; then
    cat >"$work/before/bench/zz_pgn_speed.cmake" <<'EOF'
add_executable(bench_pgn_speed ${CMAKE_CURRENT_LIST_DIR}/pgn_speed_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pgn_speed.cpp)
target_link_libraries(bench_pgn_speed PRIVATE corvina_pgn)
EOF
fi
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }; }
quiet cmake -S "$work/before" -B "$work/before-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCORVINA_BUILD_BENCH=ON -DCORVINA_BUILD_TESTS=OFF
quiet build_cores cmake --build "$work/before-build" -j "$jobs" --target bench_pgn_speed

file="$work/games.pgn"
"$release/bin/bench_pgn" --write-corpus "$file"

field() { sed -n "s/.*\\b$2=\\([^ ]*\\).*/\\1/p" <<<"$1"; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
# Before and after take turns, three times each, so that a change in the machine's load falls on
# both; each keeps its best figures.
best() {
    awk -v a="$1" -v b="$2" 'BEGIN {
        if (a == "") { print b; exit }
        n = split(a, x, " "); split(b, y, " "); out = ""
        for (i = 1; i <= n; ++i) {
            split(x[i], p, "="); split(y[i], q, "=")
            out = out (i > 1 ? " " : "") p[1] "=" (q[2] + 0 > p[2] + 0 ? q[2] : p[2])
        }
        print out }'
}
old=
new=
for turn in 1 2 3; do
    old=$(best "$old" "$(taskset -c "$core" "$work/before-build/bin/bench_pgn_speed" "$file" "$rounds")")
    new=$(best "$new" "$(taskset -c "$core" "$release/bin/bench_pgn_speed" "$file" "$rounds")")
done
js=$(cd "$release/bench-js" && taskset -c "$core" node load_pgn.mjs "$file.json" 2)
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

js_gps=$(node -e 'const r = JSON.parse(process.argv[1]); console.log((r.games / r.seconds).toFixed(0))' "$js")
js_plies=$(node -e 'console.log(JSON.parse(process.argv[1]).plies)' "$js")
js_failed=$(node -e 'console.log(JSON.parse(process.argv[1]).failed)' "$js")

printf '%s: %s games, %.1f MB; core %s, best of 3 x %s\n' "file" "$(field "$new" games)" \
    "$(awk -v b="$(stat -c %s "$file")" 'BEGIN { print b / 1e6 }')" "$core" "$rounds"
printf '| %-28s | %18s | %20s | %20s | %14s | %14s | %16s |\n' "reader" "parseMultiple MB/s" \
    "program listing MB/s" "loading games/s" "half-moves read" "moves played" "moves played/s"
printf '|%s|%s|%s|%s|%s|%s|%s|\n' "------------------------------" "--------------------" \
    "----------------------" "----------------------" "----------------" "----------------" \
    "------------------"
row() {
    printf '| %-28s | %18s | %20s | %20s | %14s | %14s | %16s |\n' "$1" "$(field "$2" list_mbps)" \
        "$(field "$2" program_list_mbps)" "$(field "$2" load_games_per_s)" \
        "$(field "$2" half_moves)" "$(field "$2" moves_played)" "$(field "$2" load_moves_per_s)"
}
row "PgnService before ($before)" "$old"
row "PgnService now" "$new"
printf '| %-28s | %18s | %20s | %20s | %14s | %14s | %16s |\n' "chess.js loadPgn" "-" "-" \
    "$js_gps" "$js_plies ($js_failed failed)" "-" "-"
awk -v a="$(field "$old" list_mbps)" -v b="$(field "$new" list_mbps)" \
    -v g="$(field "$old" program_list_mbps)" -v h="$(field "$new" program_list_mbps)" \
    -v c="$(field "$old" load_games_per_s)" -v d="$(field "$new" load_games_per_s)" -v j="$js_gps" \
    -v e="$(field "$old" load_moves_per_s)" -v f="$(field "$new" load_moves_per_s)" \
    'BEGIN { printf "now / before: parseMultiple %.2f x, the program listing a text %.2f x, loading %.2f x games, %.2f x per move played; loading now / chess.js %.0f x\n", b / a, h / g, d / c, f / e, d / j }'
