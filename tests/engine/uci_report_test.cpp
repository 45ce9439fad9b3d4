// What the engine tells a GUI, read as a GUI reads it: mate distances, the lines before
// "bestmove", refused positions, searches without a move, and the limited strength.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "chess/notation.h"
#include "chess/text.h"
#include "engine/search.h"
#include "engine/strength.h"
#include "engine/uci_command.h"
#include "uci_harness.h"

namespace engine::testing {
namespace {

// The fields of an "info" line that a GUI keeps.
struct Info {
    int depth = -1;
    int multiPv = 1;
    std::string score;  // "cp 31", "mate -3"; empty when the line has none
    std::string pv;     // the moves, space separated
    long long timeMs = -1;
    long long nodes = -1;
    // The score is only a lower or upper bound, not an exact value.
    bool bound = false;
};

std::optional<Info> readInfo(const std::string& line) {
    if (!line.starts_with("info ") || line.starts_with("info string")) return std::nullopt;
    const auto t = chess::splitWhitespace(line);
    Info info;
    for (std::size_t i = 1; i < t.size(); ++i) {
        const std::string word(t[i]);
        const bool hasNext = i + 1 < t.size();
        if (word == "depth" && hasNext) info.depth = std::stoi(std::string(t[++i]));
        if (word == "multipv" && hasNext) info.multiPv = std::stoi(std::string(t[++i]));
        if (word == "time" && hasNext) info.timeMs = std::stoll(std::string(t[++i]));
        if (word == "nodes" && hasNext) info.nodes = std::stoll(std::string(t[++i]));
        if (word == "score" && i + 2 < t.size()) {
            info.score = std::string(t[i + 1]) + " " + std::string(t[i + 2]);
            i += 2;
        }
        if (word == "lowerbound" || word == "upperbound") info.bound = true;
        if (word == "pv") {
            for (++i; i < t.size(); ++i)
                info.pv += (info.pv.empty() ? "" : " ") + std::string(t[i]);
        }
    }
    return info;
}

// The lines with a score and a variation, in order.
std::vector<Info> scoredLines(const std::vector<std::string>& lines) {
    std::vector<Info> out;
    // Progress and currmove lines lack a score or a variation and drop out here, so the last
    // element is the last real result.
    for (const auto& l : lines)
        if (auto i = readInfo(l); i && !i->score.empty() && !i->pv.empty()) out.push_back(*i);
    return out;
}

std::string lastScore(UciHarness& uci) {
    // This looks at what has arrived so far, so callers wait for "bestmove" first. With no scored
    // line the result is empty and matches no expected mate.
    const auto scored = scoredLines(uci.lines());
    return scored.empty() ? "" : scored.back().score;
}

TEST(UciReport, MateDistancesForBothSides) {
    // The distances are those a much stronger engine reports; the side to move is mated in the
    // first three and mates in the others.
    const std::pair<const char*, const char*> cases[] = {
        {"8/8/8/8/3k4/8/1q6/4K3 w - - 0 1", "mate -3"},
        {"2k5/8/2K5/8/8/8/8/7R b - - 0 1", "mate -2"},
        {"8/8/8/8/2k5/8/8/K1q5 w - - 0 1", "mate -3"},
        {"8/8/8/8/3k4/8/1q6/4K3 b - - 0 1", "mate 2"},
        {"2k5/8/2K5/8/8/8/8/7R w - - 0 1", "mate 1"},
        {"2r3k1/5ppp/8/8/8/8/3R1PPP/3R2K1 w - - 0 1", "mate 2"},
        {"3r2k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 1", "mate 1"},
    };
    for (const auto& [fen, mate] : cases) {
        SCOPED_TRACE(fen);
        // Each position gets a new engine, so nothing learned in one can help to find the mate in
        // the next.
        UciHarness uci;
        uci.send(std::string("position fen ") + fen);
        // The depth is far beyond what these mates need; three moves are at most six plies.
        uci.send("go depth 60");
        uci.waitFor("bestmove");
        // The score is seen from the side to move: the first and fourth cases have the same board,
        // but White to move is "mate -3" and Black to move is "mate 2".
        EXPECT_EQ(lastScore(uci), mate);
    }
}

TEST(UciReport, FinalLinesAreTheLastCompletedIterationOnce) {
    // A search ends with a completed iteration (a depth limit) or inside the next one (nodes,
    // time). Either way each line of each depth is reported once; the last lines with a score are
    // the completed depth's, one per variation, possibly followed by a lower bound from the
    // unfinished depth when a move beat the first line there, and that move is played. The line
    // just before the sharpness carries the whole search's nodes and time.
    for (const char* go : {"go depth 6", "go nodes 30000", "go movetime 300"}) {
        for (int multiPv : {1, 3}) {
            SCOPED_TRACE(std::string(go) + ", MultiPV " + std::to_string(multiPv));
            UciHarness uci;
            uci.send("setoption name MultiPV value " + std::to_string(multiPv));
            uci.send(
                "position fen r1bq1rk1/pp2nppp/2n1p3/3pP3/2pP4/P1P2N2/2P2PPP/R1BQKB1R w KQ - 0 9");
            uci.send(go);
            const std::string best = bestMoveOf(uci.waitFor("bestmove"));
            const auto lines = uci.lines();
            ASSERT_GE(lines.size(), 3u);
            EXPECT_TRUE(lines[lines.size() - 2].starts_with("info string sharpness"));

            auto scored = scoredLines(lines);
            std::optional<Info> bound;
            if (!scored.empty() && scored.back().bound) {
                bound = scored.back();
                scored.pop_back();
            }
            std::set<std::pair<int, int>> seen;
            int deepest = 0;
            for (const Info& line : scored) {
                EXPECT_TRUE(seen.emplace(line.depth, line.multiPv).second)
                    << "depth " << line.depth << " multipv " << line.multiPv << " again";
                deepest = std::max(deepest, line.depth);
            }
            ASSERT_GE(scored.size(), static_cast<std::size_t>(multiPv));
            const std::vector<Info> last(scored.end() - multiPv, scored.end());
            std::set<std::string> firstMoves;
            for (int k = 0; k < multiPv; ++k) {
                const Info& line = last[static_cast<std::size_t>(k)];
                EXPECT_EQ(line.multiPv, k + 1);
                EXPECT_EQ(line.depth, deepest);
                firstMoves.insert(line.pv.substr(0, line.pv.find(' ')));
            }
            EXPECT_EQ(firstMoves.size(), static_cast<std::size_t>(multiPv));
            if (std::string_view(go) == "go depth 6") {
                EXPECT_EQ(deepest, 6);
            }

            const auto closing = readInfo(lines[lines.size() - 3]);
            ASSERT_TRUE(closing) << lines[lines.size() - 3];
            for (const auto& l : lines) {
                if (const auto info = readInfo(l)) {
                    EXPECT_LE(info->nodes, closing->nodes) << l;
                    EXPECT_LE(info->timeMs, closing->timeMs) << l;
                }
            }
            const Info& played = bound ? *bound : last.front();
            EXPECT_EQ(best, played.pv.substr(0, played.pv.find(' ')));
            if (bound) {
                EXPECT_EQ(multiPv, 1);
                EXPECT_EQ(bound->depth, deepest + 1);
                EXPECT_NE(bound->pv, last.front().pv);
            }
        }
    }
}

TEST(UciReport, AMatingGameSearchedMoveByMoveWithFourLinesAnswersEveryPosition) {
    // A king, queen and bishop against a bare king, each position searched in order by one engine
    // with four lines and a node budget. Scores left in the table by the earlier searches once
    // drove one root move beyond the widest window at the last position, and depth 1 never ended.
    const std::string start = "fen 1K1Q4/6k1/8/8/8/3B4/8/8 w - - 15 155 moves";
    const std::vector<std::string> game = {"d8g5", "g7f8", "g5h6", "f8g8", "h6h3", "g8f8", "h3c8",
                                           "f8f7", "c8c3", "f7f8", "d3e2", "f8g8", "c3f6", "g8h7"};
    UciHarness uci;
    uci.send("setoption name MultiPV value 4");
    std::string moves;
    std::vector<Info> last;
    for (std::size_t ply = 0; ply <= game.size(); ++ply) {
        SCOPED_TRACE(start + moves);
        const std::size_t before = uci.lines().size();
        uci.send("position " + start + moves);
        uci.send("go nodes 5400");
        const std::string best = bestMoveOf(uci.waitFor("bestmove"));
        EXPECT_TRUE(parsePosition(start + moves + " " + best)) << best;
        const auto all = uci.lines();
        const std::vector<std::string> search(all.begin() + static_cast<std::ptrdiff_t>(before),
                                              all.end());
        for (const auto& l : search) {
            if (const auto info = readInfo(l)) {
                EXPECT_LE(info->nodes, 5400 + 64) << l;
            }
        }
        last = scoredLines(search);
        if (ply < game.size()) moves += " " + game[ply];
    }
    // 1K6/7k/5Q2/8/8/8/4B3/8 w: white mates in three at the soonest, so a nearer mate, or one
    // for black, is a corrupted score.
    ASSERT_GE(last.size(), 4u);
    EXPECT_GE(last.back().depth, 2);
    EXPECT_TRUE(last[last.size() - 4].score.starts_with("mate ")) << last[last.size() - 4].score;
    for (const Info& line : last) {
        if (line.score.starts_with("mate ")) {
            EXPECT_GE(std::stoi(line.score.substr(5)), 3) << line.score;
        }
    }
}

TEST(UciReport, ARefusedPositionIsAnsweredWithTheReasonUntilAValidOneArrives) {
    // In the first FEN the queen on b1 attacks the king on e4 along the diagonal with White to
    // move, which cannot arise in a game. The third has no kings.
    const std::pair<const char*, const char*> cases[] = {
        {"position fen 8/8/8/8/4k3/8/8/KQ6 w - - 0 1", "info string invalid FEN: "},
        {"position fen this is no fen at all", "info string invalid FEN: "},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "info string invalid FEN: "},
        {"position sideways", "info string position needs startpos or fen"},
        {"position", "info string position needs startpos or fen"},
    };
    for (const auto& [position, reason] : cases) {
        SCOPED_TRACE(position);
        UciHarness uci;
        // A valid position is set first, so an engine that silently kept it would answer with a
        // move and fail the test.
        uci.send("position startpos moves e2e4");
        uci.send(position);
        // Two searches in a row show that the refusal is remembered and that its reason is given
        // for each go, not just for the first.
        for (const char* go : {"go depth 4", "go movetime 50"}) {
            uci.send(go);
            EXPECT_TRUE(uci.waitFor("info string").starts_with(reason));
            EXPECT_EQ(uci.waitFor("bestmove"), "bestmove (none)");
        }
        // A valid position must clear the refusal, after which a legal move is played again.
        uci.send("position startpos moves e2e4");
        uci.send("go depth 3");
        const auto p = parsePosition("startpos moves e2e4");
        EXPECT_TRUE(chess::parseUci(p->position, bestMoveOf(uci.waitFor("bestmove "))));
    }
}

TEST(UciReport, AnInfiniteSearchWithoutAMoveAnswersOnlyOnStop) {
    const std::pair<const char*, const char*> cases[] = {
        {"position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
         "info depth 0 score mate 0"},
        {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0"},
        {"position fen 8/8/8/8/4k3/8/8/KQ6 w - - 0 1", "info string invalid FEN"},
    };
    for (const auto& [position, first] : cases) {
        SCOPED_TRACE(position);
        UciHarness uci;
        uci.send(position);
        uci.send("go infinite");
        EXPECT_TRUE(uci.waitFor("info ").starts_with(first));
        uci.send("isready");
        // The reply to isready follows the info line, so a bestmove sent too early would most
        // likely already be among the lines counted next.
        uci.waitFor("readyok");
        EXPECT_EQ(uci.count("bestmove"), 0);
        uci.send("stop");
        EXPECT_EQ(uci.waitFor("bestmove"), "bestmove (none)");
    }
}

const char* const kMiddlegames[] = {
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r1bq1rk1/pp2nppp/2n1p3/3pP3/2pP4/P1P2N2/2P2PPP/R1BQKB1R w KQ - 0 9",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PNBPN2/PB3PPP/2RQ1RK1 w - - 0 11",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r2qkb1r/pp2pppp/2n2n2/3p1b2/3P4/2N1PN2/PP3PPP/R1BQKB1R w KQkq - 1 6",
    "rnbqk2r/ppp1bppp/4pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQkq - 4 5",
    "r1b2rk1/ppq1bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R2QK2R w KQ - 0 9",
    "6k1/pp3ppp/4p3/2P5/1P1r4/P3K3/5PPP/3R4 b - - 0 30",
};

// The moves one engine, set up by the given commands, plays in the positions.
std::vector<std::string> movesPlayed(const std::vector<std::string>& setup, const char* go) {
    UciEngine::Config config = UciHarness::smallHash();
    // The seed is fixed so that engines with the same settings can be compared move by move.
    config.seed = 7;
    UciHarness uci(config);
    for (const auto& s : setup) uci.send(s);
    std::vector<std::string> moves;
    // One engine plays all the positions in the same order, so whatever it carries from one search
    // to the next is alike in the runs compared.
    for (const char* fen : kMiddlegames) {
        uci.send(std::string("position fen ") + fen);
        uci.send(go);
        moves.push_back(bestMoveOf(uci.waitFor("bestmove")));
        EXPECT_TRUE(chess::parseUci(*chess::Position::fromFen(fen), moves.back()))
            << fen << ": " << moves.back();
    }
    return moves;
}

TEST(UciReport, TheRatingAppliesOnlyWithTheLimitAndIsClamped) {
    // A fixed depth rather than a time keeps the moves independent of the speed of the machine,
    // which the comparisons for equality need.
    const auto full = movesPlayed({}, "go depth 5");
    EXPECT_EQ(movesPlayed({"setoption name UCI_Elo value 1000"}, "go depth 5"), full);
    EXPECT_EQ(movesPlayed({"setoption name UCI_LimitStrength value false",
                           "setoption name UCI_Elo value 1200"},
                          "go depth 5"),
              full);

    const std::vector<std::string> limited = {"setoption name UCI_LimitStrength value true",
                                              "setoption name UCI_Elo value 1000"};
    // A rating of -50 is below the option's minimum of 1000, so it must play exactly as 1000 does.
    const auto weakest = movesPlayed(limited, "go depth 30");
    EXPECT_EQ(movesPlayed({"setoption name UCI_LimitStrength value true",
                           "setoption name UCI_Elo value -50"},
                          "go depth 30"),
              weakest);
    // Limited, the engine plays other moves than at full strength in some of these positions.
    const auto strong = movesPlayed({}, "go depth 7");
    int differing = 0;
    // Both lists have one move per position in the same order, so equal indices belong to the same
    // position.
    for (std::size_t i = 0; i < strong.size(); ++i) differing += strong[i] != weakest[i] ? 1 : 0;
    EXPECT_GE(differing, 2);
}

// The nodes of the search behind the last line before "bestmove".
std::uint64_t reportedNodes(UciHarness& uci) {
    const auto lines = uci.lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const auto at = it->find(" nodes ");
        if (it->starts_with("info ") && at != std::string::npos)
            return std::stoull(it->substr(at + 7));
    }
    return 0;
}

TEST(UciReport, ALimitedEngineSearchesWithTheLevelsParameters) {
    // The levels were rated with that search: a limited engine visits exactly its nodes, and the
    // full-strength set visits others.
    const char* const fen = kMiddlegames[1];
    auto direct = [&](const SearchParams& params) {
        TranspositionTable tt(8);
        Search search(tt);
        std::atomic<bool> stop{false};
        SearchRequest request{*chess::Position::fromFen(fen), {}, {}, 1, params};
        request.limits.depth = 9;
        return search.run(request, stop, {}).nodes;
    };
    UciHarness uci;
    uci.send("setoption name UCI_LimitStrength value true");
    uci.send("setoption name UCI_Elo value " + std::to_string(kMaxElo));
    uci.send(std::string("position fen ") + fen);
    uci.send("go depth 9");
    uci.waitFor("bestmove");
    const std::uint64_t limited = reportedNodes(uci);
    EXPECT_EQ(limited, direct(SearchParams::levels()));
    EXPECT_NE(limited, direct(SearchParams::full()));
}

TEST(UciReport, AtTheLowestRatingTheEngineStillMatesInOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8"},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "f3f7"},
        {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4"},
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", "h1h8"},
        {"3r2k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 1", "d8d1"},
    };
    // Several seeds are tried so that finding the mate does not hang on one lucky choice by the
    // weakened engine.
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        UciEngine::Config config = UciHarness::smallHash();
        config.seed = seed;
        UciHarness uci(config);
        uci.send("setoption name UCI_LimitStrength value true");
        uci.send("setoption name UCI_Elo value 1000");
        for (const auto& [fen, mate] : cases) {
            SCOPED_TRACE(fen);
            uci.send(std::string("position fen ") + fen);
            uci.send("go movetime 2000");
            EXPECT_EQ(bestMoveOf(uci.waitFor("bestmove")), mate);
            // The last line is the played move's own.
            EXPECT_EQ(lastScore(uci), "mate 1");
        }
    }
}

