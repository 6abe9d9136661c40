#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "menus/player_attributes.h"
#include "menus/selection_elements.h"
#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"
#include "services/ignored_placement_callbacks.h"
#include "session/scene_names.h"

namespace platform {
class AsyncOperation;
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace game {

// The car selection screen's controller: shows the catalogue one car at a time with its model,
// name picture and four attribute bars, buys a locked car with coins and goes on with an owned
// one behind the loading screen. The choice reaches the other scenes as the car index in
// CurrentPlayer and in the save record's currentCar. Main thread only, the placement ad
// callbacks included.
class KVT_PlayerSelection : public platform::Behaviour, public IgnoredPlacementCallbacks {
  public:
    // Game seconds the loading sequence gives the interstitial before the load starts.
    static constexpr float kAdWaitSeconds = 3.0f;

    platform::Image* carName = nullptr;
    // The buy button; its first child's label shows the price.
    platform::GameObject* BuyBtn = nullptr;
    platform::Text* coins = nullptr;
    // The car display, hidden when the player goes on.
    platform::GameObject* players = nullptr;
    // Each carries one entrance tween.
    std::vector<platform::GameObject*> tweenObj;
    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::LevelSelection;
    Selection_Elements Selection_UI;
    // The catalogue, in car-index order; no longer than the save record's car flags.
    std::vector<PlayerAttributes> Players;
    bool LoadingSequence = false;
    int LoadingSequenceID = 0;

    // The next scene's load once it has started; drives the bar.
    std::shared_ptr<platform::AsyncOperation> async;
    // Car index on show.
    int current = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Commands of the screen's controls. The arrows are hidden at the ends and the buy button
    // is interactable only while the balance covers the price, so the commands do not test
    // either again.
    void Previous();
    void Next();
    void Buy();
    void PlayLevel();
    void BackBtn();
    // true: sound off.
    void SetSound(bool set);
    void ShowRateUs();
    void Exit();
    void PlayTween();
    void ShowAds(int id, std::string_view SceneName);
    void showBanner(int /*id*/) {}

    void LoadAds();
    void CheckSound();
    void InitializeGame();
    // Shows car `current`: its model alone, bars, price, name picture, and the buttons that
    // fit whether it is owned.
    void GetPlayerInfo();
    void CheckCoins();
    // Waits for the optional interstitial, then loads NextScene asynchronously until it is done.
    platform::Sequence LevelStart();
};

}  // namespace game
