#pragma once

#include "platform/core/component.h"
#include "platform/core/component_slot.h"

namespace platform {

class ParticleSystem : public Component {
  public:
    static constexpr ComponentSlot kSlot = ComponentSlot::ParticleSystem;
    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

  private:
    bool playing_ = false;
};

}  // namespace platform
