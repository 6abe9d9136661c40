#pragma once

#include <optional>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "runs/replay_shelf.h"
#include "runs/run_keeper.h"
#include "runs/theatre.h"
#include "runs/theatre_panel.h"

namespace platform {
class Engine;
}

namespace game {

// The window's side of replays: every level played is recorded and kept on the shelf, and a
// kept run asked for (the Replay button of an outcome dialog, the replays screen) is watched in
// the theatre. The window hands it each frame instead of running the engine itself.
class ReplayDesk {
  public:
    ReplayDesk(platform::Engine& engine, std::string version);
    ~ReplayDesk();
    ReplayDesk(const ReplayDesk&) = delete;
    ReplayDesk& operator=(const ReplayDesk&) = delete;

    // One window frame of `realSeconds`.
    void Frame(float realSeconds);
    // Watches a kept replay by its shelf name; false with the reason when it cannot be played.
    bool Watch(const std::string& name, std::string* error);
    // Watches any replay file, checked the same way.
    bool WatchFile(const std::string& path, std::string* error);

    // A drag over the view (window pixels) and mouse wheel steps for the theatre's orbit
    // camera; false, taking nothing, unless a replay plays from that camera.
    bool Look(glm::vec2 dragPixels, float wheelSteps);
    bool playing() const { return theatre_.active(); }

    ReplayShelf& shelf() { return shelf_; }
    Theatre& theatre() { return theatre_; }
    RunKeeper& keeper() { return keeper_; }

  private:
    bool WatchEntry(ShelfEntry entry, std::string* error);
    std::optional<GhostTrack> BestRunGhost(const std::string& mode, int level);
    void TakeRequests();
    void TheatreFrame(float realSeconds);

    platform::Engine& engine_;
    ReplayShelf shelf_;
    RunKeeper keeper_;
    Theatre theatre_;
    TheatrePanel panel_;
    // Best replays already said to be unusable as ghosts: each is said once, not at every retry.
    std::set<std::string> refusedGhosts_;
};

}  // namespace game
