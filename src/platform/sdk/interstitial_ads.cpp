/*
 * Simulates an interstitial ad service: initialisation and loads are answered by jobs posted to a
 * worker, while showing and destroying take effect directly in the call. A load fixes its settings
 * and ad id when it is requested; its job later builds an ad, an error, both or neither and hands
 * them to the callback. Each ad shares the service's destroyed counter, so destroying an ad after
 * the service has gone still has a valid counter to add to.
 */
#include "platform/sdk/interstitial_ads.h"
#include "platform/core/service_registry.h"

namespace platform {

std::string ResponseInfo::ToString() const {
    return "{ \"Response ID\": \"" + responseId + "\", \"Ad unit\": \"" + adUnitId +
           "\", \"Adapter\": \"" + adapter + "\" }";
}

std::string LoadAdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

InterstitialAds& InterstitialAds::Current() {
    return Service<InterstitialAds>();
}

void InterstitialAds::Initialize(InitializationCallback onComplete) {
    worker_.Post(config.loadLatencySeconds, [this, onComplete = std::move(onComplete)] {
        // Set before the callback runs, so a callback that asks initialized() already gets true.
        initialized_.store(true);
        if (onComplete)
            onComplete(InterstitialInitializationStatus{true, "simulated interstitial SDK ready"});
    });
}

void InterstitialAds::Load(const std::string& adUnitId, const AdRequest& /*request*/,
                           LoadCallback onLoaded) {
    ++loadRequests_;
    // Everything the answer needs is decided here, on the calling thread, so that the worker
    // touches nothing the main thread writes.
    const InterstitialAdsConfig settings = config;
    // Each request uses up an id, filled or not: if load 1 gets no fill, the ad from load 2 still
    // has id 2.
    const std::uint64_t id = nextAdId_++;
    worker_.Post(settings.loadLatencySeconds, [settings, id, adUnitId, destroyed = destroyedCount_,
                                               onLoaded = std::move(onLoaded)] {
        std::shared_ptr<InterstitialAd> ad;
        std::optional<LoadAdError> error;
        const bool fill = settings.loadOutcome == InterstitialLoadOutcome::Fill ||
                          settings.loadOutcome == InterstitialLoadOutcome::FillWithError;
        if (fill) {
            std::optional<ResponseInfo> response;
            if (settings.withResponseInfo)
                response = ResponseInfo{"sim-" + std::to_string(id), adUnitId, "simulated"};
            ad = std::make_shared<InterstitialAd>(id, adUnitId, std::move(response), destroyed);
        }
        // FillWithError passes this test and the fill test above; Empty passes neither, so the
        // callback gets a null ad and no error.
        if (settings.loadOutcome == InterstitialLoadOutcome::NoFill ||
            settings.loadOutcome == InterstitialLoadOutcome::FillWithError) {
            error = LoadAdError{3, "platform.interstitial", "No fill."};
        }
        if (onLoaded)
            onLoaded(std::move(ad), error);
    });
}

bool InterstitialAds::CanShow(const InterstitialAd& ad) const {
    if (ad.destroyed())
        return false;
    return !ad.shown() || config.showableAgain;
}

void InterstitialAds::Show(InterstitialAd& ad) {
    if (!CanShow(ad))
        return;
    ad.shown_.store(true);
    shownAdIds_.push_back(ad.id());
}

void InterstitialAds::Destroy(InterstitialAd& ad) {
    ad.Destroy();
}

void InterstitialAd::Destroy() {
    // The exchange returns the previous value, so when two threads destroy the same ad only one
    // goes on to count it.
    if (destroyed_.exchange(true))
        return;
    if (destroyedCount_)
        destroyedCount_->fetch_add(1);
}

}  // namespace platform
