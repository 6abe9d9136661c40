#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace platform {
class RigidBody;
}  // namespace platform

namespace game {

// Holds a flying car level: while all four wheels of its VehicleController are off the ground
// the car may only pitch, and a pitch beyond the dead band (from 15 degrees nose up to 5
// degrees nose down) is pushed back. The push is scaled by how far the car's right side points
// along world +X, so it is full for a car heading +Z, nothing for one heading along X, and
// reversed for one heading -Z; the levels run along +Z. On the ground the body is left free.
class AngleAdjust : public platform::Behaviour {
  public:
    // Newton-metres about the car's right axis at full scale.
    static constexpr float kTorque = 1250.0f;

    void Start() override;
    void FixedUpdate() override;

  private:
    // The car's Euler angles at the last physics step, degrees in [0, 360).
    glm::vec3 _eulers{0.0f};
    // (x of the car's right direction in world space, 0, 0): the torque before scaling.
    glm::vec3 _right{0.0f};
    platform::RigidBody* _Rigid = nullptr;
};

}  // namespace game
