#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/engine_service.h"

namespace platform {

// A moment on the calendar: seconds since 1970-01-01 UTC and the local time zone's offset from
// UTC at that moment.
struct WallTime {
    std::int64_t unixSeconds = 0;
    int utcOffsetSeconds = 0;

    // Days since 1970-01-01 on the local calendar: the same number from local midnight to the
    // next local midnight.
    std::int64_t LocalDay() const;
    // Seconds since local midnight, 0 to 86399.
    int LocalSecondOfDay() const;
};

// The calendar clock of the device. Reads the system clock and time zone unless a test or a
// scripted run has set it; a set clock then runs on with the engine's real time, so stepping the
// engine moves it too and a run gives the same readings on every machine.
class WallClock : public EngineService {
  public:
    static WallTime Now();
    // From now on the clock reads `unixSeconds` in a zone `utcOffsetSeconds` ahead of UTC.
    static void Set(std::int64_t unixSeconds, int utcOffsetSeconds = 0);
    // Back to the system clock.
    static void UseSystemClock();

  private:
    struct SetReading {
        WallTime at;
        double realtimeWhenSet = 0.0;
    };
    std::optional<SetReading> set_;
};

}  // namespace platform
