/*
 * Asks the vehicle about this wheel; without a vehicle it is not grounded.
 */
#include "platform/wheel_collider.h"

#include "platform/vehicle_controller.h"

namespace platform {

bool WheelCollider::isGrounded() const {
    return vehicle_ && vehicle_->WheelGrounded(index_);
}

}  // namespace platform
