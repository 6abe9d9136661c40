#include "services/kvt_ads_manager.h"

#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "services/game_config.h"
#include "session/game_manager.h"

namespace game {

KVT_AdsManagerState::KVT_AdsManagerState()
    : _adUnitId(GameConfig::Instance().ads.interstitialAdUnitId) {}

KVT_AdsManagerState& KVT_AdsManager::State() {
    return platform::Service<KVT_AdsManagerState>();
}

void KVT_AdsManager::RequestInterstitial() {
    KVT_AdsManagerState& state = State();
    platform::InterstitialAds& sdk = platform::InterstitialAds::Current();
    // Taking the old ad out and leaving none is one step, so an ad that a callback stores in
    // the meantime is not lost without being destroyed.
    if (std::shared_ptr<platform::InterstitialAd> old = state._interstitialAd->exchange(nullptr))
        sdk.Destroy(*old);
    const platform::AdRequest request;
    // Runs on the SDK's worker thread: it may touch only the slot (atomically) and the log.
    sdk.Load(state._adUnitId, request,
             [slot = state._interstitialAd](std::shared_ptr<platform::InterstitialAd> ad,
                                            const std::optional<platform::LoadAdError>& error) {
                 if (ad && !error) {
                     const platform::ResponseInfo* response = ad->GetResponseInfo();
                     platform::Log::Info("Interstitial ad loaded with response : " +
                                         (response ? response->ToString() : std::string()));
                     slot->store(std::move(ad));
                 } else {
                     platform::Log::Info("interstitial ad failed to load an ad with error : " +
                                         (error ? error->ToString() : std::string()));
                 }
             });
}

void KVT_AdsManager::LoadAd(platform::PlacementLoadListener* loadListener) {
    if (!GameManager::Instance().initAds)
        return;
    platform::PlacementAds::Current().Load(State().adUnit, loadListener);
}

void KVT_AdsManager::ShowInterstitial(int sequenceID,
                                      platform::PlacementShowListener* showListener) {
    if (sequenceID == 3) {
        if (!TryShowPlacement(showListener))
            TryShowInterstitial();
    } else if (sequenceID == 0) {
        if (!TryShowInterstitial())
            TryShowPlacement(showListener);
    }
}

void KVT_AdsManager::ShowRewardedVideo(int /*sequenceID*/, std::string_view /*SceneName*/) {}

void KVT_AdsManager::ShowBanner(int /*sequenceID*/, std::string_view /*SceneName*/) {}

void KVT_AdsManager::HideBanner() {}

bool KVT_AdsManager::TryShowInterstitial() {
    // One load of the slot: the callback may replace it at any moment, and what is shown must
    // be the ad that was checked.
    std::shared_ptr<platform::InterstitialAd> ad = State()._interstitialAd->load();
    platform::InterstitialAds& sdk = platform::InterstitialAds::Current();
    if (!ad || !sdk.CanShow(*ad))
        return false;
    platform::Log::Info("Showing interstitial ad.");
    sdk.Show(*ad);
    return true;
}

bool KVT_AdsManager::TryShowPlacement(platform::PlacementShowListener* showListener) {
    platform::PlacementAds& sdk = platform::PlacementAds::Current();
    if (!sdk.IsInitialized())
        return false;
    sdk.Show(State().adUnit, showListener);
    return true;
}

}  // namespace game
