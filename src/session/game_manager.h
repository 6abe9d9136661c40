#pragma once

#include <optional>
#include <string>

#include "platform/core/engine_service.h"

namespace game {

class LevelEvents;

// The session state: the player's choices and the running level's state, carried from scene
// to scene for the life of the process. Never saved. Main thread only.
class GameManager : public platform::EngineService {
  public:
    // The one instance of this process, made with the initial values below on first use.
    static GameManager& Instance();

    // The save record has been created and loaded in this process (see RunSessionBootstrap).
    bool Initialized = false;
    // Global level number: career and time 1, 2, ...; mega ramp 20 + n; special 35 + n; free 96.
    int CurrentLevel = 1;
    // Index of the chosen car in the gameplay scene's car list.
    int CurrentPlayer = 1;
    // "Loose" once the current level is lost; absent otherwise.
    std::optional<std::string> GameStatus;
    // Objectives of the current level still to complete; never below 0.
    int Objectives = 0;
    bool SessionAd = false;
    // The menu music that survives scene loads has been started.
    bool SessionOver = false;
    // Revives used in the current level.
    int Chance = 0;
    bool soundOff = false;
    bool TimeTrialMode = false;
    bool MegamRampMode = false;
    bool SpecialMode = false;
    // The level is a user's own (from the editor): it plays outside the tracks, so it pays no
    // coins and opens no level; only its best time is kept.
    bool UserLevel = false;
    int skyIndex = 0;
    bool steerControl = false;
    bool tiltControl = false;
    bool buttonControl = true;
    // Music volume, 0..1.
    float soundVal = 1.0f;
    // The placement ad SDK finished initialising.
    bool initAds = false;

    // One objective done: Objectives goes down by one (not below 0), then the level controller
    // checks the level with reason 0.
    void TaskComplete();
    // The game-over reasons of a lost level, as the gameplay scene lists them: the clock ran
    // out, or the car fell off with every free revive spent.
    static constexpr int kTimeUp = 0;
    static constexpr int kOutOfRevives = 1;

    // The level is lost for game-over reason `reasonIndex`. Only the first call of a level
    // reaches the level controller; later ones log a warning and change nothing.
    void GameLoose(int reasonIndex);
    void PauseTimer();
    void ResumeTimer();
    // The car reached the finish: the level clock is held until the next objective starts.
    void HoldClockAtFinish();

  private:
    // The level controller on the object tagged "GameController", or nullptr outside the
    // gameplay scene.
    static LevelEvents* FindLevelController();
};

}  // namespace game
