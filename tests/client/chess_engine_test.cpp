// ChessEngine through its whole dialogue, against the scripted fake engine program.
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
constexpr const char* kAfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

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
        std::ofstream(scriptPath.toStdString()) << script;
        ChessEngineConfig config;
        config.transportFactory = [scriptPath, log = logPath()] {
            return std::make_unique<EngineProcess>(EngineCommand{
                QStringLiteral(CORVINA_BIN_DIR "/corvina_fake_engine"), {scriptPath, log}});
        };
        config.uciTimeout = uciTimeout;
        config.readyTimeout = readyTimeout;
        config.bookFolder = [this] { return std::optional<QString>(dir_.filePath("book")); };
        return std::make_unique<ChessEngine>(std::move(config));
    }

    QString logPath() const { return dir_.filePath("log.txt"); }

    // What the fake received, in order, "#start" marking each run.
    std::vector<std::string> received() const {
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
        return {it, lines.end()};
    }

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
    bool readyAfter = true;
    std::int64_t score = 0;
    std::vector<std::string> pv = {};
};

class SearchOutcome : public EngineDialogue, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchOutcome, EndsInTheRightState) {
    const SearchCase& c = GetParam();
    auto client = engine(c.script);
    const auto result = searchAndWait(*client, c.fen, 8);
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
    EXPECT_FALSE(client->isSearching());
}

const SearchCase kSearchCases[] = {
    {"BlackScoreIsNegated",
     "go => info depth 3 score cp 35 pv e7e5 | bestmove e7e5",
     kAfterE4,
     "e7e5",
     true,
     -35,
     {"e7e5"}},
    {"BlackMateIsNegated", "go => info depth 3 score mate -2 | bestmove e7e5", kAfterE4, "e7e5",
     true, 9996},
    {"NoVariationGivesTheMove", "go => info depth 1 score cp 12 | bestmove g1f3 ponder g8f6",
     kStart, "g1f3", true, 12},
    {"IllegalTailOfVariationDropped",
     "go => info depth 2 score cp 1 pv e2e4 e7e5 e4e5 | bestmove e2e4",
     kStart,
     "e2e4",
     true,
     1,
     {"e2e4", "e7e5"}},
    {"NullMove", "go => bestmove 0000", kStart, std::nullopt},
    {"NoneMove", "go => info depth 0 score mate 0 | bestmove (none)", kStart, std::nullopt},
    {"BareBestmove", "go => bestmove", kStart, std::nullopt},
    {"IllegalMove", "go => bestmove a1a1", kStart, std::nullopt},
    {"MoveOfAnotherPosition", "go => bestmove e7e5", kStart, std::nullopt},
    {"BannerBeforeUciok",
     "start => Fake engine 1.0 by nobody | (c) nobody\nuci => id name F | uciok\n"
     "go => bestmove d2d4",
     kStart, "d2d4"},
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
};

