// What the controllers need of sound; the program adapts the one SoundService to it
// (sound_service_adapter.h), tests record what was played.
#pragma once

#include "domain/values/chess_sound.h"

namespace corvina {

class SoundEffects {
  public:
    virtual ~SoundEffects() = default;
    virtual void play(ChessSound sound) = 0;
};

}  // namespace corvina
