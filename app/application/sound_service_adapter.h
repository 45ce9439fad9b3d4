// The program's sound: the one SoundService behind the controllers' interface.
#pragma once

#include "application/sound_effects.h"
#include "infrastructure/services/sound_service.h"

namespace corvina {

class SoundServiceAdapter final : public SoundEffects {
  public:
    void play(ChessSound sound) override { SoundService::instance().play(sound); }
};

}  // namespace corvina
