#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine_service.h"

namespace platform {

enum class BindingDevice { Keyboard, Gamepad };

// One action of the front end's controls as an options screen shows it.
struct ActionBinding {
    std::string action;  // its name in the controls file ("throttle")
    std::string label;   // what a player calls it ("Throttle")
    // Names of what is bound, the main one first; a clash is also bound to another action.
    std::vector<std::string> keys;
    std::vector<bool> keyClashes;
    std::vector<std::string> buttons;
    std::vector<bool> buttonClashes;
};

// The seam between an options screen and the front end that owns the keyboard and the pads:
// the front end lists its actions with what is bound to them, the screen asks for the next
// press to be bound to one slot of one action or for the defaults, and the front end answers
// in `message`. A run without such a front end leaves `actions` empty. Main thread.
class InputBindings : public EngineService {
  public:
    static constexpr std::size_t kSlots = 2;  // per device and action

    struct Capture {
        std::size_t action = 0;  // index into `actions`
        BindingDevice device = BindingDevice::Keyboard;
        std::size_t slot = 0;  // below kSlots
    };

    static InputBindings& Current();

    std::vector<ActionBinding> actions;
    // Waiting for the next key or button; the front end clears it once it has answered.
    std::optional<Capture> capture;
    bool defaultsRequested = false;
    // What happened last: the key bound, why a press was refused, the clashes found.
    std::string message;
    // Raised by the front end whenever `actions` or `message` change, so a screen redraws its
    // labels only then.
    int revision = 0;
};

}  // namespace platform
