/*
 * Answers ground contact and drawn pose for one wheel by asking its VehicleController, using the
 * stored index.
 */
#include "platform/physics/wheel_collider.h"

#include "platform/core/game_object.h"
#include "platform/physics/vehicle_controller.h"

namespace platform {

bool WheelCollider::isGrounded() const {
    return vehicle_ && vehicle_->WheelGrounded(index_);
}

void WheelCollider::GetWorldPose(glm::vec3* position, glm::quat* rotation) const {
    // Kept when there is no vehicle or WheelPose returns false.
    float length = suspensionDistance;
    float steer = 0.0f;
    float roll = 0.0f;
    if (vehicle_)
        vehicle_->WheelPose(index_, &length, &steer, &roll);
    const glm::quat mount = transform().rotation();
    if (position)
        *position = transform().position() + mount * glm::vec3(0.0f, -length, 0.0f);
    // The rightmost turn applies first: roll about the axle, then steering, then mount.
    if (rotation) {
        *rotation = mount * glm::angleAxis(steer, glm::vec3(0.0f, 1.0f, 0.0f)) *
                    glm::angleAxis(roll, glm::vec3(1.0f, 0.0f, 0.0f));
    }
}

}  // namespace platform
