#include "platform/sdk/analytics_sdk.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/service_registry.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace platform {

namespace {

// ISO 8601 UTC with milliseconds of a time in milliseconds since the epoch.
std::string IsoUtc(long long millisSinceEpoch) {
    const std::time_t seconds = static_cast<std::time_t>(millisSinceEpoch / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", text, static_cast<int>(millisSinceEpoch % 1000));
    return out;
}

// The wall clock in a window; in a headless run without one the engine's real-time clock
// counted from the epoch, so that the same run writes the same lines. Either way the field keeps
// its format.
std::string EventStamp() {
    Runtime& engine = Runtime::Current();
    if (engine.config().headless && !engine.config().windowed) {
        const double seconds = engine.time().realtimeSinceStartup;
        return IsoUtc(std::llround(std::max(0.0, seconds) * 1000.0));
    }
    const auto now = std::chrono::system_clock::now();
    return IsoUtc(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

// A run that ended in the middle of a write can leave a last line without its newline; the
// first line of this run then starts on a line of its own instead of joining the torn one.
bool EndsInsideALine(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0)
        return false;
    in.seekg(-1, std::ios::end);
    char last = '\n';
    in.get(last);
    return last != '\n';
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

AnalyticsSdk& AnalyticsSdk::Current() {
    return Service<AnalyticsSdk>();
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onComplete) {
    const DependencyStatus status = config.dependencyStatus;
    worker_.Post(config.dependencyCheckSeconds, [status, onComplete = std::move(onComplete)] {
        if (onComplete)
            onComplete(status);
    });
}

void AnalyticsSdk::SetUserProperty(std::string_view name, std::string_view value) {
    if (!collectionEnabled())
        return;
    std::lock_guard lock(mutex_);
    userProperties_[std::string(name)] = std::string(value);
}

void AnalyticsSdk::LogEvent(std::string_view name, std::string_view parameterName,
                            std::string_view value) {
    if (!collectionEnabled())
        return;
    AnalyticsEvent event{EventStamp(), std::string(name), std::string(parameterName),
                         std::string(value)};
    Json line = Json::object();
    line["time"] = event.time;
    line["event"] = event.name;
    line["parameter"] = event.parameterName;
    line["value"] = event.value;
    // One compact object per line; invalid UTF-8 is replaced rather than thrown.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        if (events_.size() > kKeptEvents)
            events_.pop_front();
    }
    const std::string path = PathJoin(Application::persistentDataPath(), kEventsFile);
    const bool firstWrite = !fileChecked_;
    fileChecked_ = true;
    const IoStatus written =
        AppendLine(path, firstWrite && EndsInsideALine(path) ? "\n" + text : text);
    if (!written && !appendFailureLogged_) {
        // Once per run: a folder that cannot be written stays that way, and the events are
        // still kept in memory.
        appendFailureLogged_ = true;
        Log::Warning("Analytics events are not being written: " + written.error);
    }
}

std::vector<AnalyticsEvent> AnalyticsSdk::events() const {
    std::lock_guard lock(mutex_);
    return {events_.begin(), events_.end()};
}

std::map<std::string, std::string, std::less<>> AnalyticsSdk::userProperties() const {
    std::lock_guard lock(mutex_);
    return userProperties_;
}

}  // namespace platform
