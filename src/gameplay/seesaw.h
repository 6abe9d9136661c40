#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"

namespace game {

// A plank resting on a fulcrum under its middle (a static collider of the level), which tips
// under a car's weight. It rocks across the plank about the world axis (x or z) nearest the
// plank's right-hand side: the RigidBody on the object may only rise and fall and turn about
// that axis, so it stays on its fulcrum. (A body held still at a point does not turn under
// its contacts, so the fulcrum carries it instead of a frozen hinge.) A counterweight
// pulls it back toward the tilt it was placed at (one end resting on the ground, ready for a
// car to drive up) by `returnTorque` newton-metres per radian it has swung away, much less
// than a car's weight past the hinge.
class Seesaw : public platform::Behaviour {
  public:
    float returnTorque = 20000.0f;

    void Start() override;
    void FixedUpdate() override;

  private:
    glm::vec3 hinge_{1.0f, 0.0f, 0.0f};
    glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
