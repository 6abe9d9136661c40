#pragma once

#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"
#include "platform/sdk/placement_ads.h"
#include "session/scene_names.h"

namespace game {

// The splash screen: starts the session and the saved progress, starts both ad SDKs, and after
// an authored wait opens its next scene without waiting for the SDKs to answer.
class KVT_SplashScreen : public platform::Behaviour {
  public:
    Scenes NextScene = Scenes::MainMenu;
    // How long the splash stays, in game seconds.
    float WaitTime = 0.0f;
    // Handed to the placement ad SDK at start-up (configuration).
    std::string _gameId;
    bool _testMode = true;

    void Start() override;
    // Installs a default save record and loads the saved progress into it.
    void InitializeGame();
    // Starts the interstitial SDK (its answer is not looked at) and the placement SDK, whose
    // answer goes to a listener that outlives this scene.
    void InitAds();
    // Waits WaitTime of game time, then opens NextScene.
    platform::Sequence StartGame();

    // The placement SDK's answers, as the splash records them in the session state.
    void OnAdsInitializationComplete();
    void OnAdsInitializationFailed(platform::PlacementInitializationError error,
                                   std::string_view message);
};

}  // namespace game
