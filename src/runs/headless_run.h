#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class Engine;
}

namespace game {

// What a headless run does besides running frames: a script, a recording of its inputs, or
// the inputs of an earlier run played back.
struct HeadlessOptions {
    float frameSeconds = 1.0f / 60.0f;
    // Without a script or a replay: run this many seconds of frames (or until the game quits).
    double seconds = 3.0;
    std::optional<std::string> scriptPath;
    std::optional<std::string> recordPath;
    std::optional<std::string> replayPath;
    // The run's own description, for the replay header.
    std::string version;
    std::string mode;
    int level = 0;
    int car = 0;
    std::uint64_t seed = 0;
    // Switches the autopilot of the running level (the `autopilot` script command); returns
    // false with the reason when it cannot.
    std::function<bool(bool on, std::string& why)> autopilot;
    // Where dumps and messages go (standard output by default).
    std::function<void(const std::string&)> print;
    // One frame of the run; false ends it (a window that was closed). Unset: the engine's
    // frame without a window.
    std::function<bool(float seconds)> frame;
    // The script's `screenshot FILE`, when there is a window to take it from.
    std::function<bool(const std::string& file, std::string& why)> screenshot;
};

// Runs the engine at the fixed frame time, as fast as the machine allows without a window. Returns
// the process exit code: 0 when the run ended as asked, 1 when a script command failed or a replay
// could not be read (with one line saying why on standard error), 3 when a recording could not be
// written.
int RunHeadless(platform::Engine& engine, const HeadlessOptions& options);

}  // namespace game
