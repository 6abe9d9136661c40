/*
 * Keeps one on/off choice in the prefs as 1 or 0; unset reads as off.
 */
#include "session/race_your_best.h"

#include "platform/storage/player_prefs.h"

namespace game {

bool RaceYourBest::On() {
    return platform::PlayerPrefs::GetInt(kPrefKey, 0) != 0;
}

void RaceYourBest::Set(bool on) {
    platform::PlayerPrefs::SetInt(kPrefKey, on ? 1 : 0);
}

}  // namespace game
