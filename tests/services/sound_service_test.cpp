/*
 * Covers the choice of a sound for a move and the service that plays it. The service tests share a
 * fixture with a small asset folder, a target folder and a list of played paths. init copies the
 * assets into the target folder, and play then hands the path of a copy to the player, which
 * records it. Nothing is played before a successful init or after shutdown.
 */
#include "infrastructure/services/sound_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "domain/entities/game_state.h"
#include "domain/entities/move.h"

namespace corvina {
namespace {

TEST(SoundRule, FirstMatchWins) {
    // Bit flags let a row combine traits: capture | check is 1 | 16 = 17, and there the check must
    // win over the capture.
    enum Trait { capture = 1, enPassant = 2, castle = 4, longCastle = 8, check = 16 };
    const struct {
        const char* what;
        int traits;
        bool gameOver;
        ChessSound expected;
    } cases[] = {
        {"quiet", 0, false, ChessSound::move},
        {"capture", capture, false, ChessSound::capture},
        {"en passant", enPassant, false, ChessSound::capture},
        {"castle", castle, false, ChessSound::castle},
        {"long castle", longCastle, false, ChessSound::castle},
        {"capture with check", capture | check, false, ChessSound::check},
        {"castle with check", castle | check, false, ChessSound::check},
        {"mating capture", capture | check, true, ChessSound::gameOver},
        {"stalemating move", 0, true, ChessSound::gameOver},
    };
    for (const auto& c : cases) {
        Move move;
        if (c.traits & capture) move.captured = Piece{PieceType::pawn, PieceColor::black};
        // The en passant row leaves move.captured unset, so this flag alone must lead to the
        // capture sound.
        move.isEnPassant = (c.traits & enPassant) != 0;
        move.isKingsideCastle = (c.traits & castle) != 0;
        move.isQueensideCastle = (c.traits & longCastle) != 0;
        move.isCheck = (c.traits & check) != 0;
        EXPECT_EQ(soundForMove(move, c.gameOver), c.expected) << c.what;
    }
}

TEST(SoundRule, AfterMoveUsesTheRecordsLastMove) {
    const GameState start = GameState::initial();
    // No move has been made yet, so there is nothing to sound even with true.
    EXPECT_FALSE(soundAfterMove(start, true));
    auto game = start.makeMove(Square::fromAlgebraic("f2"), Square::fromAlgebraic("f3"));
    ASSERT_TRUE(game);
    EXPECT_EQ(soundAfterMove(*game, true), ChessSound::move);
    // The same game gives no sound with false, so the second argument acts as a switch.
    EXPECT_FALSE(soundAfterMove(*game, false));
    // Completes 1. f3 e5 2. g4 Qh4#. The last move gives check and also ends the game, and the
    // game's end must win.
    for (const auto& [from, to] : {std::pair{"e7", "e5"}, {"g2", "g4"}, {"d8", "h4"}}) {
        game = game->makeMove(Square::fromAlgebraic(from), Square::fromAlgebraic(to));
        ASSERT_TRUE(game);
    }
    EXPECT_EQ(soundAfterMove(*game, true), ChessSound::gameOver);  // fool's mate
}

// Appends each path to the caller's vector instead of making a sound. It does not own the vector,
// which must outlive the player and can still be read once the player is gone.
class RecordingPlayer : public SoundPlayer {
  public:
    explicit RecordingPlayer(std::vector<QString>* played) : played_(played) {}
    void play(const QString& path) override { played_->push_back(path); }

  private:
    std::vector<QString>* played_;
};

class SoundServiceTest : public ::testing::Test {
  protected:
    QTemporaryDir assets;
    QTemporaryDir temp;
    // Initialized from temp, so it must stay declared after it. The folder itself is not created
    // here.
    QString soundsDir = temp.path() + "/corvina_sounds";
    std::vector<QString> played;

