// An index of PGN files that lasts between runs: each file's games (their tags, move counts and
// where their text starts, as one GameTable) kept in an SQLite database in the user's data
// folder, so that a file opened again lists at once: its table is read back in a few large
// blobs, the file itself is not read. A file is known by its path and stamped with its size, its
// time and a hash of its first and last megabyte; a stamp that differs means the file changed and
// its entry is dropped. A database that cannot be read is deleted and made again: the index only
// ever saves time, the PGN files themselves are never written. Any thread may own an index;
// several programs may use the same database at once.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "domain/pgn/game_table.h"
#include "domain/pgn/pgn_service.h"

struct sqlite3;

namespace corvina {

struct FileStamp {
    qint64 size = -1;
    qint64 modifiedMs = 0;
    QByteArray hash;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

class GameIndex {
  public:
    static constexpr int kSchemaVersion = 2;
    static QString defaultPath();  // collections.sqlite in the data folder

    // Opens or creates the database; a damaged one is replaced by an empty one.
    explicit GameIndex(QString databasePath);
    ~GameIndex();
    GameIndex(const GameIndex&) = delete;
    GameIndex& operator=(const GameIndex&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    // The file's stamp as it is now; none when it cannot be read.
    static std::optional<FileStamp> stampOf(const QString& path);

    // The games indexed for this file with this stamp (without their text, which the caller
    // reads from the file at their offsets), or none when the index holds nothing valid for it.
    std::optional<GameTable> table(const QString& path, const FileStamp& stamp);
    // Replaces what the index holds for the file. False when it could not be written (the
    // caller goes on without an index).
    bool store(const QString& path, const FileStamp& stamp, const GameTable& games);
    // The collection's opening tree kept beside its games (OpeningTree's bytes), or none; a
    // tree is stored only for a file whose games are stored with the same stamp, and goes when
    // they are stored again.
    std::optional<std::string> tree(const QString& path, const FileStamp& stamp);
    bool storeTree(const QString& path, const FileStamp& stamp, std::string_view bytes);
    // The same as lists of games.
    std::optional<std::vector<PgnGameInfo>> games(const QString& path, const FileStamp& stamp);
    bool store(const QString& path, const FileStamp& stamp, const std::vector<PgnGameInfo>& games);

    // True when the database had to be made again since it was opened (for tests).
    bool wasRebuilt() const { return rebuilt_; }

  private:
    // SQLITE_OK, or why the database could not be used.
    int openDatabase();
    int createSchema();
    bool write(const QString& path, const FileStamp& stamp, const GameTable& games);
    void closeDatabase();
    // A read or write failed: when the database is damaged it is deleted and made again.
    void recoverFrom(int code);

    QString path_;
    sqlite3* db_ = nullptr;
    bool rebuilt_ = false;
};

}  // namespace corvina
