#pragma once

#include "platform/core/behaviour.h"

namespace platform {
struct Collision;
}  // namespace platform

namespace game {

// A moving prop (a swinging hammer, a windmill): plays its animator at `animSpeed` and knocks
// the player's car, the object tagged "Player", to the car's left by `force` m/s when the car
// hits it, on top of what the collision itself does. Anything else that hits it is left to
// the physics.
class PropsWork : public platform::Behaviour {
  public:
    // Sideways speed change given to the car, metres per second.
    float force = 0.0f;
    // Playback speed of the prop's Animator, if it has one.
    float animSpeed = 1.0f;

    void Start() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
};

}  // namespace game
