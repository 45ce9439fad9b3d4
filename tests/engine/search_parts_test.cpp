// The search's parts: evaluation, exchange evaluation, hash table, sharpness, and searches of
// positions with a known answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <future>
#include <sstream>

#include "chess/notation.h"
#include "engine/evaluation.h"
#include "engine/move_order.h"
#include "engine/search.h"
#include "engine/sharpness.h"
#include "engine/transposition_table.h"

namespace engine {
namespace {

using chess::Position;

Position fromFen(const char* fen) {
    auto p = Position::fromFen(fen);
    EXPECT_TRUE(p) << fen;
    return p.value_or(Position::startpos());
}

// The same position with colours exchanged and the board flipped top to bottom.
std::string mirrorFen(const std::string& fen) {
    const auto sp = fen.find(' ');
    std::string board = fen.substr(0, sp);
    std::vector<std::string> ranks;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= board.size(); ++i) {
        if (i == board.size() || board[i] == '/') {
            ranks.push_back(board.substr(start, i - start));
            start = i + 1;
        }
    }
    std::string out;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
        if (!out.empty()) out += '/';
        for (char c : *it)
            out += std::isalpha(static_cast<unsigned char>(c))
                       ? (std::isupper(static_cast<unsigned char>(c))
                              ? static_cast<char>(std::tolower(c))
                              : static_cast<char>(std::toupper(c)))
                       : c;
    }
    std::istringstream rest(fen.substr(sp + 1));
    std::string side, castling, ep, half, full;
    rest >> side >> castling >> ep >> half >> full;
    std::string castleOut;
    for (char c : castling)
        castleOut += c == '-' ? '-'
                              : (std::isupper(static_cast<unsigned char>(c))
                                     ? static_cast<char>(std::tolower(c))
                                     : static_cast<char>(std::toupper(c)));
    std::sort(castleOut.begin(), castleOut.end(), [](char a, char b) {
        auto rank = [](char c) { return std::string_view("KQkq-").find(c); };
        return rank(a) < rank(b);
    });
    if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
    return out + ' ' + (side == "w" ? "b" : "w") + ' ' + castleOut + ' ' + ep + ' ' + half + ' ' +
           full;
}

TEST(Evaluation, IsTheSameForBothColours) {
    Evaluator eval;
    for (const char* fen : {
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
             "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
             "r1bq1rk1/pp2nppp/2n1p3/3pP3/2pP4/P1P2N2/2P2PPP/R1BQKB1R w KQ - 0 9",
             "6k1/5ppp/8/8/2B5/8/5PPP/2b3K1 b - - 10 50",
             "4k3/8/8/8/8/8/8/4KB2 w - - 0 1",
         }) {
        SCOPED_TRACE(fen);
        const Position p = fromFen(fen);
        const Position m = fromFen(mirrorFen(fen).c_str());
        EXPECT_EQ(eval.evaluate(p), eval.evaluate(m));
    }
}

TEST(Evaluation, MaterialAndDrawishEndingsPointTheRightWay) {
    Evaluator eval;
    // A queen up is winning; a lone bishop is not.
    EXPECT_GT(eval.evaluate(fromFen("4k3/8/8/8/8/8/8/3QK3 w - - 0 1")), 700);
    EXPECT_LT(std::abs(eval.evaluate(fromFen("4k3/8/8/8/8/8/8/3BK3 w - - 0 1"))), 120);
    EXPECT_LT(eval.evaluate(fromFen("4k3/8/8/8/8/8/8/3QK3 b - - 0 1")), -700);
}

