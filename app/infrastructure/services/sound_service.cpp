/*
 * Picks a sound for a chess event and plays it from a WAV copy on disk. init() has to succeed
 * before play() does anything: it fills the folder, hands each copy to the player and only then
 * sets initialized_. copyPath() gives both steps the same file names, so what was copied is what
 * gets played. shutdown() ends this for good.
 */
#include "infrastructure/services/sound_service.h"

#include <QDir>
#include <QFileInfo>

#include "domain/entities/game_state.h"
#include "domain/entities/move.h"
#include "infrastructure/platform/private_temp_dir.h"
#include "infrastructure/platform/replace_file.h"

namespace corvina {

const char* soundFileName(ChessSound sound) {
    switch (sound) {
        case ChessSound::move:
            return "move.wav";
        case ChessSound::capture:
            return "capture.wav";
        case ChessSound::check:
            return "check.wav";
        case ChessSound::castle:
            return "castle.wav";
        case ChessSound::gameStart:
            return "game_start.wav";
        case ChessSound::gameOver:
            return "game_over.wav";
    }
    // Reached only by a value that is none of the enumerators.
    return "move.wav";
}

// The first match wins, so a capture that gives check sounds as check, and one that ends the game
// as game over.
ChessSound soundForMove(const Move& move, bool gameOver) {
    if (gameOver) return ChessSound::gameOver;
    if (move.isCheck) return ChessSound::check;
    if (move.isKingsideCastle || move.isQueensideCastle) return ChessSound::castle;
    if (move.captured || move.isEnPassant) return ChessSound::capture;
    return ChessSound::move;
}

// Reads the last recorded move and the game's present state, so call it after the move has been
// recorded.
std::optional<ChessSound> soundAfterMove(const GameState& game, bool soundEnabled) {
    if (!soundEnabled || game.moves().empty()) return std::nullopt;
    return soundForMove(game.moves().back(), game.isGameOver());
}

SoundService::SoundService(AssetLoader assets, QString soundsDir,
                           std::unique_ptr<SoundPlayer> player)
    : assets_(std::move(assets)), soundsDir_(std::move(soundsDir)), player_(std::move(player)) {}

SoundService::~SoundService() = default;

std::unique_ptr<SoundService> SoundService::createDefault() {
    const auto base = processTempDir();
    // Without a base folder the path is empty, and init() then returns early.
    return std::make_unique<SoundService>(
        AssetLoader::besideExecutable(),
        base ? *base + QStringLiteral("/corvina_sounds") : QString(), createPlatformSoundPlayer());
}

QString SoundService::copyPath(ChessSound sound) const {
    return soundsDir_ + QLatin1Char('/') + QLatin1String(soundFileName(sound));
}

void SoundService::init() {
    if (initialized_ || shutDown_) return;
    if (soundsDir_.isEmpty() || !QDir().mkpath(soundsDir_)) return;
    for (ChessSound sound : kChessSounds) {
        const QString target = copyPath(sound);
        // A copy made earlier is kept; a link planted under the name is replaced, not followed.
        if (QFileInfo(target).isFile() && !QFileInfo(target).isSymLink()) continue;
        const auto bytes =
            assets_.load(QStringLiteral("assets/sounds/") + QLatin1String(soundFileName(sound)));
        // One missing asset silences all sounds, but copies already made stay, and a later init()
        // skips them.
        if (!bytes) return;
        // Whole or not at all: a torn copy would be kept, since existing files are not replaced.
        if (!replaceFile(target, std::string_view(bytes->constData(),
                                                  static_cast<std::size_t>(bytes->size()))))
            return;
    }
    if (player_) {
        for (ChessSound sound : kChessSounds) player_->prepare(copyPath(sound));
    }
    // Set even without a player, which is why play() tests player_ itself.
    initialized_ = true;
}

void SoundService::play(ChessSound sound) {
    if (!initialized_ || soundsDir_.isEmpty() || !player_) return;
    player_->play(copyPath(sound));
}

void SoundService::shutdown() {
    // Without this flag a later init() could set initialized_ again.
    shutDown_ = true;
    initialized_ = false;
    player_.reset();
}

}  // namespace corvina
