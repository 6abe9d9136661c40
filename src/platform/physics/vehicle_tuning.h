#pragma once

namespace platform {

// How a car drives; one record per car model, read from content data.
struct VehicleTuning {
    float engineForce = 6000.0f;   // newtons at full throttle, shared by the driven wheels
    float brakeForce = 9000.0f;    // newtons at full brake, shared by all four wheels
    float reverseForce = 3000.0f;  // newtons when backing up
    float maxSpeedKmh = 180.0f;    // no engine force beyond this speed
    float maxReverseKmh = 30.0f;
    float maxSteerAngle = 35.0f;  // degrees, front wheels
    float steerSpeed = 180.0f;    // degrees per second the front wheels turn toward the input
    // The steering lock shrinks with speed, halved at this forward speed (km/h), so a car that
    // turns sharply when slow does not twitch when fast; 0 keeps the full lock at any speed.
    float steerFalloffKmh = 0.0f;
    // Degrees per second the front wheels swing back toward straight ahead when the input lets
    // go or turns the other way; 0 uses steerSpeed.
    float steerReturnSpeed = 0.0f;
    bool frontWheelDrive = false;
    bool rearWheelDrive = true;
    float frictionSlip = 2.5f;           // tyre grip (friction coefficient)
    float suspensionStiffness = 30.0f;   // per unit of car mass
    float suspensionCompression = 4.0f;  // damping while compressing
    float suspensionRelaxation = 5.0f;   // damping while extending
    float maxSuspensionTravel = 0.4f;    // metres
    float rollInfluence = 0.1f;          // 0: side forces at the ground (rolls), 1: at the centre
};

}  // namespace platform
