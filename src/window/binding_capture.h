#pragma once

#include <cstddef>
#include <string>

#include <SDL2/SDL.h>

#include "platform/input/input_bindings.h"
#include "window/controls_config.h"

namespace desktop {

// The window's side of remapping: lists the actions a player may rebind on the options
// screen's board, and binds the key or gamepad button pressed while the screen waits for one.
// F11 and F12 (full screen, screenshot) are kept: no action can take them and they are not
// listed. Main thread.
class BindingCapture {
  public:
    // The remappable actions in the order the screen lists them.
    static constexpr Action kActions[] = {
        Action::Throttle, Action::Brake,   Action::SteerLeft,  Action::SteerRight,
        Action::Nitro,    Action::Back,    Action::Accept,     Action::FocusNext,
        Action::Restart,  Action::Respawn, Action::CameraNext, Action::FpsOverlay};

    static const char* Label(Action action);
    static bool Reserved(SDL_Keycode key);

    // Writes `controls` onto the board with the clashes marked, and raises its revision.
    static void Publish(const ControlsConfig& controls, platform::InputBindings& board);
    // Binds `key` to the slot the board waits for, or refuses it; the answer goes to the
    // board's message and the capture ends either way. True when `controls` changed.
    static bool PressKey(SDL_Keycode key, ControlsConfig& controls, platform::InputBindings& board);
    static bool PressButton(SDL_GameControllerButton button, ControlsConfig& controls,
                            platform::InputBindings& board);
    // Ends a capture without a binding.
    static void Cancel(platform::InputBindings& board);
};

}  // namespace desktop
