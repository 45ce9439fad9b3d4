// bench_pgn: how fast PgnService lists, splits, loads and writes a large multi-game file, its
// peak memory while listing, and chess.js (bench/js, run by node) loading the same games.
// Times are processor time, the best of several runs.
// The file is built from Debian's real games: the pychess lessons and puzzles and the scid
// opening lines, each copied several times with a varied Event tag.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "domain/pgn/pgn_service.h"
#include "infrastructure/services/settings_json.h"
#include "pgn_bench_checks.h"

// Live and peak heap bytes, counted by replacing the global allocation functions.
namespace {
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;
constexpr std::size_t kHeader = 16;  // keeps the alignment of malloc
}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    liveBytes += size;
    peakBytes = std::max(peakBytes, liveBytes);
    return static_cast<char*>(block) + kHeader;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - kHeader;
    liveBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

namespace fs = std::filesystem;
using corvina::PgnService;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The pychess games, with the Event tag marked by the copy. Their FEN tags often give the
// move number 0, which the rules library rejects; the copies say 1 so that they can be loaded.
void appendPychess(std::string& out, const std::vector<std::string>& files, int copy) {
    for (const std::string& text : files) {
        for (std::string line : lines(text)) {
            if (line.starts_with("[Event \"") && line.ends_with("\"]")) {
                line.insert(line.size() - 2, " #" + std::to_string(copy));
            } else if (line.starts_with("[FEN \"") && line.ends_with(" 0\"]")) {
                line[line.size() - 3] = '1';
            }
            out += line;
            out += '\n';
        }
        out += '\n';
    }
}

// Every line of scid's opening file ("A00b "Name" 1.f3 e5 *", which may run over several
// lines) as a game of its own.
void appendScid(std::string& out, const std::string& eco, int copy) {
    std::string entry;
    int round = 0;
    for (const std::string& line : lines(eco)) {
        if (line.starts_with('#') || line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        entry += entry.empty() ? "" : " ";
        entry += line;
        if (entry.find('*') == std::string::npos) continue;
        const auto q1 = entry.find('"');
        const auto q2 = entry.find('"', q1 + 1);
        if (q1 == std::string::npos || q2 == std::string::npos) {
            entry.clear();
            continue;
        }
        const std::string code = entry.substr(0, entry.find(' '));
        out += "[Event \"Openings #" + std::to_string(copy) + "\"]\n[Site \"?\"]\n";
        out += "[Date \"????.??.??\"]\n[Round \"" + std::to_string(++round) + "\"]\n";
        out += "[White \"" + entry.substr(q1 + 1, q2 - q1 - 1) + "\"]\n[Black \"?\"]\n";
        out += "[Result \"*\"]\n[ECO \"" + code + "\"]\n\n" + entry.substr(q2 + 1) + "\n\n";
        entry.clear();
    }
}

// Processor time of the fastest of some runs: other work on the machine does not count.
template <class F>
double bestSeconds(int rounds, F&& f) {
    double best = 1e100;
    for (int i = 0; i < rounds; ++i) {
        const std::clock_t start = std::clock();
        f();
        best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best;
}

double megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / 1e6;
}

std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a fixed command and returns the last line it printed, or nothing.
std::string lastLineOf(const std::string& command) {
#ifdef _WIN32
    FILE* pipe = _popen(command.c_str(), "r");
#else
    FILE* pipe = popen(command.c_str(), "r");
#endif
    if (!pipe) return {};
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) output = buffer;
#ifdef _WIN32
    _pclose(pipe);
#else
    pclose(pipe);
#endif
    return output;
}

double jsonNumber(const std::string& json, const std::string& key) {
    const auto at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atof(json.c_str() + at + key.size() + 3);
}

}  // namespace

