#pragma once

#include <optional>
#include <string>

#include "runs/replay.h"
#include "runs/theatre_camera.h"
#include "session/save_data.h"

namespace game {

// Watches a replay in the running engine: pause, 0.25× to 4×, a frame at a time, and seeking
// to any frame by driving the level again from its start (the run repeats to the bit, and the
// engine runs far faster than real time). The player's progress is put aside while it plays
// and back when it ends, so that watching a won run pays nothing twice.
class Theatre {
  public:
    Theatre() = default;
    ~Theatre();
    Theatre(const Theatre&) = delete;
    Theatre& operator=(const Theatre&) = delete;

    // Starts `replay` from its first frame. False with the reason when its level cannot start.
    bool Start(Replay replay, std::string* error);
    // Puts the progress back and opens the main menu.
    void Leave();
    bool active() const { return replay_.has_value(); }

    // One window frame of `realSeconds`: the recorded frames that fit at the chosen speed (or a
    // pending seek), then the camera. `turn` and `zoom` steer the orbit camera.
    void Tick(float realSeconds, float turn = 0.0f, float zoom = 0.0f);

    void SetPaused(bool paused) { paused_ = paused; }
    void TogglePause() { paused_ = !paused_; }
    // Halves or doubles the speed within 0.25× to 4×.
    void Slower();
    void Faster();
    // Runs one recorded frame and pauses.
    void StepFrame();
    // Asks for `frame` (clamped to the replay), reached at the next Tick.
    void RequestSeek(long long frame) { seekTo_ = frame; }
    // Goes to `frame` at once: onwards from here, or again from the start to go back.
    void Seek(long long frame);
    TheatreCamera& camera() { return camera_; }

    long long frame() const { return frame_; }
    long long frameCount() const;
    bool paused() const { return paused_; }
    float speed() const { return speed_; }
    // Recorded seconds up to the current frame, and of the whole replay.
    double clock() const { return clock_; }
    double length() const;
    // The car's speed in km/h, 0 without a car.
    float carSpeed() const;
    // Why playback stopped before the end (the run went another way), empty otherwise.
    const std::string& failure() const { return failure_; }

  private:
    bool Restart();
    bool RunFrame();
    void PlaceCamera(float realSeconds, float turn, float zoom);

    std::optional<Replay> replay_;
    std::optional<SaveData> progress_;
    TheatreCamera camera_;
    long long frame_ = 0;
    double clock_ = 0.0;
    double budget_ = 0.0;
    float speed_ = 1.0f;
    bool paused_ = false;
    std::optional<long long> seekTo_;
    std::string failure_;
};

}  // namespace game