TEST(StaticExchange, Cases) {
    struct Case {
        const char* fen;
        const char* move;
        Score threshold;
        bool expected;
    };
    const Case cases[] = {
        {"4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", 100, true},       // free pawn
        {"4k3/8/4p3/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", 0, false},      // defended: rook for pawn
        {"4k3/8/4p3/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", -400, true},  // loses at most R for P
        {"4k3/8/4p3/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 0, false},
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 300, true},    // pawn takes knight
        {"3rk3/8/8/3q4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 900, true},  // x-ray behind the first rook
        {"4k3/8/8/3q4/4K3/8/8/8 w - - 0 1", "e4d5", 900, true},  // king takes an undefended queen
        {"8/8/4k3/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", 0, false},  // the king recaptures
        {"8/8/4k3/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100, true},  // ...unless it would be taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        const Position p = fromFen(c.fen);
        const auto m = chess::parseUci(p, c.move);
        ASSERT_TRUE(m);
        EXPECT_EQ(seeAtLeast(p, *m, c.threshold), c.expected);
    }
}

TEST(TranspositionTable, StoresAndCorrectsMateDistanceByPly) {
    TranspositionTable tt(1);
    const Position p = Position::startpos();
    const chess::Move e4 = *chess::parseUci(p, "e2e4");
    EXPECT_FALSE(tt.probe(p.key(), 0));
    // A mate in 5 plies seen at ply 3 is a mate in 2 plies from this node.
    tt.store(p.key(), 3, e4, mateIn(5), 17, 6, Bound::Exact);
    const auto hit = tt.probe(p.key(), 1);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->move, e4);
    EXPECT_EQ(hit->score, mateIn(3));
    EXPECT_EQ(hit->eval, 17);
    EXPECT_EQ(hit->depth, 6);
    // Cleared and resized tables hand back fresh memory: empty, and writable again.
    for (int round = 0; round < 2; ++round) {
        if (round == 0) tt.clear();
        if (round == 1) tt.resize(2);
        EXPECT_FALSE(tt.probe(p.key(), 0));
        EXPECT_EQ(tt.hashfull(), 0);
        tt.store(p.key(), 0, e4, 40, 17, 3, Bound::Lower);
        ASSERT_TRUE(tt.probe(p.key(), 0));
        EXPECT_EQ(tt.probe(p.key(), 0)->score, 40);
    }
}

// A system that gives blocks up to a limit and can refuse the next rezero; it tracks what is held.
class LimitedPages final : public PageSource {
  public:
    explicit LimitedPages(std::size_t limitMb) : limit_(limitMb * 1024 * 1024) {}
    void* allocate(std::size_t bytes) override {
        if (bytes > limit_) return nullptr;
        held_ += bytes;
        return systemPages().allocate(bytes);
    }
    void release(void* block, std::size_t bytes) override {
        if (!block) return;
        held_ -= bytes;
        systemPages().release(block, bytes);
    }
    void* rezero(void* block, std::size_t bytes) override {
        if (!refuseRezero) return systemPages().rezero(block, bytes);
        release(block, bytes);
        return nullptr;
    }
    std::size_t held() const { return held_; }
    std::size_t limit_;
    bool refuseRezero = false;

  private:
    std::size_t held_ = 0;
};

TEST(TranspositionTable, ARefusedSizeKeepsThePreviousTableOrTakesTheLargestHalving) {
    const Position p = Position::startpos();
    const chess::Move e4 = *chess::parseUci(p, "e2e4");
    LimitedPages pages(20);
    {
        TranspositionTable tt(4, pages);
        tt.store(p.key(), 0, e4, 40, 17, 3, Bound::Exact);
        EXPECT_EQ(tt.resize(64), 4u);  // refused: the old table, contents and all
        EXPECT_EQ(tt.megabytes(), 4u);
        ASSERT_TRUE(tt.probe(p.key(), 0));
        EXPECT_EQ(tt.probe(p.key(), 0)->move, e4);
        EXPECT_EQ(pages.held(), tt.bytes());

        EXPECT_EQ(tt.resize(16), 16u);  // granted: only the new table is held
        EXPECT_EQ(pages.held(), tt.bytes());

        pages.refuseRezero = true;  // clearing loses the block, and 16 MB is no longer given
        pages.limit_ = 6 * 1024 * 1024;
        tt.clear();
        EXPECT_EQ(tt.megabytes(), 4u);
        EXPECT_FALSE(tt.probe(p.key(), 0));
        tt.store(p.key(), 0, e4, 40, 17, 3, Bound::Exact);
        EXPECT_TRUE(tt.probe(p.key(), 0));
        EXPECT_EQ(pages.held(), tt.bytes());
    }
    EXPECT_EQ(pages.held(), 0u);

    pages.limit_ = 20 * 1024 * 1024;  // no table worth keeping yet: half of 64, then a quarter
    TranspositionTable fresh(0, pages);
    EXPECT_EQ(fresh.resize(64), 16u);
    EXPECT_EQ(pages.held(), fresh.bytes());
}

TEST(Sharpness, Measure) {
    SharpnessInputs quiet;
    quiet.legalMoves = 30;
    quiet.holdingMoves = 4;
    quiet.iterationScores = {20, 20, 20, 20, 20, 20};
    EXPECT_DOUBLE_EQ(sharpness(quiet), 0.0);
    SharpnessInputs onlyMove = quiet;
    onlyMove.holdingMoves = 1;
    EXPECT_NEAR(sharpness(onlyMove), 0.45, 1e-9);
    SharpnessInputs swinging = quiet;
    swinging.iterationScores = {20, 20, 20, 20, 20, 200};
    EXPECT_NEAR(sharpness(swinging), 0.35, 1e-9);
    SharpnessInputs forcing = quiet;
    forcing.forcingMoves = 4;
    forcing.pvMoves = 8;
    EXPECT_NEAR(sharpness(forcing), 0.10, 1e-9);
    SharpnessInputs unmeasured;
    unmeasured.legalMoves = 30;
    unmeasured.forcingMoves = 8;
    unmeasured.pvMoves = 8;
    EXPECT_NEAR(sharpness(unmeasured), 0.2 / 0.55, 1e-9);
    SharpnessInputs mate = quiet;
    mate.mateFound = true;
    EXPECT_DOUBLE_EQ(sharpness(mate), 1.0);
    SharpnessInputs forced = onlyMove;
    forced.legalMoves = 1;
    EXPECT_DOUBLE_EQ(sharpness(forced), 0.0);
}

struct Solved {
    const char* fen;
    int depth;
    const char* best;
    Score minScore;
};

TEST(Search, FindsKnownBestMoves) {
    const Solved cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 4, "a1a8", mateIn(1)},  // back rank
        {"r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 4, "f3f7",
         mateIn(1)},
        {"2r3k1/5ppp/8/8/8/8/3R1PPP/3R2K1 w - - 0 1", 5, "d2d8", mateIn(3)},  // mate in two
        {"4k3/8/8/8/8/8/3q4/3K1R2 w - - 0 1", 2, "d1d2", 300},                // take the queen
    };
    TranspositionTable tt(4);
    Search search(tt);
    for (const Solved& c : cases) {
        SCOPED_TRACE(c.fen);
        std::atomic<bool> stop{false};
        SearchRequest req{fromFen(c.fen), {}, {}, 1};
        req.limits.depth = c.depth;
        const SearchResult r = search.run(req, stop, {});
        EXPECT_EQ(chess::toUci(r.best), c.best);
        EXPECT_GE(r.score, c.minScore);
    }
}

