// The client against real engine programs: Debian's engines and our own, where installed.
#include <algorithm>
#include <iterator>

#include <QFileInfo>

#include <gtest/gtest.h>

#include "chess/notation.h"
#include "engine_test_support.h"
#include "infrastructure/engine/chess_engine.h"
#include "infrastructure/engine/engine_process.h"

namespace corvina {
namespace {

using testing::Answers;
using testing::searchAndWait;
using testing::waitFor;

// The standard starting position; it is also what every long search in these tests works on.
constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// After 1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6, White to move: the start position's moves are not all
// legal here, so a stale answer would show.
constexpr const char* kItalian =
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
// The position after 1. e4, so a legal answer here has to be a move by Black.
constexpr const char* kBlackToMove = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
// Checkmate: the queen on g7 gives check, is protected by the king on g6 and covers g8 and h7.
constexpr const char* kMated = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1";
// Stalemate: from f7 the queen gives no check but still covers g8, g7 and h7, so Black has no
// move.
constexpr const char* kStalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

// One program to test. The name becomes the test's suffix, and the path decides in SetUp whether
// the test runs at all.
struct RealEngine {
    const char* name;
    const char* path;
    // Keeps the discovered test names stable (gtest would print the raw bytes).
    friend void PrintTo(const RealEngine& engine, std::ostream* os) { *os << engine.name; }
};

// The process, with what the client writes to it recorded.
class Recording final : public EngineTransport {
  public:
    Recording(std::unique_ptr<EngineTransport> inner,
              std::shared_ptr<std::vector<std::string>> sent)
        : inner_(std::move(inner)), sent_(std::move(sent)) {}
    void start(Handlers handlers) override { inner_->start(std::move(handlers)); }
    void write(std::string_view text) override {
        // Keeps the text up to the first newline, or all of it if there is none, so tests can
        // compare bare commands.
        sent_->emplace_back(text.substr(0, text.find('\n')));
        inner_->write(text);
    }
    void kill() override { inner_->kill(); }

  private:
    std::unique_ptr<EngineTransport> inner_;
    // Shared with the fixture, which reads the list while the transport itself belongs to the
    // engine.
    std::shared_ptr<std::vector<std::string>> sent_;
};

class RealEngineTest : public ::testing::TestWithParam<RealEngine> {
  protected:
    void SetUp() override {
        // The application has to exist before any wait, because waitFor runs the Qt event loop.
        testing::ensureApplication();
        const QString path = QString::fromUtf8(GetParam().path);
        // A skip in SetUp also keeps the test body from running, so nothing touches engine_, which
        // is still null here.
        if (!QFileInfo(path).isExecutable()) GTEST_SKIP() << GetParam().path << " not installed";
        ChessEngineConfig config;
        // Each call wraps a new process, but all of them append to the fixture's one list, so a
        // restart would not lose earlier commands.
        config.transportFactory = [path, sent = sent_] {
            return std::make_unique<Recording>(
                std::make_unique<EngineProcess>(EngineCommand{path, {}}), sent);
        };
        engine_ = std::make_unique<ChessEngine>(std::move(config));
    }

    // A short search (clubPlayer: 1.5 s at most) must give a legal move of the position.
    void expectLegalAnswer(const char* fen, int depth) {
        SearchOptions quick;
        quick.difficulty = DifficultyLevel::clubPlayer;
        const auto result = searchAndWait(*engine_, fen, depth, quick);
        // Two levels are checked: an empty optional means no answer came before the guard ran out,
        // a null pointer means an answer without a move. A failed ASSERT leaves this helper only;
        // the calling test goes on.
        ASSERT_TRUE(result && *result) << fen;
        const auto position = chess::Position::fromFen(fen);
        ASSERT_TRUE(position);
        EXPECT_TRUE(chess::parseUci(*position, (*result)->bestMove)) << (*result)->bestMove;
        EXPECT_FALSE((*result)->pv.empty());
        EXPECT_GE((*result)->sharpness, 0.0);
        EXPECT_LE((*result)->sharpness, 1.0);
    }

    // A search long enough to be interrupted: depth 64 at the maestro's 39950 ms.
    void startLongSearch(Answers<EngineResultPtr>& answers) {
        engine_->calculateBestMove(kStart, 64, {}, answers.callback());
        // Waiting until the search is running makes sure that the stop, replacement or dispose
        // that follows really interrupts something.
        ASSERT_TRUE(waitFor([&] { return engine_->isSearching(); }));
    }

