#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace platform {
class MeshRenderer;
}  // namespace platform

namespace game {

// A soft dark patch on the surface under a car, for the lowest quality, which draws no shadow
// map: without it a car in the air cannot be told from one on the road. It lies on what the
// car is over, tilted with its slope, and fades and shrinks as the car rises until it is gone
// at `fadeHeight`. The patches are plain see-through shapes with no collider, and the ray that
// finds the ground is only a query, so the drive is the same whether they show or not.
class CarShadow : public platform::Behaviour {
  public:
    // Flat discs of the footprint, the second smaller and on top: a faint rim round a darker
    // middle reads as a soft edge without a texture.
    std::array<platform::MeshRenderer*, 2> discs{};
    // Across (x) and along (z) the car, metres.
    glm::vec2 footprint{1.8f, 4.0f};
    // How high the car's origin stands over the road on its wheels.
    float restHeight = 0.5f;
    // Metres over the road from which no shadow shows.
    float fadeHeight = 8.0f;

    // After every mover (the physics, the ghost's playback) has put the car where it is drawn.
    void LateUpdate() override;
    void OnDisable() override;

  private:
    void Hide();
};

}  // namespace game
