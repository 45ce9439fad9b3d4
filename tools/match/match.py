#!/usr/bin/env python3
"""Plays two UCI engines against each other and prints the score and the Elo difference.

Engine A is the one measured (by default ours); engine B the opponent (by default Debian's
stockfish limited to a rating). Each opening is played twice with colours exchanged. Every move
is checked against the legal moves listed by a separate referee engine (stockfish's "go perft 1"
and "d"), which also tells check, so mate, stalemate, repetition, the fifty-move rule and bare
material are judged here, not taken from either player.

Examples:
  match.py --games 40 --movetime 1000 --b-elo 2200
  match.py --a build/release/bin/corvina_engine --a-movetime 1500 \
           --b build/release/bin/corvina_engine --b-movetime 800 --games 60
  match.py --tc 10+0.1 --b-elo 2000 --concurrency 6
  match.py --a-elo 1500 --movetime 80 --ladder 1350,1500,1650 --games 200   (calibrate a level)
Standard library only.
"""

import argparse
import math
import statistics
import queue
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

# 64 distinct positions: two engines without randomness (limited levels from 1800 up, no
# book) replay the same game for the same opening and colour, so a match of up to 128 games
# repeats none.
OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6",
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6",
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6",
    "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6",
    "e2e4 e7e6 d2d4 d7d5 b1c3 f8b4",
    "e2e4 c7c6 d2d4 d7d5 e4e5 c8f5",
    "c2c4 e7e5 b1c3 g8f6 g1f3 b8c6",
    "g1f3 d7d5 g2g3 g8f6 f1g2 e7e6",
    "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6",
    "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4",
    "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5",
    "d2d4 d7d5 c2c4 c7c6 g1f3 g8f6 b1c3 d5c4",
    "e2e4 c7c5 b1c3 b8c6 g2g3 g7g6",
    "e2e4 g7g6 d2d4 f8g7 b1c3 d7d6",
    "d2d4 f7f5 g2g3 g8f6 f1g2 e7e6",
    "e2e4 e7e5 f2f4 e5f4 g1f3 g7g5",
    "d2d4 g8f6 c2c4 c7c5 d4d5 b7b5",
    "e2e4 c7c5 g1f3 e7e6 d2d4 c5d4 f3d4 a7a6",
    "e2e4 e7e5 g1f3 g8f6 f3e5 d7d6 e5f3 f6e4",
    "d2d4 g8f6 g1f3 e7e6 c1g5 h7h6",
    "e2e4 d7d6 d2d4 g8f6 b1c3 g7g6",
    "c2c4 c7c5 g1f3 g8f6 b1c3 b8c6",
    "e2e4 e7e5 d2d4 e5d4 d1d4 b8c6",
    "d2d4 d7d5 c1f4 g8f6 e2e3 c7c5",
    "e2e4 c7c5 g1f3 b8c6 d2d4 c5d4 f3d4 g7g6",
    "d2d4 g8f6 c2c4 e7e6 g1f3 b7b6",
    "e2e4 e7e5 g1f3 b8c6 d2d4 e5d4 f3d4 g8f6",
    "c2c4 g8f6 b1c3 e7e6 e2e4 c7c5",
    "e2e4 b7b6 d2d4 c8b7 f1d3 e7e6",
    "d2d4 e7e6 c2c4 f8b4 c1d2 a7a5",
    "e2e4 c7c5 c2c3 g8f6 e4e5 f6d5",
    "b2b3 e7e5 c1b2 b8c6 e2e3 g8f6",
    "e2e4 e7e5 g1f3 b8c6 d2d4 e5d4 f1c4 f8c5",
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6",
    "e2e4 c7c5 g1f3 b8c6 f1b5 g7g6",
    "e2e4 e7e6 d2d4 d7d5 e4e5 c7c5 c2c3 b8c6",
    "e2e4 c7c6 d2d4 d7d5 b1c3 d5e4 c3e4 c8f5",
    "e2e4 d7d6 d2d4 g8f6 b1c3 e7e5",
    "e2e4 g8f6 e4e5 f6d5 d2d4 d7d6",
    "e2e4 e7e5 b1c3 g8f6 f2f4 d7d5",
    "e2e4 e7e5 g1f3 d7d6 d2d4 g8f6 b1c3 b8d7",
    "e2e4 c7c5 d2d4 c5d4 c2c3 d4c3 b1c3 b8c6",
    "d2d4 d7d5 c2c4 d5c4 g1f3 g8f6 e2e3 e7e6",
    "d2d4 g8f6 c2c4 e7e6 g2g3 d7d5 f1g2 f8e7",
    "d2d4 g8f6 c2c4 c7c5 d4d5 e7e6 b1c3 e6d5 c4d5 d7d6",
    "d2d4 g8f6 c2c4 g7g6 b1c3 d7d5 c4d5 f6d5",
    "d2d4 d7d5 c2c4 e7e6 b1c3 c7c5",
    "d2d4 g8f6 g1f3 g7g6 c1f4 f8g7",
    "d2d4 e7e5 d4e5 b8c6 g1f3 d8e7",
    "d2d4 d7d5 c2c4 b8c6 b1c3 d5c4",
    "d2d4 g8f6 c2c4 e7e5 d4e5 f6g4",
    "d2d4 f7f5 c2c4 g8f6 g2g3 g7g6 f1g2 f8g7",
    "c2c4 e7e5 g2g3 g8f6 f1g2 d7d5",
    "c2c4 c7c6 g1f3 d7d5 e2e3 g8f6",
    "c2c4 g8f6 g1f3 g7g6 g2g3 f8g7 f1g2 e8g8",
    "g1f3 g8f6 c2c4 b7b6 g2g3 c8b7 f1g2 e7e6",
    "g1f3 d7d5 c2c4 d5d4 e2e3 b8c6",
    "f2f4 d7d5 g1f3 g8f6 e2e3 g7g6",
    "e2e4 e7e5 g1f3 b8c6 f1b5 g8f6 e1g1 f6e4",
    "e2e4 e7e5 g1f3 b8c6 c2c3 g8f6 d2d4 f6e4",
    "e2e4 c7c5 g1f3 e7e6 d2d4 c5d4 f3d4 b8c6",
    "e2e4 e7e5 g1f3 f7f5 e4f5 e5e4",
    "d2d4 d7d5 g1f3 g8f6 c1g5 b8d7 e2e3 e7e6",
    "e2e4 c7c5 b2b4 c5b4 a2a3 d7d5",
]


