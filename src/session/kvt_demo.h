#pragma once

#include "platform/core/behaviour.h"

namespace game {

// Lets authored controls raise the level events: each operation calls the one of the same name
// on the session state.
class KVTDemo : public platform::Behaviour {
  public:
    void TaskComplete();
    void GameLoose(int index);
    void PauseTimer();
    void ResumeTimer();
};

}  // namespace game
