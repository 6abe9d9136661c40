/*
 * Lets the driver turn a flying car: pedals pitch it with a torque, steering rotates its transform
 * directly. Each physics step first confirms control and that no wheel touches, then waits out a
 * short settling count before reading the inputs.
 */
#include "gameplay/air_control.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/force_mode.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"

namespace game {

void AirControl::Start() {
    vehicle_ = gameObject().GetComponent<platform::VehicleController>();
    body_ = gameObject().GetComponent<platform::RigidBody>();
}

void AirControl::FixedUpdate() {
    if (!vehicle_ || !body_ || !vehicle_->canControl)
        return;
    for (const platform::WheelCollider* wheel : vehicle_->wheels) {
        // A missing wheel counts as grounded, so a car with one never turns in the air.
        if (!wheel || wheel->isGrounded()) {
            airborneSteps_ = 0;
            return;
        }
    }
    // With kSettleSteps at 3, airborne steps 1 to 3 return here and the fourth is the first to
    // turn the car.
    if (++airborneSteps_ <= kSettleSteps)
        return;
    const float pitch = vehicle_->throttleInput - vehicle_->brakeInput;
    if (pitch != 0.0f) {
        // About the car's own right axis, which the attitude correction leaves free.
        body_->AddRelativeTorque(glm::vec3(glm::radians(pitchRate) * pitch, 0.0f, 0.0f),
                                 platform::ForceMode::Acceleration);
    }
    const float steer = vehicle_->steerInput;
    if (steer != 0.0f && yawRate > 0.0f) {
        const float degrees = yawRate * steer * platform::Time::fixedDeltaTime();
        platform::Transform& t = transform();
        // Multiplying on the left turns about the world's vertical; on the right it would be the
        // car's own up axis.
        t.SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)) *
                      t.rotation());
    }
}

}  // namespace game