INSTANTIATE_TEST_SUITE_P(Client, SearchOutcome, ::testing::ValuesIn(kSearchCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EngineDialogue, ResultCarriesEveryCollectedValue) {
    auto client = engine(
        "go => info depth 11 score cp 20 | info depth 12 seldepth 20 score cp 50 nodes 123456 "
        "time 800 pv e2e4 e7e5 | info depth 12 currmove e2e4 | bestmove e2e4 ponder e7e5");
    const auto result = searchAndWait(*client, kStart, 8);
    ASSERT_TRUE(result && *result);
    const EngineResult& r = **result;
    EXPECT_EQ(r.depth, 12);
    EXPECT_EQ(r.score, 50);
    EXPECT_EQ(r.nodes, 123456);
    EXPECT_EQ(r.timeMs, 800);
    EXPECT_EQ(r.pv, (std::vector<std::string>{"e2e4", "e7e5"}));
    EXPECT_NEAR(r.sharpness, 0.2706, 5e-5);

    auto reported =
        engine("go => info depth 3 score cp 0 | info string sharpness 0.9 | bestmove e2e4");
    const auto second = searchAndWait(*reported, kStart, 8);
    ASSERT_TRUE(second && *second);
    EXPECT_DOUBLE_EQ((*second)->sharpness, 0.9);
}

TEST_F(EngineDialogue, CommandsOfASearch) {
    auto client = engine("go => bestmove e2e4");
    ASSERT_TRUE(searchAndWait(*client, std::string("  ") + kStart, 8));
    SearchOptions timed;
    timed.difficulty = DifficultyLevel::tactician;
    timed.remainingMs = 1000;
    ASSERT_TRUE(searchAndWait(*client, kStart, 64, timed));
    EXPECT_EQ(received(), (std::vector<std::string>{
                              "#start", "uci", "isready",
                              std::string("position fen   ") + kStart,  // as given, untrimmed
                              "go depth 8 movetime 39950", std::string("position fen ") + kStart,
                              "go depth 64 movetime 6000"}));
}

TEST_F(EngineDialogue, UnusableFenIsNotSent) {
    auto client = engine("go => bestmove e2e4");
    for (const std::string& fen :
         {std::string(kStart) + "\ngo infinite", std::string("not a fen")}) {
        const auto result = searchAndWait(*client, fen, 8);
        ASSERT_TRUE(result);
        EXPECT_FALSE(*result);
    }
    EXPECT_TRUE(receivedFrom("position").empty());
}

// --- Start and handshake --------------------------------------------------------------------

struct StartCase {
    const char* name;
    // Stable test names: gtest would print the raw bytes.
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
    std::string script;
    bool ok;
};

class StartOutcome : public EngineDialogue, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartOutcome, SharedByConcurrentCallers) {
    const StartCase& c = GetParam();
    auto client = engine(c.script + "\ngo => bestmove e2e4", 200ms, 200ms);
    Answers<bool> inits;
    for (int i = 0; i < 3; ++i) client->init(inits.callback());
    Answers<EngineResultPtr> search;
    client->calculateBestMove(kStart, 8, {}, search.callback());
    ASSERT_TRUE(waitFor([&] { return inits.values.size() == 3 && search.arrived(); }));
    EXPECT_EQ(inits.values, std::vector<bool>(3, c.ok));
    EXPECT_EQ(client->isReady(), c.ok);
    EXPECT_EQ(search.only() != nullptr, c.ok);
    EXPECT_EQ(starts(), 1);
    drainEvents();
    EXPECT_EQ(inits.values.size(), 3u);
    EXPECT_EQ(search.values.size(), 1u);
}

const StartCase kStartCases[] = {
    {"Prompt", "", true},
    {"MissingUciok", "uci => @silent", true},
    {"LateUciok", "uci => @silent\nisready => uciok | readyok", true},
    {"MissingReadyok", "isready => @silent", true},
    {"SilentEngine", "uci => @silent\nisready => @silent", true},
    {"CrashAfterUci", "uci => id name F | @abort", false},
    {"ExitBeforeReadyok", "isready => @exit 3", false},
};

INSTANTIATE_TEST_SUITE_P(Client, StartOutcome, ::testing::ValuesIn(kStartCases),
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
    Answers<bool> book, game;
    client.loadBook({'x'}, book.callback());
    client.newGame(game.callback());
    ASSERT_TRUE(waitFor([&] { return book.arrived() && game.arrived(); }));
    EXPECT_FALSE(book.only());
    EXPECT_FALSE(game.only());
    EXPECT_FALSE(client.isReady());
}

TEST_F(EngineDialogue, ExitedEngineIsStartedAgainOnNextUse) {
    auto client = engine("1:go => @abort\n2:go => bestmove d2d4");
    auto result = searchAndWait(*client, kStart, 8);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_FALSE(client->isReady());
    result = searchAndWait(*client, kStart, 8);
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->bestMove, "d2d4");
    EXPECT_EQ(starts(), 2);
}

// --- Searches that overlap ------------------------------------------------------------------

TEST_F(EngineDialogue, NewSearchReplacesRunningOne) {
    auto client = engine(
        "go#1 => info depth 1 score cp 5 pv e2e4\nstop#1 => bestmove e2e4\ngo#2 => bestmove e7e5");
    ASSERT_EQ(initAndWait(*client), true);
    Answers<EngineResultPtr> first, second;
    client->calculateBestMove(kStart, 8, {}, first.callback());
    ASSERT_TRUE(waitFor([&] { return client->isSearching(); }));
    client->calculateBestMove(kAfterE4, 8, {}, second.callback());
    ASSERT_TRUE(waitFor([&] { return second.arrived(); }));
    EXPECT_TRUE(first.arrived());
    EXPECT_FALSE(first.only());
    ASSERT_TRUE(second.only());
    EXPECT_EQ(second.only()->bestMove, "e7e5");
    const auto tail = receivedFrom("go");
    ASSERT_GE(tail.size(), 5u);
    EXPECT_EQ(tail[1], "stop");
    EXPECT_EQ(tail[2], "isready");
    EXPECT_TRUE(tail[3].starts_with("position fen "));
    drainEvents();
    EXPECT_EQ(first.values.size(), 1u);
    EXPECT_EQ(second.values.size(), 1u);
}

