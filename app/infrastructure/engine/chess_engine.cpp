#include "infrastructure/engine/chess_engine.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTimer>

#include "chess/notation.h"
#include "infrastructure/engine/engine_process.h"
#include "infrastructure/engine/time_control.h"
#include "infrastructure/platform/private_temp_dir.h"

namespace corvina {
namespace {

// Runs f on the event loop once the current event has been handled, even if the engine is gone
// by then: a caller's answer never arrives inside the call that caused it. Without an
// application (its very end) there is no loop left to wait on, and nobody to answer.
void post(std::function<void()> f) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
    }
}

// A caller's callback wrapped so that it runs exactly once, from the event loop; dropped
// unanswered (an abandoned continuation, the engine destroyed), it answers `fallback`.
template <typename Arg>
std::function<void(Arg)> answerOnce(std::function<void(Arg)> callback, Arg fallback) {
    struct State {
        State(std::function<void(Arg)> f, Arg otherwise)
            : callback(std::move(f)), fallback(std::move(otherwise)) {}
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        std::function<void(Arg)> callback;
        Arg fallback;
        bool answered = false;
        void answer(Arg value) {
            if (answered) return;
            answered = true;
            post([f = std::move(callback), value = std::move(value)] {
                if (f) f(value);
            });
        }
        ~State() { answer(fallback); }
    };
    auto state = std::make_shared<State>(std::move(callback), std::move(fallback));
    return [state](Arg value) { state->answer(std::move(value)); };
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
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

}  // namespace

ChessEngine::ChessEngine(ChessEngineConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)) {
    firstLineTimer_.setSingleShot(true);
    // An engine that prints nothing while it searches gets its "stop" after a short grace.
    connect(&firstLineTimer_, &QTimer::timeout, this, [this] { releaseDeferredStop(true); });
}

ChessEngine::~ChessEngine() {
    dispose();
}

// --- Starting -------------------------------------------------------------------------------

void ChessEngine::init(DoneCallback done) {
    ensureStarted(answerOnce<bool>(std::move(done), false));
}

void ChessEngine::ensureStarted(std::function<void(bool ok)> then) {
    if (disposed_) {
        then(false);
        return;
    }
    if (isReady()) {
        then(true);
        return;
    }
    startWaiters_.push_back(std::move(then));
    if (!starting_) startProcess();
}

void ChessEngine::startProcess() {
    starting_ = true;
    std::unique_ptr<EngineTransport> transport;
    if (config_.transportFactory) {
        transport = config_.transportFactory();
    } else if (auto command = resolveEngineCommand()) {
        transport = std::make_unique<EngineProcess>(std::move(*command));
    }
    if (!transport) {
        finishStart(false);
        return;
    }
    transport_ = std::move(transport);
    transport_->start({
        .started =
            [this] {
                launched_ = true;
                sendCommand("uci");
                addWait(uciWaits_, config_.uciTimeout, [this] { afterUci(); });
            },
        .failedToStart =
            [this] {
                retireTransport();
                finishStart(false);
            },
        .line = [this](std::string_view line) { onEngineStdoutLine(line); },
        .ended = [this] { handleProcessExit(); },
    });
}

void ChessEngine::afterUci() {
    // No "uciok" in time is not an error: go on as if it had come.
    if (disposed_ || !transport_) {
        finishStart(false);
        return;
    }
    waitReady([this] { finishStart(!disposed_ && transport_ != nullptr); });
}

void ChessEngine::finishStart(bool ok) {
    if (!starting_) return;
    starting_ = false;
    ready_ = ok;
    auto waiters = std::move(startWaiters_);
    startWaiters_.clear();
    for (auto& waiter : waiters) waiter(ok);
}

// --- Waiting for replies --------------------------------------------------------------------

void ChessEngine::addWait(std::vector<Wait>& waits, std::chrono::milliseconds timeout,
                          std::function<void()> then, std::function<void()> onTimeout) {
    Wait wait{++nextWaitId_, new QTimer(this), std::move(then)};
    wait.timer->setSingleShot(true);
    connect(wait.timer, &QTimer::timeout, this,
            [this, &waits, id = wait.id, onTimeout = std::move(onTimeout)] {
                const auto it = std::find_if(waits.begin(), waits.end(),
                                             [id](const Wait& w) { return w.id == id; });
                if (it == waits.end()) return;
                Wait expired = std::move(*it);
                waits.erase(it);
                expired.timer->deleteLater();
                // Running out of time is not an error: the waiter goes on.
                if (onTimeout) onTimeout();
                expired.then();
            });
    wait.timer->start(timeout);
    waits.push_back(std::move(wait));
}

