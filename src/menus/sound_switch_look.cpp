/*
 * Polls the session every frame, but repaints the buttons and the label only when the switch or
 * the rounded percentage differs from what was last drawn.
 */
#include "menus/sound_switch_look.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "session/game_manager.h"

namespace game {

namespace {

// The chosen button in green, the other in the game's plain button look (untinted white).
const glm::vec4 kChosen{0.16f, 0.52f, 0.30f, 0.95f};
const glm::vec4 kPlain{1.0f};

}  // namespace

void SoundSwitchLook::Update() {
    const GameManager& session = GameManager::Instance();
    // Clamping would let a value that is not a number through to lround, so such a volume, like an
    // infinite one, counts as 0.
    const float volume = std::isfinite(session.soundVal) ? session.soundVal : 0.0f;
    const int percent = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100.0f));
    // Compares whole percents: a move from 0.501 to 0.502 stays at 50 and draws nothing.
    if (drawn_ && soundOff_ == session.soundOff && percent_ == percent)
        return;
    drawn_ = true;
    soundOff_ = session.soundOff;
    percent_ = percent;
    if (onButton)
        onButton->color = soundOff_ ? kPlain : kChosen;
    if (offButton)
        offButton->color = soundOff_ ? kChosen : kPlain;
    if (volumeLabel)
        volumeLabel->text = "Music volume " + std::to_string(percent) + "%";
}

}  // namespace game
