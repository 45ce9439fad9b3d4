#include "infrastructure/engine/chess_engine.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <limits>
#include <utility>

#include <QDir>

#include "chess/notation.h"
#include "domain/values/time_control.h"
#include "infrastructure/engine/engine_process.h"
#include "infrastructure/platform/private_temp_dir.h"
#include "infrastructure/platform/replace_file.h"
#include "infrastructure/time/qt_clock.h"

namespace corvina {
namespace {

constexpr std::string_view kLimitStrength = "uci_limitstrength";
constexpr std::string_view kElo = "uci_elo";
constexpr std::string_view kOwnBook = "ownbook";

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

}  // namespace

ChessEngine::ChessEngine(ChessEngineConfig config)
    : config_(std::move(config)),
      clock_(config_.clock ? config_.clock : std::make_shared<QtClock>()) {}

ChessEngine::~ChessEngine() {
    dispose();
}

bool ChessEngine::isReady() const {
    return phase_ == Phase::idle || phase_ == Phase::searching || phase_ == Phase::settling;
}

bool ChessEngine::offers(std::string_view option) const {
    return offered_.contains(lowered(option));
}

void ChessEngine::later(std::function<void()> f) {
    clock_->post([alive = std::weak_ptr<const char>(alive_), f = std::move(f)] {
        if (alive.lock()) f();
    });
}

void ChessEngine::enter(Phase phase) {
    assert(phase_ != Phase::disposed);
    phase_ = phase;
}

// --- Requests -------------------------------------------------------------------------------

void ChessEngine::init(DoneCallback done) {
    const DoneCallback reply = answerOnce<bool>(clock_, std::move(done), false);
    switch (phase_) {
        case Phase::disposed:
            reply(false);
            return;
        case Phase::stopped:
            startWaiters_.push_back(reply);
            start();
            return;
        case Phase::starting:
            startWaiters_.push_back(reply);
            return;
        default:
            reply(true);
    }
}

void ChessEngine::calculateBestMove(const std::string& fen, int depth, const SearchOptions& options,
                                    ResultCallback done) {
    const ResultCallback reply = answerOnce<EngineResultPtr>(clock_, std::move(done), nullptr);
    if (phase_ == Phase::disposed) {
        reply(nullptr);
        return;
    }
    // The newest request wins: searches still waiting answer null before it begins.
    cancelWaitingSearches();
    queue_.push_back({.kind = Request::Kind::search,
                      .fen = fen,
                      .depth = depth,
                      .options = options,
                      .searchDone = reply});
    if (phase_ == Phase::searching) stopActiveSearch();
    if (phase_ == Phase::stopped) start();
    pump();
}

void ChessEngine::cancelWaitingSearches() {
    std::erase_if(queue_, [](Request& r) {
        if (r.kind != Request::Kind::search) return false;
        r.searchDone(nullptr);
        return true;
    });
}

void ChessEngine::stop() {
    cancelWaitingSearches();
    if (phase_ == Phase::searching) {
        stopActiveSearch();
    } else if (!stopDeferred_) {
        send("stop");
    }
}

void ChessEngine::newGame(DoneCallback done) {
    const DoneCallback reply = answerOnce<bool>(clock_, std::move(done), false);
    if (phase_ == Phase::disposed) {
        reply(false);
        return;
    }
    queue_.push_back({.kind = Request::Kind::newGame, .done = reply});
    if (phase_ == Phase::searching) stopActiveSearch();
    if (phase_ == Phase::stopped) start();
    pump();
}

void ChessEngine::loadBook(std::vector<char> bytes, BookCallback done) {
    const BookCallback reply =
        answerOnce<BookOutcome>(clock_, std::move(done), BookOutcome::engineUnavailable);
    if (phase_ == Phase::disposed) {
        reply(BookOutcome::engineUnavailable);
        return;
    }
    queue_.push_back({.kind = Request::Kind::book, .book = std::move(bytes), .bookDone = reply});
    if (phase_ == Phase::stopped) start();
    pump();
}

void ChessEngine::dispose() {
    if (phase_ == Phase::disposed) return;
    if (activeSearch_) std::exchange(activeSearch_, std::nullopt)->done(nullptr);
    send("stop");
    send("quit");
    retireTransport();
    phase_ = Phase::disposed;
    answerEverything(false);
}

// --- Starting -------------------------------------------------------------------------------

void ChessEngine::start() {
    assert(phase_ == Phase::stopped);
    enter(Phase::starting);
    offered_.clear();
    sentLimit_ = false;
    sentElo_.reset();
    sentOwnBook_.reset();
    std::unique_ptr<EngineTransport> transport;
    if (config_.transportFactory) {
        transport = config_.transportFactory();
    } else if (auto command = resolveEngineCommand()) {
        transport = std::make_unique<EngineProcess>(std::move(*command));
    }
    if (!transport) {
        // Answered from the loop like every other outcome.
        later([this] {
            if (phase_ == Phase::starting && !transport_) fail();
        });
        return;
    }
    transport_ = std::move(transport);
    awaiting_ = Awaiting::launch;
    transport_->start({
        .started = [this] { onLaunched(); },
        .failedToStart = [this] { fail(); },
        .line = [this](std::string_view line) { onLine(line); },
        .ended = [this] { onEnded(); },
    });
}

void ChessEngine::onLaunched() {
    if (phase_ != Phase::starting || awaiting_ != Awaiting::launch) return;
    launched_ = true;
    send("uci");
    awaitReply(Awaiting::uciok, config_.uciTimeout);
}

void ChessEngine::afterUciok() {
    // A restarted engine gets the book it had.
    if (bookPath_) send("setoption name BookFile value " + *bookPath_);
    send("isready");
    awaitReply(Awaiting::readyok, config_.readyTimeout);
}

void ChessEngine::onReady() {
    enter(Phase::idle);
    for (auto& waiter : std::exchange(startWaiters_, {})) waiter(true);
    pump();
}

// --- Running requests -----------------------------------------------------------------------

void ChessEngine::pump() {
    while (phase_ == Phase::idle && !queue_.empty()) {
        if (!beginRequest(queue_.front())) return;  // the request goes on once settled
        queue_.pop_front();
    }
}

// false: the request stays at the head of the queue until the engine has settled.
bool ChessEngine::beginRequest(Request& request) {
    switch (request.kind) {
        case Request::Kind::search: {
            // The FEN becomes part of a command line; a line break in it would smuggle in
            // others.
            auto position = hasLineBreak(request.fen)
                                ? std::nullopt
                                : chess::Position::fromFen(uci::trim(request.fen));
            if (!position) {
                request.searchDone(nullptr);
                return true;
            }
            if (syncOptions(request.options)) {
                settle({});
                return false;
            }
            beginSearch(request, *position);
            return true;
        }
        case Request::Kind::newGame:
            send("ucinewgame");
            settle(request.done);
            return true;
        case Request::Kind::book: {
            if (const auto failed = writeBook(request.book)) {
                request.bookDone(*failed);
                return true;
            }
            send("setoption name BookFile value " + *bookPath_);
            settle([done = request.bookDone](bool ok) {
                done(ok ? BookOutcome::loaded : BookOutcome::engineUnavailable);
            });
            return true;
        }
    }
    return true;
}

void ChessEngine::beginSearch(Request& request, chess::Position position) {
    activeSearch_ = ActiveSearch{
        request.searchDone, uci::isBlackToMove(request.fen), position, {}, clock_->nowMs()};
    const SearchOptions& o = request.options;
    const std::int64_t moveTime =
        moveTimeMs(o.difficulty, o.incrementMs, o.moveNumber, o.remainingMs);
    send("position fen " + request.fen);
    send("go depth " + std::to_string(request.depth) + " movetime " + std::to_string(moveTime));
    heardSinceGo_ = false;
    enter(Phase::searching);
    awaiting_ = Awaiting::bestmove;  // no time limit: the engine's move time bounds it
    replyTimer_.cancel();
}

// True when options had to be sent; the search then waits for "readyok".
bool ChessEngine::syncOptions(const SearchOptions& options) {
    bool sent = false;
    if (offered_.contains(std::string(kOwnBook)) && sentOwnBook_ != options.fromBook) {
        send(std::string("setoption name OwnBook value ") + (options.fromBook ? "true" : "false"));
        sentOwnBook_ = options.fromBook;
        sent = true;
    }
    const auto limit = offered_.find(std::string(kLimitStrength));
    const auto elo = offered_.find(std::string(kElo));
    // An engine that does not offer both is played by move time alone.
    if (limit == offered_.end() || elo == offered_.end()) return sent;
    const bool wantLimit = options.limitElo.has_value();
    if (wantLimit) {
        std::int64_t value = *options.limitElo;
        if (elo->second) value = std::clamp(value, elo->second->min, elo->second->max);
        if (sentElo_ != value) {
            send("setoption name UCI_Elo value " + std::to_string(value));
            sentElo_ = value;
            sent = true;
        }
    }
    if (sentLimit_ != wantLimit) {
        send(std::string("setoption name UCI_LimitStrength value ") +
             (wantLimit ? "true" : "false"));
        sentLimit_ = wantLimit;
        sent = true;
    }
    return sent;
}

std::optional<BookOutcome> ChessEngine::writeBook(const std::vector<char>& bytes) {
    if (bytes.empty()) return BookOutcome::nothingToLoad;
    const std::optional<QString> folder =
        config_.bookFolder ? config_.bookFolder() : privateTempDir();
    if (!folder) return BookOutcome::noFolder;
    const QString path = QDir(*folder).absoluteFilePath(QString::fromLatin1(kBookFileName));
    // Replaced whole or not at all; a link under the name is replaced, not written through.
    if (!replaceFile(path, std::string_view(bytes.data(), bytes.size())))
        return BookOutcome::notWritten;
    const QByteArray nativePath = QDir::toNativeSeparators(path).toUtf8();
    std::string text(nativePath.constData(), static_cast<std::size_t>(nativePath.size()));
    if (hasLineBreak(text)) return BookOutcome::noFolder;
    bookPath_ = std::move(text);
    return std::nullopt;
}

// --- Stopping and settling ------------------------------------------------------------------

void ChessEngine::stopActiveSearch() {
    assert(phase_ == Phase::searching && activeSearch_);
    std::exchange(activeSearch_, std::nullopt)->done(nullptr);
    ++owedBestmoves_;
    enter(Phase::settling);
    awaitReply(Awaiting::bestmove, config_.readyTimeout);
    // Some engines lose a "stop" that follows "go" before their search has started, and then
    // read nothing until it ends by itself; such a "stop" waits for the search's first line.
    if (heardSinceGo_) {
        sendStop();
    } else {
        stopDeferred_ = true;
        stopGraceTimer_ = clock_->singleShot(
            config_.stopGrace.count(), [this] { later([this] { releaseDeferredStop(true); }); });
    }
}

void ChessEngine::releaseDeferredStop(bool sendIt) {
    stopGraceTimer_.cancel();
    if (std::exchange(stopDeferred_, false) && sendIt) sendStop();
}

void ChessEngine::sendStop() {
    send("stop");
    // A "stop" can still be lost: it is sent again until the owed "bestmove" comes.
    stopRepeatTimer_ =
        clock_->periodic(config_.stopRepeat.count(), [this] { later([this] { onStopRepeat(); }); });
}

void ChessEngine::onStopRepeat() {
    if (phase_ != Phase::settling || owedBestmoves_ == 0) {
        stopRepeatTimer_.cancel();
        return;
    }
    send("stop");
}

void ChessEngine::onSettledBestmove() {
    assert(owedBestmoves_ > 0);
    if (--owedBestmoves_ > 0) return;
    stopRepeatTimer_.cancel();
    releaseDeferredStop(false);
    settle({});
}

// Sends "isready" and goes on once "readyok" came (or its time ran out).
void ChessEngine::settle(std::function<void(bool ok)> then) {
    afterSettled_ = std::move(then);
    enter(Phase::settling);
    send("isready");
    awaitReply(Awaiting::readyok, config_.readyTimeout);
}

void ChessEngine::onSettled() {
    enter(Phase::idle);
    if (auto then = std::exchange(afterSettled_, {})) then(true);
    pump();
}

// --- Waiting for replies --------------------------------------------------------------------

void ChessEngine::awaitReply(Awaiting what, std::chrono::milliseconds timeout) {
    awaiting_ = what;
    replyTimer_ = clock_->singleShot(timeout.count(), [this, what] {
        // Not handled inside the timer's own callback: the handling starts other timers.
        later([this, what] { onReplyTimeout(what); });
    });
}

void ChessEngine::onReplyTimeout(Awaiting what) {
    if (awaiting_ != what) return;
    awaiting_ = Awaiting::nothing;
    // Running out of time is not an error: the dialogue goes on as if the reply had come.
    switch (what) {
        case Awaiting::uciok:
            if (phase_ == Phase::starting) afterUciok();
            return;
        case Awaiting::readyok:
            // One or the other: onReady may itself begin settling (a strength to send).
            if (phase_ == Phase::starting) {
                onReady();
            } else if (phase_ == Phase::settling) {
                onSettled();
            }
            return;
        case Awaiting::bestmove:
            // An engine that never sends the owed "bestmove" is given up on.
            if (phase_ == Phase::settling && owedBestmoves_ > 0) {
                owedBestmoves_ = 1;
                onSettledBestmove();
            }
            return;
        case Awaiting::launch:
        case Awaiting::nothing:
            return;
    }
}

// --- Reading the engine ---------------------------------------------------------------------

void ChessEngine::onLine(std::string_view line) {
    const std::string_view text = uci::trim(line);
    if (text.empty()) return;
    switch (phase_) {
        case Phase::starting:
            if (awaiting_ == Awaiting::uciok && text.starts_with("option ")) readOption(text);
            if (isAwaitedReply(Awaiting::uciok, text, "uciok")) {
                afterUciok();
            } else if (isAwaitedReply(Awaiting::readyok, text, "readyok")) {
                onReady();
            }
            return;
        case Phase::searching:
            heardSinceGo_ = true;
            if (text.starts_with("info ")) {
                uci::parseInfoLine(text, activeSearch_->progress);
            } else if (isBestmoveLine(text)) {
                finishSearch(text);
            }
            return;
        case Phase::settling:
            if (owedBestmoves_ > 0) {
                const bool bestmove = isBestmoveLine(text);
                // The stopped search has visibly begun: its held-back "stop" may go.
                if (!heardSinceGo_) {
                    heardSinceGo_ = true;
                    releaseDeferredStop(!bestmove);
                }
                if (bestmove) onSettledBestmove();
            } else if (isAwaitedReply(Awaiting::readyok, text, "readyok")) {
                onSettled();
            }
            return;
        case Phase::idle:
        case Phase::stopped:
        case Phase::disposed:
            return;  // a late "readyok" or "bestmove" belongs to no one
    }
}

// True, and the wait is over, when the line is the reply awaited.
bool ChessEngine::isAwaitedReply(Awaiting what, std::string_view text, std::string_view reply) {
    if (awaiting_ != what || text != reply) return false;
    replyTimer_.cancel();
    awaiting_ = Awaiting::nothing;
    return true;
}

void ChessEngine::readOption(std::string_view line) {
    const auto option = uci::parseOption(line);
    if (!option) return;
    std::optional<SpinOption> range;
    if (option->min && option->max) range = SpinOption{*option->min, *option->max};
    offered_[lowered(option->name)] = range;
}

void ChessEngine::finishSearch(std::string_view line) {
    ActiveSearch search = std::move(*activeSearch_);
    activeSearch_.reset();
    awaiting_ = Awaiting::nothing;
    const std::string text = uci::parseBestMove(line);
    if (text == "0000" || text == "(none)") {
        // No legal move: a real answer, not a fault.
        enter(Phase::idle);
        search.done(nullptr);
        pump();
        return;
    }
    const auto move = chess::parseUci(search.position, text);
    if (!move) {
        // An impossible move (a1a1, one of another position) is a faulty engine: it is
        // restarted on next use.
        search.done(nullptr);
        fail();
        return;
    }
    auto result = std::make_shared<EngineResult>();
    result->bestMove = chess::toUci(*move);
    const uci::SearchProgress& progress = search.progress;
    result->score = search.isBlackToMove ? negated(progress.score) : progress.score;
    result->depth = progress.depth;
    result->nodes = progress.nodes;
    result->timeMs = progress.timeMs;
    result->elapsedMs = clock_->nowMs() - search.goSentAtMs;
    result->sharpness = progress.sharpness;
    result->pv = legalPrefix(search.position, progress.pv);
    if (result->pv.empty()) result->pv = {result->bestMove};
    enter(Phase::idle);
    search.done(std::move(result));
    pump();
}

// --- Failures, exit, commands ---------------------------------------------------------------

void ChessEngine::onEnded() {
    if (phase_ == Phase::stopped || phase_ == Phase::disposed) return;
    fail();
}

// The engine is gone or not to be trusted: everyone waiting is answered, and the next
// request starts a new process.
void ChessEngine::fail() {
    ++failures_;
    retireTransport();
    if (activeSearch_) std::exchange(activeSearch_, std::nullopt)->done(nullptr);
    enter(Phase::stopped);
    answerEverything(true);
}

void ChessEngine::answerEverything(bool engineWent) {
    awaiting_ = Awaiting::nothing;
    replyTimer_.cancel();
    stopGraceTimer_.cancel();
    stopRepeatTimer_.cancel();
    stopDeferred_ = false;
    owedBestmoves_ = 0;
    // A new game or a book that was already sent holds for the next process too.
    if (auto then = std::exchange(afterSettled_, {})) then(engineWent);
    for (auto& waiter : std::exchange(startWaiters_, {})) waiter(false);
    for (Request& request : std::exchange(queue_, {})) {
        switch (request.kind) {
            case Request::Kind::search:
                request.searchDone(nullptr);
                break;
            case Request::Kind::newGame:
                request.done(false);
                break;
            case Request::Kind::book:
                request.bookDone(BookOutcome::engineUnavailable);
                break;
        }
    }
}

void ChessEngine::send(std::string_view text) {
    // Nothing goes ahead of "uci".
    if (!transport_ || !launched_) return;
    std::string line(text);
    line += '\n';
    transport_->write(line);
}

void ChessEngine::retireTransport() {
    launched_ = false;
    if (!transport_) return;
    transport_->kill();
    // Not destroyed here: this may run inside one of the transport's own handlers.
    clock_->post([retired = std::shared_ptr<EngineTransport>(std::move(transport_))] {});
}

}  // namespace corvina
