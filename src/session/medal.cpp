/*
 * Turns race seconds into medals and display text, and converts medals to and from their names.
 * The functions share only the name table and keep no state between calls.
 */
#include "session/medal.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace game {

namespace {

// Indexed by the Medal value in both directions, so the order must follow the enum from None to
// Gold.
constexpr std::array<std::string_view, 4> kNames{"none", "bronze", "silver", "gold"};

}  // namespace

Medal MedalFor(const MedalTimes& times, float seconds) {
    // The limits are inclusive: a time equal to the gold time earns gold.
    if (seconds <= times.gold)
        return Medal::Gold;
    if (seconds <= times.silver)
        return Medal::Silver;
    if (seconds <= times.bronze)
        return Medal::Bronze;
    return Medal::None;
}

std::string_view MedalName(Medal medal) {
    return kNames[static_cast<std::size_t>(medal)];
}

bool MedalNamed(std::string_view name, Medal* medal) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            *medal = static_cast<Medal>(i);
            return true;
        }
    }
    // `*medal` is left untouched when no name matches.
    return false;
}

std::string RaceTimeText(float seconds) {
    // Tenths counted as a whole number, so 59.99 reads 0:59.9 and never 0:60.0.
    const long long tenths =
        seconds > 0.0f ? static_cast<long long>(std::floor(seconds * 10.0f)) : 0;
    char text[32];
    // 83.47 s is 834 tenths: 834 / 600 gives 1 minute, 83 % 60 gives 23 seconds and 834 % 10 gives
    // 4, so it reads 1:23.4.
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60,
                  tenths % 10);
    return text;
}

std::string BestTimeLine(float seconds, std::optional<float> previousBest) {
    const std::string time = RaceTimeText(seconds);
    if (!previousBest)
        return "Best time! " + time + ", your first finish";
    auto tenths = [](float s) {
        return s > 0.0f ? static_cast<long long>(std::floor(s * 10.0f)) : 0;
    };
    // The margin is taken between the tenths on display, so it agrees with the two times beside
    // it: 41.31 s against 41.29 s is 413 and 412, shown as 0.1 s.
    const long long was = tenths(*previousBest);
    const long long now = tenths(seconds);
    const long long margin = now > was ? now - was : was - now;
    char by[32];
    std::snprintf(by, sizeof by, "%lld.%lld s", margin / 10, margin % 10);
    if (seconds < *previousBest)
        return "Best time! " + time + ", " + by + " faster than " + RaceTimeText(*previousBest);
    return "Time " + time + ", " + by + " behind your best " + RaceTimeText(*previousBest);
}

}  // namespace game
