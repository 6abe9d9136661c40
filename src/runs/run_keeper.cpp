#include "runs/run_keeper.h"

#include <utility>

#include "content/game_content.h"
#include "gameplay/ghost_run.h"
#include "level/level_outcome.h"
#include "level/level_tracks.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/wall_clock.h"
#include "platform/ui/button.h"
#include "runs/replay_shelf.h"
#include "session/game_manager.h"

namespace game {

namespace {

// The path the car of a won run drove, for the ghost that races it later; nullopt when the car
// never got control.
std::optional<GhostTrack> DrivenPath() {
    platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
    const GhostRun* ghost = holder ? holder->GetComponent<GhostRun>() : nullptr;
    if (!ghost)
        return std::nullopt;
    GhostTrack path = ghost->Recorded();
    if (path.poses.empty() || !(path.duration > 0.0f))
        return std::nullopt;
    return path;
}

}  // namespace

RunKeeper::RunKeeper(ReplayShelf& shelf, std::string version)
    : shelf_(shelf), version_(std::move(version)) {}

RunKeeper::~RunKeeper() {
    Stop();
}

void RunKeeper::SceneStarted(bool gameplay) {
    Stop();
    if (!gameplay)
        return;
    platform::Runtime& engine = platform::Runtime::Current();
    const GameManager& session = GameManager::Instance();
    const TrackInfo& track = TrackOfLevel(session.SpecialMode, session.MegamRampMode,
                                          session.TimeTrialMode, session.CurrentLevel);
    Replay& r = run_.emplace();
    r.version = version_;
    r.mode = std::string(track.name);
    r.level = track.TrackLevel(session.CurrentLevel);
    r.car = session.CurrentPlayer;
    r.levelDigest = ReplayShelf::LevelDigest(r.mode, r.level);
    r.startScale = platform::Time::timeScale();
    // What came before the level must not shape it: a fresh seed and no game time waiting for
    // a fixed step, as in a replay's fresh engine.
    r.seed = engine.random().generator()();
    engine.random().Seed(r.seed);
    engine.RestartFixedSteps();
    startTime_ = engine.time().time;
    decided_ = false;
    platform::Button::SetTapObserver(
        [this](const platform::Button& b) { taps_.push_back(b.gameObject().Path()); });
    // This frame's inputs, without the taps that led here: they were on the scene before.
    r.frames.push_back(pending_);
}

void RunKeeper::BeforeFrame(float seconds) {
    // Kept even before a recording: the frame that loads the level is its first, and the
    // recording only begins inside it.
    pending_.seconds = seconds;
    pending_.input = Replay::Capture();
    if (!run_)
        return;
    ReplayFrame f = pending_;
    f.input.taps = std::move(taps_);
    taps_.clear();
    run_->frames.push_back(std::move(f));
}

void RunKeeper::AfterFrame() {
    if (!run_)
        return;
    const LevelOutcome outcome = ReadLevelOutcome();
    if (outcome.decided && !decided_)
        Keep(outcome.won);
    decided_ = outcome.decided;
}

void RunKeeper::Keep(bool won) {
    run_->won = won;
    run_->recordedAt = platform::WallClock::Now().unixSeconds;
    run_->runSeconds = static_cast<float>(platform::Runtime::Current().time().time - startTime_);
    run_->ghost = won ? DrivenPath() : std::nullopt;
    run_->raceSeconds = ReadLevelOutcome().raceSeconds;
    run_->medal.reset();
    if (won) {
        const LevelFile* level =
            GameContent::Instance().Level(GameManager::Instance().CurrentLevel);
        run_->medal =
            level && level->medals ? MedalFor(*level->medals, run_->raceSeconds) : Medal::None;
    }
    std::string error;
    if (!shelf_.Keep(*run_, &error)) {
        platform::Log::Error("Replay not kept: " + error);
        return;
    }
    lastKept_ = ReplayShelf::LastName(run_->mode, run_->level);
}

void RunKeeper::Stop() {
    if (run_)
        platform::Button::SetTapObserver({});
    run_.reset();
    taps_.clear();
}

}  // namespace game