int main() {
    const fs::path source = CORVINA_SOURCE_DIR;
    const fs::path learn = source / "build/asset-sources/pychess/usr/share/pychess/learn";
    const fs::path eco = source / "build/asset-sources/scid-data/usr/share/scid/data/scid.eco";
    std::vector<std::string> pychess;
    std::error_code error;
    std::vector<fs::path> paths;
    for (auto it = fs::recursive_directory_iterator(learn, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".pgn") paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) pychess.push_back(readFile(path));
    const std::string scid = fs::exists(eco) ? readFile(eco) : std::string();
    if (pychess.empty() || scid.empty()) {
        std::cerr << "bench_pgn: run scripts/install-deps.sh first (pychess and scid-data)\n";
        return 1;
    }

    std::string corpus;
    // Mostly whole games; the opening lines add many short ones.
    for (int copy = 1; copy <= 12; ++copy) appendPychess(corpus, pychess, copy);
    appendScid(corpus, scid, 1);

    const auto texts = PgnService::splitMultipleGames(corpus);
    std::printf("file: %zu games, %.1f MB (pychess lessons and puzzles x12, scid opening lines)\n",
                texts.size(), megabytes(corpus.size()));

    std::size_t count = 0;
    const double split =
        bestSeconds(10, [&] { count = PgnService::splitMultipleGames(corpus).size(); });
    std::printf("splitMultipleGames: %.0f MB/s (%zu games)\n", megabytes(corpus.size()) / split,
                count);

    const std::size_t before = liveBytes;
    peakBytes = liveBytes;
    {
        const auto infos = PgnService::parseMultiple(corpus);
        count = infos.size();
    }
    const std::size_t peak = peakBytes - before;
    const double listing =
        bestSeconds(10, [&] { count = PgnService::parseMultiple(corpus).size(); });
    std::printf(
        "parseMultiple: %.0f MB/s (%zu games); peak heap while listing %.1f MB = %.2f x "
        "the file\n",
        megabytes(corpus.size()) / listing, count, megabytes(peak),
        static_cast<double>(peak) / static_cast<double>(corpus.size()));

    // Loading: the games PgnService reads whole, given to both readers.
    std::vector<std::string> loadable;
    std::size_t plies = 0;
    for (const std::string& text : texts) {
        const auto game = PgnService::loadFromPgn(text);
        if (game && !game->moves().empty() &&
            game->moves().size() == PgnService::parse(text).moves.size()) {
            loadable.push_back(text);
            plies += game->moves().size();
        }
    }
    std::vector<corvina::GameState> loaded;
    const double load = bestSeconds(3, [&] {
        loaded.clear();
        for (const std::string& text : loadable) loaded.push_back(*PgnService::loadFromPgn(text));
    });
    const double ours = static_cast<double>(loadable.size()) / load;
    std::printf(
        "loadFromPgn: %zu games, %zu half-moves in %.3f s: %.0f games/s, %.0f half-moves/s\n",
        loadable.size(), plies, load, ours, static_cast<double>(plies) / load);

    // The scripts run from the build tree, beside the packages they import.
    const fs::path script = fs::path(CORVINA_BENCH_JS) / "load_pgn.mjs";
    const fs::path input = fs::temp_directory_path() / "corvina_bench_pgn_games.json";
    {
        std::ofstream out(input, std::ios::binary);
        out << '[';
        for (std::size_t i = 0; i < loadable.size(); ++i)
            out << (i ? "," : "") << corvina::quoteJson(loadable[i]);
        out << ']';
    }
    const fs::path nodeModules = fs::path(CORVINA_BENCH_JS) / "node_modules";
    const bool haveNpm = fs::exists(nodeModules / "chess.js");
    if (!haveNpm) {
        std::printf(
            "chess.js: not installed (cmake --build --preset release --target "
            "bench_pgn_npm)\n");
    } else {
        const std::string json = lastLineOf("node " + shellQuoted(script.string()) + " " +
                                            shellQuoted(input.string()) + " 1");
        const double seconds = jsonNumber(json, "seconds");
        if (seconds <= 0) {
            std::printf("chess.js: no figures (is node installed?)\n");
        } else {
            const double theirs = jsonNumber(json, "games") / seconds;
            std::printf(
                "chess.js loadPgn: same games, %.0f half-moves (%.0f failed) in %.3f s: %.0f "
                "games/s\n",
                jsonNumber(json, "plies"), jsonNumber(json, "failed"), seconds, theirs);
            std::printf("loadFromPgn is %.1f x chess.js\n", ours / theirs);
        }
    }
    fs::remove(input, error);

    std::size_t written = 0;
    const auto today = std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{3},
                                                   std::chrono::day{7}};
    const double generate = bestSeconds(3, [&] {
        written = 0;
        for (const auto& game : loaded) written += PgnService::generate(game, today).size();
    });
    std::printf("generate: %zu games in %.3f s: %.0f games/s, %.0f MB/s written\n", loaded.size(),
                generate, static_cast<double>(loaded.size()) / generate,
                megabytes(written) / generate);

    corvina::bench::printLinearChecks();
    if (haveNpm) {
        corvina::bench::printCorpusTable(nodeModules,
                                         fs::path(CORVINA_BENCH_JS) / "read_games.mjs");
    }
    return 0;
}
