/*
 * Plays a recorded run by feeding its inputs, taps and frame lengths back into the running engine.
 * Tick turns real time into a budget of recorded seconds and spends it through RunFrame, which
 * advances the run by one recorded frame; Seek uses the same RunFrame, so watching and seeking
 * take the run through the same states. Restart is the way back to frame zero for both Start and
 * Seek. The progress copied by Start is written back by each Restart and finally by Leave. A
 * non-empty failure_ blocks further frames until a Restart clears it.
 */
#include "runs/theatre.h"

#include <algorithm>
#include <utility>

#include "content/game_content.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_manager.h"
#include "platform/core/service_registry.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "runs/level_start.h"
#include "runs/script_runner.h"
#include "session/game_manager.h"
#include "session/progress.h"
#include "session/save_data.h"

namespace game {

namespace {

constexpr float kMinSpeed = 0.25f;
constexpr float kMaxSpeed = 4.0f;

// Looked up afresh on each call, since a Restart reloads the scene and a kept pointer would
// outlive its car. Null when there is no tagged holder, no manager on it or no car yet.
platform::GameObject* PlayerCar() {
    platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
    auto* director = holder ? holder->GetComponent<GamePlayManager>() : nullptr;
    return director ? director->PlayerCar : nullptr;
}

void SetCameraOverride(std::optional<platform::CameraView> view) {
    platform::Service<platform::RenderState>().cameraOverride = std::move(view);
}

}  // namespace

Theatre::~Theatre() {
    // The override sits in the shared render state and would outlast this object.
    if (active())
        SetCameraOverride(std::nullopt);
}

bool Theatre::Start(Replay replay, std::string* error) {
    replay_ = std::move(replay);
    // A copy already held is kept: starting another replay during playback must not take progress
    // that the first replay has changed for the player's own.
    if (SaveData* save = SaveData::Instance(); save && !progress_)
        progress_ = *save;
    camera_ = TheatreCamera();
    speed_ = 1.0f;
    paused_ = false;
    if (!Restart()) {
        *error = failure_;
        replay_.reset();
        return false;
    }
    return true;
}

void Theatre::Leave() {
    if (!active())
        return;
    // The progress must be back in place before Save, or the replay's rewards would be written
    // out. Dropping the copy afterwards lets the next Start take a fresh one.
    if (SaveData* save = SaveData::Instance(); save && progress_) {
        *save = *progress_;
        progress::Save();
    }
    progress_.reset();
    replay_.reset();
    SetCameraOverride(std::nullopt);
    // The replay set its own starting scale and the run may have changed it since, so the menu
    // gets normal time again.
    platform::Time::SetTimeScale(1.0f);
    platform::SceneManager::LoadScene("MainMenu");
}

// The level as it stood when the run began: the progress of then, the replay's seed and car,
// no game time waiting for a fixed step; the scene itself is built in the next frame.
bool Theatre::Restart() {
    if (SaveData* save = SaveData::Instance(); save && progress_)
        *save = *progress_;
    LevelStartRequest request;
    request.mode = replay_->mode;
    request.level = replay_->level;
    std::string why;
    if (!PrepareLevelStart(request, &why)) {
        failure_ = why;
        return false;
    }
    GameContent::Instance().autopilot = false;
    GameManager::Instance().CurrentPlayer = replay_->car;
    platform::Runtime& engine = platform::Runtime::Current();
    // Seeded before the scene is loaded, so that random draws made while it is built already come
    // from the replay's sequence.
    engine.random().Seed(replay_->seed);
    engine.RestartFixedSteps();
    platform::Time::SetTimeScale(replay_->startScale);
    platform::SceneManager::LoadScene("GamePlay");
    frame_ = 0;
    clock_ = 0.0;
    budget_ = 0.0;
    failure_.clear();
    camera_.Reset();
    return true;
}

long long Theatre::frameCount() const {
    return replay_ ? static_cast<long long>(replay_->frames.size()) : 0;
}

double Theatre::length() const {
    double total = 0.0;
    if (replay_) {
        for (const ReplayFrame& f : replay_->frames)
            total += f.seconds;
    }
    return total;
}

// The recorded inputs and taps of the next frame, then the frame. False at the end or when a
// tap no longer finds its button (the run has gone another way).
bool Theatre::RunFrame() {
    if (!replay_ || frame_ >= frameCount() || !failure_.empty())
        return false;
    const ReplayFrame& f = replay_->frames[static_cast<std::size_t>(frame_)];
    // Input and taps go in before the frame runs, so the taps look for their buttons in the scene
    // as the previous frame left it.
    Replay::Apply(f.input);
    for (const std::string& path : f.input.taps) {
        platform::GameObject* o = ScriptRunner::FindActive(path);
        auto* button = o ? o->GetComponent<platform::Button>() : nullptr;
        if (!button || !button->Tap()) {
            // frame_ stays on the frame that failed, though earlier taps of the same frame have
            // already gone through.
            failure_ = "the run has gone another way at frame " + std::to_string(frame_) +
                       " (cannot tap '" + path + "')";
            return false;
        }
    }
    // The recorded length is used whatever the playback speed: speed changes how often frames run,
    // not what they compute.
    platform::Runtime::Current().Frame(f.seconds);
    clock_ += f.seconds;
    ++frame_;
    return true;
}

void Theatre::Seek(long long frame) {
    if (!replay_)
        return;
    frame = std::clamp(frame, 0LL, frameCount());
    // The engine cannot run backwards. From frame 500, a seek to 200 restarts and runs 200 frames,
    // while a seek to 800 just runs 300 more. After a failure even a forward seek begins again.
    if (frame < frame_ || !failure_.empty()) {
        if (!Restart())
            return;
    }
    // Stops short of the target when a tap fails on the way.
    while (frame_ < frame && RunFrame()) {
    }
    // Time saved up before the jump must not play extra frames after it.
    budget_ = 0.0;
    camera_.Reset();
}

void Theatre::Slower() {
    speed_ = std::max(kMinSpeed, speed_ * 0.5f);
}

void Theatre::Faster() {
    speed_ = std::min(kMaxSpeed, speed_ * 2.0f);
}

void Theatre::StepFrame() {
    paused_ = true;
    RunFrame();
}

void Theatre::Tick(float realSeconds, float turn, float zoom) {
    if (!replay_)
        return;
    // A pending seek works while paused too, and runs to its end within this one Tick; the real
    // time of that Tick is not added to the budget.
    if (seekTo_) {
        Seek(*seekTo_);
        seekTo_.reset();
    } else if (!paused_) {
        // With window and recorded frames both 1/60 s, a speed of 0.25 adds 1/240 s a Tick, so a
        // frame runs on every fourth Tick; a speed of 4 runs four frames in each.
        budget_ += static_cast<double>(realSeconds) * speed_;
        while (frame_ < frameCount() && failure_.empty()) {
            const float next = replay_->frames[static_cast<std::size_t>(frame_)].seconds;
            // The small allowance keeps a rounding error in the sum from holding a due frame back
            // until the next Tick.
            if (budget_ + 1e-9 < next)
                break;
            budget_ -= next;
            RunFrame();
        }
        if (frame_ >= frameCount() || !failure_.empty())
            paused_ = true;
    }
    // Runs while paused as well, on real time, so the orbit can still be turned around a stopped
    // car.
    PlaceCamera(realSeconds, turn, zoom);
}

float Theatre::carSpeed() const {
    platform::GameObject* car = PlayerCar();
    auto* vehicle = car ? car->GetComponent<platform::VehicleController>() : nullptr;
    return vehicle ? vehicle->speed() : 0.0f;
}

void Theatre::PlaceCamera(float realSeconds, float turn, float zoom) {
    platform::GameObject* car = PlayerCar();
    if (!car) {
        SetCameraOverride(std::nullopt);
        return;
    }
    SetCameraOverride(camera_.Place(car->transform().position(), car->transform().rotation(),
                                    realSeconds, turn, zoom));
}

}  // namespace game
