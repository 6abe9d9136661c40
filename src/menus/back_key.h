#pragma once

#include <functional>

#include "platform/core/behaviour.h"

namespace game {

// The back key (Escape on the desktop, a gamepad's B, the phone's back key): each press, not
// each frame it is held, calls `onBack` once. Every screen puts one in its scene with its own
// idea of a step back: close the open dialog, leave a level grid, pause the level, or ask
// before quitting.
class BackKey : public platform::Behaviour {
  public:
    std::function<void()> onBack;

    void Update() override;

  private:
    // The key was down last frame; starts true so a press still held from the previous screen
    // does not count again here.
    bool held_ = true;
};

}  // namespace game
