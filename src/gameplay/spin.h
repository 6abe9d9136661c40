#pragma once

#include "platform/core/behaviour.h"

namespace game {

// Turns its object about its own up axis at `degreesPerSecond` of game time: a pickup's look
// spinning in place (the pickup's collider, on the parent, stays as it is).
class Spin : public platform::Behaviour {
  public:
    float degreesPerSecond = 120.0f;

    void Update() override;
};

}  // namespace game
