// The six sound effects of chess events, copied once from the assets into a private temporary
// folder and played from there without waiting.
#pragma once

#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "domain/values/chess_sound.h"
#include "infrastructure/services/asset_loader.h"
#include "infrastructure/services/sound_player.h"

namespace corvina {

struct Move;
class GameState;

// "move.wav", "capture.wav", "check.wav", "castle.wav", "game_start.wav", "game_over.wav".
const char* soundFileName(ChessSound sound);

// The sound of a move just made: game over, then check, then castling, then capture (en passant
// included), else the plain move sound.
ChessSound soundForMove(const Move& move, bool gameOver);
// What the game controller plays after a move: none when sound is off or the game has no moves,
// else soundForMove of the record's last move.
std::optional<ChessSound> soundAfterMove(const GameState& game, bool soundEnabled);

// Never reports a failure: without a player, a folder or the assets, play() is silent.
class SoundService {
  public:
    // `soundsDir` empty: no folder could be had, so nothing will play.
    SoundService(AssetLoader assets, QString soundsDir, std::unique_ptr<SoundPlayer> player);
    ~SoundService();
    SoundService(const SoundService&) = delete;
    SoundService& operator=(const SoundService&) = delete;

    // The program's service: the assets beside the executable, "corvina_sounds" in the
    // program's own temporary folder (processTempDir), the platform's player. Create it on the
    // user-interface thread, after the application object, and let it go before that object.
    static std::unique_ptr<SoundService> createDefault();

    // Copies the sounds that the folder lacks (an existing file is left as it is); does nothing
    // once it has succeeded. On any failure the service stays uninitialised and silent.
    void init();
    // Starts the sound and returns at once.
    void play(ChessSound sound);
    // Releases the player and its Qt objects at once; afterwards play() is silent and init()
    // does nothing.
    void shutdown();

    bool initialized() const { return initialized_; }
    const QString& soundsDir() const { return soundsDir_; }

  private:
    AssetLoader assets_;
    QString soundsDir_;
    std::unique_ptr<SoundPlayer> player_;
    bool initialized_ = false;
    bool shutDown_ = false;

    QString copyPath(ChessSound sound) const;
};

}  // namespace corvina
