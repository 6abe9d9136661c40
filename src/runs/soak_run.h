#pragma once

#include <cstdint>

namespace platform {
class Engine;
}

namespace game {

// Plays `levels` random open levels in random tracks with the autopilot, tapping the dialogs
// at random, and after every level checks what must always hold: coins never negative, track
// counters never going down, the save file matching its digest, no error in the log, resident
// memory flat after the first levels, no level left undecided after `maxFramesPerLevel` frames
// of 1/60 s (ten minutes of game by default). Prints one summary line; returns 0 when every
// check held.
inline constexpr int kSoakFramesPerLevel = 60 * 600;
int RunSoak(platform::Engine& engine, int levels, std::uint64_t seed,
            int maxFramesPerLevel = kSoakFramesPerLevel);

}  // namespace game
