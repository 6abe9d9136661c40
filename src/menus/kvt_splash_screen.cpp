/*
 * Puts game time and audio back to their normal state, brings up the session if it is not up yet,
 * starts the ad services and then runs a timed sequence that loads the next scene. The ad SDK's
 * answers go on to the shared listener and play no part in the scene change.
 */
#include "menus/kvt_splash_screen.h"

#include "menus/ads_initialization_listener.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "session/game_manager.h"
#include "session/session_bootstrap.h"

namespace game {

void KVT_SplashScreen::Start() {
    // StartGame waits in game time, so a zero scale left by an earlier scene would hold the splash
    // forever.
    platform::Time::SetTimeScale(1.0f);
    // Sound plays on the splash whatever the setting; the menu applies the setting again.
    platform::AudioListener::SetPause(false);
    if (!GameManager::Instance().Initialized)
        InitializeGame();
    InitAds();
    StartSequence(StartGame());
}

void KVT_SplashScreen::InitializeGame() {
    RunSessionBootstrap();
}

void KVT_SplashScreen::InitAds() {
    AdsInitializationListener::StartAdServices(_gameId, _testMode);
}

platform::Sequence KVT_SplashScreen::StartGame() {
    co_await platform::WaitGame(WaitTime);
    platform::SceneManager::LoadScene(SceneName(NextScene));
}

void KVT_SplashScreen::OnAdsInitializationComplete() {
    AdsInitializationListener::Instance().OnAdsInitializationComplete();
}

void KVT_SplashScreen::OnAdsInitializationFailed(platform::PlacementInitializationError error,
                                                 std::string_view message) {
    AdsInitializationListener::Instance().OnAdsInitializationFailed(error, message);
}

}  // namespace game
