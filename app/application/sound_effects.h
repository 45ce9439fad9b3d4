// What the controllers need of sound; the program adapts the one SoundService to it.
#pragma once

#include "infrastructure/services/sound_service.h"

namespace corvina {

class SoundEffects {
  public:
    virtual ~SoundEffects() = default;
    virtual void play(ChessSound sound) = 0;
};

class SoundServiceAdapter final : public SoundEffects {
  public:
    void play(ChessSound sound) override { SoundService::instance().play(sound); }
};

}  // namespace corvina
