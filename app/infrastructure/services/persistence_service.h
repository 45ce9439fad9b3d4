// The three small files that survive a restart: the current game, the two view settings and the
// guess-the-move statistics.
#pragma once

#include <QFuture>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "infrastructure/services/guess_stats.h"

namespace corvina {

// Every operation runs on one background queue in the order it was called, so overlapping saves
// of a file never mix (the last one wins) and a load sees every save started before it. Writes
// go to a temporary file in the same folder that is then renamed over the old one, so a crash
// leaves either the old or the new file. Nothing is reported: a failed load gives none, a failed
// save is dropped. The futures finish on the queue; use QFuture::then with a context object to
// continue on the user-interface thread.
class PersistenceService {
  public:
    // Larger files are refused when read, as unreadable ones are: a saved game is small.
    static constexpr qint64 kMaxFileBytes = qint64{16} << 20;

    // A service on the folder given (created with its parents when missing).
    explicit PersistenceService(const QString& dataDir);
    ~PersistenceService();  // finishes the queued work
    PersistenceService(const PersistenceService&) = delete;
    PersistenceService& operator=(const PersistenceService&) = delete;

    // The program's service: on "corvina_data" in the user's data location, or on a private
    // temporary folder when there is no such location.
    static std::unique_ptr<PersistenceService> openDefault();
    // "<per-user data location>/corvina_data", e.g. ~/.local/share/corvina_data on Linux.
    static QString defaultDataDir();

    const QString& dataDir() const { return dataDir_; }

    QFuture<void> saveGame(std::string pgn);
    QFuture<std::optional<std::string>> loadGame();

    QFuture<std::optional<std::string>> loadBoardTheme();
    QFuture<void> saveBoardTheme(std::string id);
    QFuture<std::optional<std::string>> loadPieceSet();
    QFuture<void> savePieceSet(std::string id);
    // Any other view setting, by its key in settings.json.
    QFuture<std::optional<std::string>> loadViewSetting(std::string key);
    QFuture<void> saveViewSetting(std::string key, std::string value);

    QFuture<void> saveGuessStats(int total, int correct);
    QFuture<std::optional<GuessStats>> loadGuessStats();

  private:
    class Queue;
    QString dataDir_;
    std::unique_ptr<Queue> queue_;

    QString path(const char* fileName) const;
    QFuture<std::optional<std::string>> loadSetting(std::string key);
    QFuture<void> saveSetting(std::string key, std::string value);
};

}  // namespace corvina