class Engine:
    """One UCI engine process; lines are read on a thread so reads can time out."""

    def __init__(self, command, options=None):
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.send("uci")
        self.wait_for("uciok", 20)
        for name, value in (options or {}).items():
            self.send(f"setoption name {name} value {value}")
        self.send("isready")
        self.wait_for("readyok", 20)

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\r\n"))
        self.lines.put(None)

    def send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def wait_for(self, prefix, timeout):
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no '{prefix}' within {timeout}s")
            line = self.lines.get(timeout=left)
            if line is None:
                raise EOFError("engine exited")
            seen.append(line)
            if line.startswith(prefix):
                return line, seen

    def close(self):
        try:
            self.send("quit")
            self.proc.wait(timeout=5)
        except Exception:
            self.proc.kill()


class Referee:
    """Legal moves, check and the FEN of a position, from a separate stockfish process."""

    def __init__(self, command):
        self.engine = Engine(command)

    def inspect(self, moves):
        self.engine.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        self.engine.send("d")
        _, seen = self.engine.wait_for("Checkers:", 10)
        fen = next(l[5:] for l in seen if l.startswith("Fen: "))
        in_check = seen[-1].strip() != "Checkers:"
        self.engine.send("go perft 1")
        _, seen = self.engine.wait_for("Nodes searched", 30)
        legal = {l.split(":")[0] for l in seen if ":" in l and not l.startswith("Nodes")}
        return fen, in_check, legal

    def close(self):
        self.engine.close()


def bare_material(fen):
    placement = fen.split()[0]
    pieces = [c for c in placement if c.isalpha() and c not in "Kk"]
    if not pieces:
        return True
    if len(pieces) == 1 and pieces[0] in "NBnb":
        return True
    if all(p in "Bb" for p in pieces):
        colours = set()
        rank = 7
        for row in placement.split("/"):
            file = 0
            for c in row:
                if c.isdigit():
                    file += int(c)
                else:
                    if c in "Bb":
                        colours.add((file + rank) % 2)
                    file += 1
            rank -= 1
        return len(colours) == 1
    return False


