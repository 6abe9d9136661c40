#pragma once

#include "platform/core/behaviour.h"

namespace game {

// One number of the start countdown: its label shows for `seconds` from the moment the
// countdown starts its animator, then hides, so the four numbers follow one another instead of
// standing on top of each other for the whole level.
class CountDownPop : public platform::Behaviour {
  public:
    float seconds = 0.9f;

    void Update() override;

  private:
    bool started_ = false;
    float shown_ = 0.0f;
};

}  // namespace game
