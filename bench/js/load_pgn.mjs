// Loads every game of a JSON array of PGN texts with chess.js and prints one JSON line of
// figures; bench_pgn runs it beside PgnService.loadFromPgn on the same games.
import { readFileSync } from 'node:fs';
import { Chess } from 'chess.js';

const games = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const rounds = Number(process.argv[3] ?? 3);

let best = Infinity;
let plies = 0;
let failed = 0;
// Round 0 warms the JIT up and counts what was read; the others are timed (processor time).
for (let round = 0; round <= rounds; ++round) {
  const start = process.cpuUsage();
  let roundFailed = 0;
  for (const text of games) {
    const chess = new Chess();
    try {
      chess.loadPgn(text);
    } catch {
      ++roundFailed;
    }
    if (round === 0) plies += chess.history().length;
  }
  const used = process.cpuUsage(start);
  if (round === 0) {
    failed = roundFailed;
  } else {
    best = Math.min(best, (used.user + used.system) / 1e6);
  }
}
console.log(JSON.stringify({ games: games.length, seconds: best, plies, failed }));
