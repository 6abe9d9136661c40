/*
 * Shows a label for a limited stretch of game time, counted from the first update that finds its
 * animator enabled.
 */
#include "gameplay/count_down_pop.h"

#include "platform/core/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace game {

void CountDownPop::Update() {
    auto* animator = GetComponent<platform::Animator>();
    auto* label = GetComponent<platform::Text>();
    if (!label)
        return;
    if (!started_ && animator && animator->enabled)
        started_ = true;
    // Tested before this frame's time is added, so the first frame counts from 0.
    label->enabled = started_ && shown_ < seconds;
    if (started_)
        shown_ += platform::Time::deltaTime();
}

}  // namespace game
