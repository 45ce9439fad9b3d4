// Test doubles for the application's collaborators: an engine that answers when told, an
// in-memory store, a sound recorder, a clipboard, file dialogs that answer at once, and a
// harness container holding them with a manual clock. Like the real ones, the engine and the
// store answer through the event loop (the manual clock's posted tasks).
#pragma once

#include <QPointer>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "application/cells.h"
#include "application/game_state_notifier.h"
#include "application/state_container.h"
#include "infrastructure/time/manual_clock.h"
#include "infrastructure/window/clipboard.h"
#include "infrastructure/window/file_dialog.h"

namespace corvina::testing {

class FakeEngine final : public EngineClient {
  public:
    struct Request {
        std::string fen;
        int depth;
        SearchOptions options;
        bool continuous = false;  // analyze: until stopped, reporting lines
    };

    explicit FakeEngine(ManualClock& clock) : clock_(clock) {}

    void init(DoneCallback done) override {
        later([done] { done(true); });
    }
    void calculateBestMove(const std::string& fen, int depth, const SearchOptions& options,
                           ResultCallback done) override {
        requests.push_back({fen, depth, options});
        cancelPending();  // the newest request wins
        askedAtMs_ = clock_.nowMs();
        if (autoAnswer) {
            if (auto result = autoAnswer(requests.back())) {
                later([done, result = *result] { done(result); });
                return;
            }
        }
        pending_ = std::move(done);
    }
    void analyze(const std::string& fen, int lines, ProgressCallback progress,
                 ResultCallback done) override {
        SearchOptions options;
        options.lines = lines;
        requests.push_back({fen, 0, options, true});
        cancelPending();
        askedAtMs_ = clock_.nowMs();
        if (autoAnswer) {
            // As an analysis that ends by itself with this answer.
            if (auto result = autoAnswer(requests.back())) {
                later([done, result = *result] { done(result); });
                return;
            }
        }
        pending_ = std::move(done);
        progress_ = std::move(progress);
    }
    // The running analysis reports these lines (score from White's side, UCI moves).
    void report(std::vector<AnalysisLine> lines, std::int64_t nodes = 1000,
                std::int64_t timeMs = 100) {
        if (!progress_) return;
        auto snapshot = std::make_shared<AnalysisSnapshot>();
        snapshot->lines = std::move(lines);
        snapshot->nodes = nodes;
        snapshot->timeMs = timeMs;
        snapshot->nps = timeMs > 0 ? nodes * 1000 / timeMs : 0;
        progress_(std::move(snapshot));
        clock_.runPending();
    }
    bool isAnalyzing() const { return static_cast<bool>(progress_); }
    void stop() override {
        ++stops;
        if (stopCancels) cancelPending();
    }
    void newGame(DoneCallback done) override {
        ++newGames;
        later([done] { done(true); });
    }
    void useBook(std::string path, DoneCallback done) override {
        books.push_back(std::move(path));
        later([done, ok = bookAccepted] { done(ok); });
    }
    void pressButton(const std::string& option, DoneCallback done) override {
        pressed.push_back(option);
        later([done, ok = !disposed] { done(ok); });
    }
    void dispose() override {
        disposed = true;
        cancelPending();
    }
    bool isReady() const override { return !disposed; }
    bool isDisposed() const override { return disposed; }

    bool hasPending() const { return static_cast<bool>(pending_); }
    // The waiting search's callback, as an engine answering after its end would still call it.
    ResultCallback takePending() { return std::exchange(pending_, {}); }
    const Request& last() const { return requests.back(); }

    // Answers the search that is waiting, as the engine's "bestmove" would, then lets the
    // event loop run.
    void answer(const std::string& bestMove, std::int64_t score = 0, std::int64_t timeMs = 0) {
        deliver(result(bestMove, score, timeMs));
    }
    void answerNone() { deliver(nullptr); }
    // The engine dies (or answers nonsense) during the waiting search.
    void fail() {
        ++failureCount;
        deliver(nullptr);
    }
    std::uint64_t failures() const override { return failureCount; }
    std::shared_ptr<const UciTrace> trace() const override { return traceLog; }

