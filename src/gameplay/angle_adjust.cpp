/*
 * Limits a flying car's rotation to pitch and pushes steep pitches back with a fixed-size torque.
 * Each physics step reads the attitude, then either frees the body when grounded or freezes yaw
 * and roll and picks the torque's sign from the pitch.
 */
#include "gameplay/angle_adjust.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/force_mode.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"

namespace game {

void AngleAdjust::Start() {
    _Rigid = GetComponent<platform::RigidBody>();
}

void AngleAdjust::FixedUpdate() {
    _eulers = transform().eulerAngles();
    _right = glm::vec3(transform().right().x, 0.0f, 0.0f);

    // One touching wheel is enough to count as grounded; without a VehicleController this stays
    // false and the car is handled as flying.
    bool grounded = false;
    if (auto* vehicle = GetComponent<platform::VehicleController>()) {
        for (platform::WheelCollider* wheel : vehicle->wheels)
            grounded = grounded || (wheel && wheel->isGrounded());
    }
    if (grounded) {
        if (_Rigid)
            _Rigid->constraints = platform::RigidbodyConstraints::None;
        return;
    }
    if (_Rigid) {
        _Rigid->constraints = platform::RigidbodyConstraints::FreezeRotationY |
                              platform::RigidbodyConstraints::FreezeRotationZ;
    }

    // Just under 360 is nose up, small values nose down. A nose up by 80 degrees or more is
    // treated like a nose down and pushed further over.
    const float pitch = _eulers.x;
    float factor = 0.0f;
    // For example, 300 gets +kTorque, 350 and 3 get nothing, and 20 gets -kTorque.
    if (pitch > 280.0f && pitch < 360.0f) {
        if (!_Rigid || pitch >= 345.0f)
            return;
        factor = kTorque;
    } else if (pitch > 0.0f && pitch < 360.0f && _Rigid && pitch > 5.0f) {
        factor = -kTorque;
    } else {
        return;
    }
    // Both branches that get here have checked _Rigid. A right.x of 0.5 halves the push to 625.
    _Rigid->AddRelativeTorque(_right * factor, platform::ForceMode::Force);
}

}  // namespace game
