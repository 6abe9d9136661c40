#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/sdk/sdk_worker.h"

namespace platform {

// What an ad request may carry. The game sends the default request: no keywords, no extras.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

// Where a served ad came from.
struct ResponseInfo {
    std::string responseId;
    std::string adUnitId;
    std::string adapter;
    std::string ToString() const;
};

struct LoadAdError {
    int code = 0;
    std::string domain;
    std::string message;
    std::string ToString() const;
};

// A loaded interstitial. The immutable fields are set before the handle is handed out; the
// two flags may be read from any thread. Shown is written on the main thread; destroyed on the
// main thread or, when a newer ad replaces this one in the game's slot, on the SDK's worker.
class InterstitialAd {
  public:
    InterstitialAd(std::uint64_t id, std::string adUnitId, std::optional<ResponseInfo> response,
                   std::shared_ptr<std::atomic<int>> destroyedCount = nullptr)
        : id_(id),
          adUnitId_(std::move(adUnitId)),
          response_(std::move(response)),
          destroyedCount_(std::move(destroyedCount)) {}

    std::uint64_t id() const { return id_; }
    const std::string& adUnitId() const { return adUnitId_; }
    // nullptr when the ad came without response information.
    const ResponseInfo* GetResponseInfo() const { return response_ ? &*response_ : nullptr; }
    bool shown() const { return shown_.load(); }
    bool destroyed() const { return destroyed_.load(); }
    // Any thread; once is enough. Counted by the SDK that served the ad, if it still runs.
    void Destroy();

  private:
    friend class InterstitialAds;
    std::uint64_t id_;
    std::string adUnitId_;
    std::optional<ResponseInfo> response_;
    // Shared with the SDK rather than a pointer to it: an ad handle may outlive its SDK.
    std::shared_ptr<std::atomic<int>> destroyedCount_;
    std::atomic<bool> shown_{false};
    std::atomic<bool> destroyed_{false};
};

// How the next loads turn out.
enum class InterstitialLoadOutcome {
    Fill,           // an ad, no error
    NoFill,         // an error, no ad
    FillWithError,  // both an ad and an error
    Empty,          // neither
};

struct InterstitialAdsConfig {
    InterstitialLoadOutcome loadOutcome = InterstitialLoadOutcome::Fill;
    // Real seconds (engine clock) between a load request and its callback on the SDK's worker
    // thread.
    float loadLatencySeconds = 0.25f;
    // Served ads carry response information.
    bool withResponseInfo = true;
    // An interstitial that has been shown can be shown again.
    bool showableAgain = false;
};

struct InterstitialInitializationStatus {
    bool ready = true;
    std::string description;
};

// The simulated interstitial ad SDK: one per engine. Called from the main thread; load and
// initialisation callbacks arrive on the SDK's worker thread (they are not moved to the main
// thread), after the configured latency of the engine's real time (SdkClock).
class InterstitialAds : public EngineService {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad,
                                            const std::optional<LoadAdError>& error)>;
    using InitializationCallback = std::function<void(const InterstitialInitializationStatus&)>;

    static InterstitialAds& Current();

    // Read when a request is made; later changes do not affect loads already under way.
    InterstitialAdsConfig config;

    void Initialize(InitializationCallback onComplete);
    bool initialized() const { return initialized_.load(); }
    // Returns at once; `onLoaded` runs later on the worker thread.
    void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded);
    bool CanShow(const InterstitialAd& ad) const;
    // Shows the ad if it can be shown; otherwise does nothing.
    void Show(InterstitialAd& ad);
    void Destroy(InterstitialAd& ad);

    // Blocks until every load and initialisation answer that is due by the engine's real-time
    // clock has been delivered.
    void WaitUntilIdle() { worker_.WaitUntilIdle(); }

    // What has been shown and destroyed (main thread).
    const std::vector<std::uint64_t>& shownAdIds() const { return shownAdIds_; }
    int destroyedCount() const { return destroyedCount_->load(); }
    int loadRequests() const { return loadRequests_; }

  private:
    std::atomic<bool> initialized_{false};
    std::uint64_t nextAdId_ = 1;
    std::vector<std::uint64_t> shownAdIds_;
    std::shared_ptr<std::atomic<int>> destroyedCount_ = std::make_shared<std::atomic<int>>(0);
    int loadRequests_ = 0;
    // Last member: destroyed first, so its thread has stopped before anything else goes.
    SdkWorker worker_;
};

}  // namespace platform
