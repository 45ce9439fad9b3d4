// Reads a PGN file and lists its games away from the UI thread, with progress and cancel. The
// worker shares only atomics with the UI; its result is handed over on the UI thread.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "application/multi_game_notifier.h"

namespace corvina {

struct PgnFileListing {
    QString error;     // empty when the file was read
    std::string text;  // the file as UTF-8 text
    GameList games;    // listed only when the text holds more than one game
};

class PgnFileJob {
  public:
    using Done = std::function<void(PgnFileListing)>;
    // Runs a task somewhere other than the UI thread; tests may run it in place.
    using Runner = std::function<void(std::function<void()>)>;

    static Runner threadPool();

    // Starts at once; `done` runs later on the calling thread's event loop, unless the job was
    // cancelled or destroyed first.
    PgnFileJob(QString path, Done done, const Runner& runner = threadPool());
    ~PgnFileJob();
    PgnFileJob(const PgnFileJob&) = delete;
    PgnFileJob& operator=(const PgnFileJob&) = delete;

    void cancel();
    // 0 to 1: reading is the first half, listing the second.
    double progress() const;
    bool isRunning() const;

    // The work itself, for callers that already are off the UI thread (and the benchmark).
    struct Progress {
        std::atomic<qint64> total{0};
        std::atomic<qint64> read{0};
        std::atomic<bool> listing{false};
        std::atomic<double> listed{0.0};  // fraction of the text listed
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
    };
    static PgnFileListing run(const QString& path, Progress& progress);

  private:
    struct Delivery {
        Done done;
    };
    std::shared_ptr<Progress> progress_;
    std::shared_ptr<Delivery> delivery_;
};

}  // namespace corvina
