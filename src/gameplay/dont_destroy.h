#pragma once

#include "platform/core/behaviour.h"

namespace game {

// Keeps its object, with its children, alive across scene loads from the moment it first
// becomes active (the menu music plays on into the selection screens this way).
class DontDestroy : public platform::Behaviour {
  public:
    void Start() override;
};

}  // namespace game
