#include "infrastructure/services/game_index.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>

#include "infrastructure/services/pgn_file.h"

namespace corvina::testing {
namespace {

std::vector<PgnGameInfo> someGames(int count, const std::string& white = "W") {
    std::vector<PgnGameInfo> games;
    for (int i = 0; i < count; ++i) {
        PgnGameInfo g;
        g.index = i;
        g.offset = static_cast<std::size_t>(i) * 40;
        g.white = white + std::to_string(i);
        g.black = "O'Brien \"B\"; DROP TABLE games; --";  // bound, never part of the SQL
        g.event = "Event";
        g.site = "Site";
        g.date = "1999.01.02";
        g.result = "1-0";
        g.eco = "B90";
        g.opening = "Sicilian";
        g.moveCount = i;
        games.push_back(g);
    }
    return games;
}

FileStamp stamp(qint64 size, QByteArray hash = "h") {
    return FileStamp{size, 1234, std::move(hash)};
}

TEST(GameIndex, KeepsAFilesGamesForItsStampOnly) {
    QTemporaryDir dir;
    const QString db = dir.filePath("index.sqlite");
    const QString pgn = dir.filePath("a.pgn");
    const auto games = someGames(50);
    {
        GameIndex index(db);
        ASSERT_TRUE(index.isOpen());
        EXPECT_FALSE(index.games(pgn, stamp(4000)).has_value());
        ASSERT_TRUE(index.store(pgn, stamp(4000), games));
    }
    GameIndex index(db);  // another run
    const auto read = index.games(pgn, stamp(4000));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), games.size());
    EXPECT_EQ((*read)[49], games[49]);  // text aside, every field as stored
    EXPECT_FALSE(index.games(pgn, stamp(4001)).has_value());
    EXPECT_FALSE(index.games(pgn, stamp(4000, "other")).has_value());
    EXPECT_FALSE(index.games(dir.filePath("b.pgn"), stamp(4000)).has_value());
    EXPECT_FALSE(index.wasRebuilt());

    // Stored again (the file changed): only the new games remain.
    ASSERT_TRUE(index.store(pgn, stamp(9000), someGames(3, "X")));
    EXPECT_FALSE(index.games(pgn, stamp(4000)).has_value());
    ASSERT_EQ(index.games(pgn, stamp(9000))->size(), 3u);
    EXPECT_EQ(index.games(pgn, stamp(9000))->at(2).white, "X2");
}

// Entries whose offsets are out of order are not trusted.
TEST(GameIndex, RefusesOffsetsOutOfOrder) {
    QTemporaryDir dir;
    GameIndex index(dir.filePath("index.sqlite"));
    auto games = someGames(5);
    std::swap(games[1].offset, games[2].offset);
    ASSERT_TRUE(index.store(dir.filePath("a.pgn"), stamp(1000), games));
    EXPECT_FALSE(index.games(dir.filePath("a.pgn"), stamp(1000)).has_value());
}

TEST(GameIndex, ADamagedDatabaseIsMadeAgain) {
    QTemporaryDir dir;
    const QString db = dir.filePath("index.sqlite");
    const QString pgn = dir.filePath("a.pgn");
    {
        GameIndex index(db);
        ASSERT_TRUE(index.store(pgn, stamp(4000), someGames(2000)));
    }
    for (const bool wholeFile : {true, false}) {
        QFile file(db);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        if (wholeFile) {
            file.write(QByteArray(4096, 'x'));  // not a database at all
        } else {
            file.seek(file.size() / 2);  // pages of the games table overwritten
            file.write(QByteArray(8192, '\x7f'));
        }
        file.close();
        GameIndex index(db);
        ASSERT_TRUE(index.isOpen());
        // Either refused at once or found damaged on reading; never believed.
        const auto read = index.games(pgn, stamp(4000));
        if (read) {
            EXPECT_EQ(read->size(), 2000u);
        }
        EXPECT_TRUE(index.wasRebuilt() || !wholeFile);
        ASSERT_TRUE(index.store(pgn, stamp(4000), someGames(7)));
        EXPECT_EQ(index.games(pgn, stamp(4000))->size(), 7u);
        {
            // Leaves a whole database for the next round to damage.
            ASSERT_TRUE(index.store(pgn, stamp(4000), someGames(2000)));
        }
    }
}

// Two programs with the same database: each stores and reads its own file while the other
// does, and both store a file they share; what is read is always one whole store.
TEST(GameIndex, TwoConnectionsAtOnce) {
    QTemporaryDir dir;
    const QString db = dir.filePath("index.sqlite");
    const QString shared = dir.filePath("shared.pgn");
    const auto work = [&](const QString& own, int* found) {
        GameIndex index(db);
        for (int round = 0; round < 20; ++round) {
            const auto games = someGames(200 + round);
            if (!index.store(own, stamp(100000 + round), games)) return;
            if (!index.store(shared, stamp(50000), games)) return;
            const auto read = index.games(own, stamp(100000 + round));
            if (read && read->size() == games.size()) ++*found;
            const auto other = index.games(shared, stamp(50000));
            if (other && other->size() >= 200 && other->size() < 220) ++*found;
        }
    };
    int a = 0, b = 0;
    std::thread first(work, dir.filePath("a.pgn"), &a);
    std::thread second(work, dir.filePath("b.pgn"), &b);
    first.join();
    second.join();
    EXPECT_EQ(a, 40);
    EXPECT_EQ(b, 40);
    GameIndex index(db);
    EXPECT_EQ(index.games(shared, stamp(50000))->size(), 219u);
}

