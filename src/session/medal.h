#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The medals a won level can give, worst first so that a better medal compares greater.
enum class Medal { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

// A level's medal times in seconds of racing: a win within `gold` gets gold, and so on down to
// bronze. A level file keeps them in order, gold fastest.
struct MedalTimes {
    float bronze = 0.0f;
    float silver = 0.0f;
    float gold = 0.0f;
};

// The best medal a race of `seconds` earns, checked from gold down.
Medal MedalFor(const MedalTimes& times, float seconds);

// "gold", "silver", "bronze" or "none", as the records file and the dialogs spell it.
std::string_view MedalName(Medal medal);
// The medal named so, or false when the name is none of them.
bool MedalNamed(std::string_view name, Medal* medal);

// A race time as "0:41.2": minutes, seconds and tenths, rounded down to the tenth.
std::string RaceTimeText(float seconds);
// Time mode's line for a won race against the best time before it (none: the first finish):
// the time, the old best and the margin between them as shown, to the tenth.
std::string BestTimeLine(float seconds, std::optional<float> previousBest);

}  // namespace game
