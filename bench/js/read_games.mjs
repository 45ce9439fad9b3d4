// Reads every game of a JSON array of PGN texts with chess.js and prints, as one JSON line,
// the SAN of each game's moves (null where chess.js refuses the game). bench_pgn compares
// them with the moves PgnService reads from the same texts.
import { readFileSync } from 'node:fs';
import { Chess } from 'chess.js';

const games = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const read = games.map((text) => {
  const chess = new Chess();
  try {
    chess.loadPgn(text);
  } catch {
    return null;
  }
  return chess.history();
});
console.log(JSON.stringify(read));
