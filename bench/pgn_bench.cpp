// bench_pgn: how fast PgnService lists, splits, loads and writes a large multi-game file, its
// peak memory while listing, and chess.js (bench/js, run by node) loading the same games.
// Times are processor time, the best of several runs. The file is bench/pgn_corpus.h's
// 100,000 games; "bench_pgn --write-corpus FILE" writes it (and FILE.json, its games as a JSON
// array for chess.js) instead.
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
#include "pgn_corpus.h"
#include "pgn_speed.h"

// Live and peak heap bytes, counted by replacing the global allocation functions.
namespace {
// Counts the bytes that callers asked for, without the header or malloc's own overhead. These are
// plain counters, meant for allocations from one thread at a time.
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;
constexpr std::size_t kHeader = 16;  // keeps the alignment of malloc
}  // namespace

// Puts the requested size in front of the block and returns the address 16 bytes further on. A
// request for 100 bytes takes 116 from malloc and adds 100 to the live count.
void* operator new(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    liveBytes += size;
    peakBytes = std::max(peakBytes, liveBytes);
    return static_cast<char*>(block) + kHeader;
}
// The array form goes through the same function, so both kinds of block carry the same header and
// can share one delete.
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    if (!p) return;
    // Steps back to the address malloc returned, which is both where the size is stored and the
    // only address free accepts.
    char* block = static_cast<char*>(p) - kHeader;
    liveBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
// The size passed in is not needed, as the header already records it.
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

namespace fs = std::filesystem;
using corvina::PgnService;

using corvina::bench::bestSeconds;

// Decimal megabytes, so 2,500,000 bytes are 2.5 MB.
double megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / 1e6;
}

// Quotes a string for a POSIX shell. A quote inside it closes the string, adds an escaped quote
// and opens it again, so it's becomes 'it'\''s'.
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
    // A pipe that cannot be opened gives an empty string, in which jsonNumber finds no key, so the
    // caller reports that there are no figures.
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

// A plain text search, which needs the colon directly after the quoted key. The 3 covers the two
// quotes and the colon: for "seconds" the number starts 10 characters after the match. A missing
// key gives -1.
double jsonNumber(const std::string& json, const std::string& key) {
    const auto at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atof(json.c_str() + at + key.size() + 3);
}

// The comma is written before each game but the first, so there is none at the end, and an empty
// list becomes []. Binary mode keeps line breaks unchanged.
void writeGamesJson(const fs::path& path, const std::vector<std::string>& games) {
    std::ofstream out(path, std::ios::binary);
    out << '[';
    for (std::size_t i = 0; i < games.size(); ++i)
        out << (i ? "," : "") << corvina::quoteJson(games[i]);
    out << ']';
}

}  // namespace

