#pragma once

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

    void OnAdsInitializationComplete() override;
    void OnAdsInitializationFailed(platform::PlacementInitializationError error,
                                   std::string_view message) override;
};

}  // namespace game
