#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine_service.h"
#include "platform/sdk/interstitial_ads.h"
#include "platform/sdk/placement_ads.h"
#include "services/interstitial_slot.h"

namespace game {

// The ad service's process-wide fields, kept in the engine. Made on first use of the service.
class KVT_AdsManagerState : public platform::EngineService {
  public:
    KVT_AdsManagerState();

    // The unit interstitials are loaded for (configuration).
    std::string _adUnitId;
    // The preloaded interstitial or none. Written by RequestInterstitial on the main thread and
    // by the load callback on the interstitial SDK's worker thread, always as one whole-handle
    // update. Shared with the callbacks in flight, so a late one still writes somewhere valid
    // whatever the order of teardown.
    std::shared_ptr<InterstitialSlot> _interstitialAd = std::make_shared<InterstitialSlot>();
    // Placement id for loading and showing placement ads.
    std::string adUnit = "video";
};

// Preloads and shows interstitial-type ads for the screens. The sequence id picks the SDK
// tried first: 0 the interstitial, 3 a placement ad, anything else shows nothing. Main thread.
class KVT_AdsManager {
  public:
    static KVT_AdsManagerState& State();

    // Destroys the current interstitial (shown or not) and starts loading a new one.
    static void RequestInterstitial();
    // Loads placement `adUnit` for `loadListener`, only while GameManager::initAds is true.
    static void LoadAd(platform::PlacementLoadListener* loadListener);
    // `showListener` receives the show callbacks when a placement ad is shown. No ad at hand:
    // nothing is shown and the caller goes on.
    static void ShowInterstitial(int sequenceID, platform::PlacementShowListener* showListener);
    // Accept their arguments and show nothing.
    static void ShowRewardedVideo(int sequenceID, std::string_view SceneName);
    static void ShowBanner(int sequenceID, std::string_view SceneName);
    static void HideBanner();

  private:
    // Shows the preloaded interstitial if the SDK says it can be shown.
    static bool TryShowInterstitial();
    // Shows placement `adUnit` if the placement SDK reports itself initialised.
    static bool TryShowPlacement(platform::PlacementShowListener* showListener);
};

}  // namespace game
