// Sets our PGN reader (bench_pgn_counts) beside kokopu and @mliebelt/pgn-parser on every PGN
// test file those packages ship: per file the games, and per game the main line, the moves
// (variations included), variations, comments and glyphs each reader finds. Prints a table and
// exits 1 when a difference is not among the explained ones (--explained, a JSON list of
// {"file", "reader", "game", "what", "why"}) or an explained one no longer happens. A file or
// game that the other reader refuses (their error tests) is counted, not compared.
//
//   node compare_readers.mjs --modules DIR/node_modules --ours bench_pgn_counts
//        [--explained reader_differences.json] [--write-explained]
//
// --write-explained prints the differences found in that file's form, with "why" left to fill.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, relative, resolve } from 'node:path';

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  return at < 0 ? undefined : args[at + 1];
};
const modules = option('--modules') && resolve(option('--modules'));
const ours = option('--ours');
const explainedPath = option('--explained');
const writeExplained = args.includes('--write-explained');
if (!modules || !ours) {
  console.error('usage: compare_readers.mjs --modules DIR --ours BENCH_PGN_COUNTS [--explained FILE]');
  process.exit(2);
}

// The packages live in the build tree, beside the other benchmark scripts' packages.
const require = createRequire(join(modules, 'resolve.js'));
let kokopu;
let pgnParser;
try {
  kokopu = require('kokopu');
  pgnParser = require('@mliebelt/pgn-parser');
} catch {
  console.error(`compare_readers: kokopu or @mliebelt/pgn-parser missing under ${modules} (build bench_pgn_npm)`);
  process.exit(2);
}

function pgnFiles(root) {
  const out = [];
  const walk = (dir) => {
    for (const name of readdirSync(dir).sort()) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) walk(path);
      else if (name.endsWith('.pgn')) out.push(path);
    }
  };
  walk(root);
  return out;
}

const nonEmpty = (text) => typeof text === 'string' && text.trim() !== '';

// kokopu: comments without their [%...] tags, glyphs as numbers; a game it refuses is null.
function kokopuGames(text) {
  let database;
  try {
    database = kokopu.pgnRead(text);
  } catch {
    return null;
  }
  const games = [];
  for (let i = 0; i < database.gameCount(); ++i) {
    let game;
    try {
      game = database.game(i);
    } catch {
      games.push(null);
      continue;
    }
    const counts = { line: [], moves: 0, variations: 0, comments: 0, nags: 0 };
    const walk = (variation, main) => {
      if (nonEmpty(variation.comment())) ++counts.comments;
      for (const node of variation.nodes()) {
        ++counts.moves;
        if (main) counts.line.push(node.notation());
        if (nonEmpty(node.comment())) ++counts.comments;
        counts.nags += node.nags().length;
        for (const sub of node.variations()) {
          ++counts.variations;
          walk(sub, false);
        }
      }
    };
    walk(game.mainVariation(), true);
    games.push(counts);
  }
  return games;
}

// @mliebelt/pgn-parser reads a file whole or not at all. Its comments stand before a move
// (commentMove), after it (commentAfter) and as marks (commentDiag); one before a move and one
// after the move before fall on the same place of the tree and count once, as they do in ours
// and in kokopu's.
function pgnParserGames(text) {
  let games;
  try {
    games = pgnParser.parse(text, { startRule: 'games' });
  } catch {
    return null;
  }
  return games.map((game) => {
    const counts = { line: [], moves: 0, variations: 0, comments: 0, nags: 0 };
    const walk = (moves, main, leading) => {
      let pending = nonEmpty(leading);  // a comment at the place before the next move
      for (const move of moves) {
        if (nonEmpty(move.commentMove)) pending = true;
        if (pending) ++counts.comments;
        ++counts.moves;
        if (main) counts.line.push(move.notation.notation);
        counts.nags += (move.nag ?? []).length;
        pending = nonEmpty(move.commentAfter);
        for (const sub of move.variations ?? []) {
          ++counts.variations;
          walk(sub, false, undefined);
        }
      }
      if (pending) ++counts.comments;
    };
    walk(game.moves ?? [], true, game.gameComment?.comment);
    return counts;
  });
}

