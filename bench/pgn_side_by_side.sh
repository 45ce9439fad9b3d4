#!/usr/bin/env bash
# Our PGN reader beside chess-library's, listing and loading, on the same files and in one run.
#
#   bench/pgn_side_by_side.sh [RUNS] FILE[:PASSES]...
#
# Needs build/release/bin/bench_pgn_side_by_side, made only when the release preset was
# configured with CORVINA_CHESS_LIBRARY set (see README). For each file, ours and theirs take
# turns, list then load, RUNS times (default 3), each run its own process under /usr/bin/time -v
# for the peak memory; a small file is read PASSES times in a process (default 1) so its time is
# measurable. Prints the medians as a table, with our speed over theirs against the targets:
# listing at least 1.5 x, loading at least 1.0 x, listing's peak at most 2 x the file.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/release/bin/bench_pgn_side_by_side"
if [[ ! -x $bin ]]; then
    echo "no $bin: configure the release preset with CORVINA_CHESS_LIBRARY set, then" >&2
    echo "cmake --build --preset release --target bench_pgn_side_by_side" >&2
    exit 1
fi
runs=3
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    runs=$1
    shift
fi
if [[ $# -eq 0 ]]; then
    echo "usage: bench/pgn_side_by_side.sh [RUNS] FILE[:PASSES]..." >&2
    exit 2
fi
raw=$(mktemp "${TMPDIR:-/tmp}/corvina-side-by-side.XXXXXX")
times=$(mktemp "${TMPDIR:-/tmp}/corvina-side-by-side-time.XXXXXX")
trap 'rm -f "$raw" "$times"' EXIT

# One process: its line of figures and its peak resident memory, appended to the raw results.
measure() {
    local file=$1 who=$2 step=$3 passes=$4 line
    line=$(/usr/bin/time -v "$bin" "$who" "$step" "$file" "$passes" 2>"$times")
    grep -v -e '^\s' -e '^Command' "$times" >&2 || true
    echo "$file $line rss_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$times")" >>"$raw"
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
for argument in "$@"; do
    file=${argument%:*}
    passes=1
    [[ $argument == *:* ]] && passes=${argument##*:}
    [[ -r $file ]] || { echo "cannot read $file" >&2; exit 1; }
    for ((run = 1; run <= runs; run++)); do
        for step in list load; do
            for who in ours theirs; do measure "$file" "$who" "$step" "$passes"; done
        done
        measure "$file" none list 1
    done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

python3 - "$raw" "$runs" <<'PY'
import collections, os, statistics, sys

rows = collections.defaultdict(list)
for line in open(sys.argv[1]):
    path, who, step, *pairs = line.split()
    rows[(path, who, step)].append(dict(pair.split("=", 1) for pair in pairs))

def median(path, who, step, key):
    return statistics.median(float(r[key]) for r in rows[(path, who, step)])

def first(path, who, step, key):
    return rows[(path, who, step)][0][key]

print(f"median of {sys.argv[2]} runs each; speed = theirs' time / ours; peak = maximum resident memory\n")
print("| file | step | ours ms | theirs ms | our speed / theirs | target | ours peak MB (x file) "
      "| theirs peak MB (x file) | games ours / theirs | half-moves ours / theirs |")
print("|---|---|---|---|---|---|---|---|---|---|")
verdicts = []
for path in dict.fromkeys(k[0] for k in rows):
    name = os.path.basename(path)
    mb = os.path.getsize(path) / 1e6
    for step, want in (("list", 1.5), ("load", 1.0)):
        ours, theirs = median(path, "ours", step, "wall_ms"), median(path, "theirs", step, "wall_ms")
        ours_mb = median(path, "ours", step, "rss_kb") / 1024
        theirs_mb = median(path, "theirs", step, "rss_kb") / 1024
        speed = theirs / ours
        met = "met" if speed >= want else "missed"
        verdicts.append(f"{name} {step} speed {speed:.2f} x (target >= {want} x): {met}")
        if step == "list":
            peak = ours_mb / mb
            met = "met" if peak <= 2.0 else "missed"
            if mb < 10 * median(path, "none", "list", "rss_kb") / 1024:
                met += " (the process alone outweighs this file: judge the peak on a large one)"
            verdicts.append(f"{name} list peak {peak:.2f} x file (target <= 2 x): {met}")
        print(f"| {name} ({mb:.1f} MB) | {step} | {ours:.1f} | {theirs:.1f} | {speed:.2f} x "
              f"| >= {want} x | {ours_mb:.0f} ({ours_mb / mb:.2f} x) | {theirs_mb:.0f} ({theirs_mb / mb:.2f} x) "
              f"| {first(path, 'ours', step, 'games')} / {first(path, 'theirs', step, 'games')} "
              f"| {first(path, 'ours', step, 'half_moves')} / {first(path, 'theirs', step, 'half_moves')} |")
    base = median(path, "none", "list", "rss_kb") / 1024
    print(f"| {name} | a process reading nothing: {base:.0f} MB | | | | | | | | |")
print()
for verdict in verdicts:
    print(verdict)
print("\nprocessor ms, medians (ours / theirs):")
for path in dict.fromkeys(k[0] for k in rows):
    for step in ("list", "load"):
        print(f"  {os.path.basename(path)} {step}: {median(path, 'ours', step, 'cpu_ms'):.1f} / "
              f"{median(path, 'theirs', step, 'cpu_ms'):.1f}")
PY
