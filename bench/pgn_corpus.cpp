/*
 * Builds one large PGN text by cycling through two lists of real games, and provides the file
 * reading and directory search this needs. Lessons are split into games and their FEN tags
 * adjusted; opening lines are rewritten as full games with tags. The generator then draws from
 * both lists in a fixed pattern and marks each copy, so the same source files give the same text
 * on every run.
 */
#include "pgn_corpus.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "domain/pgn/pgn_service.h"

namespace corvina::bench {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<fs::path> pgnFilesUnder(const fs::path& root) {
    std::vector<fs::path> paths;
    // With the error code a missing root or an unreadable directory ends the loop instead of
    // throwing; paths found before that are kept.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".pgn") paths.push_back(it->path());
    }
    // Directory iteration has no fixed order, so sorting keeps the corpus the same from run to
    // run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

namespace {

// pychess's FEN tags often give the move number 0, which the rules library rejects; the copies
// say 1 so that they load.
std::string withLoadableFen(std::string game) {
    const auto at = game.find("[FEN \"");
    if (at == std::string::npos) return game;
    const auto end = game.find("\"]", at);
    // The space is part of the test, so "0 0" becomes "0 1" while a move number such as 10 stays
    // as it is.
    if (end != std::string::npos && end >= 2 && game.compare(end - 2, 2, " 0") == 0) {
        game[end - 1] = '1';
    }
    return game;
}

std::vector<std::string> pychessGames(const fs::path& learn) {
    std::vector<std::string> games;
    for (const auto& path : pgnFilesUnder(learn)) {
        for (std::string& game : PgnService::splitMultipleGames(readFile(path))) {
            games.push_back(withLoadableFen(std::move(game)));
        }
    }
    return games;
}

// scid's opening lines ("A00b "Name" 1.f3 e5 *", which may run over several lines), each as
// a game with the seven tags.
std::vector<std::string> scidGames(const std::string& eco) {
    std::vector<std::string> games;
    std::string entry;
    std::istringstream in(eco);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('#') || line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        entry += entry.empty() ? "" : " ";
        entry += line;
        // An entry is complete only once it holds a '*'; until then further lines are joined to it
        // with a space.
        if (entry.find('*') == std::string::npos) continue;
        const auto q1 = entry.find('"');
        const auto q2 = q1 == std::string::npos ? q1 : entry.find('"', q1 + 1);
        // An entry without a quoted name is dropped, and the Round number counts only the entries
        // kept.
        if (q2 != std::string::npos) {
            const std::string code = entry.substr(0, entry.find(' '));
            games.push_back("[Event \"Openings\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"" +
                            std::to_string(games.size() + 1) + "\"]\n[White \"" +
                            entry.substr(q1 + 1, q2 - q1 - 1) +
                            "\"]\n[Black \"?\"]\n[Result \"*\"]\n[ECO \"" + code + "\"]\n\n" +
                            entry.substr(q2 + 1) + "\n");
        }
        entry.clear();
    }
    return games;
}

}  // namespace

std::string generatePgnCorpus(const fs::path& sourceDir, std::size_t games) {
    const fs::path debian = sourceDir / "build/asset-sources";
    const std::vector<std::string> pychess =
        pychessGames(debian / "pychess/usr/share/pychess/learn");
    const fs::path eco = debian / "scid-data/usr/share/scid/data/scid.eco";
    const std::vector<std::string> scid = scidGames(fs::exists(eco) ? readFile(eco) : "");
    std::string out;
    // Besides reporting missing sources, this keeps the modulo and division by source.size() below
    // from dividing by zero.
    if (pychess.empty() || scid.empty()) return out;
    std::size_t fromPychess = 0;
    std::size_t fromScid = 0;
    for (std::size_t i = 0; i < games; ++i) {
        // Indexes 4, 9, 14 and so on take an opening. Each source has its own counter, so both are
        // walked in order without gaps.
        const bool opening = i % 5 == 4;
        const std::vector<std::string>& source = opening ? scid : pychess;
        std::size_t& taken = opening ? fromScid : fromPychess;
        std::string game = source[taken % source.size()];
        // With a source of 3 games, taken 0 to 2 gives copy 1 and taken 3 gives copy 2.
        const std::size_t copy = taken / source.size() + 1;
        ++taken;
        const auto at = game.find("[Event \"");
        if (at != std::string::npos) game.insert(at + 8, '#' + std::to_string(copy) += ' ');
        // Trimming first leaves exactly one blank line between games, however the source text
        // ended.
        out += game;
        while (out.ends_with('\n')) out.pop_back();
        out += "\n\n";
    }
    return out;
}

}  // namespace corvina::bench
