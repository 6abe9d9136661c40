/*
 * Starts the two ad SDKs and turns the placement SDK's later answer into one session flag, raised
 * on success and cleared on failure. StartAdServices returns without that answer being guaranteed,
 * so the flag has to be read when an ad is wanted.
 */
#include "menus/ads_initialization_listener.h"

#include <utility>

#include "platform/core/service_registry.h"
#include "platform/sdk/interstitial_ads.h"
#include "session/game_manager.h"

namespace game {

AdsInitializationListener& AdsInitializationListener::Instance() {
    return platform::Service<AdsInitializationListener>();
}

void AdsInitializationListener::StartAdServices(std::string gameId, bool testMode) {
    platform::InterstitialAds::Current().Initialize(
        [](const platform::InterstitialInitializationStatus&) {});
    // The listener is the engine-held service and not an object of the calling scene, so the
    // pointer outlives a scene change.
    platform::PlacementAds::Current().Initialize(std::move(gameId), testMode, &Instance());
}

void AdsInitializationListener::OnAdsInitializationComplete() {
    GameManager::Instance().initAds = true;
}

void AdsInitializationListener::OnAdsInitializationFailed(
    platform::PlacementInitializationError /*error*/, std::string_view /*message*/) {
    // No retry: placement ads stay off for the rest of this run.
    GameManager::Instance().initAds = false;
}

}  // namespace game
