#pragma once

#include "platform/core/behaviour.h"

namespace platform {
class MeshRenderer;
}  // namespace platform

namespace game {

// Scrolls the main texture of its renderer (a conveyor belt, a water surface) along -V with
// the game clock, so it stops while the game is paused. The offset grows without bound; the
// texture repeats. Needs a MeshRenderer on its own object.
class ScrollTexture : public platform::Behaviour {
  public:
    static constexpr const char* kTextureProperty = "_MainTex";

    void Start() override;
    void Update() override;

  private:
    // Texture units per second of game time.
    float scrollSpeed = 0.5f;
    platform::MeshRenderer* rend = nullptr;
};

}  // namespace game