def score_of(info_lines):
    """The last reported score, in centipawns for the side to move (mates as +-100000)."""
    score = None
    for line in info_lines:
        t = line.split()
        if "score" in t:
            i = t.index("score")
            if i + 2 < len(t):
                try:
                    v = int(t[i + 2])
                except ValueError:
                    continue
                score = v if t[i + 1] == "cp" else (100000 if v > 0 else -100000)
    return score


def allocation(increment_ms, move_number, remaining_ms):
    """The application's move time for its strongest level, from the engine's clock."""
    a = remaining_ms // 30 + increment_ms
    if move_number <= 15:
        d = max(0, move_number - 5)
        if d <= 9:
            x = a * (2.0 - d / 10)
            a = int(math.floor(x + 0.5)) if x >= 0 else -int(math.floor(-x + 0.5))
    return max(1, a - 50)


def play_game(args, opening, a_is_white, game_no, b_elo):
    a_opts = dict(args.a_option)
    if args.a_elo:
        a_opts.update({"UCI_LimitStrength": "true", "UCI_Elo": str(args.a_elo)})
    a = Engine(args.a, a_opts)
    b_opts = dict(args.b_option)
    if b_elo:
        b_opts.update({"UCI_LimitStrength": "true", "UCI_Elo": str(b_elo)})
    b = Engine(args.b, b_opts)
    referee = Referee(args.referee)
    players = {"w": a if a_is_white else b, "b": b if a_is_white else a}
    movetime = {id(a): args.a_movetime or args.movetime, id(b): args.b_movetime or args.movetime}
    clock = {"w": args.base_ms, "b": args.base_ms}
    a_clock = args.a_alloc_base_ms  # A's clock when it plays by the allocation rule
    moves = []
    seen_positions = {}
    scores = []  # (side, score for white)
    result, reason = None, ""
    try:
        for e in (a, b):
            e.send("ucinewgame")
            e.send("isready")
            e.wait_for("readyok", 20)
        for m in opening.split():
            _, _, legal = referee.inspect(moves)
            if m not in legal:
                raise ValueError(f"opening move {m} is illegal")
            moves.append(m)
        while result is None:
            fen, in_check, legal = referee.inspect(moves)
            side = fen.split()[1]
            key = " ".join(fen.split()[:4])
            seen_positions[key] = seen_positions.get(key, 0) + 1
            if not legal:
                result = ("0-1" if side == "w" else "1-0") if in_check else "1/2-1/2"
                reason = "checkmate" if in_check else "stalemate"
                break
            if seen_positions[key] >= 3:
                result, reason = "1/2-1/2", "repetition"
                break
            if int(fen.split()[4]) >= 100:
                result, reason = "1/2-1/2", "fifty moves"
                break
            if bare_material(fen):
                result, reason = "1/2-1/2", "insufficient material"
                break
            if len(moves) >= args.max_plies:
                result, reason = "1/2-1/2", "move limit"
                break
            engine = players[side]
            engine.send("position startpos moves " + " ".join(moves))
            if args.tc:
                engine.send(f"go wtime {max(1, clock['w'])} btime {max(1, clock['b'])} "
                            f"winc {args.inc_ms} binc {args.inc_ms}")
                limit = clock[side] / 1000 + 10
            else:
                mt = movetime[id(engine)]
                if engine is a and args.a_alloc:
                    move_number = int(fen.split()[5])
                    mt = allocation(args.a_alloc_inc_ms, move_number, a_clock if a_clock >= 1 else 600000)
                nodes = f" nodes {args.a_nodes}" if engine is a and args.a_nodes else ""
                engine.send(f"go depth 64 movetime {mt}{nodes}")
                limit = mt / 1000 * 3 + 10
            start = time.monotonic()
            line, infos = engine.wait_for("bestmove", limit)
            used = int((time.monotonic() - start) * 1000)
            if args.tc:
                clock[side] -= used
                if clock[side] < 0:
                    result = "0-1" if side == "w" else "1-0"
                    reason = "time forfeit"
                    break
                clock[side] += args.inc_ms
            if engine is a and args.a_alloc:
                a_clock -= used
                if a_clock < 0:
                    result = "0-1" if side == "w" else "1-0"
                    reason = "time forfeit"
                    break
                a_clock += args.a_alloc_inc_ms
            parts = line.split()
            move = parts[1] if len(parts) > 1 else "(none)"
            if move not in legal:
                result = "0-1" if side == "w" else "1-0"
                reason = f"illegal move {move} by {'A' if engine is a else 'B'}"
                break
            moves.append(move)
            s = score_of(infos)
            if s is not None:
                scores.append(s if side == "w" else -s)
            # Adjudication: both sides agree on a decisive score for four moves each.
            if args.adjudicate and len(scores) >= 8:
                last = scores[-8:]
                if all(v >= args.adjudicate for v in last):
                    result, reason = "1-0", "adjudicated"
                elif all(v <= -args.adjudicate for v in last):
                    result, reason = "0-1", "adjudicated"
                elif len(moves) >= 120 and all(abs(v) <= 10 for v in scores[-20:]) and len(scores) >= 20:
                    result, reason = "1/2-1/2", "adjudicated draw"
    finally:
        for e in (a, b, referee):
            e.close()
    a_points = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}[result]
    if not a_is_white:
        a_points = 1.0 - a_points
    if args.log:
        with open(args.log, "a") as log:
            log.write(f"game {game_no} A {'white' if a_is_white else 'black'} {result} {reason}\n"
                      f"{' '.join(moves)}\n")
    a_side, b_side = ("w", "b") if a_is_white else ("b", "w")
    a_left = clock[a_side] if args.tc else (a_clock if args.a_alloc else None)
    b_left = clock[b_side] if args.tc else None
    return (game_no, opening, a_is_white, result, reason, len(moves), a_points, b_elo, a_left,
            b_left)


