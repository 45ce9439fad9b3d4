// Everywhere but Windows: Qt Multimedia's QSoundEffect, one per file, kept loaded.
#ifndef _WIN32

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <map>
#include <mutex>

#include "infrastructure/services/sound_player.h"

namespace corvina {

namespace {

QtMessageHandler previousHandler = nullptr;

// A missing or failing audio output only means silence: keep Qt Multimedia's complaints about it
// (its own categories, and the sound server's uncategorised warnings) off the console.
void quietAudioMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QLatin1StringView category(context.category ? context.category : "");
    if (category.startsWith(QLatin1StringView("qt.multimedia")) ||
        category.startsWith(QLatin1StringView("qt.audio")) ||
        message.startsWith(QLatin1StringView("PulseAudioService")) ||
        message.startsWith(QLatin1StringView("QSoundEffect")))
        return;
    if (previousHandler) previousHandler(type, context, message);
}

class QtSoundPlayer final : public SoundPlayer {
  public:
    void prepare(const QString& path) override { effect(path); }

    void play(const QString& path) override {
        QSoundEffect& sound = effect(path);
        if (current_ && current_ != &sound) current_->stop();
        sound.play();
        current_ = &sound;
    }

  private:
    std::map<QString, std::unique_ptr<QSoundEffect>> effects_;
    QSoundEffect* current_ = nullptr;

    QSoundEffect& effect(const QString& path) {
        auto& slot = effects_[path];
        if (!slot) {
            slot = std::make_unique<QSoundEffect>();
            slot->setSource(QUrl::fromLocalFile(path));
        }
        return *slot;
    }
};

}  // namespace

std::unique_ptr<SoundPlayer> createPlatformSoundPlayer() {
    static std::once_flag installed;
    std::call_once(installed, [] { previousHandler = qInstallMessageHandler(quietAudioMessages); });
    // QSoundEffect needs the application's event loop, and there is nothing to play on without an
    // output device.
    if (!QCoreApplication::instance() || QMediaDevices::audioOutputs().isEmpty()) return nullptr;
    return std::make_unique<QtSoundPlayer>();
}

}  // namespace corvina

#endif  // !_WIN32
