#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"
#include "platform/physics/physics.h"

namespace platform {
class Collider;
class GameObject;
struct AudioClip;
struct Collision;
}  // namespace platform

namespace game {

class GamePlayManager;

// The contact rules of a drivable car: checkpoints store the respawn placement, fail volumes
// cost a free revive or lose the level, nitro pickups fill the bar, coins pay one coin, hurdles
// are pushed aside and the first finish volume stops the car and hands over to the finale.
// Every frame a downward probe times the car's flights for the jump sound and, in the mega ramp
// mode, brakes the car when it lands. The car also carries a VehicleController, a RigidBody and
// an AudioSource (for the jump sounds).
class CarCollision : public platform::Behaviour {
  public:
    // Respawn placement: the car's authored start, then the last checkpoint's marker.
    glm::vec3 spawnPos{0.0f};
    glm::quat spawnRot{1.0f, 0.0f, 0.0f, 0.0f};
    GamePlayManager* GP = nullptr;
    // Length of the downward ground probe, metres.
    float distance = 0.0f;
    // Game seconds of accumulated flight (frames in which the probe hit nothing).
    float timer = 0.0f;
    bool inAir = false;
    // Landing brake engaged (mega ramp mode only).
    bool inBrake = false;
    // A finish volume has been reached; never cleared while the scene lives.
    bool isTrig = false;
    std::vector<const platform::AudioClip*> jumpSounds;
    // The finale scene, shown 1.5 s of real time after the finish.
    platform::GameObject* endPoint = nullptr;

    // What a fail volume does: one free revive back to the respawn placement, or the level
    // lost when none is left. The respawn key asks for the same.
    void FailVolumeReached();
    // A revive or respawn starts the car again from where it is placed: not in the air, and
    // off the landing brake (back to its own drag), so that a car braked by a landing in the
    // finale can drive the course again from the last checkpoint.
    void ReleaseLandingBrake();

    void OnTriggerEnter(platform::Collider& other) override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void Update() override;

  private:
    platform::Sequence EndNitro(platform::GameObject* pickup);
    // The car's drag before a landing brake raised it; negative while it is not raised.
    float ownDrag_ = -1.0f;
    platform::Sequence EndPoint();

    // Result of the last ground probe.
    std::optional<platform::RaycastHit> hit;
    platform::GameObject* partcile = nullptr;
    // Index of the last jump sound played.
    int rand = 0;
    // The nitro pickup last touched.
    platform::GameObject* tempNitro = nullptr;
};

}  // namespace game
