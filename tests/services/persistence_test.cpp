/*
 * Checks that a persistence service keeps a game, guess statistics and two settings on disk, and
 * that damaged, blocked or interrupted storage costs no more than the value concerned. Each test
 * opens its own service on a folder inside a temporary directory, then compares what the service
 * loads with the raw bytes in the files. Saves and loads run asynchronously: result() and
 * waitForFinished() block until one is done. A raw read therefore has to come after a wait on that
 * save, or on a load requested after it.
 */
#include "infrastructure/services/persistence_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include "infrastructure/services/settings_json.h"

namespace corvina {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's files. The service is
// left to the tests, since several must prepare or break the folder at a set moment around its
// construction.
class PersistenceTest : public ::testing::Test {
  protected:
    // Must stay declared before dataDir, whose initializer calls temp.path(); members are
    // initialized in declaration order. Neither "app" nor "corvina_data" exists at first, so the
    // service has to create both levels.
    QTemporaryDir temp;
    QString dataDir = temp.path() + "/app/corvina_data";

    QString file(const char* name) const { return dataDir + "/" + name; }

    // Bypasses the service to see the exact bytes. The "<missing>" marker keeps an absent file
    // distinct from an empty one in a failed comparison.
    std::string read(const char* name) const {
        QFile f(file(name));
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        return f.readAll().toStdString();
    }

