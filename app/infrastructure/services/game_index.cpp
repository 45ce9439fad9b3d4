#include "infrastructure/services/game_index.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "infrastructure/services/persistence_service.h"

namespace corvina {
namespace {

constexpr qint64 kHashedEnd = qint64{1} << 20;  // bytes hashed at each end of a file

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// A prepared statement, finalised on scope exit. Values are bound, never written into SQL.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        code_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr);
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return code_ == SQLITE_OK; }
    int code() const { return code_; }
    void bind(int i, qint64 v) { sqlite3_bind_int64(s_, i, v); }
    void bind(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    void bind(int i, const QByteArray& v) {
        sqlite3_bind_blob(s_, i, v.constData(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() {
        code_ = sqlite3_step(s_);
        return code_;
    }
    void reset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    qint64 integer(int i) const { return sqlite3_column_int64(s_, i); }
    std::string text(int i) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, i)))
                 : std::string();
    }
    QByteArray blob(int i) const {
        const void* p = sqlite3_column_blob(s_, i);
        return p ? QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(s_, i))
                 : QByteArray();
    }

  private:
    sqlite3_stmt* s_ = nullptr;
    int code_ = SQLITE_OK;
};

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

std::string keyOf(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical).toStdString();
}

}  // namespace

QString GameIndex::defaultPath() {
    QString dir = PersistenceService::defaultDataDir();
    if (dir.isEmpty()) return {};
    return dir + QStringLiteral("/collections.sqlite");
}

GameIndex::GameIndex(QString databasePath) : path_(std::move(databasePath)) {
    if (path_.isEmpty()) return;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // Damaged, or not a database of ours: it holds nothing that cannot be made again. Busy
    // (another program holds it too long) leaves it alone: there is no index this run.
    // Two programs making the database at once: the one that is second to switch it to WAL is
    // told "locked" at once, without the busy wait; it tries again.
    int code = openDatabase();
    for (int attempt = 0; attempt < 200 && (code & 0xff) == SQLITE_BUSY; ++attempt) {
        sqlite3_sleep(10);
        code = openDatabase();
    }
    if (isDamage(code)) recoverFrom(code);
}

GameIndex::~GameIndex() {
    closeDatabase();
}

int GameIndex::openDatabase() {
    int code = sqlite3_open_v2(path_.toUtf8().constData(), &db_,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                               nullptr);
    if (code == SQLITE_OK) {
        // Another program may be writing: wait for it rather than fail.
        sqlite3_busy_timeout(db_, 10000);
        code = exec(db_, "PRAGMA journal_mode=WAL");
    }
    if (code == SQLITE_OK) {
        Statement version(db_, "PRAGMA user_version");
        code = version.ok() ? version.step() : version.code();
        if (code == SQLITE_ROW) {
            const qint64 found = version.integer(0);
            // Another layout is not read: it is made again as ours.
            code = found == 0 || found == kSchemaVersion ? SQLITE_OK : SQLITE_FORMAT;
        }
    }
    if (code == SQLITE_OK) code = createSchema();
    if (code != SQLITE_OK) closeDatabase();
    return code;
}

int GameIndex::createSchema() {
    return exec(db_,
                "CREATE TABLE IF NOT EXISTS files("
                " id INTEGER PRIMARY KEY, path TEXT UNIQUE NOT NULL, size INTEGER NOT NULL,"
                " modified INTEGER NOT NULL, hash BLOB NOT NULL, games INTEGER NOT NULL);"
                "CREATE TABLE IF NOT EXISTS games("
                " file INTEGER NOT NULL, number INTEGER NOT NULL, offset INTEGER NOT NULL,"
                " white TEXT, black TEXT, event TEXT, site TEXT, date TEXT, result TEXT,"
                " eco TEXT, opening TEXT, moves INTEGER,"
                " PRIMARY KEY(file, number)) WITHOUT ROWID;"
                "PRAGMA user_version=1;");
}
static_assert(GameIndex::kSchemaVersion == 1);

void GameIndex::closeDatabase() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void GameIndex::recoverFrom(int code) {
    if (!isDamage(code) && db_ != nullptr) return;
    closeDatabase();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        QFile::remove(path_ + QLatin1String(suffix));
    }
    rebuilt_ = true;
    openDatabase();  // when it fails, no index this run: files are listed as before
}

std::optional<FileStamp> GameIndex::stampOf(const QString& path) {
    // Only a file on disk: a pipe or a device would be read here, and has no lasting content.
    const QFileInfo info(path);
    if (!info.isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential()) return std::nullopt;
    FileStamp stamp;
    stamp.size = file.size();
    stamp.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(file.read(kHashedEnd));
    if (stamp.size > kHashedEnd) {
        file.seek(std::max(kHashedEnd, stamp.size - kHashedEnd));
        hash.addData(file.read(kHashedEnd));
    }
    stamp.hash = hash.result();
    return stamp;
}

