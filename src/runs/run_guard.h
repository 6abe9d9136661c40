#pragma once

#include <functional>
#include <string>

namespace game {

struct SaveData;

// The longest run --seconds may ask for: a day of game time. Longer values (1e30, infinity)
// would not fit a frame count, and a float clock stepping by 1/60 s stops moving long before.
constexpr float kMaxRunSeconds = 86400.0f;
// Exit code of a run that an unexpected error stopped (sysexits' internal software error).
constexpr int kRunFailed = 70;

// "" when `seconds` can be run; otherwise the error line for the command line.
std::string CheckRunSeconds(float seconds);
// Frames of `frameSeconds` in a run of `seconds`, to the nearest whole frame. A run counts its
// frames: a float clock summing a 60th of a second drifts by seconds over an hour.
long long RunFrames(float seconds, float frameSeconds = 1.0f / 60.0f);

// Whether the live record holds only values a later load would take as they stand, so that
// saving it cannot replace the player's file with damaged progress. `why` names the field.
bool RecordIsSound(const SaveData& record, std::string* why = nullptr);

// Runs `run`, frames included. An exception that escapes it (a library's: JSON, filesystem,
// random device) is logged as an error, the progress is saved if the live record is sound, and
// the run ends with kRunFailed instead of the process dying without a line. Needs the engine.
int RunGuarded(const std::function<int()>& run);

}  // namespace game
