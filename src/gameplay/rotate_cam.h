#pragma once

#include "platform/core/behaviour.h"

namespace platform {
class Transform;
}  // namespace platform

namespace game {

// Orbits its object around the target about the world's downward axis (anticlockwise seen from
// above), turning it as it goes, so a camera that looks at the target keeps looking at it.
class RotateCam : public platform::Behaviour {
  public:
    platform::Transform* target = nullptr;
    // Degrees per second of game time.
    float speed = 0.0f;

    void Update() override;
};

}  // namespace game
