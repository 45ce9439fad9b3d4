// The UCI dialogue in-process: commands in, reply lines out, the search on its own thread.
#include <gtest/gtest.h>

#include <sstream>

#include "chess/notation.h"
#include "chess/text.h"
#include "engine/uci_command.h"
#include "uci_harness.h"

namespace engine::testing {
namespace {

// True when text is a legal move in the position the "position" arguments describe.
bool legalIn(std::string_view positionArgs, const std::string& move) {
    // A refused position gives false before p is dereferenced, so a mistyped argument string fails
    // the caller's expectation instead of crashing the test.
    const auto p = parsePosition(positionArgs);
    return p && chess::parseUci(p->position, move).has_value();
}

TEST(UciDialogue, HandshakeListsTheOptions) {
    UciHarness uci;
    uci.send("uci");
    EXPECT_EQ(uci.waitFor("id name"), "id name Corvina Engine");
    uci.waitFor("uciok");
    // waitFor has already moved its cursor past the option lines; lines() copies the full history
    // regardless of that cursor, so they can still be examined here.
    const auto lines = uci.lines();
    for (const char* option : {"option name BookFile type string", "option name Hash type spin",
                               "option name MultiPV type spin default 1 min 1 max 16",
                               "option name OwnBook type check default true",
                               "option name UCI_LimitStrength type check default false",
                               "option name UCI_Elo type spin default 1500 min 1000 max 2800"}) {
        // Matching by prefix leaves the tail of a line open: for BookFile and Hash the default and
        // range are not pinned, while for the other four options they are.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.starts_with(option);
        })) << option;
    }
    EXPECT_EQ(uci.count("id author"), 1);
    uci.send("isready");
    uci.waitFor("readyok");
}

TEST(UciDialogue, ReadyAndStopAreAnsweredDuringASearch) {
    UciHarness uci;
    uci.send("position startpos moves e2e4");
    uci.send("go infinite");
    // Seeing a depth 1 line proves the search is running before isready is sent. The trailing
    // space keeps "depth 1" from matching "depth 10".
    uci.waitFor("info depth 1 ");
    uci.send("isready");
    uci.waitFor("readyok");
    EXPECT_EQ(uci.count("bestmove"), 0);  // an infinite search waits for stop
    uci.send("stop");
    // stop returns only after the answer, so a following isready is answered after it.
    EXPECT_EQ(uci.count("bestmove"), 1);
    const auto lines = uci.lines();
    const auto best = std::find_if(lines.begin(), lines.end(),
                                   [](const auto& l) { return l.starts_with("bestmove"); });
    // Guards the std::prev below, which must not step back from the first line.
    ASSERT_NE(best, lines.begin());
    EXPECT_TRUE(std::prev(best)->starts_with("info string sharpness "));
    EXPECT_TRUE(legalIn("startpos moves e2e4", bestMoveOf(*best)));
    uci.send("stop");  // no search: nothing more
    uci.send("isready");
    uci.waitFor("readyok");
    EXPECT_EQ(uci.count("bestmove"), 1);
}

// Each waitFor consumes the line it returns, so the two calls below read the two answers in the
// order they were sent. The first must be legal in the start position and the second in the other
// one, which shows that neither search answered for the wrong position.
TEST(UciDialogue, AReplacedSearchAnswersOnceAndTheNewOneAnswersForItsOwnPosition) {
    UciHarness uci;
    uci.send("position startpos");
    uci.send("go infinite");
    uci.waitFor("info depth 1 ");
    const char* other = "fen 4k3/8/8/8/8/8/3q4/3K1R2 w - - 0 1";
    uci.send(std::string("position ") + other);
    uci.send("go depth 3");
    const std::string first = bestMoveOf(uci.waitFor("bestmove"));
    const std::string second = bestMoveOf(uci.waitFor("bestmove"));
    EXPECT_TRUE(legalIn("startpos", first)) << first;
    EXPECT_EQ(second, "d1d2");  // the only legal move there is taking the queen
    // With any search ended and its answer delivered, a surplus bestmove would already be in the
    // count below.
    uci.stopAndWait();
    EXPECT_EQ(uci.count("bestmove"), 2);
}

