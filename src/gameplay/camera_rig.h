#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace platform {
class Camera;
class VehicleController;
}  // namespace platform

namespace game {

class CameraFollow;
class GamePlayManager;

// Where the driving cameras sit, from a car's data; distances in metres.
struct CameraTuning {
    glm::vec2 chase{7.0f, 2.5f};  // distance behind, height
    glm::vec2 far{12.0f, 4.5f};
    glm::vec3 hood{0.0f, 1.0f, 0.6f};    // the eye, in the car's local space
    glm::vec3 orbit{8.0f, 3.0f, 30.0f};  // radius, height, degrees per second
    float fieldOfView = 60.0f;
    // Extra degrees at the car's top speed, and while the nitro burns.
    float speedFieldOfView = 15.0f;
    float nitroFieldOfView = 8.0f;
    // Degrees of shake per m/s of landing speed beyond `landingShakeFrom`.
    float landingShake = 0.25f;
    float landingShakeFrom = 6.0f;
};

// The driving camera's views, cycled by the camera key: chase (the follow camera as built),
// far chase, hood and an orbit around the car. It runs around the CameraFollow on the same
// object: before it, it puts the camera back where the follow left it; after it, it places the
// hood and orbit views, casts from the car to the camera so that the view never sits behind a
// wall, widens the field of view with speed and nitro and shakes it after a hard landing.
class CameraRig : public platform::Behaviour {
  public:
    enum class Mode { Chase, Far, Hood, Orbit, Count };

    CameraFollow* follow = nullptr;
    platform::Camera* lens = nullptr;
    platform::VehicleController* car = nullptr;
    // For the nitro's burn.
    GamePlayManager* director = nullptr;
    CameraTuning tuning;
    // Kept this far in front of what the cast hits, metres.
    float wallMargin = 0.3f;

    Mode mode() const { return mode_; }
    void Next();

    void Update() override;
    void LateUpdate() override;

  private:
    void Place();
    void KeepOutOfWalls();
    void SetFieldOfView(float dt);

    Mode mode_ = Mode::Chase;
    // Where the follow's smoothing left the camera, before this rig moved it.
    glm::vec3 followed_{0.0f};
    bool moved_ = false;
    float orbitDegrees_ = 0.0f;
    float lastFallSpeed_ = 0.0f;
    float shake_ = 0.0f;
    float shakeClock_ = 0.0f;
};

}  // namespace game