    // Every command the client wrote, in order.
    std::shared_ptr<std::vector<std::string>> sent_ = std::make_shared<std::vector<std::string>>();
    std::unique_ptr<ChessEngine> engine_;
};

TEST_P(RealEngineTest, SearchesAndScoresFromWhitesSide) {
    expectLegalAnswer(kStart, 6);
    expectLegalAnswer(kBlackToMove, 6);
    // One rook up for White, Black to move: White's point of view gives a positive score.
    SearchOptions quick;
    quick.difficulty = DifficultyLevel::apprentice;
    const auto result = searchAndWait(*engine_, "4k3/pppp4/8/8/8/8/PPPP4/R3K3 b Q - 0 1", 6, quick);
    ASSERT_TRUE(result && *result);
    // UCI scores are given from the side to move, so an engine reports a minus for Black here.
    // Without the change of sign the score would be negative and fail.
    EXPECT_GT((*result)->score, 100);
}

TEST_P(RealEngineTest, StopEndsTheSearchAndTheNextOneIsClean) {
    Answers<EngineResultPtr> first;
    startLongSearch(first);
    engine_->stop();
    ASSERT_TRUE(waitFor([&] { return first.arrived(); }));
    // An interrupted search still gets its answer, but a null one, not the best move found so far.
    EXPECT_FALSE(first.only());
    // A late move from the stopped search would be caught here: e2e4, for example, is illegal
    // because e2 is empty in this position.
    expectLegalAnswer(kItalian, 5);
}

TEST_P(RealEngineTest, ReplacedSearchAnswersNoneAndTheNewOneItsOwnPosition) {
    Answers<EngineResultPtr> first;
    startLongSearch(first);
    expectLegalAnswer(kItalian, 5);
    // There is no wait before this check: the replaced search must have been answered by the time
    // the new result is in.
    EXPECT_TRUE(first.arrived());
    EXPECT_FALSE(first.only());
    expectLegalAnswer(kItalian, 4);  // and once more, now that nothing is owed
}

TEST_P(RealEngineTest, NoMoveInMateOrStalemate) {
    for (const char* fen : {kMated, kStalemate}) {
        const auto result = searchAndWait(*engine_, fen, 4);
        ASSERT_TRUE(result) << fen;
        // The message reads bestMove through the pointer, which is fine because it is evaluated
        // only on failure, when the pointer is not null.
        EXPECT_FALSE(*result) << fen << " gave " << (*result)->bestMove;
    }
    // A position without moves must leave the engine ready for an ordinary search.
    expectLegalAnswer(kStart, 4);
}

TEST_P(RealEngineTest, NewGameAndDispose) {
    Answers<bool> game;
    engine_->newGame(game.callback());
    ASSERT_TRUE(waitFor([&] { return game.arrived(); }));
    EXPECT_TRUE(game.only());
    Answers<EngineResultPtr> search;
    startLongSearch(search);
    engine_->dispose();
    ASSERT_TRUE(waitFor([&] { return search.arrived(); }));
    EXPECT_FALSE(search.only());
}

TEST_P(RealEngineTest, StrengthIsSetOncePerChangeAndOnlyWhenOffered) {
    // Comparing the optional with true rejects both a missing answer and a failed start. The
    // options are asked for after this.
    ASSERT_EQ(testing::initAndWait(*engine_), true);
    const bool offered = engine_->offers("UCI_LimitStrength") && engine_->offers("UCI_Elo");
    if (std::string_view(GetParam().name) == "Stockfish") {
        EXPECT_TRUE(offered);
    }
    SearchOptions game;
    game.difficulty = DifficultyLevel::apprentice;
    game.limitElo = 1500;
    // The second search repeats the same limit and must add no commands. Sending them each time
    // would give five lines below instead of three.
    for (int i = 0; i < 2; ++i) {
        const auto result = searchAndWait(*engine_, kItalian, 6, game);
        ASSERT_TRUE(result && *result);
    }
    // With no limitElo set, the client has to switch off the limit left by the games before it.
    SearchOptions analysis;
    analysis.difficulty = DifficultyLevel::apprentice;
    const auto result = searchAndWait(*engine_, kItalian, 6, analysis);
    ASSERT_TRUE(result && *result);
    std::vector<std::string> strength;
    std::copy_if(sent_->begin(), sent_->end(), std::back_inserter(strength),
                 [](const std::string& line) { return line.starts_with("setoption name UCI_"); });
    if (offered) {
        // The order counts too: the Elo value goes out before the limit is switched on, and
        // switching off sends no new value.
        EXPECT_EQ(strength,
                  (std::vector<std::string>{"setoption name UCI_Elo value 1500",
                                            "setoption name UCI_LimitStrength value true",
                                            "setoption name UCI_LimitStrength value false"}));
    } else {
        EXPECT_TRUE(strength.empty());
    }
}

const RealEngine kEngines[] = {
    {"Stockfish", "/usr/games/stockfish"},     {"Corvina", CORVINA_BIN_DIR "/corvina_engine"},
    {"Ethereal", "/usr/games/ethereal-chess"}, {"Toga", "/usr/games/toga2"},
    {"Glaurung", "/usr/games/glaurung"},
};

// GoogleTest needs these suffixes to be unique and made of letters, digits or underscores, which a
// new entry's name must respect.
INSTANTIATE_TEST_SUITE_P(Client, RealEngineTest, ::testing::ValuesIn(kEngines),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace corvina
