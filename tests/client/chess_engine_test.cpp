// ChessEngine over real pipes, against the scripted fake engine program: crashes, exits, bytes
// that are not UTF-8, floods and endless lines. The dialogue's rules are tested in-process in
// chess_engine_dialogue_test.cpp.
#include "infrastructure/engine/chess_engine.h"

#include <algorithm>
#include <fstream>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "infrastructure/engine/engine_process.h"

namespace corvina {
namespace {

using namespace std::chrono_literals;
using testing::Answers;
using testing::drainEvents;
using testing::initAndWait;
using testing::searchAndWait;
using testing::waitFor;

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// After 1.e4 it is Black's turn, so a case on this position shows the change of sign: the engine
// scores for the side to move, and its "cp 35" for Black is expected as -35.
constexpr const char* kAfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

// Each test has its own temporary folder with script.txt, which the fake plays, and log.txt, where
// it records its input. Tests drive the client through the pipes, then read the log to learn what
// reached the other side.
class EngineDialogue : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureApplication();
        ASSERT_TRUE(dir_.isValid());
    }

    // An engine whose every start runs the fake with this script.
    std::unique_ptr<ChessEngine> engine(const std::string& script,
                                        std::chrono::milliseconds uciTimeout = 15s,
                                        std::chrono::milliseconds readyTimeout = 10s) {
        const QString scriptPath = dir_.filePath("script.txt");
        // The unnamed stream closes at the end of this statement, so the whole script is on disk
        // before a process can read it.
        std::ofstream(scriptPath.toStdString()) << script;
        ChessEngineConfig config;
        // The paths are captured by value because the factory runs after this function has
        // returned, once for each start. A restarted engine therefore gets the same script and
        // log.
        config.transportFactory = [scriptPath, log = logPath()] {
            return std::make_unique<EngineProcess>(EngineCommand{
                QStringLiteral(CORVINA_BIN_DIR "/corvina_fake_engine"), {scriptPath, log}});
        };
        config.uciTimeout = uciTimeout;
        config.readyTimeout = readyTimeout;
        return std::make_unique<ChessEngine>(std::move(config));
    }

    QString logPath() const { return dir_.filePath("log.txt"); }

    // What the fake received, in order, "#start" marking each run.
    std::vector<std::string> received() const {
        // A log that does not exist yet gives an empty list, so starts() is 0 before the first
        // run.
        std::vector<std::string> lines;
        std::ifstream in(logPath().toStdString());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    int starts() const {
        const auto lines = received();
        return static_cast<int>(std::count(lines.begin(), lines.end(), "#start"));
    }

    // The received lines from the first that begins with `from`.
    std::vector<std::string> receivedFrom(const std::string& from) const {
        auto lines = received();
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.starts_with(from); });
        // Without a match `it` is the end, and the result is empty.
        return {it, lines.end()};
    }

    // The folder is removed with the fixture, after the engine held by the test body is gone.
    QTemporaryDir dir_;
};

// --- One search, many engine behaviours -----------------------------------------------------

struct SearchCase {
    const char* name;
    // Stable test names: gtest would print the raw bytes.
    friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }
    std::string script;
    const char* fen;
    std::optional<std::string> bestMove;  // nullopt: the search answers none
    // Also decides the expected failure count: above zero exactly when the client is not ready
    // afterwards.
    bool readyAfter = true;
    // Seen from White's side: "cp 10" with White to move stays 10.
    std::int64_t score = 0;
    // Left empty, it stands for a line of just the best move, as in LongLineWithinTheCap, where no
    // info line is sent.
    std::vector<std::string> pv = {};
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class SearchOutcome : public EngineDialogue, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchOutcome, EndsInTheRightState) {
    const SearchCase& c = GetParam();
    auto client = engine(c.script);
    const auto result = searchAndWait(*client, c.fen, 8);
    // Two layers are checked: the outer value says that the search answered at all, the inner
    // pointer is null when it answered without a move.
    ASSERT_TRUE(result) << "no answer";
    if (c.bestMove) {
        ASSERT_TRUE(*result);
        EXPECT_EQ((*result)->bestMove, *c.bestMove);
        EXPECT_EQ((*result)->score, c.score);
        EXPECT_EQ((*result)->pv, c.pv.empty() ? std::vector<std::string>{*c.bestMove} : c.pv);
    } else {
        EXPECT_FALSE(*result);
    }
    EXPECT_EQ(client->isReady(), c.readyAfter);
    EXPECT_EQ(client->failures() > 0, !c.readyAfter);
    EXPECT_FALSE(client->isSearching());
}

