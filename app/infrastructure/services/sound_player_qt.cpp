// Everywhere but Windows: Qt Multimedia's QSoundEffect, one per file, kept loaded.
#ifndef _WIN32

#include <QAudioDevice>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <map>
#include <mutex>

#include "infrastructure/services/sound_player.h"

namespace corvina {

namespace {

QLoggingCategory::CategoryFilter previousFilter = nullptr;

// A missing or failing audio output only means silence: keep Qt Multimedia's complaints about it
// off the console.
void quietMultimedia(QLoggingCategory* category) {
    if (previousFilter) previousFilter(category);
    const QLatin1StringView name(category->categoryName());
    if (name.startsWith(QLatin1StringView("qt.multimedia")) ||
        name.startsWith(QLatin1StringView("qt.audio"))) {
        category->setEnabled(QtDebugMsg, false);
        category->setEnabled(QtInfoMsg, false);
        category->setEnabled(QtWarningMsg, false);
        category->setEnabled(QtCriticalMsg, false);
    }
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
    std::call_once(installed,
                   [] { previousFilter = QLoggingCategory::installFilter(quietMultimedia); });
    // QSoundEffect needs the application's event loop, and there is nothing to play on without an
    // output device.
    if (!QCoreApplication::instance() || QMediaDevices::audioOutputs().isEmpty()) return nullptr;
    return std::make_unique<QtSoundPlayer>();
}

}  // namespace corvina

#endif  // !_WIN32
