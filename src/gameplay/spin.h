#pragma once

#include "platform/core/behaviour.h"

namespace game {

// Turns its object about its own up axis at `degreesPerSecond` of game time: a pickup's look
// spinning in place (the pickup's collider, on the parent, stays as it is). Nothing physical may
// ride on the object: while no frame of the engine has been drawn (a headless run, hundreds of
// coins in a big level) the look keeps still and owes its turn, which it makes up in the first
// frame after one is drawn.
class Spin : public platform::Behaviour {
  public:
    float degreesPerSecond = 120.0f;

    void Update() override;

  private:
    float owedDegrees_ = 0.0f;
};

}  // namespace game