    std::vector<Request> requests;
    int stops = 0;
    int newGames = 0;
    std::uint64_t failureCount = 0;
    std::vector<std::string> books;    // the paths useBook was given
    std::vector<std::string> pressed;  // the buttons pressed
    bool bookAccepted = true;          // what useBook answers
    // How long the engine took to get ready before its search began: not in elapsedMs, which
    // the client measures from "go".
    std::int64_t goDelayMs = 0;
    std::shared_ptr<UciTrace> traceLog = std::make_shared<UciTrace>();
    bool disposed = false;
    // false: a stopped search still answers when told, as a "bestmove" racing the stop would.
    bool stopCancels = true;
    // When set, answers each request it gives a value for (a null pointer: "no result");
    // nullopt leaves the request waiting for answer().
    std::function<std::optional<EngineResultPtr>(const Request&)> autoAnswer;

    static EngineResultPtr result(const std::string& bestMove, std::int64_t score = 0,
                                  std::int64_t timeMs = 0) {
        auto r = std::make_shared<EngineResult>();
        r->bestMove = bestMove;
        r->score = score;
        r->timeMs = timeMs;
        r->pv = {bestMove};
        return r;
    }

  private:
    void later(std::function<void()> f) { clock_.post(std::move(f)); }
    void cancelPending() {
        progress_ = {};
        if (auto done = std::exchange(pending_, {})) later([done] { done(nullptr); });
    }
    void deliver(EngineResultPtr result) {
        if (result) {
            // Measured from the request, as the client measures from "go" to "bestmove".
            auto measured = std::make_shared<EngineResult>(*result);
            measured->elapsedMs = clock_.nowMs() - askedAtMs_ - goDelayMs;
            result = std::move(measured);
        }
        progress_ = {};
        auto done = std::exchange(pending_, {});
        if (done) done(std::move(result));
        clock_.runPending();
    }

    ManualClock& clock_;
    ResultCallback pending_;
    ProgressCallback progress_;
    std::int64_t askedAtMs_ = 0;
};

class FakePersistence final : public Persistence {
  public:
    explicit FakePersistence(ManualClock& clock) : clock_(clock) {}

    void saveGame(std::string pgn) override {
        game = std::move(pgn);
        ++gameSaves;
    }
    void loadGame(TextCallback done) override {
        clock_.post([done, g = game] { done(g); });
    }
    void saveBoardTheme(std::string id) override { boardTheme = std::move(id); }
    void loadBoardTheme(TextCallback done) override {
        clock_.post([done, t = boardTheme] { done(t); });
    }
    void savePieceSet(std::string id) override { pieceSet = std::move(id); }
    void loadPieceSet(TextCallback done) override {
        clock_.post([done, p = pieceSet] { done(p); });
    }
    void saveViewSetting(std::string key, std::string value) override {
        viewSettings[std::move(key)] = std::move(value);
    }
    void loadViewSetting(std::string key, TextCallback done) override {
        const auto found = viewSettings.find(key);
        std::optional<std::string> value;
        if (found != viewSettings.end()) value = found->second;
        clock_.post([done, value] { done(value); });
    }
    void saveGuessStats(int total, int correct) override { stats = GuessStats{total, correct}; }
    void loadGuessStats(StatsCallback done) override {
        clock_.post([done, s = stats] { done(s); });
    }

    std::optional<std::string> game;
    int gameSaves = 0;
    std::optional<std::string> boardTheme;
    std::optional<std::string> pieceSet;
    std::optional<GuessStats> stats;
    std::map<std::string, std::string> viewSettings;

