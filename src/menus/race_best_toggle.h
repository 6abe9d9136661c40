#pragma once

#include "platform/core/behaviour.h"

namespace platform {
class Text;
}

namespace game {

// The "Race your best" switch of the sky choice, the last stop before a level: its caption
// says whether a ghost of the best won run will drive beside the player.
class RaceBestToggle : public platform::Behaviour {
  public:
    platform::Text* caption = nullptr;

    void Start() override;
    void Toggle();

  private:
    void ShowState();
};

}  // namespace game
