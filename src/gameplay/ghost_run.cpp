/*
 * Records the car's path at fixed intervals and moves the ghost car along the best earlier run.
 * `Start` loads that run once, `FixedUpdate` advances `elapsed_` and stores poses, and `Update`
 * reads the same `elapsed_` to place the ghost and to end the run when no objectives remain. Once
 * `over_` is set, both updates stop.
 */
#include "gameplay/ghost_run.h"

#include "gameplay/ghost_source.h"
#include "level/level_tracks.h"
#include "platform/core/game_object.h"
#include "platform/core/service_registry.h"
#include "platform/core/time.h"
#include "platform/physics/vehicle_controller.h"
#include "session/game_manager.h"
#include "session/race_your_best.h"

namespace game {

// `run_.duration` is filled in only on a win, so the copy takes the current `elapsed_` instead.
GhostTrack GhostRun::Recorded() const {
    GhostTrack track = run_;
    track.duration = elapsed_;
    return track;
}

// The faster of the kept best replay's path and time mode's ghost file: a player who set a
// record before replays were kept still races it.
std::optional<GhostTrack> GhostRun::LoadBest() const {
    const GameManager& session = GameManager::Instance();
    std::optional<GhostTrack> best;
    if (const GhostSource& source = platform::Service<GhostSource>(); source.bestRun) {
        const TrackInfo& track = TrackOfLevel(session.SpecialMode, session.MegamRampMode,
                                              session.TimeTrialMode, session.CurrentLevel);
        best = source.bestRun(std::string(track.name), track.TrackLevel(session.CurrentLevel));
    }
    if (session.TimeTrialMode) {
        std::optional<GhostTrack> file = GhostTrack::Load(session.CurrentLevel);
        // On equal durations the kept replay's path stays.
        if (file && (!best || file->duration < best->duration))
            best = std::move(file);
    }
    return best;
}

void GhostRun::Start() {
    const GameManager& session = GameManager::Instance();
    run_.level = session.CurrentLevel;
    run_.car = session.CurrentPlayer;
    // A zero or negative interval would never move `nextSample_` forward, and the sampling loop in
    // `FixedUpdate` would not end.
    run_.interval = sampleInterval > 0.0f ? sampleInterval : 0.1f;
    const GhostSource& source = platform::Service<GhostSource>();
    keepFile_ = session.TimeTrialMode && !source.bestRun;
    if ((session.TimeTrialMode || RaceYourBest::On()) && !source.watching)
        best_ = LoadBest();
    if (ghostCar)
        ghostCar->SetActive(best_.has_value());
}

platform::VehicleController* GhostRun::FindCar() const {
    platform::GameObject* player = platform::GameObject::FindWithTag("Player");
    return player ? player->GetComponent<platform::VehicleController>() : nullptr;
}

void GhostRun::FixedUpdate() {
    if (over_)
        return;
    if (!running_) {
        car_ = FindCar();
        // The clock of both runs starts when the countdown hands the car to the player.
        if (!car_ || !car_->canControl)
            return;
        // Control is checked only up to here; losing it later does not stop the clock.
        running_ = true;
    }
    elapsed_ += platform::Time::fixedDeltaTime();
    // With 0.02 s steps and a 0.1 s interval, poses are stored on steps 1, 5 and 10; the small
    // tolerance keeps rounding in the sum from delaying one by a step. A step longer than the
    // interval stores the same pose several times, so pose k still stands for k intervals.
    while (elapsed_ + 1e-5f >= nextSample_) {
        const platform::Transform& t = car_->transform();
        run_.poses.push_back({t.position(), t.rotation()});
        nextSample_ += run_.interval;
    }
}

void GhostRun::Update() {
    if (!running_ || over_)
        return;
    const GameManager& session = GameManager::Instance();
    if (session.GameStatus == "Loose") {
        // A lost run is never a best run; a revive goes on recording it.
        return;
    }
    // The duration must be set before `KeepIfFaster`, which compares it with the saved file.
    if (session.Objectives == 0) {
        over_ = true;
        run_.duration = elapsed_;
        if (keepFile_)
            GhostTrack::KeepIfFaster(run_);
    }
    if (best_ && ghostCar) {
        GhostTrack::Pose p = best_->At(elapsed_);
        ghostCar->transform().SetPosition(p.position);
        ghostCar->transform().SetRotation(p.rotation);
    }
}

}  // namespace game
