#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace game {

// A platform that travels to and fro along its points (world positions) at `speed` m/s and
// waits `waitSeconds` at either end. It moves its object every physics step, so a kinematic
// RigidBody on the object carries what stands on it, a car included. It starts at the first
// point; fewer than two points keep it still.
class MovingPlatform : public platform::Behaviour {
  public:
    std::vector<glm::vec3> points;
    float speed = 4.0f;
    float waitSeconds = 1.0f;

    void Start() override;
    void FixedUpdate() override;

  private:
    // The point being left, and which way along the list the platform travels.
    int from_ = 0;
    int step_ = 1;
    float travelled_ = 0.0f;
    float waited_ = 0.0f;
};

}  // namespace game
