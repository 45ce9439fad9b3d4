// bench_pgn_counts FILE...: what our reader makes of each game of each file, as one JSON line
// per file, for bench/js/compare_readers.mjs to set beside the npm PGN readers:
//   {"file":"...","games":[{"line":["e4",...],"moves":9,"variations":1,"comments":2,
//    "nags":1,"cut":false,"loaded":true},...]}
// "moves" counts every move of the tree, variations included; "cut" says that a variation or
// the rest of the line could not be played.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "domain/entities/move_tree.h"
#include "domain/pgn/pgn_service.h"
#include "infrastructure/services/settings_json.h"
#include "pgn_corpus.h"

namespace {

using corvina::PgnService;
using corvina::quoteJson;

std::string gameJson(const std::string& text) {
    const corvina::PgnLoadResult read = PgnService::loadWithReport(text);
    std::string out = "{\"loaded\":";
    out += read.game ? "true" : "false";
    out += ",\"cut\":";
    out += read.stop || !read.cuts.empty() ? "true" : "false";
    corvina::TreeCounts counts;
    out += ",\"line\":[";
    if (read.game) {
        const auto& moves = read.game->moves();
        for (std::size_t i = 0; i < moves.size(); ++i) {
            if (i) out += ',';
            out += quoteJson(moves[i].san);
        }
        if (const corvina::MoveLine* tree = read.game->annotations()) {
            counts = corvina::countTree(*tree);
        } else {
            counts.moves = static_cast<int>(moves.size());
        }
    }
    out += "],\"moves\":" + std::to_string(counts.moves);
    out += ",\"variations\":" + std::to_string(counts.variations);
    out += ",\"comments\":" + std::to_string(counts.comments);
    out += ",\"nags\":" + std::to_string(counts.nags) + "}";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_pgn_counts FILE...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string text = corvina::bench::readFile(argv[i]);
        std::string line = "{\"file\":" + quoteJson(argv[i]) + ",\"games\":[";
        const auto games = PgnService::splitMultipleGames(text);
        for (std::size_t g = 0; g < games.size(); ++g) {
            if (g) line += ',';
            line += gameJson(games[g]);
        }
        std::cout << line << "]}\n";
    }
    return 0;
}
