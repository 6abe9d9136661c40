#pragma once

namespace game {

// What the session state needs from the level controller of the gameplay scene. The controller
// implements it next to being a Behaviour; GameManager finds it on the object tagged
// "GameController", so this folder never depends on the level code.
class LevelEvents {
  public:
    virtual ~LevelEvents() = default;
    // An objective was done (reason 0) or the level was lost for game-over reason `reasonIndex`.
    virtual void OnLevelCheck(int reasonIndex) = 0;
    // Stops (true) or restarts (false) the once-a-second level clock.
    virtual void SetTimerPaused(bool paused) = 0;
    // The finish was reached: the clock stands still until the next objective starts, so a
    // clock running out during the finale cannot lose the level. Separate from the pause above,
    // which an objective step leaves as it is.
    virtual void HoldClockAtFinish() = 0;
};

}  // namespace game
