#pragma once

#include <array>

#include "platform/core/behaviour.h"
#include "platform/render/mesh_renderer.h"

namespace platform {
class Transform;
class VehicleController;
class WheelCollider;
}  // namespace platform

namespace game {

// Moves a car model's wheels to where the car's wheel colliders put them (suspension,
// steering, roll by the distance over the radius), so the body rides on its suspension, and
// lights the brake lights while the player brakes. After the frame's physics, in LateUpdate.
class CarModelRig : public platform::Behaviour {
  public:
    platform::VehicleController* vehicle = nullptr;
    std::array<platform::WheelCollider*, 4> wheels{};
    std::array<platform::Transform*, 4> wheelModels{};
    platform::MeshRenderer* brakeLights = nullptr;

    // The brake lights' material colour, multiplying their red: dim, and lit (past white, so
    // that even a lamp facing away from the sun shows bright).
    static constexpr float kBrakeOff = 0.5f;
    static constexpr float kBrakeOn = 2.6f;

    void LateUpdate() override;
};

}  // namespace game
