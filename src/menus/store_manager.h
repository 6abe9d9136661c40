#pragma once

#include "platform/core/behaviour.h"

namespace platform {
class Text;
}

namespace game {

// Refreshes a screen's coin label on request (authored controls or events).
class StoreManager : public platform::Behaviour {
  public:
    // May be left empty.
    platform::Text* coins = nullptr;

    void CheckCoins();
};

}  // namespace game