  private:
    ManualClock& clock_;
};

class FakeSound final : public SoundEffects {
  public:
    void play(ChessSound sound) override { played.push_back(sound); }
    std::vector<ChessSound> played;
};

// The clipboard and the file dialogs, as the import and export take them.
class FakeClipboard final : public Clipboard {
  public:
    std::optional<QString> text() const override { return content; }
    void setText(const QString& text) override { content = text; }
    std::optional<QString> content;
};

// Answers each request with the next queued path (none: the user cancels), or, with `hold`,
// keeps the answer for the test to give later, as a dialog the user leaves open.
class FakeFileDialog final : public FileDialog {
  public:
    struct Request {
        QString title;
        QString suggestedName;
        FileFilter filter;
        bool save = false;
    };
    void openFile(const QString& title, const FileFilter& filter, Answer answer) override {
        requests.push_back({title, {}, filter, false});
        reply(std::move(answer));
    }
    void saveFile(const QString& title, const QString& suggestedName, const FileFilter& filter,
                  Answer answer) override {
        requests.push_back({title, suggestedName, filter, true});
        reply(std::move(answer));
    }
    std::deque<std::optional<QString>> answers;
    std::vector<Request> requests;
    bool hold = false;
    Answer held;

  private:
    void reply(Answer answer) {
        if (hold) {
            held = std::move(answer);
            return;
        }
        std::optional<QString> path;
        if (!answers.empty()) {
            path = answers.front();
            answers.pop_front();
        }
        answer(path);
    }
};

// Holds every volume request until the test answers it.
class FakeEcoLoader final : public EcoVolumeLoader {
  public:
    struct Request {
        std::string letter;
        QPointer<QObject> context;
        Done done;
    };
    void byVolume(std::string letter, QObject* context, Done done) override {
        requests.push_back({std::move(letter), context, std::move(done)});
    }
    // Answers request i, as the real loader does: only while its context lives.
    void answer(std::size_t i, std::vector<EcoOpeningGroup> groups) {
        if (requests.at(i).context) requests.at(i).done(std::move(groups));
    }
    std::vector<Request> requests;
};

// A container with every outside collaborator replaced.
struct Harness {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>(*clock);
    std::shared_ptr<FakePersistence> persistence = std::make_shared<FakePersistence>(*clock);
    std::shared_ptr<FakeSound> sound = std::make_shared<FakeSound>();
    std::shared_ptr<FakeEcoLoader> eco = std::make_shared<FakeEcoLoader>();
    std::unique_ptr<StateContainer> container = std::make_unique<StateContainer>();

    Harness() { install(*container); }

    void install(StateContainer& c) {
        c.overrideValue(cells::clock, std::shared_ptr<Clock>(clock));
        c.overrideValue(cells::engine, std::shared_ptr<EngineClient>(engine));
        c.overrideValue(cells::persistence, std::shared_ptr<Persistence>(persistence));
        c.overrideValue(cells::sound, std::shared_ptr<SoundEffects>(sound));
        c.overrideValue(cells::ecoLoader, std::shared_ptr<EcoVolumeLoader>(eco));
    }

    StateContainer& c() { return *container; }
    GameStateNotifier& game() { return container->get(cells::gameState); }
    GameState board() { return container->read(cells::gameState); }

    // A move in UCI text through the board's entry point; events run afterwards.
    bool userMove(std::string_view uci) {
        const auto m = parseUciMove(uci);
        const bool ok = m && game().makeMove(m->from, m->to, m->promotion);
        clock->runPending();
        return ok;
    }
    // The first legal move that does not end the game: a long history that never repeats.
    std::string nextHistoryMove() {
        const chess::Game position(board().fen());
        for (const auto& m : position.moves()) {
            std::string uci = m.from + m.to + (m.promotion ? std::string(1, *m.promotion) : "");
            const auto parsed = parseUciMove(uci);
            const auto next = board().makeMove(parsed->from, parsed->to, parsed->promotion);
            if (next && !next->isGameOver()) return uci;
        }
        throw std::runtime_error("no history move");
    }
    void playHistory(int plies) {
        for (int i = 0; i < plies; ++i) playMoves({nextHistoryMove()});
    }

    // Plays moves as if on a free board, without engine or trainer involvement.
    void playMoves(std::initializer_list<std::string_view> moves) {
        for (auto uci : moves) {
            const auto m = parseUciMove(uci);
            if (!m || !game().makeMoveNoNotify(m->from, m->to, m->promotion))
                throw std::runtime_error("illegal test move " + std::string(uci));
        }
    }
};

}  // namespace corvina::testing
