#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/ghost_track.h"
#include "platform/input/mobile_controls.h"
#include "session/medal.h"

namespace game {

// Everything a player can do to a running level in one frame: held keys, the on-screen
// controls, analog input, and the buttons tapped before the frame (by object path).
struct ReplayInput {
    std::uint32_t keys = 0;     // bit i: platform::KeyCode i held
    std::uint32_t buttons = 0;  // bit i: platform::MobileButton i held
    int scheme = 0;             // platform::MobileControlScheme
    float wheel = 0.0f;
    float tilt = 0.0f;
    platform::VehicleInput analog;
    std::vector<std::string> taps;

    bool SameHeld(const ReplayInput& o) const;
};

struct ReplayFrame {
    float seconds = 0.0f;  // the frame's real time
    ReplayInput input;
};

// The inputs of one run, frame by frame, with what is needed to start the same run again.
// On disk, JSON Lines: a header object (format, game version, mode, level, car, seed), then one
// object per frame on which something changed (frames that repeat the previous one are counted,
// not written; the buttons tapped before a frame ride on it), for a won run the path its car
// drove, then the SHA-256 of everything above it, so that a damaged or hand-edited replay is
// refused instead of drifting. Numbers are written so that every float reads back to the same bits.
class Replay {
  public:
    // Four hours of frames at 60 fps: far more than any level, small enough to hold in memory.
    // The recorder stops a run there, so that every recording it writes reads back.
    static constexpr int kMaxFrames = 4 * 60 * 60 * 60;
    // The largest replay file read: the most frames, every one different, fit well within it.
    static constexpr std::size_t kMaxBytes = std::size_t{192} << 20;

    std::string version;
    std::string mode;  // career, special, mega, time or free
    int level = 0;     // within the track, as on the level button
    int car = 0;
    std::uint64_t seed = 0;
    // What the replays screen shows and checks; absent in a replay written without them (a
    // recording from the command line before they were kept), which then plays as before.
    std::string levelDigest;      // SHA-256 of the level file it was driven on
    std::int64_t recordedAt = 0;  // Unix seconds
    std::optional<bool> won;      // how the run ended, when it ended
    float runSeconds = 0.0f;      // game seconds from the level's start to the end
    float raceSeconds = 0.0f;     // game seconds raced, as the medals count them
    std::optional<Medal> medal;   // the medal a won run earned
    // The game-time scale when the level started (0 after a retry from a frozen dialog): it
    // sets the length of the first frame's game time.
    float startScale = 1.0f;
    std::vector<ReplayFrame> frames;
    // The path the car drove from the moment it got control, which a ghost car drives again
    // beside a later attempt without running the level twice; kept for won runs.
    std::optional<GhostTrack> ghost;

    std::string Serialize() const;
    // The replay, or nullopt with `error` saying what is wrong. A replay of another format or
    // written by another game version is refused, naming its version: its inputs would not
    // give the same run.
    static std::optional<Replay> Parse(std::string_view text, std::string_view gameVersion,
                                       std::string& error);

    // The current input state of the engine, and the way back.
    static ReplayInput Capture();
    static void Apply(const ReplayInput& input);
};

}  // namespace game
