/*
 * Start and Toggle both end in ShowState, which reads the RaceYourBest setting afresh, so the
 * panel holds no copy of it.
 */
#include "menus/race_best_toggle.h"

#include "platform/ui/text.h"
#include "session/race_your_best.h"

namespace game {

void RaceBestToggle::Start() {
    ShowState();
}

void RaceBestToggle::Toggle() {
    RaceYourBest::Set(!RaceYourBest::On());
    ShowState();
}

void RaceBestToggle::ShowState() {
    if (caption)
        caption->text = RaceYourBest::On() ? "Race your best: on" : "Race your best: off";
}

}  // namespace game
