// The application's one connection to the engine program: finds and starts it on first use,
// performs the UCI handshake, runs one search at a time and turns the engine's output into an
// EngineResult. Runs on the event loop; every callback is delivered from the loop, later, and
// exactly once.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

#include "chess/position.h"
#include "engine_client.h"
#include "engine_transport.h"
#include "uci_lines.h"

namespace corvina {

struct ChessEngineConfig {
    // Empty: the engine program that resolveEngineCommand finds, as a child process.
    EngineTransportFactory transportFactory;
    std::chrono::milliseconds uciTimeout{15000};
    std::chrono::milliseconds readyTimeout{10000};
    // How long a "stop" for a search that has not been heard from yet is held back.
    std::chrono::milliseconds stopGrace{20};
    // Where the book copy goes. Empty: the user's private temporary folder.
    std::function<std::optional<QString>()> bookFolder;
};

class ChessEngine final : public QObject, public EngineClient {
  public:
    explicit ChessEngine(ChessEngineConfig config = {}, QObject* parent = nullptr);
    ~ChessEngine() override;
    ChessEngine(const ChessEngine&) = delete;
    ChessEngine& operator=(const ChessEngine&) = delete;

    // ok: an engine is running and has been through its handshake. It is false when the program
    // could not be started, died during the handshake, or the client has been disposed.
    void init(DoneCallback done) override;
    // The newest request wins: a search running or still waiting to begin answers null.
    void calculateBestMove(const std::string& fen, int depth, const SearchOptions& options,
                           ResultCallback done) override;
    // Ends the running search and any request not yet begun (both answer null); always sends
    // "stop".
    void stop() override;
    void newGame(DoneCallback done) override;
    // ok is false only when the engine could not be started; later failures are ignored.
    void loadBook(std::vector<char> bytes, DoneCallback done) override;
    void dispose() override;

    bool isReady() const override { return ready_ && transport_ != nullptr; }
    bool isDisposed() const override { return disposed_; }
    bool isSearching() const { return activeSearch_.has_value(); }

    static constexpr const char* kBookFileName = "corvina_book.bin";

  private:
    struct ActiveSearch {
        ResultCallback done;  // answers once (see reply wrappers in the .cpp)
        bool isBlackToMove = false;
        chess::Position position;
        uci::SearchProgress progress;
    };
    struct Wait {
        int id = 0;
        QTimer* timer = nullptr;
        std::function<void()> then;
    };

    void ensureStarted(std::function<void(bool ok)> then);
    void startProcess();
    void afterUci();
    void finishStart(bool ok);
    void waitReady(std::function<void()> then);
    void addWait(std::vector<Wait>& waits, std::chrono::milliseconds timeout,
                 std::function<void()> then, std::function<void()> onTimeout = {});
    void completeWaits(std::vector<Wait>& waits);
    void completeAllWaits();
    void waitForStaleBestmoves(std::function<void()> then);
    // Until every stopped search has sent its "bestmove", then waitReady.
    void waitSettled(std::function<void()> then);
    void beginSearch(std::uint64_t request, const std::string& fen, int depth,
                     const SearchOptions& options, const ResultCallback& done);
    void cancelSearch();
    void stopSearch();
    void releaseDeferredStop(bool send);
    void sendCommand(std::string_view text);
    void onEngineStdoutLine(std::string_view line);
    void finishSearch(std::string_view line);
    void handleProcessExit();
    void retireTransport();
    void writeBookAndLoad(const std::vector<char>& bytes, const DoneCallback& done);

    ChessEngineConfig config_;
    std::unique_ptr<EngineTransport> transport_;
    bool launched_ = false;  // the program is running: commands may be sent
    bool ready_ = false;
    bool disposed_ = false;
    bool starting_ = false;
    std::vector<std::function<void(bool)>> startWaiters_;
    std::vector<Wait> uciWaits_;     // at most one
    std::vector<Wait> readyWaits_;   // the last is the current one
    std::vector<Wait> settleWaits_;  // replacing searches waiting for owed "bestmove" lines
    int nextWaitId_ = 0;
    std::optional<ActiveSearch> activeSearch_;
    // "bestmove" lines still owed by searches that were stopped or replaced: they, and the
    // "info" lines before them, belong to no one. Some engines answer "readyok" before the
    // stopped search's "bestmove", so the readiness wait alone cannot keep them apart.
    int staleBestmoves_ = 0;
    bool awaitingFirstLine_ = false;  // "go" sent, nothing heard from that search yet
    bool stopDeferred_ = false;       // a "stop" waits for that first line
    QTimer firstLineTimer_;
    std::uint64_t requestGeneration_ = 0;
};

}  // namespace corvina
