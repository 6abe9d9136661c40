/*
 * Simulates a placement ad service whose answers are closures in a pending list, each with a due
 * time. Initialize, Load and Show decide most of the outcome at the call and queue the delivery; a
 * dispatcher object, created with the first queued closure, pumps the list every frame and runs
 * what has come due. At most one ad shows at a time, held in showing_, and it ends either by its
 * timer or by FinishShowing, both through EndShowing. Loads and shows fail until a successful
 * initialisation has been delivered.
 */
#include "platform/sdk/placement_ads.h"

#include <algorithm>
#include <utility>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"

namespace platform {

// The per-frame pump of the placement SDK: a behaviour on a persistent object, so that the
// SDK's callbacks reach the game on the main thread between its own per-frame callbacks.
class PlacementAdsDispatcher : public Behaviour {
  public:
    explicit PlacementAdsDispatcher(PlacementAds* sdk) : sdk_(sdk) {}
    void Update() override {
        if (sdk_)
            sdk_->Pump();
    }
    void OnDestroy() override {
        // Clearing the pointer makes the next Queue build a new dispatcher; closures already
        // pending stay in the list for it. The comparison keeps an older dispatcher from clearing
        // a newer one's registration.
        if (sdk_ && sdk_->dispatcher_ == this)
            sdk_->dispatcher_ = nullptr;
    }
    PlacementAds* sdk_;
};

namespace {

// A listener may be reached only while its lifetime token lives and, for scene components,
// while its object has not been destroyed.
template <class Listener>
bool Reachable(Listener* listener, const std::weak_ptr<const void>& token) {
    // The token has to be tested before the cast: dynamic_cast reads the listener's object, which
    // may already be freed once the token has expired.
    if (listener == nullptr || token.expired())
        return false;
    if (const auto* component = dynamic_cast<const Component*>(listener))
        return !component->gameObject().destroyed();
    return true;
}

}  // namespace

PlacementAds& PlacementAds::Current() {
    return Service<PlacementAds>();
}

PlacementAds::~PlacementAds() {
    // Scenes unload before services, so the dispatcher is normally gone already.
    if (auto* dispatcher = dynamic_cast<PlacementAdsDispatcher*>(dispatcher_))
        dispatcher->sdk_ = nullptr;
}

void PlacementAds::Initialize(std::string gameId, bool testMode,
                              PlacementInitializationListener* listener) {
    gameId_ = std::move(gameId);
    testMode_ = testMode;
    const bool valid = !gameId_.empty();
    // An empty game id fails even when the config asks for success, and is reported as
    // InvalidArgument rather than InternalError.
    const bool succeeds = valid && config.initializeSucceeds;
    std::weak_ptr<const void> token;
    if (listener)
        token = listener->placementLifetime_.token();
    Queue(config.initializeSeconds, [this, succeeds, valid, listener, token] {
        // The state changes even if the listener has gone, and before it is told, so a listener
        // can call Load or Show from inside its completion callback.
        if (succeeds)
            initialized_ = true;
        if (!Reachable(listener, token))
            return;
        if (succeeds) {
            listener->OnAdsInitializationComplete();
        } else if (!valid) {
            listener->OnAdsInitializationFailed(PlacementInitializationError::InvalidArgument,
                                                "The game id is empty");
        } else {
            listener->OnAdsInitializationFailed(PlacementInitializationError::InternalError,
                                                "Simulated initialisation failure");
        }
    });
}

void PlacementAds::Load(std::string placementId, PlacementLoadListener* listener) {
    std::weak_ptr<const void> token;
    if (listener)
        token = listener->placementLifetime_.token();
    if (!initialized_) {
        // The refusal is queued as well, with no delay, so the caller hears of it from a later
        // Pump and not while still inside Load.
        Queue(0.0f, [placementId, listener, token] {
            if (Reachable(listener, token)) {
                listener->OnAdFailedToLoad(placementId, PlacementLoadError::InitializeFailed,
                                           "Placement ads are not initialised");
            }
        });
        return;
    }
    // Copied at the call, so changing the config while the load is pending does not alter its
    // result.
    const bool fills = config.loadFills;
    Queue(config.loadSeconds, [placementId, listener, token, fills] {
        if (!Reachable(listener, token))
            return;
        if (fills) {
            listener->OnAdLoaded(placementId);
        } else {
            listener->OnAdFailedToLoad(placementId, PlacementLoadError::NoFill,
                                       "No fill for placement " + placementId);
        }
    });
}

void PlacementAds::Show(std::string placementId, PlacementShowListener* listener,
                        std::function<void()> completedUnheard) {
    std::weak_ptr<const void> token;
    if (listener)
        token = listener->placementLifetime_.token();
    // Captures by reference, which is fine because it is only called before Show returns; the
    // closure it queues outlives the call and so holds its own copies.
    auto fail = [&](PlacementShowError error, std::string message) {
        Queue(0.0f, [placementId, listener, token, error, message = std::move(message)] {
            if (Reachable(listener, token))
                listener->OnAdShowFailure(placementId, error, message);
        });
    };
    if (!initialized_) {
        fail(PlacementShowError::NotInitialized, "Placement ads are not initialised");
        return;
    }
    if (showing_) {
        fail(PlacementShowError::AlreadyShowing, "Another ad is showing");
        return;
    }
    // This case returns before showing_ and shownPlacements_ are touched, so a simulated start
    // failure neither blocks the next Show nor counts as shown.
    if (config.viewerOutcome == PlacementViewerOutcome::Failed) {
        fail(PlacementShowError::VideoPlayerError, "Simulated show failure");
        return;
    }
    // The serial ties the end timer below to this one show, since a later show may reuse the same
    // placement id.
    const std::uint64_t serial = ++showSerial_;
    showing_ = Showing{placementId, listener, token, serial, std::move(completedUnheard)};
    shownPlacements_.push_back(placementId);
    // Queued ahead of the end timer, so the start is delivered first even if showSeconds is 0 and
    // both fall due together.
    Queue(0.0f, [placementId, listener, token] {
        if (Reachable(listener, token))
            listener->OnAdShowStart(placementId);
    });
    if (config.viewerOutcome) {
        const PlacementViewerOutcome outcome = *config.viewerOutcome;
        Queue(config.showSeconds, [this, serial, outcome] {
            // The ad may have been finished by hand meanwhile. With showSeconds 3, show 1 starts
            // at 10.0 and is finished at 11.0, then show 2 starts at 12.0: the timer due at 13.0
            // carries serial 1, finds serial 2 and leaves the second ad running.
            if (showing_ && showing_->serial == serial)
                EndShowing(outcome)();
        });
    }
}

void PlacementAds::ClickShowing() {
    if (!showing_)
        return;
    // Copies the whole record because showing_ may be reset or replaced before the click is
    // delivered.
    Queue(0.0f, [shown = *showing_] {
        if (Reachable(shown.listener, shown.token))
            shown.listener->OnAdShowClick(shown.placementId);
    });
}

void PlacementAds::FinishShowing(PlacementViewerOutcome outcome) {
    if (!showing_)
        return;
    // EndShowing runs now and only its result is queued, so showing() is false as soon as this
    // returns and a new Show is accepted before the old ad's last callback has arrived.
    Queue(0.0f, EndShowing(outcome));
}

// Requires an ad in showing_; both callers check first. The slot is freed here, and the returned
// closure owns everything the last callback needs. The timer runs that closure at once, so a
// listener may start another ad from inside it.
std::function<void()> PlacementAds::EndShowing(PlacementViewerOutcome outcome) {
    Showing shown = std::move(*showing_);
    // Moving out of the optional leaves it engaged, so without the reset the SDK would still count
    // as showing.
    showing_.reset();
    return [shown = std::move(shown), outcome] {
        if (!Reachable(shown.listener, shown.token)) {
            // Only a completed view has a fallback; a skipped or failed one ends silently when its
            // listener cannot be reached.
            if (outcome != PlacementViewerOutcome::Completed)
                return;
            if (shown.completedUnheard)
                shown.completedUnheard();
            else
                Log::Info("Placement " + shown.placementId +
                          " was watched to the end after its listener had gone: nothing was "
                          "given for it");
            return;
        }
        switch (outcome) {
            case PlacementViewerOutcome::Completed:
                shown.listener->OnAdShowComplete(shown.placementId,
                                                 PlacementShowCompletionState::Completed);
                break;
            case PlacementViewerOutcome::Skipped:
                shown.listener->OnAdShowComplete(shown.placementId,
                                                 PlacementShowCompletionState::Skipped);
                break;
            case PlacementViewerOutcome::Failed:
                shown.listener->OnAdShowFailure(shown.placementId,
                                                PlacementShowError::VideoPlayerError,
                                                "The video stopped playing");
                break;
        }
    };
}

void PlacementAds::Queue(float delaySeconds, std::function<void()> deliver) {
    EnsureDispatcher();
    const double now = Runtime::Current().time().realtimeSinceStartup;
    // A negative delay counts as 0. An entry due now is still not run here; it waits for a Pump.
    pending_.push_back({now + std::max(0.0f, delaySeconds), std::move(deliver)});
}

void PlacementAds::EnsureDispatcher() {
    if (dispatcher_)
        return;
    GameObject* holder = GameObject::Create("PlacementAdsDispatcher");
    dispatcher_ = holder->AddComponent<PlacementAdsDispatcher>(this);
    GameObject::DontDestroyOnLoad(holder);
}

void PlacementAds::Pump() {
    const double now = Runtime::Current().time().realtimeSinceStartup;
    std::vector<Pending> due;
    // Entries not yet due move to the front and stay pending. At now 5.1, due times 5.0, 5.3 and
    // 4.9 leave 5.3 behind, and the other two run as 4.9, then 5.0. Partition and sort are both
    // stable, so entries with equal due times run in the order they were queued.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [now](const Pending& p) { return p.due > now; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    // Callbacks may call the SDK again; what they queue waits for the next frame.
    for (auto& p : due)
        p.deliver();
}

}  // namespace platform
