#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_service.h"

namespace platform {

class Component;

enum class PlacementInitializationError { Unknown, InternalError, InvalidArgument };
enum class PlacementLoadError { Unknown, InitializeFailed, InternalError, NoFill };
enum class PlacementShowError { Unknown, NotInitialized, AlreadyShowing, VideoPlayerError };
enum class PlacementShowCompletionState { Completed, Skipped, Unknown };

// Every listener carries a lifetime token that ends with the listener. The SDK keeps only the
// token's weak side next to the listener pointer and checks it before each callback, so a
// callback that arrives after its listener is gone is dropped instead of reaching freed memory.
// A listener that is also a Component is skipped as soon as its object is destroyed, even while
// the scene still keeps the object's memory.
class PlacementListenerLifetime {
  public:
    PlacementListenerLifetime() = default;
    // A copy is a different listener with a lifetime of its own.
    PlacementListenerLifetime(const PlacementListenerLifetime&) {}
    PlacementListenerLifetime& operator=(const PlacementListenerLifetime&) { return *this; }

    std::weak_ptr<const void> token() const { return alive_; }

  private:
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');
};

// Callbacks of the placement SDK's start-up. Main thread.
class PlacementInitializationListener {
  public:
    virtual ~PlacementInitializationListener() = default;
    virtual void OnAdsInitializationComplete() = 0;
    virtual void OnAdsInitializationFailed(PlacementInitializationError error,
                                           std::string_view message) = 0;

  private:
    friend class PlacementAds;
    PlacementListenerLifetime placementLifetime_;
};

// Callbacks of a placement load. Main thread.
class PlacementLoadListener {
  public:
    virtual ~PlacementLoadListener() = default;
    virtual void OnAdLoaded(std::string_view placementId) = 0;
    virtual void OnAdFailedToLoad(std::string_view placementId, PlacementLoadError error,
                                  std::string_view message) = 0;

  private:
    friend class PlacementAds;
    PlacementListenerLifetime placementLifetime_;
};

// Callbacks of a placement show. Main thread.
class PlacementShowListener {
  public:
    virtual ~PlacementShowListener() = default;
    virtual void OnAdShowFailure(std::string_view placementId, PlacementShowError error,
                                 std::string_view message) = 0;
    virtual void OnAdShowStart(std::string_view placementId) = 0;
    virtual void OnAdShowClick(std::string_view placementId) = 0;
    virtual void OnAdShowComplete(std::string_view placementId,
                                  PlacementShowCompletionState state) = 0;

  private:
    friend class PlacementAds;
    PlacementListenerLifetime placementLifetime_;
};

// How the viewer leaves a shown ad.
enum class PlacementViewerOutcome { Completed, Skipped, Failed };

struct PlacementAdsConfig {
    bool initializeSucceeds = true;
    // Real seconds (engine clock) from a call to its callback.
    float initializeSeconds = 0.25f;
    bool loadFills = true;
    float loadSeconds = 0.25f;
    // Failed: the show fails at once and never starts. Completed or Skipped: the ad starts
    // and ends that way after showSeconds. nullopt: the ad stays open until FinishShowing.
    std::optional<PlacementViewerOutcome> viewerOutcome = PlacementViewerOutcome::Completed;
    float showSeconds = 3.0f;
};

// The simulated placement ad SDK: one per engine, main thread only. Every callback is queued
// and delivered on the main thread, never inside the call that caused it, by a small
// persistent dispatcher behaviour the SDK keeps in the DontDestroyOnLoad scene (its Update is
// the per-frame pump). Waits are in the engine's real time, so a paused game still sees ads
// load and end.
class PlacementAds : public EngineService {
  public:
    static PlacementAds& Current();
    PlacementAds() = default;
    ~PlacementAds() override;

    // Read when a call is made.
    PlacementAdsConfig config;

    void Initialize(std::string gameId, bool testMode, PlacementInitializationListener* listener);
    bool IsInitialized() const { return initialized_; }
    void Load(std::string placementId, PlacementLoadListener* listener);
    // A video watched to the end is never lost: when `listener` is gone by then (its screen
    // left while the video played), `completedUnheard` runs in its place, so that the reward is
    // paid or its loss reported; without one the SDK logs that the completion reached nobody.
    void Show(std::string placementId, PlacementShowListener* listener,
              std::function<void()> completedUnheard = {});

    // The viewer's actions on the ad being shown (front ends, scripts, tests).
    bool showing() const { return showing_.has_value(); }
    const std::string* showingPlacement() const {
        return showing_ ? &showing_->placementId : nullptr;
    }
    void ClickShowing();
    void FinishShowing(PlacementViewerOutcome outcome);

    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    // Placements in the order they started showing.
    const std::vector<std::string>& shownPlacements() const { return shownPlacements_; }
    // Delivers every callback that is due; the dispatcher calls it once a frame.
    void Pump();
    int pendingCallbacks() const { return static_cast<int>(pending_.size()); }

  private:
    friend class PlacementAdsDispatcher;

    struct Pending {
        double due = 0.0;  // engine real time
        std::function<void()> deliver;
    };
    struct Showing {
        std::string placementId;
        PlacementShowListener* listener = nullptr;
        std::weak_ptr<const void> token;
        std::uint64_t serial = 0;
        std::function<void()> completedUnheard;
    };

    void Queue(float delaySeconds, std::function<void()> deliver);
    void EnsureDispatcher();
    // Ends the current show; returns the delivery of its last callback.
    std::function<void()> EndShowing(PlacementViewerOutcome outcome);

    bool initialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    std::optional<Showing> showing_;
    std::uint64_t showSerial_ = 0;
    std::vector<std::string> shownPlacements_;
    std::vector<Pending> pending_;
    Component* dispatcher_ = nullptr;
};

}  // namespace platform