// The first position is checkmate, scored as mate 0; the second is stalemate, scored as cp 0. As
// waitFor only moves forward, the three waits also fix the order: score, sharpness, bestmove.
TEST(UciDialogue, NoLegalMove) {
    struct Case {
        const char* position;
        const char* info;
    };
    const Case cases[] = {
        {"position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
         "info depth 0 score mate 0"},
        {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        UciHarness uci;
        uci.send(c.position);
        uci.send("go movetime 1000");
        EXPECT_EQ(uci.waitFor("info depth 0"), c.info);
        EXPECT_TRUE(uci.waitFor("info string sharpness").size() > 0);
        EXPECT_EQ(uci.waitFor("bestmove"), "bestmove (none)");
    }
}

TEST(UciDialogue, FindsAMateAndReportsItInMoves) {
    UciHarness uci;
    uci.send("position fen 2r3k1/5ppp/8/8/8/8/3R1PPP/3R2K1 w - - 0 1");
    uci.send("go depth 6");
    EXPECT_EQ(uci.waitFor("bestmove"), "bestmove d2d8");
    const auto lines = uci.lines();
    // Searching from the back finds the deepest report, since early iterations may not have seen
    // the mate yet.
    const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                   [](const auto& l) { return l.starts_with("info depth"); });
    ASSERT_NE(last, lines.rend());
    // The distance counts moves, not plies: d2d8, c8d8, d1d8 is three plies and mate in 2. The
    // closing space rules out "mate 20" and the like.
    EXPECT_NE(last->find(" score mate 2 "), std::string::npos) << *last;
}

TEST(UciDialogue, InfoLinesCarryTheStandardFields) {
    UciHarness uci;
    uci.send("position startpos");
    uci.send("go depth 5");
    uci.waitFor("bestmove");
    for (const auto& l : uci.lines()) {
        if (!l.starts_with("info depth")) continue;
        const auto t = chess::splitWhitespace(l);
        for (const char* field : {"seldepth", "score", "nodes", "nps", "time", "pv"})
            EXPECT_NE(std::find(t.begin(), t.end(), field), t.end()) << field << " in " << l;
    }
    const auto all = uci.lines();
    // The last line is bestmove and the one before it the sharpness, whose four words are "info
    // string sharpness" and the value, hence index 3.
    const auto sharp = chess::splitWhitespace(all[all.size() - 2]);
    ASSERT_EQ(sharp.size(), 4u);
    const double value = std::stod(std::string(sharp[3]));
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 1.0);
}

TEST(UciDialogue, MultiPvReportsDistinctLines) {
    UciHarness uci;
    uci.send("setoption name MultiPV value 3");
    uci.send("position startpos");
    uci.send("go depth 4");
    uci.waitFor("bestmove");
    std::vector<std::string> firstMoves;
    for (const auto& l : uci.lines()) {
        // The iteration's three lines, reported once.
        if (!l.starts_with("info depth 4 ")) continue;
        const auto t = chess::splitWhitespace(l);
        const auto mpv = std::find(t.begin(), t.end(), "multipv");
        const auto pv = std::find(t.begin(), t.end(), "pv");
        ASSERT_NE(mpv, t.end());
        ASSERT_NE(pv, t.end());
        // The lines must arrive numbered 1, 2, 3: with one move collected so far, the next line
        // has to say multipv 2.
        EXPECT_EQ(std::string(*(mpv + 1)), std::to_string(firstMoves.size() + 1));
        firstMoves.emplace_back(*(pv + 1));
    }
    ASSERT_EQ(firstMoves.size(), 3u);
    std::sort(firstMoves.begin(), firstMoves.end());
    // std::unique only drops adjacent equal elements, hence the sort; it returns end() exactly
    // when nothing was dropped, so all three first moves differ.
    EXPECT_EQ(std::unique(firstMoves.begin(), firstMoves.end()), firstMoves.end());
}

TEST(UciDialogue, SearchMovesAndNodeLimit) {
    UciHarness uci;
    uci.send("position startpos");
    uci.send("go nodes 3000 searchmoves h2h3 a2a3");
    const std::string best = bestMoveOf(uci.waitFor("bestmove"));
    EXPECT_TRUE(best == "h2h3" || best == "a2a3") << best;
    for (const auto& l : uci.lines()) {
        const auto t = chess::splitWhitespace(l);
        const auto nodes = std::find(t.begin(), t.end(), "nodes");
        if (nodes != t.end()) {
            // The limit may be overrun by up to 64 nodes, so a report of 3064 still passes.
            EXPECT_LE(std::stoll(std::string(*(nodes + 1))), 3000 + 64) << l;
        }
    }
}

TEST(UciDialogue, AHashSizeTheSystemRefusesKeepsTheTableAndSaysSo) {
    // Gives any block up to 16 MB, like a machine with little memory.
    struct SmallSystem final : PageSource {
        // 16u << 20 is 16777216 bytes. The harness's 8 MB table fits below that, while the 32768
        // MB asked for later gets a null pointer.
        void* allocate(std::size_t bytes) override {
            return bytes > (16u << 20) ? nullptr : systemPages().allocate(bytes);
        }
        void release(void* block, std::size_t bytes) override {
            systemPages().release(block, bytes);
        }
        void* rezero(void* block, std::size_t bytes) override {
            return systemPages().rezero(block, bytes);
        }
    } system;
    UciEngine::Config config = UciHarness::smallHash();
    // The engine is handed the address of system, which is declared before uci and therefore
    // destroyed after it.
    config.pages = &system;
    UciHarness uci(config);
    uci.send("setoption name Hash value 32768");
    uci.send("isready");
    EXPECT_EQ(uci.waitFor("info string"),
              "info string Hash 32768 MB refused by the system; the table keeps 8 MB");
    uci.waitFor("readyok");
    uci.send("position startpos");
    uci.send("go depth 4");
    EXPECT_TRUE(legalIn("startpos", bestMoveOf(uci.waitFor("bestmove"))));
    uci.send("ucinewgame");
    uci.send("isready");
    uci.waitFor("readyok");
    EXPECT_EQ(uci.count("info string Hash"), 1);  // said once, not at every isready
}

