#pragma once

#include "platform/core/behaviour.h"

namespace platform {
class BoxCollider;
class Collider;
class GameObject;
}  // namespace platform

namespace game {

class GamePlayManager;
class GameTutorial;

// A trigger volume of the tutorial level (a BoxCollider trigger on its own object) that reports
// its step while the player's car, the object tagged "Player", has its centre inside the box
// and the step's condition holds: any car for throttle, steering and jumps, a slow car for braking,
// a burning nitro for the nitro step. Once the condition has held inside the box the step stays
// done and is reported every frame, so a step carried out before its message opened (nitro
// fired early, the box crossed during the pause) counts as soon as the message opens; the
// tutorial ignores the reports it does not wait for. Reaching the box at all tells the tutorial
// that the car got this far, so steps missed before it do not hold the level up.
class TutorialTrigger : public platform::Behaviour {
  public:
    GameTutorial* tutorial = nullptr;
    // Step number, from 1.
    int step = 0;
    // Counts only while the car is this slow or slower, km/h; negative: any speed.
    float maxSpeedKmh = -1.0f;
    // Counts only while the car's nitro burns (the director's useNitro).
    bool needsNitro = false;
    GamePlayManager* GP = nullptr;

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void Update() override;

  private:
    bool Contains(platform::GameObject& car) const;
    bool ConditionHolds(platform::GameObject& car) const;

    platform::BoxCollider* volume_ = nullptr;
    // The car, known from its first touch of the volume. Its centre may still be outside then;
    // the box test each frame says whether it is in.
    platform::GameObject* car_ = nullptr;
    bool done_ = false;
};

}  // namespace game
