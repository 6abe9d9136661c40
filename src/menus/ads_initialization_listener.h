#pragma once

#include <string>
#include <string_view>

#include "platform/core/engine_service.h"
#include "platform/sdk/placement_ads.h"

namespace game {

// Hears the end of the placement ad SDK's start-up for the splash screen. It lives as long as
// the process (in the engine), because the SDK may answer only after the splash scene has made
// way for the next one; it touches nothing but the session flag GameManager::initAds.
// Main thread (the SDK delivers there).
class AdsInitializationListener : public platform::EngineService,
                                  public platform::PlacementInitializationListener {
  public:
    static AdsInitializationListener& Instance();
    // Starts the interstitial SDK (its answer is not looked at) and the placement SDK, whose
    // answer comes here. The splash does it on every launch through the menus; a level opened
    // straight from the command line skips the splash and does it itself, or its lost level
    // could never be revived by a video.
    static void StartAdServices(std::string gameId, bool testMode);

    void OnAdsInitializationComplete() override;
    void OnAdsInitializationFailed(platform::PlacementInitializationError error,
                                   std::string_view message) override;
};

}  // namespace game