def elo(p):
    p = min(max(p, 1e-6), 1 - 1e-6)
    return -400.0 * math.log10(1.0 / p - 1.0)


def summary(points):
    n = len(points)
    wins = sum(1 for p in points if p == 1.0)
    draws = sum(1 for p in points if p == 0.5)
    losses = n - wins - draws
    mean = sum(points) / n
    var = sum((p - mean) ** 2 for p in points) / n
    se = math.sqrt(var / n) if n > 1 else 0.5
    lo, hi = elo(mean - 1.96 * se), elo(mean + 1.96 * se)
    return wins, draws, losses, mean, elo(mean), (hi - lo) / 2


def performance(rated):
    """A's rating from games against rated opponents: the rating at which the expected score
    equals the score made, with a 95% interval from the spread of the game results."""
    def expected(r):
        return sum(1.0 / (1.0 + 10 ** ((opp - r) / 400.0)) for opp, _ in rated)

    total = sum(p for _, p in rated)
    n = len(rated)
    lo, hi = -1000.0, 5000.0
    for _ in range(100):  # the expected score grows with the rating: bisect
        mid = (lo + hi) / 2
        if expected(mid) < total:
            lo = mid
        else:
            hi = mid
    r = (lo + hi) / 2
    mean = total / n
    sd = math.sqrt(sum((p - mean) ** 2 for _, p in rated) / n)
    slope = sum(math.log(10) / 400 * e * (1 - e)
                for e in (1.0 / (1.0 + 10 ** ((opp - r) / 400.0)) for opp, _ in rated))
    half = 1.96 * sd * math.sqrt(n) / slope if slope > 0 else float("inf")
    return r, half


