#pragma once

#include <string_view>

#include "platform/core/behaviour.h"

namespace game {

// The one way the game reports to analytics. Placed in a scene, the component starts the
// analytics SDK when it is created; Event works with or without it.
class AnalyticsEvents : public platform::Behaviour {
  public:
    // Sets the user property `identifier` to `value`, then logs an event named `sceneName` with
    // the one string parameter `identifier` = `value`. Main thread; never fails.
    static void Event(std::string_view sceneName, std::string_view identifier,
                      std::string_view value);

    // Starts the SDK's dependency check and goes on at once; when the check completes (on the
    // SDK's worker thread) a status other than available is logged as an error, and in either
    // case collection is switched on.
    void Awake() override;
};

}  // namespace game
