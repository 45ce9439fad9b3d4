// A SoundService behind the controllers' interface; the service goes with the adapter.
#pragma once

#include <memory>

#include "application/sound_effects.h"
#include "infrastructure/services/sound_service.h"

namespace corvina {

class SoundServiceAdapter final : public SoundEffects {
  public:
    explicit SoundServiceAdapter(std::unique_ptr<SoundService> service)
        : service_(std::move(service)) {}
    void play(ChessSound sound) override { service_->play(sound); }

  private:
    std::unique_ptr<SoundService> service_;
};

}  // namespace corvina
