#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"

namespace platform {
class GameObject;
struct Sprite;
}  // namespace platform

namespace game {

// The rate-us dialog: one to five stars. Five stars open the game's store page and keep the
// dialog from being offered again (the persistent key "RateUS"); fewer show a thank-you picture.
// Either way the dialog closes itself 2 s of real time later, paused game or not.
//
// The dialog's first child's first child is the headline image that the thank-you picture
// replaces.
class RateUS : public platform::Behaviour {
  public:
    static constexpr float kCloseSeconds = 2.0f;

    // Star buttons, left to right; the first child of each carries a pop Tween.
    std::vector<platform::GameObject*> stars;
    const platform::Sprite* thankSprite = nullptr;

    // `index`: the tapped star, from 0 (one star) to 4 (five stars).
    void rateUS(int index);
    // Waits kCloseSeconds of real time, then hides the dialog.
    platform::Sequence CloseDialog();
};

}  // namespace game
