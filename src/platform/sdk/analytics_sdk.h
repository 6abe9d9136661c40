#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/sdk/sdk_worker.h"

namespace platform {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

// The enumerator's name, e.g. "UnavailableMissing".
const char* DependencyStatusName(DependencyStatus status);

struct AnalyticsEvent {
    // UTC, ISO 8601 with milliseconds: the wall clock, or in a headless run the engine's real
    // time since start counted from the epoch (1970-01-01T00:00:02.500Z is 2.5 s into the run).
    std::string time;
    std::string name;
    std::string parameterName;
    std::string value;
};

struct AnalyticsSdkConfig {
    // What the dependency check reports, and after how many real seconds (engine clock).
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    float dependencyCheckSeconds = 0.1f;
};

// The simulated analytics SDK: one per engine. User properties and the latest kKeptEvents events
// are kept in memory (for tests; a long run must not grow) and every event is appended as one JSON
// object per line to "analytics.jsonl" in the data folder. Called from the main thread, except the
// collection switch, which the dependency check's completion may flip from the SDK's worker thread.
class AnalyticsSdk : public EngineService {
  public:
    static AnalyticsSdk& Current();
    static constexpr const char* kEventsFile = "analytics.jsonl";
    static constexpr std::size_t kKeptEvents = 256;

    // Read when a check is started.
    AnalyticsSdkConfig config;

    // Returns at once; `onComplete` runs on the SDK's worker thread.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onComplete);
    // While off, events and user properties are dropped. On until switched off.
    void SetAnalyticsCollectionEnabled(bool enabled) { collectionEnabled_.store(enabled); }
    bool collectionEnabled() const { return collectionEnabled_.load(); }

    void SetUserProperty(std::string_view name, std::string_view value);
    void LogEvent(std::string_view name, std::string_view parameterName, std::string_view value);

    std::vector<AnalyticsEvent> events() const;
    std::map<std::string, std::string, std::less<>> userProperties() const;
    // Blocks until the dependency checks that are due by the engine's clock have completed.
    void WaitUntilIdle() { worker_.WaitUntilIdle(); }

  private:
    std::atomic<bool> collectionEnabled_{true};
    mutable std::mutex mutex_;
    std::deque<AnalyticsEvent> events_;
    std::map<std::string, std::string, std::less<>> userProperties_;
    bool fileChecked_ = false;
    bool appendFailureLogged_ = false;
    // Last member: destroyed first, so its thread has stopped before anything else goes.
    SdkWorker worker_;
};

}  // namespace platform
