/*
 * Picks a world hinge axis and records the rest pose at start, then applies a spring torque about
 * that axis each physics step.
 */
#include "gameplay/seesaw.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/rigid_body.h"

namespace game {

void Seesaw::Start() {
    rest_ = transform().rotation();
    const glm::vec3 right = transform().right();
    const bool acrossX = std::abs(right.x) >= std::abs(right.z);
    hinge_ = acrossX ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
    if (auto* body = GetComponent<platform::RigidBody>()) {
        using C = platform::RigidbodyConstraints;
        // Y movement and rotation about the hinge axis are the two freedoms left.
        body->constraints = C::FreezePositionX | C::FreezePositionZ | C::FreezeRotationY |
                            (acrossX ? C::FreezeRotationZ : C::FreezeRotationX);
    }
}

void Seesaw::FixedUpdate() {
    auto* body = GetComponent<platform::RigidBody>();
    if (!body || body->isKinematic)
        return;
    // The swing since it was placed, about the hinge.
    const glm::quat swing = transform().rotation() * glm::inverse(rest_);
    // The vector part along the hinge and w are the sine and cosine of half the angle, hence the
    // doubling. A swing of +0.1 rad gives -2000 N m at the default torque.
    const float angle =
        2.0f * std::atan2(glm::dot(glm::vec3(swing.x, swing.y, swing.z), hinge_), swing.w);
    body->AddTorque(hinge_ * (-angle * returnTorque));
}

}  // namespace game
