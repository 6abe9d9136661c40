#include "gameplay/ghost_run.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/vehicle_controller.h"
#include "session/game_manager.h"

namespace game {

void GhostRun::Start() {
    const GameManager& session = GameManager::Instance();
    if (!session.TimeTrialMode) {
        if (ghostCar)
            ghostCar->SetActive(false);
        SetEnabled(false);
        return;
    }
    run_.level = session.CurrentLevel;
    run_.car = session.CurrentPlayer;
    run_.interval = sampleInterval > 0.0f ? sampleInterval : 0.1f;
    best_ = GhostTrack::Load(session.CurrentLevel);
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
        running_ = true;
    }
    elapsed_ += platform::Time::fixedDeltaTime();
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
    if (session.Objectives == 0) {
        over_ = true;
        run_.duration = elapsed_;
        GhostTrack::KeepIfFaster(run_);
    }
    if (best_ && ghostCar) {
        GhostTrack::Pose p = best_->At(elapsed_);
        ghostCar->transform().SetPosition(p.position);
        ghostCar->transform().SetRotation(p.rotation);
    }
}

}  // namespace game
