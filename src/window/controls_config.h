#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/input/input.h"

namespace desktop {

// What a key or a gamepad button does in the window.
enum class Action {
    Throttle,
    Brake,
    SteerLeft,
    SteerRight,
    Nitro,
    Back,
    Accept,
    FocusNext,  // moves the menu focus to the next button
    Fullscreen,
    Screenshot,
    FpsOverlay,
    Restart,     // the level's retry
    Respawn,     // back to the last checkpoint, spending a free revive
    CameraNext,  // the next driving camera
    Count
};

// The player's key and gamepad bindings, kept in $XDG_CONFIG_HOME/stuntyard/controls.json:
//   { "keyboard": { "throttle": ["Up", "W"], ... },
//     "gamepad": { "buttons": { "nitro": ["x"], ... },
//                  "throttle": "righttrigger", "brake": "lefttrigger", "steer": "leftx" } }
// Key names are SDL's ("Up", "Left Shift", "F12"), gamepad names SDL's game controller names.
struct ControlsConfig {
    std::map<Action, std::vector<SDL_Keycode>> keys;
    std::map<Action, std::vector<SDL_GameControllerButton>> buttons;
    SDL_GameControllerAxis throttleAxis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    SDL_GameControllerAxis brakeAxis = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    SDL_GameControllerAxis steerAxis = SDL_CONTROLLER_AXIS_LEFTX;

    static ControlsConfig Defaults();
    // The file's text for these bindings.
    std::string ToJson() const;
    // The bindings in `text`, or nullopt with what is wrong (an unknown action or key is named).
    static std::optional<ControlsConfig> FromJson(const std::string& text, std::string* error);

    // Reads the file at `path`. Missing: the defaults are written there. Broken: it is kept
    // aside as `<path>.bad`, one warning says why, and the defaults are used (and written).
    static ControlsConfig Load(const std::string& path);
    // $XDG_CONFIG_HOME/stuntyard/controls.json (~/.config when unset).
    static std::string DefaultPath();

    // The game key an action holds down, if it is one the game reads.
    static std::optional<platform::KeyCode> GameKey(Action action);
    std::optional<Action> ActionOfKey(SDL_Keycode key) const;
    std::vector<Action> ActionsOfButton(SDL_GameControllerButton button) const;
};

const char* ActionName(Action action);

}  // namespace desktop