void ChessEngine::completeWaits(std::vector<Wait>& waits) {
    auto done = std::move(waits);
    waits.clear();
    for (Wait& wait : done) {
        wait.timer->stop();
        wait.timer->deleteLater();
    }
    for (Wait& wait : done) wait.then();
}

void ChessEngine::completeAllWaits() {
    // A completed wait's continuation may wait again; with the engine gone that ends at once.
    while (!uciWaits_.empty() || !readyWaits_.empty() || !settleWaits_.empty()) {
        completeWaits(uciWaits_);
        completeWaits(readyWaits_);
        completeWaits(settleWaits_);
    }
}

void ChessEngine::waitReady(std::function<void()> then) {
    if (!transport_ || disposed_) {
        then();
        return;
    }
    sendCommand("isready");
    addWait(readyWaits_, config_.readyTimeout, std::move(then));
}

void ChessEngine::waitForStaleBestmoves(std::function<void()> then) {
    if (staleBestmoves_ == 0 || !transport_ || disposed_) {
        then();
        return;
    }
    // An engine that never sends the owed "bestmove" is given up on after the readiness time.
    addWait(settleWaits_, config_.readyTimeout, std::move(then), [this] { staleBestmoves_ = 0; });
}

void ChessEngine::waitSettled(std::function<void()> then) {
    // First the stopped searches' "bestmove" lines, then "isready": an engine may hold back
    // "readyok", and read nothing more, until its search is over.
    waitForStaleBestmoves([this, then = std::move(then)]() mutable { waitReady(std::move(then)); });
}

// --- Searching ------------------------------------------------------------------------------

void ChessEngine::calculateBestMove(const std::string& fen, int depth, const SearchOptions& options,
                                    ResultCallback done) {
    const ResultCallback reply = answerOnce<EngineResultPtr>(std::move(done), nullptr);
    const std::uint64_t request = ++requestGeneration_;
    ensureStarted([this, reply, request, fen, depth, options](bool ok) {
        if (!ok || !transport_ || request != requestGeneration_) {
            reply(nullptr);
            return;
        }
        if (activeSearch_ || staleBestmoves_ > 0) {
            // The stopped search's "bestmove" must come while no search is collecting.
            if (activeSearch_) stopSearch();
            waitSettled([this, reply, request, fen, depth, options] {
                beginSearch(request, fen, depth, options, reply);
            });
        } else {
            beginSearch(request, fen, depth, options, reply);
        }
    });
}

void ChessEngine::beginSearch(std::uint64_t request, const std::string& fen, int depth,
                              const SearchOptions& options, const ResultCallback& done) {
    if (disposed_ || !transport_ || request != requestGeneration_) {
        done(nullptr);
        return;
    }
    // The FEN becomes part of a command line; a line break in it would smuggle in others.
    auto position = hasLineBreak(fen) ? std::nullopt : chess::Position::fromFen(uci::trim(fen));
    if (!position) {
        done(nullptr);
        return;
    }
    if (activeSearch_) stopSearch();
    activeSearch_ = ActiveSearch{done, uci::isBlackToMove(fen), *position, {}};
    const std::int64_t moveTime = moveTimeMs(options.difficulty, options.incrementMs,
                                             options.moveNumber, options.remainingMs);
    sendCommand("position fen " + fen);
    sendCommand("go depth " + std::to_string(depth) + " movetime " + std::to_string(moveTime));
    awaitingFirstLine_ = true;
    stopDeferred_ = false;
    firstLineTimer_.start(config_.stopGrace);
}

void ChessEngine::cancelSearch() {
    if (!activeSearch_) return;
    const ResultCallback done = std::move(activeSearch_->done);
    activeSearch_.reset();
    ++staleBestmoves_;
    done(nullptr);
}

void ChessEngine::stopSearch() {
    cancelSearch();
    // Some engines lose a "stop" that follows "go" before their search has started, and then
    // read nothing until it ends by itself; such a "stop" waits for the search's first line.
    if (awaitingFirstLine_) {
        stopDeferred_ = true;
    } else {
        sendCommand("stop");
    }
}

void ChessEngine::releaseDeferredStop(bool send) {
    awaitingFirstLine_ = false;
    firstLineTimer_.stop();
    if (std::exchange(stopDeferred_, false) && send) sendCommand("stop");
}

void ChessEngine::stop() {
    ++requestGeneration_;
    stopSearch();
}

// --- Reading the engine ---------------------------------------------------------------------