TEST(UciReport, ALongSearchSpeaksAtLeastOnceASecond) {
    // Each reading of this clock moves it on 50 ms, so a short search spans many seconds of it.
    UciEngine::Config config = UciHarness::smallHash();
    // The counter is held by a shared_ptr, so copies of the clock function made with the config
    // all advance the same time.
    auto ms = std::make_shared<std::int64_t>(0);
    config.clock = [ms] { return *ms += 50; };
    UciHarness uci(config);
    uci.send("position fen r1bq1rk1/pp2nppp/2n1p3/3pP3/2pP4/P1P2N2/2P2PPP/R1BQKB1R w KQ - 0 9");
    uci.send("go depth 12");
    uci.waitFor("bestmove");
    const auto lines = uci.lines();
    // Starting from 0 means that the wait for the first line is measured too.
    long long previous = 0;
    int progress = 0;
    int currMoves = 0;
    // The lines before the last three (final line, sharpness, bestmove) run on that clock.
    for (std::size_t i = 0; i + 3 < lines.size(); ++i) {
        // These lines are counted but kept out of the time check.
        if (lines[i].find(" currmove ") != std::string::npos) {
            ++currMoves;
            continue;
        }
        const auto info = readInfo(lines[i]);
        if (!info) continue;
        // The extra 100 ms are two steps of the clock, since a line can be sent only at a reading
        // after the second has passed.
        EXPECT_LE(info->timeMs - previous, 1000 + 100) << lines[i];
        previous = info->timeMs;
        // A line without a score is a progress report sent between results, and it must carry
        // speed and table use.
        if (info->score.empty()) {
            ++progress;
            EXPECT_NE(lines[i].find(" nps "), std::string::npos) << lines[i];
            EXPECT_NE(lines[i].find(" hashfull "), std::string::npos) << lines[i];
        }
    }
    // Passing 3000 ms takes more than 60 readings of the clock and shows that the search was long
    // enough for the gap check to mean something.
    EXPECT_GT(previous, 3000);
    EXPECT_GT(progress, 0);
    EXPECT_GT(currMoves, 0);
}

}  // namespace
}  // namespace engine::testing
