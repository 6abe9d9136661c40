#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "level/level_records.h"
#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"
#include "services/ignored_placement_callbacks.h"
#include "session/level_events.h"
#include "session/scene_names.h"

namespace platform {
class AudioSource;
struct AudioClip;
class GameObject;
class Text;
class Transform;
}  // namespace platform

namespace game {

// The level controller of the gameplay scene, on the object tagged "GameController". At start-up
// it keeps only the level being played, places its items, arms its first objective, starts the
// level clock of a timed level, prepares the effects audio and reports the level start.
// Everything runs on the main thread, the placement ad callbacks included.
class KVT_GameController : public platform::Behaviour,
                           public LevelEvents,
                           public IgnoredPlacementCallbacks {
  public:
    // The car of this run, handed over by the director when it places the car; the outcome
    // silences its engine.
    platform::GameObject* playerCar = nullptr;
    // Authored widgets and objects of the result dialogs.
    platform::Text* rewardtxt = nullptr;
    platform::Text* timeReward = nullptr;
    platform::GameObject* bestTime = nullptr;
    // Time mode's line under "Best time": the time raced against the best before it, and by
    // how much ("Best time! 0:41.2, 3.8 s faster than 0:45.0").
    platform::Text* bestTimeText = nullptr;
    platform::Text* totalReward = nullptr;
    // The level-complete dialog's line of medal and best time ("gold 0:41.2 — best 0:39.8").
    platform::Text* medalLine = nullptr;
    // The time bonus of the last paid completion reward, 0 to 59.
    int randTime = 0;
    platform::GameObject* tweenObj = nullptr;
    platform::GameObject* tweenObjStar = nullptr;
    platform::GameObject* rateUSPanel = nullptr;
    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::GamePlay;
    Game_Dialogues Game_Elements;
    SFX_Objects SFX_Elements;
    platform::AudioSource* GamePlayBG = nullptr;
    // Global number of the final level.
    int PlayableLevels = 6;
    // The catalogue: entry n - 1 for global level number n.
    std::vector<Level_Data> Levels;
    bool ReasonBased = false;
    // Game-over reasons, by reason index.
    std::vector<GameOver> States;
    // Game seconds from a win to the win dialogs, and from a loss to the revive dialog.
    float GameWinDelay = 0.0f;
    float GameLooseDelay = 0.0f;
    // Ad sequence number handed to the ad service.
    int SequenceID = 0;

    // Working state.
    platform::GameObject* AudioSource_Parent = nullptr;
    platform::GameObject* FX_AudioSource = nullptr;
    // The last clock display, as numbers and as text.
    int minutes = 0;
    int seconds = 0;
    std::string time;
    int reward = 0;
    float TimePerct = 0.0f;
    // Global level number of this run.
    int currentLevel = 0;
    // Finish points activated so far.
    int FinishCount = 0;
    bool isTimerEnabled = false;
    bool TimerPaused = false;
    // Game seconds left on the clock, whole seconds.
    float LevelTime = 0.0f;
    // Game seconds raced so far, counted whenever the clock would run, timed level or not.
    float raceSeconds = 0.0f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Prepares an interstitial and loads a placement ad, with this controller as load listener.
    void LoadAds();
    void CheckSound();
    void Init();
    void InitializeGame();
    void InitializeLevel();
    // `obj` is not used; the new object is named `name`.
    void InitializeAudio(platform::GameObject* obj, std::string_view name);
    void ActivateLevel();
    void LevelSpecificDecisions();
    void SetItemPosition(platform::GameObject* Item, platform::Transform* Position);
    void ActivateFinishPoint();
    void ShowInstruction();
    // The once-a-second clock tick of a timed level (game time).
    void GameTimer();
    void SpecifyCurrentLevel();

    void OnLevelCheck(int reasonIndex) override;
    void SetTimerPaused(bool paused) override { TimerPaused = paused; }
    void HoldClockAtFinish() override { clockHeldAtFinish_ = true; }

    // The outcome sequence of a win or a loss; OnLevelCheck starts it on this controller.
    platform::Sequence OnLevelStatus();
    void SetGameOverReason(int reasonIndex);
    // The time-band check: logs the reward entries of the bands that the clock left matches.
    // It changes no balance.
    void GiveRewards();
    void CalculateRewardAmount(int index);
    // Opens the next level of the mode's track when the newest one was won.
    void UpdateLevel();
    // Mutes the player's car and reports the failure; used when no revive video is available.
    void FailEvent();
    void DisableAudio();
    void EnableAudio();

    // Commands bound to the level screen's buttons.
    void PauseGame();
    void ResumeGame();
    void RetryLevel();
    void NextLevel();
    void MainMenu();
    // Asks the ad service for an interstitial with this controller as show listener.
    void ShowAds(int id);
    void PlayTween();
    // Each opens the store page of one configured package identifier of the publisher's games.
    void PromoPilvo();
    void PromoMarnek();
    void PromoSollet();
    void PromoTrebin();

  private:
    // The first win of a level and mode pays RewardAmount plus a random time bonus.
    void PayCompletionReward(const Level_Data* level);
    void OpenPromotion(const std::string& packageId);
    // Silences the engine of the player's car.
    void MuteCar();
    void PlayOutcomeSound(const platform::AudioClip* clip);
    // Keeps the won race in the records and writes the level-complete dialog's medal line.
    void RecordRace(const Level_Data* level);

    // Losses of this run so far; an outcome sequence freezes the game only for the latest one.
    int lossCount_ = 0;
    // The finish was reached: the clock stands still during the finale, apart from TimerPaused
    // (which authored controls own), until the next objective starts.
    bool clockHeldAtFinish_ = false;

    // The entry of the level played, or nullptr (with the scene-data fault logged) when
    // currentLevel lies outside the catalogue.
    Level_Data* CurrentLevelData();
};

}  // namespace game