TEST(Search, ALostSideTakesTheRepetition) {
    // Black is a queen and rook down; moving the rook back to c8 repeats the game's previous
    // position, which the search scores as a draw and so prefers.
    const Position root = fromFen("kr6/8/8/8/8/8/3R4/3Q3K b - - 10 60");
    Position repeated = root;
    chess::Undo undo;
    const chess::Move back = *chess::parseUci(root, "b8c8");
    repeated.makeMove(back, undo);
    TranspositionTable tt(4);
    Search search(tt);
    std::atomic<bool> stop{false};
    SearchRequest req{root, {repeated.key()}, {}, 1};
    req.limits.depth = 5;
    const SearchResult r = search.run(req, stop, {});
    EXPECT_EQ(chess::toUci(r.best), "b8c8");
    EXPECT_EQ(r.score, kDraw);

    // Without that history the same position is simply lost.
    req.history.clear();
    EXPECT_LT(search.run(req, stop, {}).score, -500);
}

TEST(Search, StopsAtTheNodeLimitAndReportsEachIteration) {
    TranspositionTable tt(4);
    Search search(tt);
    std::atomic<bool> stop{false};
    SearchRequest req{Position::startpos(), {}, {}, 1};
    req.limits.nodes = 20000;
    int lastDepth = 0;
    const SearchResult r = search.run(req, stop, [&](const SearchInfo& i) {
        // A slow machine may also get a once-a-second progress line, which has no line.
        if (i.kind != SearchInfo::Kind::Line) return;
        EXPECT_GE(i.depth, lastDepth);
        lastDepth = i.depth;
        EXPECT_FALSE(i.pv.empty());
    });
    EXPECT_LE(r.nodes, 20000u + 64);
    EXPECT_GE(lastDepth, 3);
    EXPECT_FALSE(r.best.isNone());
}