    // Needs the data folder to exist, so a service must have been constructed first. A failed
    // ASSERT_TRUE leaves only this helper, not the calling test; the file is flushed and closed
    // when f goes out of scope.
    void write(const char* name, const std::string& text) const {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
};

TEST_F(PersistenceTest, FirstStartCreatesTheFolderAndStoresNothing) {
    PersistenceService service(dataDir);
    EXPECT_TRUE(QDir(dataDir).exists());
    EXPECT_FALSE(service.loadGame().result());
    EXPECT_FALSE(service.loadBoardTheme().result());
    EXPECT_FALSE(service.loadPieceSet().result());
    EXPECT_FALSE(service.loadGuessStats().result());
}

TEST_F(PersistenceTest, GameAndStatsRoundTripInTheirFiles) {
    PersistenceService service(dataDir);
    const std::string pgn = "[Event \"?\"]\n\n1. e4 e5 *";
    // Neither save is waited for: the loads below must still see them, which holds only if
    // requests take effect in the order they were made.
    service.saveGame(pgn);
    service.saveGuessStats(12, 7);
    EXPECT_EQ(service.loadGame().result(), pgn);
    EXPECT_EQ(service.loadGuessStats().result(), (GuessStats{12, 7}));
    EXPECT_EQ(read("current_game.pgn"), pgn);
    EXPECT_EQ(read("guess_stats.json"), R"({"totalGuesses":12,"correctGuesses":7})");
}

TEST_F(PersistenceTest, EachSettingKeepsTheOtherAndItsPlace) {
    PersistenceService service(dataDir);
    // The wait is needed because the next line reads the file directly.
    service.savePieceSet("staunton").waitForFinished();
    EXPECT_EQ(read("settings.json"), R"({"pieceSet":"staunton"})");
    service.saveBoardTheme("sage-green");
    service.savePieceSet("glyph");
    EXPECT_EQ(service.loadBoardTheme().result(), "sage-green");
    EXPECT_EQ(service.loadPieceSet().result(), "glyph");
    // pieceSet was stored first and keeps its place when its value changes; boardTheme was
    // appended after it.
    EXPECT_EQ(read("settings.json"), R"({"pieceSet":"glyph","boardTheme":"sage-green"})");
}

TEST_F(PersistenceTest, DamagedSettingsReadAsEmptyAndAreReplacedBySaving) {
    // Plain text, valid JSON that is an array, an object cut off after its key, and bytes that are
    // not UTF-8.
    for (const std::string damaged :
         {"not json at all", "[\"pieceSet\",\"glyph\"]", "{\"pieceSet\":", "\xff\xfe{}"}) {
        PersistenceService service(dataDir);
        write("settings.json", damaged);
        EXPECT_FALSE(service.loadBoardTheme().result()) << damaged;
        EXPECT_FALSE(service.loadPieceSet().result()) << damaged;
        service.savePieceSet("marble").waitForFinished();
        EXPECT_EQ(read("settings.json"), R"({"pieceSet":"marble"})") << damaged;
    }
}

TEST_F(PersistenceTest, SettingThatIsNotTextIsNotASetting) {
    PersistenceService service(dataDir);
    write("settings.json", R"({"boardTheme":7,"pieceSet":{"id":"glyph"}})");
    EXPECT_FALSE(service.loadBoardTheme().result());
    EXPECT_FALSE(service.loadPieceSet().result());
    // Saving one setting replaces its value in place and carries the other member over untouched,
    // even though it does not load as a setting.
    service.saveBoardTheme("notebook").waitForFinished();
    EXPECT_EQ(read("settings.json"), R"({"boardTheme":"notebook","pieceSet":{"id":"glyph"}})");
}

TEST_F(PersistenceTest, GuessStatsDefaultsAndRefusals) {
    // A missing or null count reads as 0, while a string, a fraction or a number too large for 32
    // bits refuses the whole record, as does anything but an object.
    const struct {
        const char* text;
        std::optional<GuessStats> expected;
    } cases[] = {
        {R"({"totalGuesses": 5})", GuessStats{5, 0}},
        {R"({"totalGuesses": null, "correctGuesses": 3})", GuessStats{0, 3}},
        {"{}", GuessStats{0, 0}},
        {R"({"totalGuesses": "5"})", std::nullopt},
        {R"({"totalGuesses": 2.5})", std::nullopt},
        {R"({"totalGuesses": 99999999999})", std::nullopt},
        {"[5, 3]", std::nullopt},
        {"garbage", std::nullopt},
    };
    PersistenceService service(dataDir);
    for (const auto& c : cases) {
        // The same service stays open throughout, so each load has to read the file again rather
        // than remember an earlier answer.
        write("guess_stats.json", c.text);
        EXPECT_EQ(service.loadGuessStats().result(), c.expected) << c.text;
    }
}

TEST_F(PersistenceTest, OverlappingSavesKeepTheLastWhole) {
    PersistenceService service(dataDir);
    for (std::size_t i = 0; i < 200; ++i) {
        // Length and letter both change each round, so a mixture of two saves could not pass for
        // the last one.
        service.saveGame(std::string(1000 + i, static_cast<char>('a' + i % 26)));
        service.saveBoardTheme("theme-" + std::to_string(i));
        service.savePieceSet("set-" + std::to_string(i));
    }
    // The last round has i = 199: 1000 + 199 = 1199 characters, and 199 % 26 = 17 gives the letter
    // 'r'.
    EXPECT_EQ(service.loadGame().result(), std::string(1199, 'a' + 199 % 26));
    EXPECT_EQ(read("settings.json"), R"({"boardTheme":"theme-199","pieceSet":"set-199"})");
}

TEST_F(PersistenceTest, UnwritableOrVanishedFolderDropsSavesQuietly) {
    // A file where the folder should be fails for root too, unlike permission bits.
    const QString blocked = temp.path() + "/blocked";
    {
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    PersistenceService onFile(blocked + "/corvina_data");
    onFile.saveGame("1. e4 *");
    onFile.saveBoardTheme("notebook");
    onFile.saveGuessStats(1, 1);
    EXPECT_FALSE(onFile.loadGame().result());
    EXPECT_FALSE(onFile.loadBoardTheme().result());
    EXPECT_FALSE(onFile.loadGuessStats().result());

    // Permission bits stop only other users than root.
    if (geteuid() != 0) {
        const QString readOnly = temp.path() + "/read-only";
        PersistenceService kept(readOnly);
        // Waited for, so that the first game is on disk before the folder loses its write
        // permission.
        kept.saveGame("1. d4 *").waitForFinished();
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        kept.saveGame("1. e4 *");
        EXPECT_EQ(kept.loadGame().result(), "1. d4 *");
        // Write permission is given back so that the temporary directory can delete the folder's
        // contents afterwards.
        QFile::setPermissions(
            readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    PersistenceService vanished(dataDir);
    // The folder goes after the constructor has created it, and the save that follows does not
    // bring the game back.
    ASSERT_TRUE(QDir(dataDir).removeRecursively());
    vanished.saveGame("1. e4 *");
    EXPECT_FALSE(vanished.loadGame().result());
}

TEST_F(PersistenceTest, TheProgramsServiceUsesTheUserDataLocation) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(temp.path() + "/xdg"));
    EXPECT_EQ(PersistenceService::defaultDataDir(), temp.path() + "/xdg/corvina_data");
    const auto service = PersistenceService::openDefault();
    EXPECT_EQ(service->dataDir(), temp.path() + "/xdg/corvina_data");
    EXPECT_TRUE(QDir(service->dataDir()).exists());
}

// A child saves all three files in a loop and is killed with SIGKILL at various points; each
// file must then hold one complete save.
TEST_F(PersistenceTest, KilledWhileSavingLeavesNoTornFile) {
    const QString saver = QStringLiteral(CORVINA_BIN_DIR "/persistence_save_loop");
    ASSERT_TRUE(QFile::exists(saver));
    for (int round = 0; round < 12; ++round) {
        QProcess child;
        child.start(saver, {dataDir});
        ASSERT_TRUE(child.waitForStarted());
        // The child prints a line after each full set of saves; stop it a different number of
        // rounds in each time.
        for (int seen = 0; seen <= round % 4;) {
            ASSERT_TRUE(child.waitForReadyRead(20000));
            seen += static_cast<int>(child.readAll().count('\n'));
        }
        child.kill();  // SIGKILL
        // The child must be gone before the files are examined, or it could still be replacing
        // them.
        ASSERT_TRUE(child.waitForFinished());

        PersistenceService service(dataDir);
        const auto game = service.loadGame().result();
        ASSERT_TRUE(game);
        // "<n>\n" then n copies of one letter, exactly.
        const auto newline = game->find('\n');
        ASSERT_NE(newline, std::string::npos);
        // For "3\nccc" the newline is at 1 and n is 3, so the size must be 1 + 1 + 3 = 5.
        const std::size_t n = std::stoul(game->substr(0, newline));
        EXPECT_EQ(game->size(), newline + 1 + n);
        EXPECT_EQ(game->find_first_not_of(game->back(), newline + 1), std::string::npos);

        EXPECT_TRUE(JsonObject::parse(read("settings.json")));
        EXPECT_TRUE(service.loadPieceSet().result());
        EXPECT_TRUE(service.loadGuessStats().result());
    }
}

// A link in the data folder is replaced by the save, never written through: the file it points
// to keeps its contents.
TEST_F(PersistenceTest, SavesReplaceALinkInsteadOfWritingThroughIt) {
    PersistenceService service(dataDir);
    const QString elsewhere = temp.path() + "/elsewhere.txt";
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    for (const char* name : {"current_game.pgn", "guess_stats.json", "settings.json"})
        ASSERT_TRUE(QFile::link(elsewhere, file(name))) << name;
    service.saveGame("1. e4 *").waitForFinished();
    service.saveGuessStats(3, 1).waitForFinished();
    service.savePieceSet("glyph").waitForFinished();
    QFile f(elsewhere);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "precious");
    for (const char* name : {"current_game.pgn", "guess_stats.json", "settings.json"})
        EXPECT_FALSE(QFileInfo(file(name)).isSymLink()) << name;
    EXPECT_EQ(read("current_game.pgn"), "1. e4 *");
    EXPECT_EQ(service.loadGame().result(), "1. e4 *");
}

TEST_F(PersistenceTest, AGameFileOverTheBoundReadsAsUnreadable) {
    PersistenceService service(dataDir);
    std::string huge(static_cast<std::size_t>(PersistenceService::kMaxFileBytes) + 1, ' ');
    // Eight characters replace eight, so the size stays one byte over the bound.
    huge.replace(0, 8, "1. e4 * ");
    write("current_game.pgn", huge);
    EXPECT_FALSE(service.loadGame().result());
    // Cut to exactly kMaxFileBytes, the same text loads: the bound itself is still allowed.
    huge.resize(static_cast<std::size_t>(PersistenceService::kMaxFileBytes));
    write("current_game.pgn", huge);
    EXPECT_TRUE(service.loadGame().result());
}

}  // namespace
}  // namespace corvina
