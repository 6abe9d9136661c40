#pragma once

#include "platform/core/behaviour.h"

namespace platform {
class Text;
}  // namespace platform

namespace game {

// A HUD clock that counts up from the moment its object first updates, as "<h>h:<m>m:<s>s".
// It runs on game time, so it stands still while the game is paused or its object is hidden.
class CounterUp : public platform::Behaviour {
  public:
    platform::Text* timerText = nullptr;

    void Update() override { UpdateTimerUI(); }
    // Advances the clock by this frame's game time and shows it. The label is written before
    // the roll-over, so it reads 60 s (or 60 m) for the one frame in which the unit fills up.
    void UpdateTimerUI();

  private:
    // Game seconds of the current minute; what passes 60 is dropped at the roll-over.
    float secondsCount = 0.0f;
    int minuteCount = 0;
    int hourCount = 0;
};

}  // namespace game
