#pragma once

namespace platform {

// How RigidBody::AddForce / AddTorque read their vector, with the usual engine meaning.
enum class ForceMode {
    Force,           // newtons (newton-metres for torque), spread over the physics step
    Impulse,         // newton-seconds, applied at once
    VelocityChange,  // metres per second (radians per second), applied at once; mass ignored
    Acceleration,    // m/s² (rad/s²), spread over the physics step; mass ignored
};

}  // namespace platform
