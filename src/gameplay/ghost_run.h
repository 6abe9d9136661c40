#pragma once

#include <optional>

#include "gameplay/ghost_track.h"
#include "platform/core/behaviour.h"

namespace platform {
class GameObject;
class VehicleController;
}  // namespace platform

namespace game {

// The ghost car: records the path of every run from the moment the player gets control, and
// in time mode (or any mode when the player races their best) drives a see-through car along
// the best won run of the level on the same clock. The best run is the kept best replay's path
// when the front end keeps replays (GhostSource), or time mode's own ghost file of the level,
// whichever is faster; without replays kept, a faster time-mode win replaces that file.
class GhostRun : public platform::Behaviour {
  public:
    // The see-through car that shows the best run: visual only, no colliders.
    platform::GameObject* ghostCar = nullptr;
    float sampleInterval = 0.1f;

    // The run so far (tests read it).
    const GhostTrack& run() const { return run_; }
    // The run so far with its duration: what a kept replay carries as its path.
    GhostTrack Recorded() const;
    bool showingGhost() const { return best_.has_value(); }
    // Seconds the best won run took; below 0 when there is none.
    float bestSeconds() const { return best_ ? best_->duration : -1.0f; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

  private:
    platform::VehicleController* FindCar() const;
    std::optional<GhostTrack> LoadBest() const;

    std::optional<GhostTrack> best_;
    GhostTrack run_;
    platform::VehicleController* car_ = nullptr;
    bool keepFile_ = false;  // a faster win is written to time mode's ghost file
    bool running_ = false;
    bool over_ = false;
    float elapsed_ = 0.0f;
    float nextSample_ = 0.0f;
};

}  // namespace game
