/*
 * Gives calendar time from the system clock, or from a set reading that advances with the engine's
 * real time. The reading lives in the WallClock service, so the static calls need a running
 * engine. Local day and second of day are derived from the UTC seconds plus the zone offset.
 */
#include "platform/core/wall_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/runtime.h"
#include "platform/core/service_registry.h"

namespace platform {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds towards minus infinity, so that the second before the epoch is on day -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // Division truncates towards zero, so -1 / 86400 gives 0 and is lowered to -1.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

WallTime SystemNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    WallTime out;
    out.unixSeconds = static_cast<std::int64_t>(seconds);
    // If the conversion fails, the offset stays 0 and local time reads as UTC.
    if (localtime_r(&seconds, &local) != nullptr)
        out.utcOffsetSeconds = static_cast<int>(local.tm_gmtoff);
    return out;
}

}  // namespace

std::int64_t WallTime::LocalDay() const {
    // With an offset of 3600, 84600 (23:30 UTC) becomes 88200: day 1, second 1800.
    return FloorDiv(unixSeconds + utcOffsetSeconds, kSecondsPerDay);
}

int WallTime::LocalSecondOfDay() const {
    return static_cast<int>(unixSeconds + utcOffsetSeconds - LocalDay() * kSecondsPerDay);
}

WallTime WallClock::Now() {
    WallClock& clock = Service<WallClock>();
    if (!clock.set_)
        return SystemNow();
    WallTime out = clock.set_->at;
    const double elapsed =
        Runtime::Current().time().realtimeSinceStartup - clock.set_->realtimeWhenSet;
    // Counts whole seconds only, and the zone offset stays as it was set.
    out.unixSeconds += static_cast<std::int64_t>(std::floor(elapsed));
    return out;
}

void WallClock::Set(std::int64_t unixSeconds, int utcOffsetSeconds) {
    Service<WallClock>().set_ =
        SetReading{{unixSeconds, utcOffsetSeconds}, Runtime::Current().time().realtimeSinceStartup};
}

void WallClock::UseSystemClock() {
    Service<WallClock>().set_.reset();
}

}  // namespace platform