int main(int argc, char** argv) {
    const std::string corpus =
        corvina::bench::generatePgnCorpus(CORVINA_SOURCE_DIR, corvina::bench::kCorpusGames);
    if (corpus.empty()) {
        std::cerr << "bench_pgn: run scripts/install-deps.sh first (pychess and scid-data)\n";
        return 1;
    }
    // These texts are used again below, for chess.js and for the games to be written, so both
    // libraries work on the same split.
    const auto texts = PgnService::splitMultipleGames(corpus);
    if (argc == 3 && std::string_view(argv[1]) == "--write-corpus") {
        // The stream is a temporary, so the corpus file is flushed and closed at the end of this
        // statement.
        std::ofstream(argv[2], std::ios::binary) << corpus;
        writeGamesJson(std::string(argv[2]) + ".json", texts);
        return 0;
    }
    std::printf("file: %zu games, %.1f MB (pychess lessons and puzzles, scid opening lines)\n",
                texts.size(), megabytes(corpus.size()));

    std::size_t count = 0;
    const double split =
        bestSeconds(10, [&] { count = PgnService::splitMultipleGames(corpus).size(); });
    std::printf("splitMultipleGames: %.0f MB/s (%zu games)\n", megabytes(corpus.size()) / split,
                count);

    // The corpus and its split texts are already on the heap. Subtracting this baseline leaves
    // only what listing adds: 150 MB before and a peak of 400 MB give 250 MB.
    const std::size_t before = liveBytes;
    // Without this reset, a higher peak from generating the corpus would be taken for that of the
    // listing.
    peakBytes = liveBytes;
    {
        // The result lives only in this block, so its memory is released before the speed is
        // measured, while peakBytes keeps the highest value.
        const auto infos = PgnService::parseMultiple(corpus);
        count = infos.size();
    }
    // Must be taken before measurePgnSpeed, whose own allocations could raise the peak.
    const std::size_t peak = peakBytes - before;
    const auto speed = corvina::bench::measurePgnSpeed(corpus, 5);
    std::printf(
        "parseMultiple: %.0f MB/s (%zu games); peak heap while listing %.1f MB = %.2f x "
        "the file\n",
        speed.listMegabytesPerSecond, speed.listed, megabytes(peak),
        static_cast<double>(peak) / static_cast<double>(corpus.size()));
    const double ours = speed.loadGamesPerSecond;
    std::printf(
        "loadFromPgn: %zu games (%zu loaded, %zu half-moves) in %.3f s: %.0f games/s, %.0f "
        "half-moves/s\n",
        speed.games, speed.loaded, speed.halfMoves, speed.loadSeconds, ours,
        static_cast<double>(speed.halfMoves) / speed.loadSeconds);

    // The scripts run from the build tree, beside the packages they import.
    const fs::path script = fs::path(CORVINA_BENCH_JS) / "load_pgn.mjs";
    const fs::path input = fs::temp_directory_path() / "corvina_bench_pgn_games.json";
    std::error_code error;
    const fs::path nodeModules = fs::path(CORVINA_BENCH_JS) / "node_modules";
    // This shows only that the package is installed; whether node itself works is seen from the
    // script's output.
    const bool haveNpm = fs::exists(nodeModules / "chess.js");
    if (!haveNpm) {
        std::printf(
            "chess.js: not installed (cmake --build --preset release --target "
            "bench_pgn_npm)\n");
    } else {
        writeGamesJson(input, texts);
        const std::string json = lastLineOf("node " + shellQuoted(script.string()) + " " +
                                            shellQuoted(input.string()) + " 1");
        const double seconds = jsonNumber(json, "seconds");
        // Covers both a missing figure, which is -1, and a zero time, which could not be divided
        // by.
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
        // The error_code form does not throw on a file system error, so a leftover temporary file
        // cannot end the benchmark.
        fs::remove(input, error);
    }

    std::vector<corvina::GameState> loaded;
    for (const std::string& text : texts) {
        // Games that fail to load are left out, so the count printed for generate can be smaller
        // than the number of games in the file.
        if (auto game = PgnService::loadFromPgn(text)) loaded.push_back(std::move(*game));
    }
    std::size_t written = 0;
    // A fixed date keeps the generated text independent of the day on which the benchmark runs.
    const auto today = std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{3},
                                                   std::chrono::day{7}};
    const double generate = bestSeconds(3, [&] {
        // Reset in each run, so that the total is the output of one pass and matches the best
        // single time, not the sum of three passes.
        written = 0;
        for (const auto& game : loaded) written += PgnService::generate(game, today).size();
    });
    std::printf("generate: %zu games in %.3f s: %.0f games/s, %.0f MB/s written\n", loaded.size(),
                generate, static_cast<double>(loaded.size()) / generate,
                megabytes(written) / generate);

    corvina::bench::printLinearChecks();
    // The table is given the installed npm packages, so it is left out when they are missing.
    if (haveNpm) {
        corvina::bench::printCorpusTable(nodeModules,
                                         fs::path(CORVINA_BENCH_JS) / "read_games.mjs");
    }
    return 0;
}
