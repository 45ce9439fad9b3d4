// Loads every game of a JSON array of PGN texts with chess.js and prints one JSON line of
// figures; bench_pgn runs it beside PgnService.loadFromPgn on the same games.
import { readFileSync } from 'node:fs';
import { Chess } from 'chess.js';

const games = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const rounds = Number(process.argv[3] ?? 3);

let best = Infinity;
let plies = 0;
let failed = 0;
for (let round = 0; round <= rounds; ++round) {  // round 0 warms the JIT up
  let seconds = 0;
  let roundPlies = 0;
  let roundFailed = 0;
  for (const text of games) {
    const chess = new Chess();
    const start = process.hrtime.bigint();
    try {
      chess.loadPgn(text);
    } catch {
      ++roundFailed;
    }
    seconds += Number(process.hrtime.bigint() - start) / 1e9;
    if (round === 0) roundPlies += chess.history().length;
  }
  if (round === 0) {
    plies = roundPlies;
    failed = roundFailed;
  } else {
    best = Math.min(best, seconds);
  }
}
console.log(JSON.stringify({ games: games.length, seconds: best, plies, failed }));