def parse_option(text):
    name, _, value = text.partition("=")
    return name, value


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--a", default="build/release/bin/corvina_engine", help="engine measured")
    ap.add_argument("--b", default="/usr/games/stockfish", help="opponent")
    ap.add_argument("--referee", default="/usr/games/stockfish", help="engine that lists legal moves")
    ap.add_argument("--a-option", action="append", type=parse_option, default=[], help="NAME=VALUE")
    ap.add_argument("--b-option", action="append", type=parse_option, default=[], help="NAME=VALUE")
    ap.add_argument("--b-elo", type=int, default=0, help="UCI_Elo for the opponent (limits its strength)")
    ap.add_argument("--a-elo", type=int, default=0, help="UCI_Elo for A (limits its strength)")
    ap.add_argument("--ladder", default="", help="comma-separated UCI_Elo values of B; the openings "
                    "go round the rungs and A's rating is computed from all games")
    ap.add_argument("--movetime", type=int, default=1000, help="ms per move for both")
    ap.add_argument("--a-movetime", type=int, default=0)
    ap.add_argument("--a-nodes", type=int, default=0, help="node limit for A's searches")
    ap.add_argument("--b-movetime", type=int, default=0)
    ap.add_argument("--tc", default="", help="clock instead of move time: minutes+increment_seconds")
    ap.add_argument("--a-alloc", default="", help="A thinks by the application's clock allocation "
                    "on a clock of minutes+increment_seconds (its strongest level)")
    ap.add_argument("--games", type=int, default=20)
    ap.add_argument("--first-opening", type=int, default=0, help="index of the first opening used")
    ap.add_argument("--concurrency", type=int, default=4)
    ap.add_argument("--max-plies", type=int, default=300)
    ap.add_argument("--log", default="", help="append each game's moves to this file")
    ap.add_argument("--adjudicate", type=int, default=1000, help="cp both agree on; 0 turns it off")
    args = ap.parse_args()
    args.ladder = [int(x) for x in args.ladder.split(",") if x.strip()]
    args.a = args.a.split()
    args.b = args.b.split()
    args.referee = args.referee.split()
    args.base_ms = args.inc_ms = 0
    args.a_alloc_base_ms = args.a_alloc_inc_ms = 0
    if args.a_alloc:
        minutes, _, inc = args.a_alloc.partition("+")
        args.a_alloc_base_ms = int(float(minutes) * 60000)
        args.a_alloc_inc_ms = int(float(inc or 0) * 1000)
    if args.tc:
        minutes, _, inc = args.tc.partition("+")
        args.base_ms = int(float(minutes) * 60000)
        args.inc_ms = int(float(inc or 0) * 1000)

    jobs = []
    for i in range(args.games):
        opening = OPENINGS[(i // 2 + args.first_opening) % len(OPENINGS)]
        # Each opening is played twice, colours exchanged, against the same rung of the ladder.
        rung = args.ladder[(i // 2) % len(args.ladder)] if args.ladder else args.b_elo
        jobs.append((opening, i % 2 == 0, i + 1, rung))
    points = []
    rated = []  # (opponent's rating, A's points)
    left = []  # A's clock at the end of each game
    b_left_all = []  # B's, when both play on the clock
    failures = 0
    with ThreadPoolExecutor(max_workers=args.concurrency) as pool:
        futures = [pool.submit(play_game, args, o, w, n, e) for o, w, n, e in jobs]
        for f in futures:
            try:
                n, opening, a_white, result, reason, plies, p, b_elo, a_left, b_left = f.result()
            except Exception as exc:  # a broken game is reported, not scored
                failures += 1
                print(f"game failed: {exc}", flush=True)
                continue
            points.append(p)
            rated.append((b_elo, p))
            if a_left is not None:
                left.append(a_left)
            if b_left is not None:
                b_left_all.append(b_left)
            print(f"game {n:3d} A {'white' if a_white else 'black'} {result:8s} {reason:22s} "
                  f"{'B ' + str(b_elo) + ' ' if b_elo else ''}"
                  f"{plies:3d} plies  [{opening}]", flush=True)
    if not points:
        print("no games finished")
        return 1
    wins, draws, losses, mean, diff, err = summary(points)
    print(f"\nA: {' '.join(args.a)}  B: {' '.join(args.b)}"
          f"{' UCI_Elo ' + str(args.b_elo) if args.b_elo else ''}")
    print(f"games {len(points)}  A wins {wins}  draws {draws}  losses {losses}  score {mean * 100:.1f}%")
    print(f"Elo difference A - B: {diff:+.0f} +- {err:.0f} (95%)")
    if args.ladder:
        r, half = performance(rated)
        print(f"ladder {','.join(map(str, args.ladder))}: A's rating {r:.0f} +- {half:.0f} (95%), "
              f"interval {r - half:.0f} to {r + half:.0f}")
    for name, ends, base in (("A", left, args.base_ms or args.a_alloc_base_ms),
                             ("B", b_left_all, args.base_ms)):
        if ends:
            med = statistics.median(ends)
            print(f"{name}'s clock at the end: median {med / 1000:.2f} s "
                  f"({100 * med / base:.1f}% of the base), lowest {min(ends) / 1000:.2f} s")
    if failures:
        print(f"{failures} games failed to finish")
    return 0


if __name__ == "__main__":
    sys.exit(main())
