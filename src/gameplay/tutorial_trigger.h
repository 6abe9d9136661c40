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
// a burning nitro for the nitro step. It keeps reporting every frame the car stays inside, so a car
// that arrived during the pause before the message still counts once the message opens; the
// tutorial ignores the reports it does not wait for.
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

    platform::BoxCollider* volume_ = nullptr;
    // The car, known from its first touch of the volume. Its centre may still be outside then;
    // the box test each frame says whether it is in.
    platform::GameObject* car_ = nullptr;
};

}  // namespace game
