#include "platform/physics/wheel_collider.h"

#include "platform/physics/vehicle_controller.h"

namespace platform {

bool WheelCollider::isGrounded() const {
    return vehicle_ && vehicle_->WheelGrounded(index_);
}

}  // namespace platform
