// Lists the games of a PGN file, or of a large text, away from the UI thread, with progress and
// cancel. The worker shares only atomics with the UI; its result is handed over on the UI thread.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "application/multi_game_notifier.h"
#include "infrastructure/services/game_index.h"

namespace corvina {

struct PgnListing {
    QString error;  // empty when the file was read
    // The file or the text as UTF-8 when it holds one game, or when it is no longer than
    // keepTextUpTo; the games of a file are read from it when opened.
    std::string text;
    GameList games;                  // listed only when the text holds more than one game
    bool fromIndex = false;          // the games came from the index, the file was not listed
    std::optional<FileStamp> stamp;  // the file's, taken before it was read
};

class PgnListingJob {
  public:
    using Done = std::function<void(PgnListing)>;
    // Runs a task somewhere other than the UI thread; tests may run it in place.
    using Runner = std::function<void(std::function<void()>)>;
    struct File {
        File(QString filePath, QString index = {})  // NOLINT(google-explicit-constructor)
            : path(std::move(filePath)), indexPath(std::move(index)) {}
        QString path;
        // The database that indexes files (GameIndex); empty: the file is listed afresh.
        QString indexPath;
    };
    struct Text {
        QString text;  // shared with the caller, converted on the worker
    };
    using Source = std::variant<File, Text>;

    // Our own pool, never Qt's global one (see the definition).
    static Runner threadPool();

    // Starts at once; `done` runs later on the calling thread's event loop, unless the job was
    // cancelled or destroyed first. When several games are listed, a text longer than
    // `keepTextUpTo` is not handed over (the collection reads each game's text itself).
    PgnListingJob(Source source, Done done, const Runner& runner = threadPool(),
                  std::size_t keepTextUpTo = std::string::npos);
    ~PgnListingJob();
    PgnListingJob(const PgnListingJob&) = delete;
    PgnListingJob& operator=(const PgnListingJob&) = delete;

    void cancel();
    // 0 to 1. For a file, reading is the first half and listing the second.
    double progress() const;
    bool isRunning() const;
    bool readsFile() const { return readsFile_; }

    // The work itself, for callers that already are off the UI thread (and the benchmark).
    struct Progress {
        std::atomic<qint64> total{0};
        std::atomic<qint64> read{0};
        std::atomic<bool> listing{false};
        std::atomic<bool> chunked{false};  // read and listed together
        std::atomic<double> listed{0.0};   // fraction of the text listed
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
    };
    static PgnListing run(const Source& source, Progress& progress,
                          std::size_t keepTextUpTo = std::string::npos);
    // After run: a file listed afresh goes into the index (when one is named), so that it
    // opens at once next time. Done after the list is handed over, not before.
    static void remember(const Source& source, const PgnListing& listing);

  private:
    struct Delivery {
        Done done;
    };
    bool readsFile_;
    std::shared_ptr<Progress> progress_;
    std::shared_ptr<Delivery> delivery_;
};

}  // namespace corvina