void ChessEngine::onEngineStdoutLine(std::string_view line) {
    const std::string_view text = uci::trim(line);
    if (text.empty()) return;
    if (text == "uciok") {
        completeWaits(uciWaits_);
        return;
    }
    if (text == "readyok") {
        // The current wait and any it replaced: all of them wait for the engine to be ready.
        completeWaits(readyWaits_);
        return;
    }
    const bool isBestMove = text.starts_with("bestmove ") || text == "bestmove";
    if (awaitingFirstLine_) releaseDeferredStop(!isBestMove);  // the search has visibly begun
    if (staleBestmoves_ > 0) {
        if (isBestMove && --staleBestmoves_ == 0) completeWaits(settleWaits_);
        return;
    }
    if (!activeSearch_) return;
    if (text.starts_with("info ")) {
        uci::parseInfoLine(text, activeSearch_->progress);
    } else if (isBestMove) {
        finishSearch(text);
    }
}

void ChessEngine::finishSearch(std::string_view line) {
    ActiveSearch search = std::move(*activeSearch_);
    activeSearch_.reset();
    const std::string text = uci::parseBestMove(line);
    // Some engines answer an impossible move (a1a1, a stale one) when they have none: only a
    // move legal in the searched position is handed on.
    const auto move = (text == "0000" || text == "(none)") ? std::nullopt
                                                           : chess::parseUci(search.position, text);
    if (!move) {
        search.done(nullptr);
        return;
    }
    auto result = std::make_shared<EngineResult>();
    result->bestMove = chess::toUci(*move);
    const uci::SearchProgress& progress = search.progress;
    result->score = search.isBlackToMove ? negated(progress.score) : progress.score;
    result->depth = progress.depth;
    result->nodes = progress.nodes;
    result->timeMs = progress.timeMs;
    result->sharpness = progress.sharpness;
    result->pv = legalPrefix(search.position, progress.pv);
    if (result->pv.empty()) result->pv = {result->bestMove};
    search.done(std::move(result));
}

// --- Commands, exit, disposal ---------------------------------------------------------------

void ChessEngine::sendCommand(std::string_view text) {
    // Nothing goes ahead of "uci".
    if (!transport_ || !launched_) return;
    std::string line(text);
    line += '\n';
    transport_->write(line);
}

void ChessEngine::retireTransport() {
    if (!transport_) return;
    launched_ = false;
    transport_->kill();
    // Not destroyed here: this may run inside one of the transport's own handlers.
    post([retired = std::shared_ptr<EngineTransport>(std::move(transport_))] {});
}

void ChessEngine::handleProcessExit() {
    retireTransport();
    ready_ = false;
    staleBestmoves_ = 0;
    releaseDeferredStop(false);
    if (activeSearch_) {
        const ResultCallback done = std::move(activeSearch_->done);
        activeSearch_.reset();
        done(nullptr);
    }
    completeAllWaits();
    finishStart(false);  // a start still waiting for the program to come up
}

void ChessEngine::newGame(DoneCallback done) {
    const DoneCallback reply = answerOnce<bool>(std::move(done), false);
    ensureStarted([this, reply](bool ok) {
        if (!ok || !transport_) {
            reply(false);
            return;
        }
        stopSearch();
        waitForStaleBestmoves([this, reply] {
            sendCommand("ucinewgame");
            waitReady([reply] { reply(true); });
        });
    });
}

void ChessEngine::loadBook(std::vector<char> bytes, DoneCallback done) {
    const DoneCallback reply = answerOnce<bool>(std::move(done), false);
    ensureStarted([this, reply, bytes = std::move(bytes)](bool ok) {
        if (!ok) {
            reply(false);
            return;
        }
        writeBookAndLoad(bytes, reply);
    });
}

void ChessEngine::writeBookAndLoad(const std::vector<char>& bytes, const DoneCallback& done) {
    // Failures from here on are ignored: the engine simply plays without the book.
    if (!transport_ || bytes.empty()) {
        done(true);
        return;
    }
    const std::optional<QString> folder =
        config_.bookFolder ? config_.bookFolder() : privateTempDir();
    if (!folder) {
        done(true);
        return;
    }
    const QString path = QDir(*folder).absoluteFilePath(QString::fromLatin1(kBookFileName));
    QSaveFile file(path);  // replaced whole or not at all
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        done(true);
        return;
    }
    const QByteArray nativePath = QDir::toNativeSeparators(path).toUtf8();
    const std::string_view pathText(nativePath.constData(),
                                    static_cast<std::size_t>(nativePath.size()));
    if (hasLineBreak(pathText)) {
        done(true);
        return;
    }
    sendCommand("setoption name BookFile value " + std::string(pathText));
    waitReady([done] { done(true); });
}

void ChessEngine::dispose() {
    if (disposed_) return;
    disposed_ = true;
    ++requestGeneration_;
    stopSearch();
    completeAllWaits();
    sendCommand("quit");
    retireTransport();
    ready_ = false;
    finishStart(false);
}

}  // namespace corvina