// Two programs, as two processes, open the same PGN file with the same index at once: each
// stores its listing and reads it back while the other does, and every read is the whole file.
TEST(GameIndex, TwoProcessesOpenTheSameFileAtOnce) {
    const QString program = QStringLiteral(CORVINA_BIN_DIR "/game_index_open_loop");
    ASSERT_TRUE(QFile::exists(program));
    QTemporaryDir dir;
    const QString pgn = dir.filePath("shared.pgn");
    {
        QFile file(pgn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 3000; ++i) {
            file.write(QStringLiteral("[Event \"E%1\"]\n[White \"W%1\"]\n\n1. e4 e5 *\n\n")
                           .arg(i)
                           .toUtf8());
        }
    }
    const QString db = dir.filePath("collections.sqlite");
    QProcess first, second;
    for (QProcess* p : {&first, &second}) {
        p->start(program, {db, pgn, QStringLiteral("40")});
        ASSERT_TRUE(p->waitForStarted());
    }
    // Both have listed the file and wait: let them go together.
    for (QProcess* p : {&first, &second}) p->write("go\n");
    for (QProcess* p : {&first, &second}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    GameIndex index(db);
    EXPECT_FALSE(index.wasRebuilt());
    const auto read = index.table(pgn, *GameIndex::stampOf(pgn));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), 3000u);
    EXPECT_EQ(read->tag(2999, GameTable::Tag::white), "W2999");
}

// A database that SQLite still reads but whose stored table was altered: refused, never a
// table other than the one stored, and stored again over it.
TEST(GameIndex, ATableAlteredInsideTheDatabaseIsNotBelieved) {
    const char* const alterations[] = {
        "UPDATE tables SET data = substr(data, 1, length(data) - 1) WHERE part = 0",
        "UPDATE tables SET data = zeroblob(length(data))",
        "UPDATE tables SET data = randomblob(length(data))",
        "DELETE FROM tables WHERE part = 0",
        "UPDATE files SET games = games + 1",
        "UPDATE files SET games = games - 1",
        "UPDATE tables SET part = part + 1",
    };
    for (const char* alteration : alterations) {
        SCOPED_TRACE(alteration);
        QTemporaryDir dir;
        const QString db = dir.filePath("index.sqlite");
        const QString pgn = dir.filePath("a.pgn");
        const auto games = someGames(500);
        ASSERT_TRUE(GameIndex(db).store(pgn, stamp(4000), games));
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.toUtf8().constData(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, alteration, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);

        GameIndex index(db);
        if (const auto read = index.games(pgn, stamp(4000))) {
            EXPECT_EQ(*read, games);
        }
        ASSERT_TRUE(index.store(pgn, stamp(4000), someGames(7)));
        EXPECT_EQ(index.games(pgn, stamp(4000))->size(), 7u);
    }
}

// A tree is kept only beside the games of the same stamp, and goes when they are stored again.
TEST(GameIndex, KeepsATreeBesideItsFilesGames) {
    QTemporaryDir dir;
    GameIndex index(dir.filePath("index.sqlite"));
    const QString pgn = dir.filePath("a.pgn");
    EXPECT_FALSE(index.storeTree(pgn, stamp(4000), "tree"));  // no games stored
    ASSERT_TRUE(index.store(pgn, stamp(4000), someGames(3)));
    EXPECT_FALSE(index.storeTree(pgn, stamp(4001), "tree"));
    ASSERT_TRUE(index.storeTree(pgn, stamp(4000), "tree"));
    EXPECT_EQ(index.tree(pgn, stamp(4000)), "tree");
    ASSERT_TRUE(index.storeTree(pgn, stamp(4000), "newer"));
    EXPECT_EQ(index.tree(pgn, stamp(4000)), "newer");
    EXPECT_FALSE(index.tree(pgn, stamp(4000, "other")).has_value());
    ASSERT_TRUE(index.store(pgn, stamp(4000), someGames(4)));
    EXPECT_FALSE(index.tree(pgn, stamp(4000)).has_value());
}

TEST(GameIndex, StampFollowsContent) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.pgn");
    const auto put = [&](const QByteArray& bytes) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    };
    put("[Event \"A\"]\n\n1. e4 *\n");
    const auto first = GameIndex::stampOf(path);
    ASSERT_TRUE(first.has_value());
    put("[Event \"B\"]\n\n1. e4 *\n");  // same size, maybe the same second
    const auto second = GameIndex::stampOf(path);
    EXPECT_EQ(second->size, first->size);
    EXPECT_NE(second->hash, first->hash);
    EXPECT_FALSE(GameIndex::stampOf(dir.filePath("missing.pgn")).has_value());
}

}  // namespace
}  // namespace corvina::testing
