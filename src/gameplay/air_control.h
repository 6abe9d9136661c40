#pragma once

#include "platform/core/behaviour.h"

namespace platform {
class RigidBody;
class VehicleController;
}  // namespace platform

namespace game {

// Turning the car in the air: while all four wheels are off the ground, throttle pitches the
// nose down and brake pitches it up, and steering yaws the car about the world's vertical. The
// attitude correction on the same car freezes the body's yaw while it flies and keeps pushing a
// steep pitch back, so pitch is a torque that works with it and yaw turns the placement itself.
// Rates come from the car's data; a car without them does not turn in the air.
class AirControl : public platform::Behaviour {
  public:
    // Degrees per second squared of pitch at full throttle or brake.
    float pitchRate = 0.0f;
    // Degrees per second of yaw at full steering.
    float yawRate = 0.0f;

    // Steps off the ground before the inputs turn the car.
    static constexpr int kSettleSteps = 3;

    void Start() override;
    void FixedUpdate() override;

  private:
    platform::VehicleController* vehicle_ = nullptr;
    platform::RigidBody* body_ = nullptr;
    // Physics steps with all four wheels off the ground; a car just placed or respawned reads
    // as off the ground until its wheels have been cast once, and a bump is not a flight.
    int airborneSteps_ = 0;
};

}  // namespace game