// The position is set once, before the bad lines, and read back with "d" afterwards, so a bad line
// that altered it would show.
TEST(UciDialogue, BadInputLeavesTheEngineWorking) {
    UciHarness uci;
    uci.send("position fen 8/8/8/8/8/8/8/K6k w - - 0 1");
    const std::vector<std::string> badLines{
        "go depth 99999999999999999999999999",
        "setoption name Hash value -5",
        "setoption name Hash value 1e9",
        "setoption name MultiPV value 1000",
        "setoption name OwnBook value maybe",
        "setoption name NoSuchOption value 3",
        "setoption",
        "xyzzy plugh",
        "",
        "   \t  ",
        std::string("\x01\xff\x00garbage\n\n", 12),
    };
    for (const std::string& bad : badLines) {
        uci.send(bad);
        // A line such as the oversized "go depth" may start a search; ending it here keeps it from
        // running into the next line.
        uci.stopAndWait();
    }
    uci.send("d");
    EXPECT_EQ(uci.waitFor("Fen:"), "Fen: 8/8/8/8/8/8/8/K6k w - - 0 1");
    // Counted rather than taken as zero, because the bad lines may themselves have produced
    // answers.
    const int before = uci.count("bestmove");
    // One usable limit, depth 3, stands among values that are negative, zero or not numbers; the
    // command must still give exactly one answer.
    uci.send("go depth 3 movetime -20 nodes -1 wtime -1000 btime x winc -5 movestogo 0");
    uci.stopAndWait();
    EXPECT_EQ(uci.count("bestmove"), before + 1);
    for (const auto& l : uci.lines())
        if (l.starts_with("bestmove")) {
            EXPECT_TRUE(legalIn("fen 8/8/8/8/8/8/8/K6k w - - 0 1", bestMoveOf(l))) << l;
        }
    uci.send("isready");
    uci.waitFor("readyok");
}

TEST(UciDialogue, PerftDividesByMove) {
    UciHarness uci;
    uci.send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    uci.send("go perft 3");
    EXPECT_EQ(uci.waitFor("Nodes searched"), "Nodes searched: 97862");
    int moves = 0;
    std::uint64_t sum = 0;
    const auto lines = uci.lines();
    for (const auto& l : lines) {
        const auto colon = l.find(": ");
        // A move line reads "e2e4: n" with the colon at index 4, or "e7e8q: n" at index 5 for a
        // promotion. "Nodes searched: 97862" has it at index 14, so the total is not added to its
        // own parts.
        if (colon == 4 || colon == 5) {
            ++moves;
            sum += std::stoull(l.substr(colon + 2));
        }
    }
    EXPECT_EQ(moves, 48);
    EXPECT_EQ(sum, 97862u);
    // The total is the last line, with a blank line separating it from the moves.
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(uci.count("bestmove"), 0);
}

TEST(UciDialogue, NewGameAndQuit) {
    UciHarness uci;
    uci.send("position startpos moves e2e4");
    uci.send("ucinewgame");
    uci.send("d");
    // The e2e4 played before ucinewgame must be gone.
    EXPECT_EQ(uci.waitFor("Fen:"), std::string("Fen: ") + std::string(chess::kStartFen));
    uci.send("go infinite");
    EXPECT_FALSE(uci.send("quit"));
    // No wait is needed: quit stops the infinite search and delivers its answer before send
    // returns.
    EXPECT_EQ(uci.count("bestmove"), 1);
}

TEST(UciDialogue, StreamLoopEndsAtQuitOrEndOfInput) {
    // The second isready follows quit, so it must stay unread or at least unanswered.
    std::istringstream in("uci\nisready\nquit\nisready\n");
    std::ostringstream out;
    runUci(in, out);
    EXPECT_NE(out.str().find("uciok\nreadyok\n"), std::string::npos);
    EXPECT_EQ(out.str().find("readyok\nreadyok"), std::string::npos);  // nothing after quit

    // End of input during a search: the search is stopped and answered.
    std::istringstream eof("position startpos\ngo infinite\n");
    std::ostringstream out2;
    runUci(eof, out2);
    EXPECT_NE(out2.str().find("bestmove "), std::string::npos);
}

}  // namespace
}  // namespace engine::testing
