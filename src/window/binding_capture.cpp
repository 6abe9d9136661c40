/*
 * Runs the remapping dialogue between the options screen's board and the window's ControlsConfig.
 * Publish copies the bindings onto the board; the screen then sets board.capture, and the next
 * press from the awaited device goes through Bind, which changes the config or leaves a refusal in
 * board.message. Ending a capture clears it and raises the revision. Bind does not touch
 * board.actions, so the list shows a new binding only after Publish has run again.
 */
#include "window/binding_capture.h"

#include <algorithm>
#include <map>
#include <vector>

namespace desktop {

namespace {

std::string KeyName(SDL_Keycode key) {
    return SDL_GetKeyName(key);
}

std::string ButtonName(SDL_GameControllerButton button) {
    // SDL returns null for a button it has no name for, and a std::string must not be built from
    // null.
    const char* name = SDL_GameControllerGetStringForButton(button);
    return name ? name : "?";
}

// The action other than `self` that already holds `code`, if any.
template <typename Code>
std::optional<Action> Holder(const std::map<Action, std::vector<Code>>& bound, Code code,
                             Action self) {
    // The map is ordered by Action, so with several holders the one earliest in the enum is
    // reported.
    for (const auto& [action, list] : bound) {
        if (action != self && std::find(list.begin(), list.end(), code) != list.end())
            return action;
    }
    return std::nullopt;
}

// Puts `code` in `slot` of the action's list (a slot past the end adds it at the end).
template <typename Code>
void Place(std::vector<Code>& list, std::size_t slot, Code code) {
    if (slot < list.size())
        list[slot] = code;
    else
        list.push_back(code);
}

// Shared by keys and buttons: refuses a code that is bound already, else binds it.
template <typename Code>
bool Bind(std::map<Action, std::vector<Code>>& bound, Code code, const std::string& name,
          platform::InputBindings& board) {
    // Copied before the reset, which destroys the action and slot that are needed below.
    const platform::InputBindings::Capture capture = *board.capture;
    board.capture.reset();
    ++board.revision;
    // An action index past the list ends the capture with no message and no binding.
    if (capture.action >= std::size(BindingCapture::kActions)) {
        board.message.clear();
        return false;
    }
    const Action action = BindingCapture::kActions[capture.action];
    // An action with nothing bound gets an empty list here, so its first code is appended whatever
    // the slot.
    std::vector<Code>& list = bound[action];
    // The action's own list is checked first because Holder skips it. Pressing the key that
    // already sits in the slot is refused too, so a list gains no duplicates.
    if (std::find(list.begin(), list.end(), code) != list.end()) {
        board.message = name + " is already bound to " + BindingCapture::Label(action);
        return false;
    }
    // A code held elsewhere is refused, not moved, so no other action loses its binding.
    if (std::optional<Action> other = Holder(bound, code, action)) {
        board.message =
            name + " is already bound to " + BindingCapture::Label(*other) + "; choose another";
        return false;
    }
    // With Up and W on Throttle, slot 1 replaces W, while slot 2 adds a third key.
    Place(list, capture.slot, code);
    board.message = name + " now does " + std::string(BindingCapture::Label(action));
    return true;
}

}  // namespace

const char* BindingCapture::Label(Action action) {
    switch (action) {
        case Action::Throttle:
            return "Throttle";
        case Action::Brake:
            return "Brake / reverse";
        case Action::SteerLeft:
            return "Steer left";
        case Action::SteerRight:
            return "Steer right";
        case Action::Nitro:
            return "Nitro";
        case Action::Back:
            return "Back / pause";
        case Action::Accept:
            return "Accept";
        case Action::FocusNext:
            return "Next button";
        case Action::Restart:
            return "Restart";
        case Action::Respawn:
            return "Respawn";
        case Action::CameraNext:
            return "Camera";
        case Action::FpsOverlay:
            return "Frame rate";
        default:
            return ActionName(action);
    }
}

bool BindingCapture::Reserved(SDL_Keycode key) {
    return key == SDLK_F11 || key == SDLK_F12;
}

void BindingCapture::Publish(const ControlsConfig& controls, platform::InputBindings& board) {
    board.actions.clear();
    for (Action action : kActions) {
        platform::ActionBinding b;
        b.action = ActionName(action);
        b.label = Label(action);
        if (auto it = controls.keys.find(action); it != controls.keys.end()) {
            for (SDL_Keycode k : it->second) {
                b.keys.push_back(KeyName(k));
                // The clash flags run parallel to the names: entry i belongs to key i. A key on
                // two actions is marked under both, and the search also covers actions the screen
                // does not list, such as Fullscreen.
                b.keyClashes.push_back(Holder(controls.keys, k, action).has_value());
            }
        }
        if (auto it = controls.buttons.find(action); it != controls.buttons.end()) {
            for (SDL_GameControllerButton button : it->second) {
                b.buttons.push_back(ButtonName(button));
                b.buttonClashes.push_back(Holder(controls.buttons, button, action).has_value());
            }
        }
        board.actions.push_back(std::move(b));
    }
    ++board.revision;
}

bool BindingCapture::PressKey(SDL_Keycode key, ControlsConfig& controls,
                              platform::InputBindings& board) {
    // A key pressed while a gamepad button is awaited leaves the capture waiting.
    if (!board.capture || board.capture->device != platform::BindingDevice::Keyboard)
        return false;
    // Checked before Bind, because a controls file may have moved full screen to another key, and
    // then Holder would not find F11 taken.
    if (Reserved(key)) {
        board.capture.reset();
        board.message = KeyName(key) + " is kept for " +
                        (key == SDLK_F11 ? "full screen" : "screenshots") + "; choose another key";
        ++board.revision;
        return false;
    }
    return Bind(controls.keys, key, KeyName(key), board);
}

bool BindingCapture::PressButton(SDL_GameControllerButton button, ControlsConfig& controls,
                                 platform::InputBindings& board) {
    if (!board.capture || board.capture->device != platform::BindingDevice::Gamepad)
        return false;
    return Bind(controls.buttons, button, "Pad " + ButtonName(button), board);
}

void BindingCapture::Cancel(platform::InputBindings& board) {
    board.capture.reset();
    board.message = "Nothing changed";
    ++board.revision;
}

}  // namespace desktop
