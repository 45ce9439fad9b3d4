// The platform's way of playing a sound file: fire and forget, silent on any failure.
#pragma once

#include <QString>
#include <memory>

namespace corvina {

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Called once per file after it has been copied, before it is first played.
    virtual void prepare(const QString& path) { static_cast<void>(path); }
    // Starts the file's sound and returns at once; a sound still playing is replaced.
    virtual void play(const QString& path) = 0;
};

// PlaySoundW of winmm.dll (bound at run time) on Windows, Qt Multimedia elsewhere; none when
// the platform cannot play sounds here (no library, no audio output).
std::unique_ptr<SoundPlayer> createPlatformSoundPlayer();

}  // namespace corvina
