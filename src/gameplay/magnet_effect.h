#pragma once

#include "platform/core/behaviour.h"

namespace platform {
class RigidBody;
class Transform;
}  // namespace platform

namespace game {

// Pulls its object (a magnet coin) toward the player's car, the object tagged "Player", once
// the car is within 30 m. The pull is 30 N per metre of distance, so it is strongest at the
// edge and fades as the coin closes in. Needs a RigidBody on its own object; a scene without a
// car leaves it at rest.
class MagnetEffect : public platform::Behaviour {
  public:
    static constexpr float kRange = 30.0f;         // metres, inclusive
    static constexpr float kPullPerMetre = 30.0f;  // newtons per metre of distance

    void Start() override;
    void Update() override;

  private:
    platform::Transform* player = nullptr;
    platform::RigidBody* body_ = nullptr;
    // Metres to the car at the last frame.
    float distance = 0.0f;
};

}  // namespace game
