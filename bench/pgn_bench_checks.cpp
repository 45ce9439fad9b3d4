/*
 * Checks that the PGN reader's time grows in step with its input, and compares the moves it reads
 * with those of chess.js. For the first, generated texts are parsed at one size and at twice that
 * size, and the ratio of the times is judged. For the second, the PGN files of three npm packages
 * are split into games, passed to a Node script as one JSON array, and the answers matched to the
 * games by position. Results, including a FAIL, are only printed, so a caller gets no status back.
 */
#include "pgn_bench_checks.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/pgn/pgn_service.h"
#include "infrastructure/services/settings_json.h"
#include "pgn_corpus.h"
#include "pgn_speed.h"

namespace corvina::bench {

namespace {

namespace fs = std::filesystem;

// Doubling the text takes linear work to about 2 x and quadratic work to about 4 x, so this limit
// lies between the two.
constexpr double kLinearLimit = 2.5;

template <class F>
double seconds(F&& f) {
    return bestSeconds(3, f);
}

void printGrowth(const char* what, std::string (*make)(std::size_t), std::size_t n) {
    const std::string small = make(n);
    const std::string large = make(2 * n);
    const double a = seconds([&] {
        PgnService::parseMultiple(small);
        PgnService::loadFromPgn(small);
    });
    const double b = seconds([&] {
        PgnService::parseMultiple(large);
        PgnService::loadFromPgn(large);
    });
    // A time too short to measure would divide by zero, so the ratio is then set to 0.
    const double ratio = a > 0 ? b / a : 0.0;
    // Linear time doubles with the text; measurement noise stays well under 2.5 x.
    std::printf("  %-28s %8.1f MB: %7.3f s, twice the text: %7.3f s (%.1f x) %s\n", what,
                static_cast<double>(large.size()) / 1e6, a, b, ratio,
                ratio <= kLinearLimit ? "pass" : "FAIL");
}

// One unbroken token, which shows up any rescanning of a long number from its start.
std::string digits(std::size_t n) {
    return "1. e4 " + std::string(n, '7') + " e5";
}
// None of the parentheses is closed, so a search for the matching one would run to the end of the
// text each time.
std::string openParentheses(std::size_t n) {
    return "1. e4 " + std::string(n, '(') + " e5";
}
// For n = 2 this is "1. e4 ((d4)) e5". The larger run nests 10,000,000 deep, where a reader that
// recursed once per level would need a huge stack.
std::string nested(std::size_t n) {
    return "1. e4 " + std::string(n, '(') + "d4" + std::string(n, ')') + " e5";
}
// Each name is new (T0, T1 and so on), so comparing each tag with all earlier ones would take
// quadratic time.
std::string distinctTags(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "[T" + std::to_string(i) + " \"v\"]\n";
    return text + "\n1. e4 *";
}
// Old Mac files: every line ends with a lone CR, and the text holds no line feed at all.
std::string crLineEnds(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += "[Event \"E\"]\r[White \"A\"]\r\r1. e4 {a\rcomment} e5 *\r\r";
    return text;
}
// Matches crLineEnds byte for byte apart from the line ends, so the two rows can be compared
// directly.
std::string lfLineEnds(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += "[Event \"E\"]\n[White \"A\"]\n\n1. e4 {a\ncomment} e5 *\n\n";
    return text;
}
// Each number is 9 bytes with its dot and space, and no move ever follows to end the run of
// numbers.
std::string numbersWithoutMoves(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "1234567. ";
    return text;
}

// chess.js's answer: one JSON array whose entries are null or arrays of SAN strings.
std::vector<std::optional<std::vector<std::string>>> readAnswer(std::string_view json) {
    std::vector<std::optional<std::vector<std::string>>> out;
    std::size_t i = json.find('[');
    // Empty output, as when Node could not run, has no bracket and gives an empty list.
    if (i == std::string_view::npos) return out;
    ++i;
    while (i < json.size()) {
        const char c = json[i];
        if (c == 'n') {
            out.emplace_back(std::nullopt);
            // Steps over the four letters of null.
            i += 4;
        } else if (c == '[') {
            std::vector<std::string> sans;
            ++i;
            while (i < json.size() && json[i] != ']') {
                if (json[i] == '"') {
                    // SAN holds no quotes or backslashes, so the next quote ends the string and no
                    // escapes need handling. For "e4" with its opening quote at 0, the closing one
                    // is at 3 and the length is 3 - 0 - 1 = 2.
                    const std::size_t close = json.find('"', i + 1);
                    sans.emplace_back(json.substr(i + 1, close - i - 1));
                    i = close + 1;
                } else {
                    ++i;
                }
            }
            out.emplace_back(std::move(sans));
            ++i;
        } else if (c == ']') {
            // The closing brackets of inner arrays are consumed above, so this one ends the whole
            // answer.
            break;
        } else {
            ++i;
        }
    }
    return out;
}

// The single quotes keep paths with spaces whole, so neither path may contain a single quote
// itself. The exit status is not examined; a failed run is noticed by the caller through the
// number of answers.
std::string runNode(const fs::path& script, const fs::path& input) {
    const std::string command = "node '" + script.string() + "' '" + input.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string output;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
    return output;
}

}  // namespace

void printLinearChecks() {
#ifdef __GLIBC__
    // A text of many games lists into many small blocks. With glibc's default, sliding
    // thresholds the larger run's blocks are handed back to the system and faulted in afresh
    // on every round, which made listing twice the games look 3.5 x slower while the reader
    // itself doubles (seen the same with LF and with CR line ends). Keep the heap steady so
    // that these checks measure the reader.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    // Keeps up to 1 GiB of freed memory at the top of the heap. The setting holds for the whole
    // process from here on.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    std::printf("linear-time checks (parseMultiple and loadFromPgn of one text):\n");
    printGrowth("a run of digits", digits, 4'000'000);
    printGrowth("move numbers without moves", numbersWithoutMoves, 400'000);
    printGrowth("unclosed parentheses", openParentheses, 20'000'000);
    printGrowth("nested variations", nested, 5'000'000);
    printGrowth("distinct tag names", distinctTags, 100'000);
    printGrowth("lines ended by CR alone", crLineEnds, 100'000);
    printGrowth("the same games with LF", lfLineEnds, 100'000);
}

void printCorpusTable(const fs::path& nodeModules, const fs::path& script) {
    // theirs is same plus differ. A game that chess.js rejects and from which we read no moves
    // either is counted in games alone.
    struct Package {
        const char* name = "";
        int files = 0, games = 0, theirs = 0, same = 0, differ = 0, onlyOurs = 0;
        std::vector<std::string> notes;
    };
    std::vector<Package> packages(3);
    packages[0].name = "kokopu";
    packages[1].name = "chess.js";
    packages[2].name = "@mliebelt/pgn-parser";
    for (Package& package : packages) {
        // The scoped name contains a slash, so it leads to a folder within a folder, just as npm
        // lays it out.
        const fs::path root = nodeModules / package.name;
        const std::vector<fs::path> paths = pgnFilesUnder(root);
        package.files = static_cast<int>(paths.size());
        // texts and where grow together, so one index i finds a game, its place of origin and its
        // answer.
        std::vector<std::string> texts;
        std::vector<std::string> where;
        for (const fs::path& path : paths) {
            const auto games = PgnService::splitMultipleGames(readFile(path));
            for (std::size_t i = 0; i < games.size(); ++i) {
                texts.push_back(games[i]);
                where.push_back(fs::relative(path, root).string() + " #" + std::to_string(i + 1));
            }
        }
        package.games = static_cast<int>(texts.size());
        const fs::path input = fs::temp_directory_path() / "corvina_bench_pgn_corpus.json";
        {
            // The inner block closes the stream, so the whole array is on disk before Node reads
            // it.
            std::ofstream out(input, std::ios::binary);
            out << '[';
            for (std::size_t i = 0; i < texts.size(); ++i) {
                out << (i ? "," : "") << quoteJson(texts[i]);
            }
            out << ']';
        }
        const auto answers = readAnswer(runNode(script, input));
        std::error_code error;
        // The error_code form does not throw, so a file that cannot be removed does not stop the
        // table.
        fs::remove(input, error);
        // Answers are matched by position alone, so with a different count no pair could be relied
        // on. The package keeps its file and game counts, and the other columns stay 0.
        if (answers.size() != texts.size()) {
            package.notes.push_back("no answer from chess.js");
            continue;
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const PgnLoadResult ours = PgnService::loadWithReport(texts[i]);
            std::vector<std::string> sans;
            if (ours.game) {
                for (const auto& m : ours.game->moves()) sans.push_back(m.san);
            }
            // A null answer means chess.js gave no moves for this game. It counts as ours only if
            // we read at least one move.
            if (!answers[i]) {
                if (!sans.empty()) ++package.onlyOurs;
                continue;
            }
            ++package.theirs;
            // The SAN strings must be equal in number, order and spelling, so a single differing
            // character makes the game differ.
            if (sans == *answers[i]) {
                ++package.same;
                continue;
            }
            ++package.differ;
            std::string note = where[i] + ": ours " + std::to_string(sans.size()) +
                               " half-moves, chess.js " + std::to_string(answers[i]->size());
            if (ours.stop) {
                note += "; ours stopped at '" + ours.stop->token + "' (" + ours.stop->reasonText() +
                        ")";
            }
            package.notes.push_back(note);
        }
    }
    // The column widths here must stay equal to those in the row format below.
    std::printf("%-22s %6s %6s %14s %6s %7s %17s\n", "npm package test files", "files", "games",
                "chess.js reads", "same", "differ", "only we read");
    for (const Package& p : packages) {
        std::printf("%-22s %6d %6d %14d %6d %7d %17d\n", p.name, p.files, p.games, p.theirs, p.same,
                    p.differ, p.onlyOurs);
    }
    // Notes come after all rows, so that they do not break up the table.
    for (const Package& p : packages) {
        for (const std::string& note : p.notes) std::printf("  %s: %s\n", p.name, note.c_str());
    }
}

}  // namespace corvina::bench
