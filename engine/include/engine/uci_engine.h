// The UCI dialogue. Commands are handled on the caller's thread; searches and perft run on a
// thread of their own so that "isready" and "stop" are answered while they run. Replies go to a
// line sink that may be called from either thread, one whole line at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "chess/position.h"
#include "engine/polyglot_book.h"
#include "engine/search.h"
#include "engine/strength.h"
#include "engine/transposition_table.h"

namespace engine {

class UciEngine {
  public:
    static constexpr int kDefaultElo = 1500;
    using LineSink = std::function<void(std::string_view)>;

    struct Config {
        std::size_t defaultHashMb = 64;
        std::size_t maxHashMb = 32768;
        Search::MilliClock clock;           // the search's time, when a test drives it
        std::optional<std::uint64_t> seed;  // fixed seed for reproducible book and strength choices
        PageSource* pages = nullptr;        // the hash table's memory; the system's when null
    };

    explicit UciEngine(LineSink out);
    UciEngine(LineSink out, Config config);
    ~UciEngine();
    UciEngine(const UciEngine&) = delete;
    UciEngine& operator=(const UciEngine&) = delete;

    // Handles one command line; false once "quit" has been handled.
    bool handle(std::string_view line);
    // Stops a running search or perft and waits for its last line.
    void stopAndWait();

  private:
    LineSink out_;
    std::mutex outMutex_;
    Config config_;

    chess::Position position_ = chess::Position::startpos();
    std::vector<std::uint64_t> history_;

    std::size_t hashMb_;       // the Hash option
    std::size_t tableMb_ = 0;  // what the table has now; a running search keeps its table
    int multiPv_ = 1;
    bool ownBook_ = true;
    std::string bookFile_;
    bool limitStrength_ = false;
    int elo_ = kDefaultElo;
    std::optional<std::string> positionError_;  // why the last "position" was refused

    TranspositionTable tt_;
    std::unique_ptr<Search> search_;
    PolyglotBook book_;
    std::mt19937_64 rng_;

    std::thread worker_;
    std::atomic<bool> stop_{false};

    void send(std::string_view line);
    void startWorker(std::function<void()> job);
    void applyPendingOptions();

    void uci();
    void setOption(std::string_view args);
    void go(std::string_view args);
    bool answerFromBook(const SearchLimits& limits);
    void runSearch(SearchRequest request, int shownLines, bool limited, bool overlooking);
    void waitForStop();
    void display();
};

// Formats a search report as an "info" line.
std::string formatInfo(const SearchInfo& info, bool withMultiPv);

// Reads commands until "quit" or the end of input; replies are written to out.
void runUci(std::istream& in, std::ostream& out);

}  // namespace engine