    void SetUp() override {
        QDir().mkpath(assets.path() + "/assets/sounds");
        // Each asset contains its own file name, so a copy can be traced to its source: castle.wav
        // holds the text "castle.wav".
        for (ChessSound s : kChessSounds)
            writeFile(assets.path() + "/assets/sounds/" + soundFileName(s), soundFileName(s));
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        // A failed ASSERT_TRUE returns from this helper only; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        // The marker text keeps a file that cannot be opened distinct from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Each call builds a new service with its own player, but all those players append to the same
    // list.
    SoundService service() {
        return SoundService(AssetLoader(assets.path()), soundsDir,
                            std::make_unique<RecordingPlayer>(&played));
    }
};

TEST_F(SoundServiceTest, InitCopiesOnlyMissingFilesAndPlaysTheCopies) {
    QDir().mkpath(soundsDir);
    // The text differs from the asset's "move.wav", so an overwrite by init would show.
    writeFile(soundsDir + "/move.wav", "kept as it was");
    SoundService sounds = service();
    sounds.play(ChessSound::move);  // before init: nothing
    EXPECT_TRUE(played.empty());

    sounds.init();
    ASSERT_TRUE(sounds.initialized());
    EXPECT_EQ(readFile(soundsDir + "/move.wav"), "kept as it was");
    for (ChessSound s : kChessSounds) {
        if (s == ChessSound::move) continue;
        EXPECT_EQ(readFile(soundsDir + "/" + soundFileName(s)), soundFileName(s));
    }
    // The play before init was not queued: the list holds just these two calls, in order.
    sounds.play(ChessSound::castle);
    sounds.play(ChessSound::gameStart);
    EXPECT_EQ(played,
              (std::vector<QString>{soundsDir + "/castle.wav", soundsDir + "/game_start.wav"}));
}

// A link planted under a sound's name in the private folder is replaced by the copy; the file
// it points to is not touched.
TEST_F(SoundServiceTest, ALinkUnderASoundsNameIsReplacedNotFollowed) {
    QDir().mkpath(soundsDir);
    const QString elsewhere = assets.path() + "/elsewhere.wav";
    writeFile(elsewhere, "precious");
    ASSERT_TRUE(QFile::link(elsewhere, soundsDir + "/capture.wav"));
    // This link has no target, so a copy written through it would create dangling.wav in the
    // assets folder.
    ASSERT_TRUE(QFile::link(assets.path() + "/dangling.wav", soundsDir + "/check.wav"));
    SoundService sounds = service();
    sounds.init();
    ASSERT_TRUE(sounds.initialized());
    EXPECT_EQ(readFile(elsewhere), "precious");
    EXPECT_FALSE(QFile::exists(assets.path() + "/dangling.wav"));
    EXPECT_EQ(readFile(soundsDir + "/capture.wav"), "capture.wav");
    EXPECT_EQ(readFile(soundsDir + "/check.wav"), "check.wav");
}

TEST_F(SoundServiceTest, FailedInitStaysSilent) {
    // One absent asset is enough to fail the whole init; even move, whose own file is present,
    // must then stay silent.
    QFile::remove(assets.path() + "/assets/sounds/game_over.wav");
    SoundService missingAsset = service();
    missingAsset.init();
    EXPECT_FALSE(missingAsset.initialized());
    missingAsset.play(ChessSound::move);

    SoundService noFolder(AssetLoader(assets.path()), QString(),
                          std::make_unique<RecordingPlayer>(&played));
    noFolder.init();
    EXPECT_FALSE(noFolder.initialized());
    noFolder.play(ChessSound::move);
    EXPECT_TRUE(played.empty());

    SoundService noPlayer(AssetLoader(assets.path()), temp.path() + "/other", nullptr);
    // Fills the name removed above so that init finds a full set again; the content does not
    // matter here.
    QFile::copy(assets.path() + "/assets/sounds/move.wav",
                assets.path() + "/assets/sounds/game_over.wav");
    noPlayer.init();
    EXPECT_TRUE(noPlayer.initialized());  // the files are ready even though nothing can play them
    // With a null player this call must simply return.
    noPlayer.play(ChessSound::move);
}

// The process-wide service outlives the application object: shutdown must let go of the
// player (and its Qt objects) at once and keep it gone.
TEST_F(SoundServiceTest, ShutdownReleasesThePlayerForGood) {
    class CountedPlayer final : public RecordingPlayer {
      public:
        CountedPlayer(std::vector<QString>* played, int* alive)
            : RecordingPlayer(played), alive_(alive) {
            ++*alive_;
        }
        ~CountedPlayer() override { --*alive_; }

      private:
        int* alive_;
    };
    // Declared before the service because locals are destroyed in reverse order: if an assertion
    // leaves the test early, the player's destructor still writes here.
    int alive = 0;
    SoundService sounds(AssetLoader(assets.path()), soundsDir,
                        std::make_unique<CountedPlayer>(&played, &alive));
    sounds.init();
    ASSERT_EQ(alive, 1);
    sounds.shutdown();
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(sounds.initialized());
    sounds.init();
    sounds.play(ChessSound::move);
    EXPECT_TRUE(played.empty());
    sounds.shutdown();  // twice is harmless
}

// Whether or not this machine has an audio output, the real player prints nothing.
TEST_F(SoundServiceTest, PlatformPlayerIsQuiet) {
    // QCoreApplication keeps referring to argc and argv, so they must outlive it.
    int argc = 1;
    char name[] = "sound_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ::testing::internal::CaptureStderr();
    SoundService sounds(AssetLoader(assets.path()), soundsDir, createPlatformSoundPlayer());
    sounds.init();
    sounds.play(ChessSound::check);  // not a real WAV: fails to load, silently
    // Lets errors delivered through the event loop arrive before the capture ends.
    QCoreApplication::processEvents();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace corvina
