#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"

namespace platform {
class GameObject;
struct AudioClip;
}  // namespace platform

namespace game {

// The start countdown after the intro cut scene, on the director's object. Its four displays
// each carry an animator authored disabled, so enabling one plays it. The car answers to the
// player only once the countdown has run.
class CountDown : public platform::Behaviour {
  public:
    // The four displays and their sounds, in order; entries 0 to 3 are used.
    std::vector<platform::GameObject*> countDown;
    std::vector<const platform::AudioClip*> sound;

    // From here to control: 5 seconds of game time.
    void StartCounter();

  private:
    platform::Sequence Counter();
};

}  // namespace game