// Runs a search on a thread of its own; should it not return within half a minute (a hang, not
// a slow machine), it is stopped and the test fails.
SearchResult runWatched(Search& search, const SearchRequest& request) {
    std::atomic<bool> stop{false};
    auto result = std::async(std::launch::async, [&] { return search.run(request, stop, {}); });
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the search did not end at its limit";
        stop = true;
    }
    return result.get();
}

TEST(Search, EndsAtItsLimitsWhateverTheTableSays) {
    // The position after each root move that gives no check (the ones searched) holds an
    // evaluation beyond any score, so that at depth 1 every root move scores outside the widest
    // window and no window can ever hold the result: the search must still end at its node or
    // time limit, with a legal move.
    const Position root = fromFen("1K6/7k/5Q2/8/8/8/4B3/8 w - - 29 162");
    chess::MoveList legal;
    root.legalMoves(legal);
    for (const bool byTime : {false, true}) {
        SCOPED_TRACE(byTime ? "movetime 100" : "nodes 5400");
        TranspositionTable tt(4);
        SearchRequest request{root, {}, {}, 4};
        for (chess::Move m : legal) {
            Position child = root;
            chess::Undo undo;
            child.makeMove(m, undo);
            if (child.inCheck()) continue;
            tt.store(child.key(), 1, chess::Move::none(), -100, 32700, 0, Bound::Lower);
            request.limits.searchMoves.push_back(m);
        }
        Search search(tt);
        std::int64_t ms = 0;
        search.setClock([&ms] { return ms += 2; });  // every reading of the clock takes 2 ms
        if (byTime)
            request.limits.moveTimeMs = 100;
        else
            request.limits.nodes = 5400;
        const SearchResult r = runWatched(search, request);
        EXPECT_TRUE(root.isLegal(r.best));
        if (byTime)
            EXPECT_LE(r.timeMs, 100 + 20);
        else
            EXPECT_LE(r.nodes, 5400u + 64);
    }
}

TEST(Search, SpendsANodeTargetAsEffortInsideItsLimits) {
    constexpr std::int64_t kTarget = 20000;
    struct Case {
        const char* name;
        const char* fen;
        std::optional<std::int64_t> nodeLimit;
    };
    const Case cases[] = {
        {"an only move", "k7/8/8/8/8/8/1q6/K7 w - - 0 1", {}},
        {"a queen to take back",
         "rnb1kbnr/pppp1ppp/8/4p3/4P3/8/PPPPqPPP/RNBQKBNR w KQkq - 0 4",
         {}},
        {"a middlegame",
         "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
         {}},
        {"a smaller node limit",
         "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 5000},
    };
    std::vector<std::uint64_t> spent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TranspositionTable tt(4);
        Search search(tt);
        std::atomic<bool> stop{false};
        SearchRequest request{fromFen(c.fen), {}, {}, 1};
        request.limits.nodeTarget = kTarget;
        request.limits.nodes = c.nodeLimit;
        const SearchResult r = search.run(request, stop, {});
        EXPECT_FALSE(r.best.isNone());
        EXPECT_LE(
            r.nodes,
            static_cast<std::uint64_t>(c.nodeLimit.value_or(kTarget * kNodeTargetStretch)) + 64);
        spent.push_back(r.nodes);
    }
    // An only move is played after one look; a recapture that settles at once takes less than
    // the target, an open middlegame more.
    EXPECT_LT(spent[0], 100u);
    EXPECT_LT(spent[1], static_cast<std::uint64_t>(kTarget));
    EXPECT_GT(spent[2], spent[1]);
}

}  // namespace
}  // namespace engine
