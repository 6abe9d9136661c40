#pragma once

#include "platform/core/behaviour.h"

namespace platform {
class Collider;
}  // namespace platform

namespace game {

// A pad on the road that throws whatever body drives onto it forward: on entering its trigger
// volume, the body gains `boost` m/s along the pad's own forward direction, but never beyond
// `maxSpeed` m/s that way (a body already that fast gains nothing), and the AudioSource on
// the pad plays its clip once.
class BoostPad : public platform::Behaviour {
  public:
    float boost = 8.0f;
    float maxSpeed = 40.0f;

    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
