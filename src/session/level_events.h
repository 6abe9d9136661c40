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
};

}  // namespace game
