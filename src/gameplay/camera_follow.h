#pragma once

#include "platform/core/behaviour.h"

namespace platform {
class Transform;
}  // namespace platform

namespace game {

// A plain chase camera: every frame it closes in on a point behind (or in front of) and above
// its target and turns toward it, both smoothed on game time. A frame of 1 / damping seconds
// or longer (0.2 s at the default) lands it on the point at once; a paused game holds it.
class CameraFollow : public platform::Behaviour {
  public:
    platform::Transform* target = nullptr;
    // In the target's local units (its scale counts).
    float distance = 3.0f;
    float height = 3.0f;
    // Smoothing rates per second of game time.
    float damping = 5.0f;
    bool smoothRotation = true;
    bool followBehind = true;
    float rotationDamping = 10.0f;

    void Update() override;
};

}  // namespace game
