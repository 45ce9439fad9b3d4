/*
 * Keeps saved state as small files in one folder, with reads and writes done on a single worker
 * thread. A public call works out its path and puts its arguments into a job on the caller's
 * thread, hands the job to the queue and returns a future at once. Jobs use only what they
 * captured, so the calls share nothing but the queue and the files. Loads read and parse the file
 * afresh each time; nothing is cached between calls.
 */
#include "infrastructure/services/persistence_service.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QStandardPaths>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "infrastructure/platform/private_temp_dir.h"
#include "infrastructure/platform/replace_file.h"
#include "infrastructure/services/settings_json.h"

namespace corvina {

namespace {

constexpr const char* kGameFile = "current_game.pgn";
constexpr const char* kSettingsFile = "settings.json";
constexpr const char* kStatsFile = "guess_stats.json";

// None covers a file that is absent, too large, failing midway or not UTF-8, so callers treat
// these alike. A file of exactly 16777216 bytes still passes.
std::optional<std::string> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // What we write is small; a huge file is not ours, and reading it would stall the program.
    if (file.size() > PersistenceService::kMaxFileBytes) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading fails, so only the error state tells a cut
    // text from a whole one.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    std::string text = bytes.toStdString();
    if (!isValidUtf8(text)) return std::nullopt;
    return text;
}

// Readers see the old file or the new one, never a part; a link in the data folder is
// replaced, not written through.
void writeFileAtomically(const QString& path, const std::string& text) {
    replaceFile(path, text);
}

// A missing or malformed file counts as having no settings, which lets the first save start from
// an empty object.
JsonObject readSettings(const QString& path) {
    if (const auto text = readFile(path)) {
        if (auto object = JsonObject::parse(*text)) return std::move(*object);
    }
    return {};
}

// The stored integer, 0 when the key is missing or null, none for anything else.
std::optional<int> statAt(const JsonObject& object, std::string_view key) {
    const JsonValue* v = object.find(key);
    if (!v || v->kind == JsonValue::Kind::Null) return 0;
    if (v->kind != JsonValue::Kind::Number) return std::nullopt;
    long long n = 0;
    const char* end = v->text.data() + v->text.size();
    // from_chars stops at the first character it can't use: for "1.5" ptr stays at the point,
    // short of end. It needs no terminator and ignores the locale.
    const auto [ptr, ec] = std::from_chars(v->text.data(), end, n);
    if (ec != std::errc{} || ptr != end) return std::nullopt;  // fractions and exponents
    // Parsed wide first: 3000000000 fits a long long but not an int, and the cast below would
    // change it.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

// One worker thread working through its jobs in order.
class PersistenceService::Queue {
  public:
    Queue() : thread_([this] { work(); }) {}
    ~Queue() {
        {
            // The flag is set under the mutex so the worker can't miss it between testing its
            // condition and going to sleep.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    template <typename T>
    QFuture<T> run(std::function<T()> job) {
        // QPromise can only be moved, while std::function needs a callable it can copy, so the job
        // holds the promise through a shared pointer.
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();  // before anyone waits: a future not yet started does not block
        post([promise, job = std::move(job)] {
            if constexpr (std::is_void_v<T>) {
                job();
            } else {
                promise->addResult(job());
            }
            promise->finish();
        });
        return future;
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    // Declared last because the thread starts in the constructor and uses the members above, which
    // must exist by then.
    std::thread thread_;

    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                // The condition is tested before sleeping too, so a job posted while the worker
                // was busy is found without a new wake-up.
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;  // stopping, and everything queued is done
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Run with the mutex released, so callers can queue more while the disk is at work.
            job();
        }
    }
};

PersistenceService::PersistenceService(const QString& dataDir)
    : dataDir_(dataDir), queue_(std::make_unique<Queue>()) {
    QDir().mkpath(dataDir_);
}

// Defined here, where Queue is a complete type, as unique_ptr needs to delete it.
PersistenceService::~PersistenceService() = default;

QString PersistenceService::defaultDataDir() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) return {};
    return QDir::cleanPath(base + QStringLiteral("/corvina_data"));
}

std::unique_ptr<PersistenceService> PersistenceService::openDefault() {
    QString dir = defaultDataDir();
    // Not the shared temporary folder itself: other users could read or plant the files there.
    if (dir.isEmpty()) dir = privateTempDir().value_or(QString());
    return std::make_unique<PersistenceService>(dir);
}

QString PersistenceService::path(const char* fileName) const {
    if (dataDir_.isEmpty()) return {};  // no usable folder: every read and write fails
    return dataDir_ + QLatin1Char('/') + QLatin1String(fileName);
}

QFuture<void> PersistenceService::saveGame(std::string pgn) {
    return queue_->run<void>(
        [file = path(kGameFile), pgn = std::move(pgn)] { writeFileAtomically(file, pgn); });
}

QFuture<std::optional<std::string>> PersistenceService::loadGame() {
    return queue_->run<std::optional<std::string>>(
        [file = path(kGameFile)] { return readFile(file); });
}

QFuture<std::optional<std::string>> PersistenceService::loadSetting(std::string key) {
    return queue_->run<std::optional<std::string>>(
        [file = path(kSettingsFile), key = std::move(key)] {
            return readSettings(file).stringAt(key);
        });
}

QFuture<void> PersistenceService::saveSetting(std::string key, std::string value) {
    // Read, change and write in one job, so two settings saved at once both survive.
    return queue_->run<void>(
        [file = path(kSettingsFile), key = std::move(key), value = std::move(value)] {
            // Members other than the one set, whatever their kind, are carried over into the new
            // file.
            JsonObject settings = readSettings(file);
            settings.set(key, JsonValue::string(value));
            writeFileAtomically(file, settings.serialize());
        });
}

QFuture<std::optional<std::string>> PersistenceService::loadViewSetting(std::string key) {
    return loadSetting(std::move(key));
}
QFuture<void> PersistenceService::saveViewSetting(std::string key, std::string value) {
    return saveSetting(std::move(key), std::move(value));
}

// Theme and piece set share settings.json with the view settings, so loadViewSetting("boardTheme")
// gives the same value.
QFuture<std::optional<std::string>> PersistenceService::loadBoardTheme() {
    return loadSetting("boardTheme");
}
QFuture<void> PersistenceService::saveBoardTheme(std::string id) {
    return saveSetting("boardTheme", std::move(id));
}
QFuture<std::optional<std::string>> PersistenceService::loadPieceSet() {
    return loadSetting("pieceSet");
}
QFuture<void> PersistenceService::savePieceSet(std::string id) {
    return saveSetting("pieceSet", std::move(id));
}

QFuture<void> PersistenceService::saveGuessStats(int total, int correct) {
    return queue_->run<void>([file = path(kStatsFile), total, correct] {
        JsonObject stats;
        stats.set("totalGuesses", JsonValue::integer(total));
        stats.set("correctGuesses", JsonValue::integer(correct));
        writeFileAtomically(file, stats.serialize());
    });
}

QFuture<std::optional<GuessStats>> PersistenceService::loadGuessStats() {
    return queue_->run<std::optional<GuessStats>>(
        [file = path(kStatsFile)]() -> std::optional<GuessStats> {
            const auto text = readFile(file);
            if (!text) return std::nullopt;
            const auto object = JsonObject::parse(*text);
            if (!object) return std::nullopt;
            const auto total = statAt(*object, "totalGuesses");
            const auto correct = statAt(*object, "correctGuesses");
            // One bad count discards both, but a missing one is zero: {"totalGuesses":12} loads as
            // 12 and 0.
            if (!total || !correct) return std::nullopt;
            return GuessStats{*total, *correct};
        });
}

}  // namespace corvina