TEST_F(EngineDialogue, StoppedSearchsLateOutputIsNotTheNextOnes) {
    // The stopped search goes on talking after "stop", as real engines do, and "readyok" to a
    // book option comes before its "bestmove", as some do.
    auto client = engine(
        "go#1 => info depth 1 score cp 5\n"
        "stop#1 => info depth 20 score cp 900 pv e2e4 | bestmove e2e4\n"
        "go#2 => info depth 2 score cp 15 pv d2d4 | bestmove d2d4\n"
        "go#3 => @silent\n"
        "setoption => @silent\n"
        "isready#3 => readyok | info depth 30 score cp 700 | bestmove e2e4\n"
        "go#4 => info depth 3 score cp 25 pv g1f3 | bestmove g1f3");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("book"));
    ASSERT_EQ(initAndWait(*client), true);
    Answers<EngineResultPtr> first;
    client->calculateBestMove(kStart, 8, {}, first.callback());
    ASSERT_TRUE(waitFor([&] { return client->isSearching(); }));
    auto next = searchAndWait(*client, kStart, 8);
    ASSERT_TRUE(next && *next);
    EXPECT_EQ((*next)->bestMove, "d2d4");
    EXPECT_EQ((*next)->score, 15);
    EXPECT_EQ((*next)->depth, 2);
    EXPECT_FALSE(first.only());

    Answers<EngineResultPtr> third;
    client->calculateBestMove(kStart, 8, {}, third.callback());
    ASSERT_TRUE(waitFor([&] { return client->isSearching(); }));
    client->stop();
    Answers<bool> book;
    client->loadBook({'b'}, book.callback());
    ASSERT_TRUE(waitFor([&] { return book.arrived(); }));
    next = searchAndWait(*client, kStart, 8);
    ASSERT_TRUE(next && *next);
    EXPECT_EQ((*next)->bestMove, "g1f3");
    EXPECT_EQ((*next)->depth, 3);
}

TEST_F(EngineDialogue, StopForASilentSearchIsHeldBackBriefly) {
    auto client = engine("go#1 => @silent\nstop#1 => bestmove e2e4\ngo#2 => bestmove d2d4");
    ASSERT_EQ(initAndWait(*client), true);
    Answers<EngineResultPtr> first;
    client->calculateBestMove(kStart, 8, {}, first.callback());
    ASSERT_TRUE(waitFor([&] { return client->isSearching(); }));
    client->stop();
    const auto next = searchAndWait(*client, kStart, 8);
    ASSERT_TRUE(next && *next);
    EXPECT_EQ((*next)->bestMove, "d2d4");
    EXPECT_EQ(receivedFrom("stop"),
              (std::vector<std::string>{"stop", "isready", std::string("position fen ") + kStart,
                                        "go depth 8 movetime 39950"}));
}

TEST_F(EngineDialogue, StopAnswersAtOnceAndLateBestmoveIsIgnored) {
    auto client = engine("go#1 => @silent\nstop#1 => bestmove e2e4\ngo#2 => bestmove g1f3");
    ASSERT_EQ(initAndWait(*client), true);
    Answers<EngineResultPtr> first;
    client->calculateBestMove(kStart, 8, {}, first.callback());
    ASSERT_TRUE(waitFor([&] { return client->isSearching(); }));
    client->stop();
    EXPECT_FALSE(client->isSearching());
    EXPECT_FALSE(first.arrived());  // answered from the loop, not inside stop
    ASSERT_TRUE(waitFor([&] { return first.arrived(); }));
    EXPECT_FALSE(first.only());
    const auto next = searchAndWait(*client, kStart, 8);
    ASSERT_TRUE(next && *next);
    EXPECT_EQ((*next)->bestMove, "g1f3");
    EXPECT_TRUE(client->isReady());
}

TEST_F(EngineDialogue, StopWithoutSearchStillSendsStopAndCancelsWaitingRequest) {
    auto client = engine("go => bestmove e2e4");
    Answers<EngineResultPtr> pending;
    client->calculateBestMove(kStart, 8, {}, pending.callback());  // still waiting for the start
    client->stop();
    ASSERT_TRUE(waitFor([&] { return pending.arrived(); }));
    EXPECT_FALSE(pending.only());
    ASSERT_TRUE(waitFor([&] { return client->isReady(); }));
    client->stop();
    ASSERT_TRUE(waitFor([&] { return received().back() == "stop"; }));
    EXPECT_TRUE(receivedFrom("position").empty());
}

