#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_slot.h"

namespace platform {

// Soft puffs rising from the object while it plays: each is born in `startColor` at
// `startSize` metres across and fades to `endColor` at `endSize` (the default is a flame
// turning to grey smoke).
class ParticleSystem : public Component {
  public:
    static constexpr ComponentSlot kSlot = ComponentSlot::ParticleSystem;
    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

    glm::vec4 startColor{1.0f, 0.55f, 0.15f, 0.8f};
    glm::vec4 endColor{0.75f, 0.75f, 0.75f, 0.0f};
    float startSize = 0.3f;
    float endSize = 1.2f;

  private:
    bool playing_ = false;
};

}  // namespace platform
