#include "services/analytics_events.h"

#include <string>

#include "platform/core/log.h"
#include "platform/sdk/analytics_sdk.h"

namespace game {

void AnalyticsEvents::Event(std::string_view sceneName, std::string_view identifier,
                            std::string_view value) {
    platform::AnalyticsSdk& sdk = platform::AnalyticsSdk::Current();
    sdk.SetUserProperty(identifier, value);
    sdk.LogEvent(sceneName, identifier, value);
}

void AnalyticsEvents::Awake() {
    platform::AnalyticsSdk& sdk = platform::AnalyticsSdk::Current();
    // The completion may run after this component and its scene are gone, on another thread:
    // it reaches only the log and the SDK, which joins its thread before it goes.
    sdk.CheckAndFixDependenciesAsync([&sdk](platform::DependencyStatus status) {
        if (status != platform::DependencyStatus::Available) {
            platform::Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                                 platform::DependencyStatusName(status));
        }
        sdk.SetAnalyticsCollectionEnabled(true);
    });
}

}  // namespace game
