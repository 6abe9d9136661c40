#pragma once

#include <string_view>

namespace game {

// The player's choice to race a see-through car driving their best won run of the level, in
// every mode (time mode always shows it). Kept in the prefs, so it lasts from level to level.
class RaceYourBest {
  public:
    static constexpr std::string_view kPrefKey = "RaceYourBest";

    static bool On();
    static void Set(bool on);
};

}  // namespace game
