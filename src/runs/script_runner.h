#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "runs/edit_commands.h"
#include "runs/script.h"

namespace platform {
class GameObject;
}

namespace game {

// Carries out a run script against the running engine, between frames, the way a player
// would: taps go through the button's own guard (a hidden or disabled button cannot be
// tapped), keys and drive lines go through the player's input path. A command that cannot be
// carried out stops the run with "line N: why".
class ScriptRunner {
  public:
    enum class Status { Running, Finished, Failed };

    // What the runner cannot do by itself: the autopilot switch, screenshots (only with a
    // window) and where dumps go. Unset hooks make their commands fail with a reason.
    struct Hooks {
        std::function<bool(bool on, std::string& why)> autopilot;
        std::function<bool(const std::string& file, std::string& why)> screenshot;
        std::function<void(const std::string& text)> print;
    };

    ScriptRunner(Script script, Hooks hooks);

    // Runs every command due before the next frame of `frameSeconds`; a wait spans frames.
    Status BeforeFrame(double frameSeconds);
    Status status() const { return status_; }
    // "line N: why" once the run failed.
    const std::string& error() const { return error_; }

    // The active object at a '/'-joined path of names from the root, or nullptr.
    static platform::GameObject* FindActive(const std::string& path);
    // What `dump` prints.
    static std::string DumpSave();
    static std::string DumpSession();
    static std::string DumpScene();

  private:
    bool Run(const ScriptCommand& c, std::string& why);

    Script script_;
    Hooks hooks_;
    EditCommands edit_;
    std::size_t next_ = 0;
    long long waitFrames_ = 0;
    Status status_ = Status::Running;
    std::string error_;
};

}  // namespace game