TEST_F(EngineDialogue, CallerMayStartTheNextSearchFromItsAnswer) {
    auto client = engine("go#1 => bestmove e2e4\ngo#2 => bestmove e7e5");
    Answers<EngineResultPtr> second;
    bool firstOk = false;
    client->calculateBestMove(kStart, 8, {}, [&](EngineResultPtr r) {
        firstOk = r != nullptr;
        client->calculateBestMove(kAfterE4, 8, {}, second.callback());
    });
    ASSERT_TRUE(waitFor([&] { return second.arrived(); }));
    EXPECT_TRUE(firstOk);
    ASSERT_TRUE(second.only());
    EXPECT_EQ(second.only()->bestMove, "e7e5");
}

// --- Game, book, disposal -------------------------------------------------------------------

TEST_F(EngineDialogue, NewGameStopsAndWaitsForReady) {
    auto client = engine("go => info depth 1 score cp 3\nstop => bestmove e2e4");
    Answers<EngineResultPtr> search;
    client->calculateBestMove(kStart, 8, {}, search.callback());
    ASSERT_TRUE(waitFor([&] { return client->isSearching(); }));
    Answers<bool> done;
    client->newGame(done.callback());
    ASSERT_TRUE(waitFor([&] { return done.arrived(); }));
    EXPECT_TRUE(done.only());
    EXPECT_FALSE(search.only());
    EXPECT_EQ(receivedFrom("stop"), (std::vector<std::string>{"stop", "ucinewgame", "isready"}));
}

TEST_F(EngineDialogue, BookIsCopiedToThePrivateFolderAndNamed) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("book"));
    auto client = engine("");
    const std::vector<char> bytes{'\0', '\x01', '\xff', 'b', 'o', 'o', 'k'};
    Answers<bool> done;
    client->loadBook(bytes, done.callback());
    ASSERT_TRUE(waitFor([&] { return done.arrived(); }));
    EXPECT_TRUE(done.only());
    const QString path = QDir(dir_.filePath("book")).absoluteFilePath("corvina_book.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_EQ(std::vector<char>(content.begin(), content.end()), bytes);
    EXPECT_EQ(receivedFrom("setoption"),
              (std::vector<std::string>{"setoption name BookFile value " + path.toStdString(),
                                        "isready"}));

    // Nothing to load: nothing sent, still a success.
    Answers<bool> empty;
    client->loadBook({}, empty.callback());
    ASSERT_TRUE(waitFor([&] { return empty.arrived(); }));
    EXPECT_TRUE(empty.only());
    EXPECT_EQ(receivedFrom("setoption").size(), 2u);
}

TEST_F(EngineDialogue, DisposeDuringSearchAnswersAllAndNeverStartsAgain) {
    auto client = engine("go => @hang");
    Answers<EngineResultPtr> search;
    client->calculateBestMove(kStart, 8, {}, search.callback());
    ASSERT_TRUE(waitFor([&] { return client->isSearching(); }));
    client->dispose();
    EXPECT_TRUE(client->isDisposed());
    EXPECT_FALSE(client->isReady());
    ASSERT_TRUE(waitFor([&] { return search.arrived(); }));
    EXPECT_FALSE(search.only());

    EXPECT_EQ(initAndWait(*client), false);
    const auto after = searchAndWait(*client, kStart, 8);
    ASSERT_TRUE(after);
    EXPECT_FALSE(*after);
    client.reset();
    drainEvents();
    EXPECT_EQ(search.values.size(), 1u);
    EXPECT_EQ(starts(), 1);
}

TEST_F(EngineDialogue, DisposeAnswersARequestWaitingForReady) {
    auto client = engine("go => @hang");
    Answers<EngineResultPtr> first, second;
    client->calculateBestMove(kStart, 8, {}, first.callback());
    ASSERT_TRUE(waitFor([&] { return client->isSearching(); }));
    client->calculateBestMove(kStart, 8, {}, second.callback());  // stops the first, waits
    client->dispose();
    ASSERT_TRUE(waitFor([&] { return first.arrived() && second.arrived(); }));
    EXPECT_FALSE(first.only());
    EXPECT_FALSE(second.only());
}

TEST_F(EngineDialogue, DestroyedWhileStartingAnswersWaitingCallers) {
    auto client = engine("uci => @silent");
    Answers<bool> init;
    Answers<EngineResultPtr> search;
    client->init(init.callback());
    client->calculateBestMove(kStart, 8, {}, search.callback());
    client.reset();
    ASSERT_TRUE(waitFor([&] { return init.arrived() && search.arrived(); }));
    EXPECT_FALSE(init.only());
    EXPECT_FALSE(search.only());
}

}  // namespace
}  // namespace corvina