std::optional<std::vector<PgnGameInfo>> GameIndex::games(const QString& path,
                                                         const FileStamp& stamp) {
    if (db_ == nullptr) return std::nullopt;
    const std::string key = keyOf(path);
    // One read transaction: a program storing the same file meanwhile is not seen half-way.
    if (const int code = exec(db_, "BEGIN"); code != SQLITE_OK) {
        recoverFrom(code);
        return std::nullopt;
    }
    std::optional<std::vector<PgnGameInfo>> out;
    int failure = SQLITE_OK;
    {
        Statement file(db_, "SELECT id, size, modified, hash, games FROM files WHERE path = ?1");
        if (!file.ok()) failure = file.code();
        file.bind(1, key);
        const int found = failure == SQLITE_OK ? file.step() : failure;
        if (found == SQLITE_ROW && file.integer(1) == stamp.size &&
            file.integer(2) == stamp.modifiedMs && file.blob(3) == stamp.hash) {
            const qint64 id = file.integer(0);
            const qint64 count = file.integer(4);
            Statement rows(db_,
                           "SELECT number, offset, white, black, event, site, date, result, eco,"
                           " opening, moves FROM games WHERE file = ?1 ORDER BY number");
            rows.bind(1, id);
            std::vector<PgnGameInfo> games;
            games.reserve(static_cast<std::size_t>(std::clamp<qint64>(count, 0, 1 << 24)));
            qint64 lastOffset = -1;
            bool sound = rows.ok();
            int code = SQLITE_OK;
            while (sound && (code = rows.step()) == SQLITE_ROW) {
                PgnGameInfo& g = games.emplace_back();
                g.index = static_cast<int>(games.size()) - 1;
                const qint64 offset = rows.integer(1);
                // Entries out of order are not ours: the entry is not used. (Offsets are into the
                // text as read, which is longer than the file when it was Latin-1: the caller
                // checks them against that text.)
                sound = rows.integer(0) == g.index && offset > lastOffset;
                lastOffset = offset;
                g.offset = static_cast<std::size_t>(offset);
                g.white = rows.text(2);
                g.black = rows.text(3);
                g.event = rows.text(4);
                g.site = rows.text(5);
                g.date = rows.text(6);
                g.result = rows.text(7);
                g.eco = rows.text(8);
                g.opening = rows.text(9);
                g.moveCount = static_cast<int>(rows.integer(10));
            }
            if (!rows.ok()) code = rows.code();
            if (code != SQLITE_DONE && code != SQLITE_ROW) failure = code;
            if (sound && code == SQLITE_DONE && static_cast<qint64>(games.size()) == count) {
                out = std::move(games);
            }
        } else if (found != SQLITE_ROW && found != SQLITE_DONE) {
            failure = found;
        }
    }
    exec(db_, "COMMIT");
    if (failure != SQLITE_OK) recoverFrom(failure);
    return out;
}

bool GameIndex::store(const QString& path, const FileStamp& stamp,
                      const std::vector<PgnGameInfo>& games) {
    const bool wasRebuilt = rebuilt_;
    if (write(path, stamp, games)) return true;
    // Found damaged on the way: written again into the new database.
    return rebuilt_ && !wasRebuilt && write(path, stamp, games);
}

bool GameIndex::write(const QString& path, const FileStamp& stamp,
                      const std::vector<PgnGameInfo>& games) {
    if (db_ == nullptr) return false;
    const std::string key = keyOf(path);
    // Written whole or not at all; IMMEDIATE so that two programs storing at once take turns.
    if (const int code = exec(db_, "BEGIN IMMEDIATE"); code != SQLITE_OK) {
        recoverFrom(code);
        return false;
    }
    int failure = SQLITE_OK;
    const auto check = [&failure](int code, int expected) {
        if (failure == SQLITE_OK && code != expected)
            failure = code == SQLITE_OK ? SQLITE_ERROR : code;
    };
    {
        Statement dropGames(
            db_, "DELETE FROM games WHERE file IN (SELECT id FROM files WHERE path = ?1)");
        check(dropGames.code(), SQLITE_OK);
        dropGames.bind(1, key);
        if (failure == SQLITE_OK) check(dropGames.step(), SQLITE_DONE);
        Statement dropFile(db_, "DELETE FROM files WHERE path = ?1");
        check(dropFile.code(), SQLITE_OK);
        dropFile.bind(1, key);
        if (failure == SQLITE_OK) check(dropFile.step(), SQLITE_DONE);
        Statement file(
            db_, "INSERT INTO files(path, size, modified, hash, games) VALUES(?1, ?2, ?3, ?4, ?5)");
        check(file.code(), SQLITE_OK);
        file.bind(1, key);
        file.bind(2, stamp.size);
        file.bind(3, stamp.modifiedMs);
        file.bind(4, stamp.hash);
        file.bind(5, static_cast<qint64>(games.size()));
        if (failure == SQLITE_OK) check(file.step(), SQLITE_DONE);
        const qint64 id = sqlite3_last_insert_rowid(db_);
        Statement row(db_,
                      "INSERT INTO games(file, number, offset, white, black, event, site, date,"
                      " result, eco, opening, moves) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
                      " ?10, ?11, ?12)");
        check(row.code(), SQLITE_OK);
        for (std::size_t i = 0; failure == SQLITE_OK && i < games.size(); ++i) {
            const PgnGameInfo& g = games[i];
            row.bind(1, id);
            row.bind(2, static_cast<qint64>(i));
            row.bind(3, static_cast<qint64>(g.offset));
            row.bind(4, g.white);
            row.bind(5, g.black);
            row.bind(6, g.event);
            row.bind(7, g.site);
            row.bind(8, g.date);
            row.bind(9, g.result);
            row.bind(10, g.eco);
            row.bind(11, g.opening);
            row.bind(12, static_cast<qint64>(g.moveCount));
            check(row.step(), SQLITE_DONE);
            row.reset();
        }
    }
    if (failure == SQLITE_OK) check(exec(db_, "COMMIT"), SQLITE_OK);
    if (failure != SQLITE_OK) {
        exec(db_, "ROLLBACK");
        recoverFrom(failure);
        return false;
    }
    return true;
}

}  // namespace corvina
