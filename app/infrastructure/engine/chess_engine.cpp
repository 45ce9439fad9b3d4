#include "infrastructure/engine/chess_engine.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <limits>
#include <utility>

#include "chess/notation.h"
#include "domain/values/time_control.h"
#include "infrastructure/engine/engine_process.h"
#include "infrastructure/time/qt_clock.h"

namespace corvina {
namespace {

// An info line that reports a score (before its variation, where a move could be named so).
bool carriesScore(std::string_view info) {
    for (const std::string_view token : uci::splitWhitespace(info)) {
        if (token == "pv") return false;
        if (token == "score") return true;
    }
    return false;
}

constexpr std::string_view kLimitStrength = "uci_limitstrength";
constexpr std::string_view kElo = "uci_elo";
constexpr std::string_view kOwnBook = "ownbook";

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelt out for compilers without class template argument deduction for aggregates.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A caller's callback wrapped so that it runs exactly once, from the event loop; dropped
// unanswered (an abandoned request, the engine destroyed), it answers `fallback`.
template <typename Arg>
std::function<void(Arg)> answerOnce(const std::shared_ptr<Clock>& clock,
                                    std::function<void(Arg)> callback, Arg fallback) {
    struct State {
        State(std::weak_ptr<Clock> c, std::function<void(Arg)> f, Arg otherwise)
            : clock(std::move(c)), callback(std::move(f)), fallback(std::move(otherwise)) {}
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        std::weak_ptr<Clock> clock;
        std::function<void(Arg)> callback;
        Arg fallback;
        bool answered = false;
        void answer(Arg value) {
            if (answered) return;
            answered = true;
            // Without its clock there is no loop left to answer on, and nobody to answer.
            if (auto c = clock.lock()) {
                c->post([f = std::move(callback), value = std::move(value)] {
                    if (f) f(value);
                });
            }
        }
        ~State() { answer(fallback); }
    };
    auto state = std::make_shared<State>(clock, std::move(callback), std::move(fallback));
    return [state](Arg value) { state->answer(std::move(value)); };
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::int64_t negated(std::int64_t v) {
    return v == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max()
                                                         : -v;
}

// The longest legal prefix of the engine's variation.
std::vector<std::string> legalPrefix(chess::Position position, const std::vector<std::string>& pv) {
    std::vector<std::string> legal;
    for (const std::string& text : pv) {
        const auto move = chess::parseUci(position, text);
        if (!move) break;
        chess::Undo undo;
        position.makeMove(*move, undo);
        legal.push_back(chess::toUci(*move));
    }
    return legal;
}

bool isBestmoveLine(std::string_view text) {
    return text.starts_with("bestmove ") || text == "bestmove";
}

std::string ms(std::chrono::milliseconds d) {
    return std::to_string(d.count()) + " ms";
}

}  // namespace

ChessEngine::ChessEngine(ChessEngineConfig config)
    : config_(std::move(config)),
      clock_(config_.clock ? config_.clock : std::make_shared<QtClock>()),
      trace_(config_.trace ? config_.trace : std::make_shared<UciTrace>()) {}

ChessEngine::~ChessEngine() {
    dispose();
}

ChessEngine::Phase ChessEngine::phase() const {
    return std::visit(
        Overloaded{
            [](const Stopped&) { return Phase::stopped; },
            [](const Starting&) { return Phase::starting; },
            [](const Idle&) { return Phase::idle; },
            // A search nobody waits for any more is only winding down.
            [](const Searching& s) { return s.done ? Phase::searching : Phase::settling; },
            [](const Settling&) { return Phase::settling; },
            [](const Disposed&) { return Phase::disposed; },
        },
        state_);
}

bool ChessEngine::isReady() const {
    const Phase p = phase();
    return p == Phase::idle || p == Phase::searching || p == Phase::settling;
}

bool ChessEngine::offers(std::string_view option) const {
    return process_.offered.contains(lowered(option));
}

void ChessEngine::later(std::function<void()> f) {
    clock_->post([alive = std::weak_ptr<const char>(alive_), f = std::move(f)] {
        if (alive.lock()) f();
    });
}

ChessEngine::Deadline ChessEngine::arm(std::chrono::milliseconds delay, Handler handler,
                                       bool repeat) {
    const std::uint64_t token = ++tokens_;
    auto fire = [this, handler, token] {
        later([this, handler, token] { (this->*handler)(token); });
    };
    return {repeat ? clock_->periodic(delay.count(), std::move(fire))
                   : clock_->singleShot(delay.count(), std::move(fire)),
            token};
}

// --- Requests -------------------------------------------------------------------------------

void ChessEngine::init(DoneCallback done) {
    const DoneCallback reply = answerOnce<bool>(clock_, std::move(done), false);
    std::visit(Overloaded{
                   [&](Disposed&) { reply(false); },
                   [&](Stopped&) { start({reply}); },
                   [&](Starting& s) { s.waiters.push_back(reply); },
                   [&](auto&) { reply(true); },
               },
               state_);
}

void ChessEngine::calculateBestMove(const std::string& fen, int depth, const SearchOptions& options,
                                    ResultCallback done) {
    const ResultCallback reply = answerOnce<EngineResultPtr>(clock_, std::move(done), nullptr);
    if (std::holds_alternative<Disposed>(state_)) {
        reply(nullptr);
        return;
    }
    // The newest request wins: searches still waiting answer null before it begins.
    cancelWaitingSearches();
    queue_.push_back(SearchRequest{fen, depth, options, reply});
    if (auto* s = std::get_if<Searching>(&state_)) requestStop(*s);
    if (std::holds_alternative<Stopped>(state_)) start();
    pump();
}

void ChessEngine::analyze(const std::string& fen, int lines, ProgressCallback progress,
                          ResultCallback done) {
    const ResultCallback reply = answerOnce<EngineResultPtr>(clock_, std::move(done), nullptr);
    if (std::holds_alternative<Disposed>(state_)) {
        reply(nullptr);
        return;
    }
    cancelWaitingSearches();
    SearchOptions options;
    options.lines = std::clamp(lines, 1, 256);
    queue_.push_back(SearchRequest{fen, 0, options, reply, std::move(progress)});
    if (auto* s = std::get_if<Searching>(&state_)) requestStop(*s);
    if (std::holds_alternative<Stopped>(state_)) start();
    pump();
}

void ChessEngine::cancelWaitingSearches() {
    std::erase_if(queue_, [](Request& r) {
        auto* search = std::get_if<SearchRequest>(&r);
        if (search == nullptr) return false;
        search->done(nullptr);
        return true;
    });
}

void ChessEngine::stop() {
    cancelWaitingSearches();
    if (auto* s = std::get_if<Searching>(&state_)) {
        requestStop(*s);
    } else {
        send("stop");
    }
}

void ChessEngine::newGame(DoneCallback done) {
    const DoneCallback reply = answerOnce<bool>(clock_, std::move(done), false);
    if (std::holds_alternative<Disposed>(state_)) {
        reply(false);
        return;
    }
    queue_.push_back(NewGameRequest{reply});
    if (auto* s = std::get_if<Searching>(&state_)) requestStop(*s);
    if (std::holds_alternative<Stopped>(state_)) start();
    pump();
}

void ChessEngine::useBook(std::string path, DoneCallback done) {
    const DoneCallback reply = answerOnce<bool>(clock_, std::move(done), false);
    if (std::holds_alternative<Disposed>(state_) || hasLineBreak(path)) {
        reply(false);
        return;
    }
    // Held from now on: an engine that cannot start now gets it when one does.
    bookPath_ = std::move(path);
    queue_.push_back(BookRequest{reply});
    if (std::holds_alternative<Stopped>(state_)) start();
    pump();
}

void ChessEngine::pressButton(const std::string& option, DoneCallback done) {
    const DoneCallback reply = answerOnce<bool>(clock_, std::move(done), false);
    // Only a running engine has anything for a button to act on; a new one starts afresh.
    if (hasLineBreak(option) || (!isReady() && !std::holds_alternative<Starting>(state_))) {
        reply(false);
        return;
    }
    // Ahead of a search still waiting, which could be an analysis that never ends by itself.
    const auto search = std::find_if(queue_.begin(), queue_.end(), [](const Request& r) {
        return std::holds_alternative<SearchRequest>(r);
    });
    queue_.insert(search, ButtonRequest{option, reply});
    // Engines read no command while they search, or wait for the search to end first: an
    // analysis, which runs until stopped, is stopped for the button and then goes on.
    if (auto* s = std::get_if<Searching>(&state_); s != nullptr && s->done && s->onProgress) {
        queue_.push_back(SearchRequest{s->fen, 0, s->options, std::exchange(s->done, {}),
                                       std::exchange(s->onProgress, {})});
        requestStop(*s);
    }
    pump();
}

void ChessEngine::dispose() {
    if (std::holds_alternative<Disposed>(state_)) return;
    State was = std::exchange(state_, Disposed{});
    send("stop");
    send("quit");
    retireProcess();
    answerWaiting(was, false);
    answerQueue();
}

// --- Starting -------------------------------------------------------------------------------

void ChessEngine::start(std::vector<DoneCallback> waiters) {
    assert(std::holds_alternative<Stopped>(state_));
    process_ = {};
    learning_ = {};
    state_.emplace<Starting>().waiters = std::move(waiters);
    std::unique_ptr<EngineTransport> transport;
    if (config_.transportFactory) {
        transport = config_.transportFactory();
    } else if (auto command = resolveEngineCommand()) {
        transport = std::make_unique<EngineProcess>(std::move(*command));
    }
    if (!transport) {
        note("no engine program found");
        // Answered from the loop like every other outcome.
        later([this] {
            if (std::holds_alternative<Starting>(state_) && !process_.transport)
                fail("the engine could not be started");
        });
        return;
    }
    process_.transport = std::move(transport);
    note("starting " + process_.transport->describe());
    process_.transport->start({
        .started = [this] { onLaunched(); },
        .failedToStart = [this] { fail("the engine program could not be started"); },
        .line = [this](std::string_view line) { onLine(line); },
        .ended = [this] { onEnded(); },
    });
}

void ChessEngine::onLaunched() {
    auto* s = std::get_if<Starting>(&state_);
    if (s == nullptr || s->step != Starting::Step::launch) return;
    process_.launched = true;
    send("uci");
    s->step = Starting::Step::uciok;
    s->deadline = arm(config_.uciTimeout, &ChessEngine::onHandshakeTimeout);
}

void ChessEngine::onUciok() {
    auto& s = std::get<Starting>(state_);
    sendSettings();
    // A restarted engine gets the book it had.
    if (bookPath_) {
        send("setoption name BookFile value " + *bookPath_);
        process_.sentBook = bookPath_;
    }
    sendIsready();
    s.step = Starting::Step::readyok;
    s.deadline = arm(config_.readyTimeout, &ChessEngine::onHandshakeTimeout);
}

void ChessEngine::onHandshakeTimeout(std::uint64_t token) {
    const auto* s = std::get_if<Starting>(&state_);
    if (s == nullptr || s->deadline.token != token) return;
    fail(s->step == Starting::Step::uciok ? "no uciok within " + ms(config_.uciTimeout)
                                          : "no readyok within " + ms(config_.readyTimeout));
}

void ChessEngine::onHandshakeDone() {
    std::vector<DoneCallback> waiters = std::move(std::get<Starting>(state_).waiters);
    identity_ = std::move(learning_);
    learning_ = {};
    state_ = Idle{};
    for (auto& waiter : waiters) waiter(true);
    pump();
}

// --- Running requests -----------------------------------------------------------------------

void ChessEngine::pump() {
    while (std::holds_alternative<Idle>(state_) && !queue_.empty()) {
        Request request = std::move(queue_.front());
        queue_.pop_front();
        std::visit(Overloaded{
                       [this](SearchRequest& r) {
                           // The FEN becomes part of a command line; a line break in it would
                           // smuggle in others.
                           auto position = hasLineBreak(r.fen)
                                               ? std::nullopt
                                               : chess::Position::fromFen(uci::trim(r.fen));
                           if (!position) {
                               r.done(nullptr);
                           } else if (syncOptions(r.options)) {
                               // Options first; the search goes on once they are taken.
                               queue_.push_front(std::move(r));
                               settle({});
                           } else {
                               beginSearch(r, *position);
                           }
                       },
                       [this](NewGameRequest& r) {
                           send("ucinewgame");
                           settle(std::move(r.done));
                       },
                       [this](BookRequest& r) {
                           if (!bookPath_ || process_.sentBook == bookPath_) {
                               r.done(bookPath_.has_value());
                               return;
                           }
                           send("setoption name BookFile value " + *bookPath_);
                           process_.sentBook = bookPath_;
                           settle(std::move(r.done));
                       },
                       [this](ButtonRequest& r) {
                           const auto& options = identity_.options;
                           const auto button = std::find_if(
                               options.begin(), options.end(), [&](const uci::EngineOption& o) {
                                   return o.type == "button" &&
                                          lowered(o.name) == lowered(r.option);
                               });
                           if (button == options.end()) {
                               r.done(false);
                               return;
                           }
                           send("setoption name " + button->name);
                           settle(std::move(r.done));
                       },
                   },
                   request);
    }
}

void ChessEngine::beginSearch(SearchRequest& request, chess::Position position) {
    const SearchOptions& o = request.options;
    const std::int64_t moveTime =
        moveTimeMs(o.difficulty, o.incrementMs, o.moveNumber, o.remainingMs);
    auto& s = state_.emplace<Searching>();
    s.done = std::move(request.done);
    s.fen = request.fen;
    s.options = request.options;
    s.position = position;
    s.isBlackToMove = uci::isBlackToMove(request.fen);
    s.goSentAtMs = clock_->nowMs();
    s.onProgress = std::move(request.onProgress);
    send("position fen " + request.fen);
    if (s.onProgress) {
        // Until stopped: no time limit, but the watchdog still looks after it.
        send("go infinite");
    } else if (o.nodes > 0 || o.untimed) {
        // Fixed work: no time limit, the watchdog looks after a hung engine.
        send(o.nodes > 0 ? "go nodes " + std::to_string(o.nodes)
                         : "go depth " + std::to_string(request.depth));
    } else {
        send("go depth " + std::to_string(request.depth) + " movetime " + std::to_string(moveTime));
        s.limit = arm(std::chrono::milliseconds(moveTime) + config_.searchSlack,
                      &ChessEngine::onSearchLimit);
    }
    s.watchdog = arm(config_.pingAfter, &ChessEngine::onWatchdog, true);
}

// True when options had to be sent; the search then waits for "readyok".
bool ChessEngine::syncOptions(const SearchOptions& options) {
    bool sent = false;
    const auto& offered = process_.offered;
    if (const auto multipv = offered.find("multipv");
        multipv != offered.end() && process_.sentLines != options.lines) {
        std::int64_t value = options.lines;
        if (multipv->second) value = std::clamp(value, multipv->second->min, multipv->second->max);
        send("setoption name MultiPV value " + std::to_string(value));
        process_.sentLines = options.lines;
        sent = true;
    }
    if (offered.contains(std::string(kOwnBook)) && process_.sentOwnBook != options.fromBook) {
        send(std::string("setoption name OwnBook value ") + (options.fromBook ? "true" : "false"));
        process_.sentOwnBook = options.fromBook;
        sent = true;
    }
    const auto limit = offered.find(std::string(kLimitStrength));
    const auto elo = offered.find(std::string(kElo));
    // An engine that does not offer both is played by move time alone.
    if (limit == offered.end() || elo == offered.end()) return sent;
    const bool wantLimit = options.limitElo.has_value();
    if (wantLimit) {
        std::int64_t value = *options.limitElo;
        if (elo->second) value = std::clamp(value, elo->second->min, elo->second->max);
        if (process_.sentElo != value) {
            send("setoption name UCI_Elo value " + std::to_string(value));
            process_.sentElo = value;
            sent = true;
        }
    }
    if (process_.sentLimit != wantLimit) {
        send(std::string("setoption name UCI_LimitStrength value ") +
             (wantLimit ? "true" : "false"));
        process_.sentLimit = wantLimit;
        sent = true;
    }
    return sent;
}

// --- Stopping a search ----------------------------------------------------------------------

// The search's caller, if any, is answered now; its "bestmove" is still owed, under a deadline.
void ChessEngine::requestStop(Searching& s) {
    if (s.done) std::exchange(s.done, {})(nullptr);
    s.onProgress = {};
    s.flush = {};
    if (s.stopRequested) return;
    s.stopRequested = true;
    s.limit = arm(config_.stopTimeout, &ChessEngine::onStopDeadline);
    // Some engines lose a "stop" that follows "go" before their search has started, and then
    // read nothing until it ends by itself; such a "stop" waits for the search's first line.
    if (s.heard) {
        sendStop(s);
    } else {
        s.stopHeldBack = true;
        s.stopTimer = arm(config_.stopGrace, &ChessEngine::onStopTimer);
    }
}

void ChessEngine::sendStop(Searching& s) {
    s.stopHeldBack = false;
    send("stop");
    // A "stop" can still be lost: it is sent again until the owed "bestmove" comes.
    s.stopTimer = arm(config_.stopRepeat, &ChessEngine::onStopTimer, true);
}

void ChessEngine::onStopTimer(std::uint64_t token) {
    auto* s = std::get_if<Searching>(&state_);
    if (s == nullptr || s->stopTimer.token != token) return;
    if (s->stopHeldBack) {
        sendStop(*s);
    } else {
        send("stop");
    }
}

void ChessEngine::onSearchLimit(std::uint64_t token) {
    auto* s = std::get_if<Searching>(&state_);
    if (s == nullptr || s->limit.token != token || s->stopRequested) return;
    // Past its move time: the answer it gives to "stop" is still the search's answer.
    note("the search ran past its move time; stopping it");
    s->stopRequested = true;
    s->limit = arm(config_.stopTimeout, &ChessEngine::onStopDeadline);
    sendStop(*s);
}

void ChessEngine::onStopDeadline(std::uint64_t token) {
    const auto* s = std::get_if<Searching>(&state_);
    if (s == nullptr || s->limit.token != token) return;
    fail("no bestmove within " + ms(config_.stopTimeout) + " of stop");
}

void ChessEngine::onWatchdog(std::uint64_t token) {
    auto* s = std::get_if<Searching>(&state_);
    if (s == nullptr || s->watchdog.token != token) return;
    if (std::exchange(s->heardSinceCheck, false)) {
        s->pingSentAtMs.reset();
        return;
    }
    const std::int64_t now = clock_->nowMs();
    if (!s->pingSentAtMs) {
        // A silent search may just be thinking; a live engine answers this at once.
        sendIsready();
        s->pingSentAtMs = now;
    } else if (now - *s->pingSentAtMs >= config_.readyTimeout.count()) {
        fail("silent during a search, and no readyok within " + ms(config_.readyTimeout));
    }
}

void ChessEngine::onBestmove(std::string_view line) {
    Searching s = std::move(std::get<Searching>(state_));
    state_ = Idle{};
    if (s.onProgress && s.flush.timer.isActive()) reportProgress(s);
    if (!s.done) {
        // Stopped or replaced: the engine settles before the next request.
        settle({});
        return;
    }
    const std::string text = uci::parseBestMove(line);
    if (text == "0000" || text == "(none)") {
        // No legal move: a real answer, not a fault.
        s.done(nullptr);
        pump();
        return;
    }
    const auto move = chess::parseUci(s.position, text);
    if (!move) {
        // An impossible move (a1a1, one of another position) is a faulty engine.
        fail("answered an impossible move: " + text);
        s.done(nullptr);
        return;
    }
    auto result = std::make_shared<EngineResult>();
    result->bestMove = chess::toUci(*move);
    const uci::SearchProgress& progress = s.progress;
    result->score = s.isBlackToMove ? negated(progress.score) : progress.score;
    result->depth = progress.depth;
    result->nodes = progress.nodes;
    result->timeMs = progress.timeMs;
    result->elapsedMs = clock_->nowMs() - s.goSentAtMs;
    result->sharpness = progress.sharpness;
    result->pv = legalPrefix(s.position, progress.pv);
    if (result->pv.empty()) result->pv = {result->bestMove};
    carriedOver_ = false;
    s.done(std::move(result));
    pump();
}

void ChessEngine::onFlush(std::uint64_t token) {
    auto* s = std::get_if<Searching>(&state_);
    if (s == nullptr || s->flush.token != token || !s->onProgress) return;
    s->flush = {};
    reportProgress(*s);
}

void ChessEngine::reportProgress(Searching& s) {
    auto snapshot = std::make_shared<AnalysisSnapshot>();
    for (const auto& [index, line] : s.lines) {
        std::vector<std::string> pv = legalPrefix(s.position, line.pv);
        if (pv.empty()) continue;  // nothing playable yet, or the engine's variation is wrong
        snapshot->lines.push_back({.index = index,
                                   .score = s.isBlackToMove ? negated(line.score) : line.score,
                                   .depth = line.depth,
                                   .pv = std::move(pv)});
    }
    const uci::SearchProgress& first = s.progress;
    snapshot->nodes = first.nodes;
    snapshot->timeMs = first.timeMs;
    snapshot->nps = first.timeMs > 0 ? first.nodes * 1000 / first.timeMs : 0;
    snapshot->sharpness = first.sharpness;
    s.onProgress(std::move(snapshot));
}

// --- Settling -------------------------------------------------------------------------------

// Sends "isready" and goes on once every "readyok" owed has come.
void ChessEngine::settle(std::function<void(bool ok)> then) {
    auto& s = state_.emplace<Settling>();
    s.then = std::move(then);
    sendIsready();
    s.deadline = arm(config_.readyTimeout, &ChessEngine::onSettleTimeout);
}

void ChessEngine::onSettleTimeout(std::uint64_t token) {
    const auto* s = std::get_if<Settling>(&state_);
    if (s == nullptr || s->deadline.token != token) return;
    fail("no readyok within " + ms(config_.readyTimeout));
}

void ChessEngine::onReadyok() {
    // One that nobody asked for, or a late one of an engine long replaced, is not counted.
    if (process_.readyoksOwed == 0) return;
    if (--process_.readyoksOwed > 0) return;
    if (auto* s = std::get_if<Starting>(&state_)) {
        if (s->step == Starting::Step::readyok) onHandshakeDone();
    } else if (auto* settling = std::get_if<Settling>(&state_)) {
        std::function<void(bool)> then = std::move(settling->then);
        state_ = Idle{};
        // Only a request's own settling, not options sent for a search, counts as its success.
        if (then) carriedOver_ = false;
        if (then) then(true);
        pump();
    }
}

// --- Reading the engine ---------------------------------------------------------------------

void ChessEngine::onLine(std::string_view line) {
    trace_->record(UciTrace::Kind::received, line, clock_->nowMs());
    const std::string_view text = uci::trim(line);
    if (text.empty()) return;
    if (auto* s = std::get_if<Searching>(&state_)) s->heardSinceCheck = true;
    if (text == "readyok") {
        onReadyok();
        return;
    }
    if (auto* s = std::get_if<Starting>(&state_)) {
        if (s->step != Starting::Step::uciok) return;
        if (text.starts_with("option ")) {
            readOption(text);
        } else if (auto id = uci::parseId(text)) {
            (id->first == "name" ? learning_.name : learning_.author) = std::move(id->second);
        } else if (text == "uciok") {
            onUciok();
        }
        return;
    }
    auto* s = std::get_if<Searching>(&state_);
    if (s == nullptr) return;  // a line in no search belongs to no one
    const bool bestmove = isBestmoveLine(text);
    // The search has visibly begun: a held-back "stop" may go, unless this line ends it.
    if (!std::exchange(s->heard, true) && s->stopHeldBack && !bestmove) sendStop(*s);
    if (bestmove) {
        onBestmove(text);
    } else if (s->done && text.starts_with("info ")) {
        const int index = uci::multipvIndex(text);
        if (index == 1) uci::parseInfoLine(text, s->progress);
        // A line's variation goes with its score: one without says nothing of its worth.
        if (s->onProgress && carriesScore(text)) {
            uci::parseInfoLine(text, s->lines[index]);
            if (!s->flush.timer.isActive())
                s->flush = arm(config_.progressInterval, &ChessEngine::onFlush);
        }
    }
}

void ChessEngine::readOption(std::string_view line) {
    const auto option = uci::parseOption(line);
    if (!option) return;
    std::optional<SpinOption> range;
    if (option->min && option->max) range = SpinOption{*option->min, *option->max};
    process_.offered[lowered(option->name)] = range;
    if (uci::isWellFormed(*option)) {
        std::erase_if(learning_.options,
                      [&](const uci::EngineOption& o) { return o.name == option->name; });
        learning_.options.push_back(*option);
    }
}

void ChessEngine::sendSettings() {
    for (const EngineSetting& setting : config_.settings) {
        if (hasLineBreak(setting.name) || hasLineBreak(setting.value)) continue;
        const auto declared = std::find_if(
            learning_.options.begin(), learning_.options.end(),
            [&](const uci::EngineOption& o) { return lowered(o.name) == lowered(setting.name); });
        // A button is pressed by the user, not stored.
        if (declared == learning_.options.end() || declared->type == "button") continue;
        send("setoption name " + declared->name + " value " + setting.value);
    }
}

// --- Failures, exit, commands ---------------------------------------------------------------

void ChessEngine::onEnded() {
    if (std::holds_alternative<Stopped>(state_) || std::holds_alternative<Disposed>(state_)) return;
    fail("the engine's output ended: it exited or crashed");
}

// The engine is gone or not to be trusted: it is ended, whoever waited on what it was doing
// is answered, and requests still waiting get a fresh process. A start that fails answers
// everyone: they were waiting for that very start.
void ChessEngine::fail(std::string_view why) {
    ++failures_;
    lastFailure_ = std::string(why);
    note(std::string(why) + "; the engine is ended");
    State was = std::exchange(state_, Stopped{});
    retireProcess();
    const bool wasStarting = std::holds_alternative<Starting>(was);
    // A new game or a book that was already sent holds for the next process too.
    answerWaiting(was, true);
    if (wasStarting || std::exchange(carriedOver_, false)) {
        answerQueue();
    } else if (!queue_.empty()) {
        note("starting a fresh engine for the requests still waiting");
        carriedOver_ = true;
        start();
    }
}

// Whoever waited on what the dialogue was doing when it ended: the callers of a start (never
// started), a search (no result) and a settling (`settled`).
void ChessEngine::answerWaiting(State& was, bool settled) {
    std::visit(Overloaded{
                   [](Starting& s) {
                       for (auto& waiter : s.waiters) waiter(false);
                   },
                   [](Searching& s) {
                       if (s.done) s.done(nullptr);
                   },
                   [settled](Settling& s) {
                       if (s.then) s.then(settled);
                   },
                   [](auto&) {},
               },
               was);
}

void ChessEngine::answerQueue() {
    for (Request& request : std::exchange(queue_, {})) {
        std::visit(Overloaded{
                       [](SearchRequest& r) { r.done(nullptr); },
                       [](NewGameRequest& r) { r.done(false); },
                       [](BookRequest& r) { r.done(false); },
                       [](ButtonRequest& r) { r.done(false); },
                   },
                   request);
    }
}

void ChessEngine::send(std::string_view text) {
    // Nothing goes ahead of "uci".
    if (!process_.transport || !process_.launched) return;
    trace_->record(UciTrace::Kind::sent, text, clock_->nowMs());
    std::string line(text);
    line += '\n';
    process_.transport->write(line);
}

void ChessEngine::sendIsready() {
    if (!process_.transport || !process_.launched) return;
    send("isready");
    ++process_.readyoksOwed;
}

void ChessEngine::note(std::string_view text) {
    trace_->record(UciTrace::Kind::note, text, clock_->nowMs());
}

void ChessEngine::retireProcess() {
    if (process_.transport) {
        process_.transport->kill();
        // Not destroyed here: this may run inside one of the transport's own handlers.
        clock_->post(
            [retired = std::shared_ptr<EngineTransport>(std::move(process_.transport))] {});
    }
    process_ = {};
}

}  // namespace corvina
