#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runs/replay.h"

namespace game {

class ReplayShelf;

// Records what the player does in each level played in the window and keeps it on the shelf
// once the level's outcome is decided (again after a revive, when it is decided anew). Each
// level starts from a fresh seed and fixed-step clock, as a replay's run does, so the kept
// inputs drive the same run again.
class RunKeeper {
  public:
    RunKeeper(ReplayShelf& shelf, std::string version);
    ~RunKeeper();
    RunKeeper(const RunKeeper&) = delete;
    RunKeeper& operator=(const RunKeeper&) = delete;

    // A scene has just become the active one; a gameplay scene starts a recording.
    void SceneStarted(bool gameplay);
    // The inputs of the frame about to run, as the player left them.
    void BeforeFrame(float seconds);
    // Keeps the run when this frame decided its outcome.
    void AfterFrame();
    // Drops the recording (a replay is being watched instead).
    void Stop();

    bool recording() const { return run_.has_value(); }
    // The shelf's name of the run kept last, empty before the first.
    const std::string& lastKept() const { return lastKept_; }

  private:
    void Keep(bool won);

    ReplayShelf& shelf_;
    std::string version_;
    std::optional<Replay> run_;
    std::vector<std::string> taps_;
    ReplayFrame pending_;  // the inputs of the frame under way
    double startTime_ = 0.0;
    bool decided_ = false;
    std::string lastKept_;
};

}  // namespace game