// The two long lines lie on either side of the cap: 1,000,000 bytes and a break are passed over
// and the move counts, 1,100,000 without a break end the engine. LastLineWithoutBreak expects both
// a move and a client that is not ready: output left at the exit is still read. In
// CrashDuringSearch the info line received before the crash does not become a result.
const SearchCase kSearchCases[] = {
    {"OverPipes",
     "go => info depth 3 score cp 35 pv e7e5 | bestmove e7e5",
     kAfterE4,
     "e7e5",
     true,
     -35,
     {"e7e5"}},
    {"InfoFlood",
     "go => @flood 20000 info depth 5 score cp 10 nodes 7 pv d2d4 d7d5 | bestmove d2d4",
     kStart,
     "d2d4",
     true,
     10,
     {"d2d4", "d7d5"}},
    {"CrashDuringSearch", "go => info depth 1 score cp 5 | @abort", kStart, std::nullopt, false},
    {"ExitDuringSearch", "go => @exit 0", kStart, std::nullopt, false},
    {"InvalidUtf8",
     "go => info depth 1 score cp 5 | @raw 696e666f20737472696e6720ff0a | bestmove e2e4", kStart,
     std::nullopt, false},
    {"OverlongUtf8", "go => @raw 696e666f20c0af0a | bestmove e2e4", kStart, std::nullopt, false},
    // Over 1 MB without a line break, then a move: a faulty engine, ended.
    {"EndlessLine", "go => @bytes 1100000 x | bestmove e2e4", kStart, std::nullopt, false},
    {"LongLineWithinTheCap", "go => @bytes 1000000 x | @raw 0a | bestmove e2e4", kStart, "e2e4",
     true},
    {"LastLineWithoutBreak", "go => @raw 626573746d6f76652065326534 | @exit 0", kStart, "e2e4",
     false},
};

// The names become part of the gtest names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Client, SearchOutcome, ::testing::ValuesIn(kSearchCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EngineDialogue, ProgramThatCannotStart) {
    ChessEngineConfig config;
    config.transportFactory = [] {
        return std::make_unique<EngineProcess>(
            EngineCommand{QStringLiteral("/nonexistent/corvina_engine"), {}});
    };
    ChessEngine client(std::move(config));
    EXPECT_EQ(initAndWait(client), false);
    const auto result = searchAndWait(client, kStart, 8);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    // Requests other than a search must also answer false, and not leave their caller waiting,
    // when no process can be started.
    Answers<bool> book, game;
    client.useBook("/books/b.bin", book.callback());
    client.newGame(game.callback());
    ASSERT_TRUE(waitFor([&] { return book.arrived() && game.arrived(); }));
    EXPECT_FALSE(book.only());
    EXPECT_FALSE(game.only());
    EXPECT_FALSE(client.isReady());
}

TEST_F(EngineDialogue, ExitedEngineIsStartedAgainOnNextUse) {
    // The prefixes bind a rule to one run: the first run aborts on "go", the second answers it.
    auto client = engine("1:go => @abort\n2:go => bestmove d2d4");
    auto result = searchAndWait(*client, kStart, 8);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_FALSE(client->isReady());
    // No init in between: the search itself brings the engine back. The count of 2 below also
    // shows that nothing was started beyond that.
    result = searchAndWait(*client, kStart, 8);
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->bestMove, "d2d4");
    EXPECT_EQ(starts(), 2);
}

// --- A hanging program ----------------------------------------------------------------------

TEST_F(EngineDialogue, DisposeDuringSearchAnswersAllAndNeverStartsAgain) {
    auto client = engine("go => @hang");
    Answers<EngineResultPtr> search;
    client->calculateBestMove(kStart, 8, {}, search.callback());
    // Disposing earlier could hit the handshake instead of a running search, which is the case
    // meant here.
    ASSERT_TRUE(waitFor([&] { return client->isSearching(); }));
    client->dispose();
    EXPECT_TRUE(client->isDisposed());
    EXPECT_FALSE(client->isReady());
    ASSERT_TRUE(waitFor([&] { return search.arrived(); }));
    EXPECT_FALSE(search.only());

    // After dispose() requests still get an answer, but a negative one, and no new process.
    EXPECT_EQ(initAndWait(*client), false);
    const auto after = searchAndWait(*client, kStart, 8);
    ASSERT_TRUE(after);
    EXPECT_FALSE(*after);
    // Destroying the client and then draining the loop gives a late second answer its chance to
    // show; the size of 1 proves that the callback ran just once.
    client.reset();
    drainEvents();
    EXPECT_EQ(search.values.size(), 1u);
    EXPECT_EQ(starts(), 1);
}

}  // namespace
}  // namespace corvina