// pgn-parser keeps the move as written; ours and kokopu's are the readers' own SAN.
const written = (san) => san.replace(/[+#]$/, '').replace(/^0-0-0/, 'O-O-O').replace(/^0-0/, 'O-O');

const differences = [];
const rows = [];
const packages = [
  { name: 'kokopu', read: kokopuGames, sameSan: (a, b) => a === b },
  { name: '@mliebelt/pgn-parser', read: pgnParserGames, sameSan: (a, b) => written(a) === written(b) },
];
// Each reader reads both packages' files: pgn-parser ships few of its own.
const files = [...pgnFiles(join(modules, 'kokopu')), ...pgnFiles(join(modules, '@mliebelt', 'pgn-parser'))];
for (const pkg of packages) {
  const ourLines = execFileSync(ours, files, { encoding: 'utf8', maxBuffer: 1 << 28 })
    .trim()
    .split('\n')
    .map((line) => JSON.parse(line));
  const row = {
    reader: pkg.name,
    files: files.length,
    games: 0,
    theirGames: 0,
    refused: 0,
    refusedWeRead: 0,
    compared: 0,
    same: 0,
  };
  const totals = { moves: [0, 0], variations: [0, 0], comments: [0, 0], nags: [0, 0] };
  files.forEach((path, index) => {
    const file = relative(modules, path);
    const our = ourLines[index].games;
    const their = pkg.read(readFileSync(path, 'utf8'));
    row.games += our.length;
    const note = (game, what, ourValue, theirValue) =>
      differences.push({ file, reader: pkg.name, game, what, ours: ourValue, theirs: theirValue });
    // Files and games that a reader refuses are its error tests: told, not compared.
    if (their === null) {
      row.refused += our.length;
      row.refusedWeRead += our.filter((o) => o.loaded).length;
      return;
    }
    row.theirGames += their.filter((g) => g !== null).length;
    if (their.length !== our.length) {
      note(0, 'games', our.length, their.length);
      return;
    }
    our.forEach((o, g) => {
      const t = their[g];
      if (t === null) {
        ++row.refused;
        if (o.loaded) ++row.refusedWeRead;
        return;
      }
      ++row.compared;
      let same = true;
      const sameLine =
        o.line.length === t.line.length && o.line.every((san, k) => pkg.sameSan(san, t.line[k]));
      if (!sameLine) {
        same = false;
        note(g + 1, 'main line', o.line.length, t.line.length);
      }
      for (const what of ['moves', 'variations', 'comments', 'nags']) {
        totals[what][0] += o[what];
        totals[what][1] += t[what];
        if (o[what] !== t[what]) {
          same = false;
          note(g + 1, what, o[what], t[what]);
        }
      }
      if (same) ++row.same;
    });
  });
  rows.push({ ...row, totals });
}

console.log(
  '| reader | files | games (ours) | games (theirs) | refused by them (we read) | compared | same | moves ours / theirs | variations | comments | glyphs |',
);
console.log('|---|---|---|---|---|---|---|---|---|---|---|');
for (const r of rows) {
  const pair = (what) => `${r.totals[what][0]} / ${r.totals[what][1]}`;
  console.log(
    `| ${r.reader} | ${r.files} | ${r.games} | ${r.theirGames} | ${r.refused} (${r.refusedWeRead}) | ${r.compared} | ${r.same} | ${pair('moves')} | ${pair('variations')} | ${pair('comments')} | ${pair('nags')} |`,
  );
}
console.log('(totals over the games compared)');

const key = (d) => `${d.reader}|${d.file}|${d.game}|${d.what}`;
if (writeExplained) {
  console.log(JSON.stringify(differences.map((d) => ({ ...d, why: '' })), null, 2));
  process.exit(0);
}
const explained = explainedPath ? JSON.parse(readFileSync(explainedPath, 'utf8')) : [];
const known = new Map(explained.map((d) => [key(d), d]));
const found = new Set(differences.map(key));
let failed = false;
for (const d of differences) {
  const why = known.get(key(d));
  if (why) {
    console.log(`  explained: ${d.reader} ${d.file} #${d.game} ${d.what}: ours ${d.ours}, theirs ${d.theirs}: ${why.why}`);
  } else {
    failed = true;
    console.log(`  NOT EXPLAINED: ${d.reader} ${d.file} #${d.game} ${d.what}: ours ${d.ours}, theirs ${d.theirs}`);
  }
}
for (const d of explained) {
  if (!found.has(key(d))) {
    failed = true;
    console.log(`  GONE (remove it from the list): ${d.reader} ${d.file} #${d.game} ${d.what}`);
  }
}
console.log(failed ? 'readers disagree where nothing explains it' : 'every difference is explained');
process.exit(failed ? 1 : 0);
