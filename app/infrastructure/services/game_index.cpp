/*
 * Keeps the game table and opening tree of each PGN file in SQLite, keyed by path and accepted
 * only while the file's stamp matches. A caller takes stampOf() first, asks table() or tree() with
 * it, and on a miss stores the games before the tree, since a tree hangs on the row in files.
 * Tables are cut into numbered parts by write() and joined again by table(). Failures go to
 * recoverFrom(), which replaces a damaged database with an empty one; a null db_ means there is no
 * index, and every read and write then returns none or false at once.
 */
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
// A table is stored in parts of this size: one blob of hundreds of megabytes would be one
// allocation of that size in SQLite on each read and write.
constexpr std::size_t kPartBytes = std::size_t{8} << 20;

// The low byte of an SQLite result is its primary code, so extended codes count too: 267
// (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT. SQLITE_FORMAT is also what openDatabase()
// reports for a schema version that is not ours.
bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// A prepared statement, finalised on scope exit. Values are bound, never written into SQL.
class Statement {
  public:
    // A failed prepare leaves s_ null. Binding to it then does nothing but return SQLITE_MISUSE,
    // and finalising it is a no-op, so callers may bind first and check code() later.
    Statement(sqlite3* db, const char* sql) {
        code_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr);
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return code_ == SQLITE_OK; }
    int code() const { return code_; }
    void bind(int i, qint64 v) { sqlite3_bind_int64(s_, i, v); }
    // SQLITE_STATIC makes SQLite keep the pointer without copying: the value must stay alive and
    // unchanged until the last step that uses it. The same holds for the blob overloads below.
    void bind(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    void bind(int i, const QByteArray& v) {
        sqlite3_bind_blob(s_, i, v.constData(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    void bindBlob(int i, std::string_view v) {
        sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    // The view points into SQLite's own memory and ends with the next step, reset or finalise, so
    // copy it before then. An empty blob comes back as a null pointer, hence the test.
    std::string_view blobView(int i) const {
        const void* p = sqlite3_column_blob(s_, i);
        return p ? std::string_view(static_cast<const char*>(p),
                                    static_cast<std::size_t>(sqlite3_column_bytes(s_, i)))
                 : std::string_view();
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() {
        code_ = sqlite3_step(s_);
        return code_;
    }
    // A statement that has been stepped refuses new bindings until it is reset. Clearing them also
    // drops the pointers kept from the last round.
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
    // The canonical path is empty when the file does not exist; the absolute path stands in. A
    // file reached through a link shares its key with the file itself.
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
    // SQLite creates the database file but not the folders above it.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // Damaged, or not a database of ours: it holds nothing that cannot be made again. Busy
    // (another program holds it too long) leaves it alone: there is no index this run.
    // Two programs making the database at once: the one that is second to switch it to WAL is
    // told "locked" at once, without the busy wait; it tries again.
    int code = openDatabase();
    // Up to 200 tries with 10 ms between them, so about 2 seconds of sleeping besides the time the
    // opens take. Any result other than busy ends the loop.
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
        // Large pages for the tables' blobs (only a new database takes it), read through a map.
        exec(db_, "PRAGMA page_size=65536");
        exec(db_, "PRAGMA mmap_size=1073741824");
        code = exec(db_, "PRAGMA journal_mode=WAL");
    }
    if (code == SQLITE_OK) {
        // The inner scope finalises this statement before the schema is written or the connection
        // closed.
        Statement version(db_, "PRAGMA user_version");
        code = version.ok() ? version.step() : version.code();
        if (code == SQLITE_ROW) {
            // A new database reports version 0. Any number but 0 and kSchemaVersion is turned into
            // a damage code, which makes the constructor delete the file and start again.
            const qint64 found = version.integer(0);
            // Another layout is not read: it is made again as ours.
            code = found == 0 || found == kSchemaVersion ? SQLITE_OK : SQLITE_FORMAT;
        }
    }
    if (code == SQLITE_OK) code = createSchema();
    // SQLite usually hands back a handle even when opening fails, so it is closed here too. After
    // this call db_ is non-null exactly when the result is SQLITE_OK.
    if (code != SQLITE_OK) closeDatabase();
    return code;
}

// Runs on each open and changes nothing in tables that already exist. No foreign keys tie
// tables.file and trees.file to files.id, so write() has to delete the dependent rows itself.
int GameIndex::createSchema() {
    return exec(db_,
                "CREATE TABLE IF NOT EXISTS files("
                " id INTEGER PRIMARY KEY, path TEXT UNIQUE NOT NULL, size INTEGER NOT NULL,"
                " modified INTEGER NOT NULL, hash BLOB NOT NULL, games INTEGER NOT NULL);"
                "CREATE TABLE IF NOT EXISTS tables("
                " file INTEGER NOT NULL, part INTEGER NOT NULL, data BLOB NOT NULL,"
                " PRIMARY KEY(file, part));"
                "CREATE TABLE IF NOT EXISTS trees(file INTEGER PRIMARY KEY, data BLOB NOT NULL);"
                "PRAGMA user_version=2;");
}
// The version inside the SQL text is a literal; this stops the build when the constant is raised
// without it.
static_assert(GameIndex::kSchemaVersion == 2);

void GameIndex::closeDatabase() {
    // The _v2 form accepts a connection that still has live statements and frees it once they are
    // finalised. tree() and storeTree() need that, as they call recoverFrom() while their
    // Statement is in scope.
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void GameIndex::recoverFrom(int code) {
    // A busy database or a full disk leaves the file alone. Callers have either an open database
    // or a damage code, so only damage gets past this line.
    if (!isDamage(code) && db_ != nullptr) return;
    closeDatabase();
    // The side files must go as well: an old write-ahead log left beside a new database could be
    // taken for its own.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        QFile::remove(path_ + QLatin1String(suffix));
    }
    // Set even if the reopening below fails; the second attempt in store() then meets a null db_
    // and returns false.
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
        // The max keeps the two reads from overlapping. A file of 1.5 MiB seeks to 1 MiB and
        // hashes the remaining half; one of 5 MiB seeks to 4 MiB and hashes the last one, leaving
        // the 3 MiB between to size and time.
        file.seek(std::max(kHashedEnd, stamp.size - kHashedEnd));
        hash.addData(file.read(kHashedEnd));
    }
    stamp.hash = hash.result();
    return stamp;
}

std::optional<std::vector<PgnGameInfo>> GameIndex::games(const QString& path,
                                                         const FileStamp& stamp) {
    std::optional<GameTable> found = table(path, stamp);
    if (!found) return std::nullopt;
    std::vector<PgnGameInfo> games;
    games.reserve(found->size());
    for (std::size_t i = 0; i < found->size(); ++i) games.push_back(found->info(i));
    return games;
}

bool GameIndex::store(const QString& path, const FileStamp& stamp,
                      const std::vector<PgnGameInfo>& games) {
    GameTable table;
    for (const PgnGameInfo& g : games) table.add(g);
    return store(path, stamp, table);
}

std::optional<GameTable> GameIndex::table(const QString& path, const FileStamp& stamp) {
    if (db_ == nullptr) return std::nullopt;
    const std::string key = keyOf(path);
    // One read transaction: a program storing the same file meanwhile is not seen half-way.
    if (const int code = exec(db_, "BEGIN"); code != SQLITE_OK) {
        recoverFrom(code);
        return std::nullopt;
    }
    std::optional<GameTable> out;
    // Errors are collected here and handled after the statements are finalised and the transaction
    // has ended, because recovery closes the connection under them.
    int failure = SQLITE_OK;
    {
        Statement file(db_, "SELECT id, size, modified, hash, games FROM files WHERE path = ?1");
        if (!file.ok()) failure = file.code();
        file.bind(1, key);
        const int found = failure == SQLITE_OK ? file.step() : failure;
        // A row with another stamp is no failure: the result is none, and the row stays until the
        // file is stored again.
        if (found == SQLITE_ROW && file.integer(1) == stamp.size &&
            file.integer(2) == stamp.modifiedMs && file.blob(3) == stamp.hash) {
            const qint64 count = file.integer(4);
            // The parts' places and sizes first, then their bytes read straight into one buffer
            // (no copy of each part made by SQLite on the way).
            Statement parts(
                db_, "SELECT rowid, part, length(data) FROM tables WHERE file = ?1 ORDER BY part");
            parts.bind(1, file.integer(0));
            std::vector<std::pair<qint64, int>> places;
            std::size_t total = 0;
            bool sound = parts.ok();
            int code = sound ? SQLITE_OK : parts.code();
            // Parts must be numbered 0, 1, 2 with no gap. When one is out of place, sound stops
            // the loop before the next step, so code stays SQLITE_ROW; that tells an incomplete
            // entry, which is just not used, from a database error.
            for (qint64 part = 0; sound && (code = parts.step()) == SQLITE_ROW; ++part) {
                sound = parts.integer(1) == part && parts.integer(2) >= 0;
                places.emplace_back(parts.integer(0), static_cast<int>(parts.integer(2)));
                total += static_cast<std::size_t>(std::max<qint64>(parts.integer(2), 0));
            }
            if (code != SQLITE_DONE && code != SQLITE_ROW) failure = code;
            if (sound && code == SQLITE_DONE) {
                // Each piece the table asks for is read from the parts it spans.
                std::vector<sqlite3_blob*> blobs(places.size(), nullptr);
                // Copies length bytes from offset at of the joined parts. With parts of 8388608
                // bytes, a read of 100 at 8388600 takes 8 from part 0, then 92 from the start of
                // part 1. False means a database error, left in code, or a range running past the
                // last part.
                const auto readBytes = [&](void* to, std::size_t at, std::size_t length) {
                    auto* dest = static_cast<char*>(to);
                    std::size_t start = 0;
                    for (std::size_t p = 0; p < places.size() && length > 0; ++p) {
                        const auto size = static_cast<std::size_t>(places[p].second);
                        if (at < start + size) {
                            // Cannot underflow: while bytes are still wanted, at has been moved to
                            // the end of each part already passed, so it is at least start.
                            const std::size_t from = at - start;
                            const std::size_t n = std::min(length, size - from);
                            // Each blob is opened at its first use and kept open for later reads
                            // of the same part.
                            if (blobs[p] == nullptr) {
                                code = sqlite3_blob_open(db_, "main", "tables", "data",
                                                         places[p].first, 0, &blobs[p]);
                                if (code == SQLITE_OK &&
                                    sqlite3_blob_bytes(blobs[p]) != static_cast<int>(size)) {
                                    code = SQLITE_CORRUPT;
                                }
                            }
                            if (code == SQLITE_OK) {
                                code = sqlite3_blob_read(blobs[p], dest, static_cast<int>(n),
                                                         static_cast<int>(from));
                            }
                            if (code != SQLITE_OK) return false;
                            dest += n;
                            at += n;
                            length -= n;
                        }
                        start += size;
                    }
                    return length == 0;
                };
                // The loop left SQLITE_DONE here, while readBytes and the check after the read
                // both count on SQLITE_OK.
                code = SQLITE_OK;
                out = GameTable::read(total, readBytes);
                // Slots of parts that were not opened are null, which sqlite3_blob_close ignores.
                for (sqlite3_blob* blob : blobs) sqlite3_blob_close(blob);
                // Tells a failed database read, which may call for recovery, from bytes that
                // GameTable::read turned down, which merely give none.
                if (code != SQLITE_OK) {
                    failure = code;
                    out.reset();
                }
                // A table that does not hold the games counted is not ours.
                if (out && static_cast<qint64>(out->size()) != count) out.reset();
            }
        } else if (found != SQLITE_ROW && found != SQLITE_DONE) {
            failure = found;
        }
    }
    // Nothing was written; this just ends the read transaction, after errors as well, and before
    // recoverFrom() may close the connection.
    exec(db_, "COMMIT");
    if (failure != SQLITE_OK) recoverFrom(failure);
    return out;
}

bool GameIndex::store(const QString& path, const FileStamp& stamp, const GameTable& games) {
    const bool wasRebuilt = rebuilt_;
    // Compares the flag before and after, so a second write is tried only if this very call had
    // the database made again, and no more than once.
    if (write(path, stamp, games)) return true;
    // Found damaged on the way: written again into the new database.
    return rebuilt_ && !wasRebuilt && write(path, stamp, games);
}

bool GameIndex::write(const QString& path, const FileStamp& stamp, const GameTable& games) {
    if (db_ == nullptr) return false;
    const std::string key = keyOf(path);
    // Serialised before the transaction begins, so that other programs are not kept waiting for
    // the write lock meanwhile.
    const std::string bytes = games.serialize();
    // Written whole or not at all; IMMEDIATE so that two programs storing at once take turns.
    if (const int code = exec(db_, "BEGIN IMMEDIATE"); code != SQLITE_OK) {
        recoverFrom(code);
        return false;
    }
    int failure = SQLITE_OK;
    // Keeps the first failure. SQLITE_OK where another code was expected becomes SQLITE_ERROR,
    // otherwise the failure would be recorded as success.
    const auto check = [&failure](int code, int expected) {
        if (failure == SQLITE_OK && code != expected)
            failure = code == SQLITE_OK ? SQLITE_ERROR : code;
    };
    {
        Statement dropParts(
            db_, "DELETE FROM tables WHERE file IN (SELECT id FROM files WHERE path = ?1)");
        check(dropParts.code(), SQLITE_OK);
        dropParts.bind(1, key);
        if (failure == SQLITE_OK) check(dropParts.step(), SQLITE_DONE);
        Statement dropTree(
            db_, "DELETE FROM trees WHERE file IN (SELECT id FROM files WHERE path = ?1)");
        check(dropTree.code(), SQLITE_OK);
        dropTree.bind(1, key);
        if (failure == SQLITE_OK) check(dropTree.step(), SQLITE_DONE);
        // Must come after the two deletes above, which find the file's id through this row.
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
        // Read once, before the loop: each insert into tables changes the last rowid. If the
        // insert into files failed this value is stale, but then the loop does not run.
        const qint64 id = sqlite3_last_insert_rowid(db_);
        Statement part(db_, "INSERT INTO tables(file, part, data) VALUES(?1, ?2, ?3)");
        check(part.code(), SQLITE_OK);
        // A table of 20 MiB becomes parts 0, 1 and 2 of 8, 8 and 4 MiB; substr shortens the last
        // one. table() relies on this numbering from 0 without gaps.
        for (std::size_t at = 0, n = 0; failure == SQLITE_OK && at < bytes.size();
             at += kPartBytes, ++n) {
            part.bind(1, id);
            part.bind(2, static_cast<qint64>(n));
            part.bindBlob(3, std::string_view(bytes).substr(at, kPartBytes));
            check(part.step(), SQLITE_DONE);
            part.reset();
        }
    }
    // The commit itself can fail, for example on a full disk, and is then rolled back like any
    // other error.
    if (failure == SQLITE_OK) check(exec(db_, "COMMIT"), SQLITE_OK);
    if (failure != SQLITE_OK) {
        // SQLite may already have rolled back by itself; the error this then returns is ignored.
        exec(db_, "ROLLBACK");
        recoverFrom(failure);
        return false;
    }
    return true;
}

std::optional<std::string> GameIndex::tree(const QString& path, const FileStamp& stamp) {
    if (db_ == nullptr) return std::nullopt;
    // One statement sees one state of the database, so no explicit transaction is needed. The join
    // lets a tree through only if its file's row carries the same stamp.
    Statement read(db_,
                   "SELECT t.data FROM trees t JOIN files f ON f.id = t.file WHERE f.path = ?1"
                   " AND f.size = ?2 AND f.modified = ?3 AND f.hash = ?4");
    if (!read.ok()) {
        recoverFrom(read.code());
        return std::nullopt;
    }
    const std::string key = keyOf(path);  // bound without a copy: it must outlive the step
    read.bind(1, key);
    read.bind(2, stamp.size);
    read.bind(3, stamp.modifiedMs);
    read.bind(4, stamp.hash);
    const int code = read.step();
    // Copied into a string before the statement, which owns the bytes, is finalised.
    if (code == SQLITE_ROW) return std::string(read.blobView(0));
    if (code != SQLITE_DONE) recoverFrom(code);
    return std::nullopt;
}

bool GameIndex::storeTree(const QString& path, const FileStamp& stamp, std::string_view bytes) {
    if (db_ == nullptr) return false;
    // The SELECT ties the tree to a stored file: with no row for this path and stamp it inserts
    // nothing and still ends in SQLITE_DONE.
    Statement write(db_,
                    "INSERT OR REPLACE INTO trees(file, data) SELECT id, ?5 FROM files"
                    " WHERE path = ?1 AND size = ?2 AND modified = ?3 AND hash = ?4");
    if (!write.ok()) {
        recoverFrom(write.code());
        return false;
    }
    const std::string key = keyOf(path);
    write.bind(1, key);
    write.bind(2, stamp.size);
    write.bind(3, stamp.modifiedMs);
    write.bind(4, stamp.hash);
    write.bindBlob(5, bytes);
    const int code = write.step();
    if (code != SQLITE_DONE) recoverFrom(code);
    // One changed row proves that the file's row was found; a tree replaced on the way is not
    // counted extra. The order matters, as recoverFrom() may have left db_ null when code is an
    // error.
    return code == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

}  // namespace corvina
