#pragma once

#include <optional>

#include "gameplay/ghost_track.h"
#include "platform/core/behaviour.h"

namespace platform {
class GameObject;
class VehicleController;
}  // namespace platform

namespace game {

// Time mode's ghost: records the player's run, and keeps it when it is won faster than the
// best run so far; on the next attempt drives a see-through car along that best run, on the
// same clock (from the moment the player gets control). Off in every other mode.
class GhostRun : public platform::Behaviour {
  public:
    // The see-through car that shows the best run: visual only, no colliders.
    platform::GameObject* ghostCar = nullptr;
    float sampleInterval = 0.1f;

    // The run so far (tests read it).
    const GhostTrack& run() const { return run_; }
    bool showingGhost() const { return best_.has_value(); }
    // Seconds the best won run took; below 0 when there is none.
    float bestSeconds() const { return best_ ? best_->duration : -1.0f; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

  private:
    platform::VehicleController* FindCar() const;

    std::optional<GhostTrack> best_;
    GhostTrack run_;
    platform::VehicleController* car_ = nullptr;
    bool running_ = false;
    bool over_ = false;
    float elapsed_ = 0.0f;
    float nextSample_ = 0.0f;
};

}  // namespace game
