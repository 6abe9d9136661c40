#pragma once

#include <array>
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/component_slot.h"
#include "platform/physics/vehicle_tuning.h"

namespace platform {

class AudioSource;
class RigidBody;
class WheelCollider;
struct VehicleState;

// Drives a car: the RigidBody on the same object carries it on four ray-cast wheels. The
// vehicle is built at the first physics step in which the body is in the world, from
// `tuning` and `wheels`; changing them later has no effect until the object is re-enabled.
class VehicleController : public Behaviour {
  public:
    static constexpr ComponentSlot kSlot = ComponentSlot::VehicleController;
    static constexpr int FrontLeft = 0;
    static constexpr int FrontRight = 1;
    static constexpr int RearLeft = 2;
    static constexpr int RearRight = 3;

    VehicleController();
    ~VehicleController() override;

    // Off: the inputs are ignored and the car coasts with its wheels straight.
    bool canControl = true;
    // On: every physics step takes the inputs below from the global MobileControls scheme.
    // Off: a script sets them.
    bool useControlScheme = true;
    float throttleInput = 0.0f;  // 0..1
    float brakeInput = 0.0f;     // 0..1; backs up once the car stands
    float steerInput = 0.0f;     // -1 (left) .. 1 (right)

    float minEngineSoundVolume = 0.1f;
    float maxEngineSoundVolume = 1.0f;
    AudioSource* engineSound = nullptr;  // its volume follows the engine load, between the two

    std::array<WheelCollider*, 4> wheels{};  // FL, FR, RL, RR
    VehicleTuning tuning;

    // Current speed of the body, km/h.
    float speed() const;
    // The engine note's pitch for `speedKmh` on a car of top speed `topKmh`: through five
    // gears, each spanning a fifth of the top speed, it rises with the revs and drops at each
    // change up; 0.8 at idle, below 2.4 at the top.
    static float EnginePitch(float speedKmh, float topKmh);
    static constexpr int kGears = 5;
    // Sets the speed along the car's nose; 0 stops the car (and its wheels) where it is.
    void SetSpeed(float kmh);

    void FixedUpdate() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class WheelCollider;
    bool WheelGrounded(int index) const;
    // The wheel's suspension length (metres), steering and roll (radians); false, leaving them
    // as they are, while the vehicle is not built.
    bool WheelPose(int index, float* suspensionLength, float* steer, float* roll) const;
    void Build();
    void Teardown();

    std::unique_ptr<VehicleState> state_;
};

}  // namespace platform
