#include "window/controls_config.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace desktop {

namespace {

constexpr Action kAllActions[] = {Action::Throttle,   Action::Brake,     Action::SteerLeft,
                                  Action::SteerRight, Action::Nitro,     Action::Back,
                                  Action::Accept,     Action::FocusNext, Action::Fullscreen,
                                  Action::Screenshot, Action::FpsOverlay};

std::optional<Action> ActionNamed(const std::string& name) {
    for (Action a : kAllActions) {
        if (name == ActionName(a))
            return a;
    }
    return std::nullopt;
}

std::string KeyName(SDL_Keycode key) {
    return SDL_GetKeyName(key);
}

}  // namespace

const char* ActionName(Action action) {
    switch (action) {
        case Action::Throttle:
            return "throttle";
        case Action::Brake:
            return "brake";
        case Action::SteerLeft:
            return "steer_left";
        case Action::SteerRight:
            return "steer_right";
        case Action::Nitro:
            return "nitro";
        case Action::Back:
            return "back";
        case Action::Accept:
            return "accept";
        case Action::FocusNext:
            return "focus_next";
        case Action::Fullscreen:
            return "fullscreen";
        case Action::Screenshot:
            return "screenshot";
        case Action::FpsOverlay:
            return "fps_overlay";
        case Action::Count:
            break;
    }
    return "?";
}

ControlsConfig ControlsConfig::Defaults() {
    ControlsConfig c;
    c.keys[Action::Throttle] = {SDLK_UP, SDLK_w};
    c.keys[Action::Brake] = {SDLK_DOWN, SDLK_s};
    c.keys[Action::SteerLeft] = {SDLK_LEFT, SDLK_a};
    c.keys[Action::SteerRight] = {SDLK_RIGHT, SDLK_d};
    c.keys[Action::Nitro] = {SDLK_SPACE};
    c.keys[Action::Back] = {SDLK_ESCAPE};
    c.keys[Action::Accept] = {SDLK_RETURN, SDLK_KP_ENTER};
    c.keys[Action::FocusNext] = {SDLK_TAB};
    c.keys[Action::Fullscreen] = {SDLK_F11};
    c.keys[Action::Screenshot] = {SDLK_F12};
    c.keys[Action::FpsOverlay] = {SDLK_F3};
    c.buttons[Action::Accept] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START};
    c.buttons[Action::Back] = {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK};
    c.buttons[Action::Nitro] = {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
    c.buttons[Action::FocusNext] = {SDL_CONTROLLER_BUTTON_DPAD_DOWN};
    c.buttons[Action::Throttle] = {SDL_CONTROLLER_BUTTON_DPAD_UP};
    c.buttons[Action::SteerLeft] = {SDL_CONTROLLER_BUTTON_DPAD_LEFT};
    c.buttons[Action::SteerRight] = {SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    return c;
}

std::string ControlsConfig::ToJson() const {
    platform::Json keyboard = platform::Json::object();
    platform::Json pad = platform::Json::object();
    platform::Json padButtons = platform::Json::object();
    for (Action a : kAllActions) {
        platform::Json names = platform::Json::array();
        if (auto it = keys.find(a); it != keys.end()) {
            for (SDL_Keycode k : it->second)
                names.push_back(KeyName(k));
        }
        keyboard[ActionName(a)] = names;
        // An action the player left without buttons ([]) stays unbound when written back;
        // leaving it out would bring its default buttons back at the next read.
        if (auto it = buttons.find(a); it != buttons.end()) {
            platform::Json list = platform::Json::array();
            for (SDL_GameControllerButton b : it->second)
                list.push_back(SDL_GameControllerGetStringForButton(b));
            padButtons[ActionName(a)] = list;
        }
    }
    pad["buttons"] = padButtons;
    pad["throttle"] = SDL_GameControllerGetStringForAxis(throttleAxis);
    pad["brake"] = SDL_GameControllerGetStringForAxis(brakeAxis);
    pad["steer"] = SDL_GameControllerGetStringForAxis(steerAxis);
    platform::Json root = platform::Json::object();
    root["keyboard"] = keyboard;
    root["gamepad"] = pad;
    return platform::DumpJson(root);
}

std::optional<ControlsConfig> ControlsConfig::FromJson(const std::string& text,
                                                       std::string* error) {
    auto fail = [error](std::string why) -> std::optional<ControlsConfig> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    std::string parseError;
    std::optional<platform::Json> root = platform::ParseJson(text, &parseError);
    if (!root)
        return fail("not JSON (" + parseError + ")");
    if (!root->is_object())
        return fail("the file is not a JSON object");
    // Anything the file leaves out keeps its default binding.
    ControlsConfig c = Defaults();
    if (root->contains("keyboard")) {
        const platform::Json& keyboard = (*root)["keyboard"];
        if (!keyboard.is_object())
            return fail("\"keyboard\" is not an object");
        for (const auto& [name, list] : keyboard.items()) {
            std::optional<Action> action = ActionNamed(name);
            if (!action)
                return fail("unknown action \"" + name + "\" in \"keyboard\"");
            if (!list.is_array())
                return fail("\"keyboard." + name + "\" is not a list of key names");
            std::vector<SDL_Keycode> bound;
            for (const auto& key : list) {
                if (!key.is_string())
                    return fail("\"keyboard." + name + "\" holds a value that is not a key name");
                SDL_Keycode code = SDL_GetKeyFromName(key.get<std::string>().c_str());
                if (code == SDLK_UNKNOWN)
                    return fail("unknown key name \"" + key.get<std::string>() + "\" for \"" +
                                name + "\"");
                bound.push_back(code);
            }
            c.keys[*action] = bound;
        }
    }
    if (root->contains("gamepad")) {
        const platform::Json& pad = (*root)["gamepad"];
        if (!pad.is_object())
            return fail("\"gamepad\" is not an object");
        for (const auto& [name, value] : pad.items()) {
            if (name == "buttons") {
                if (!value.is_object())
                    return fail("\"gamepad.buttons\" is not an object");
                for (const auto& [actionName, list] : value.items()) {
                    std::optional<Action> action = ActionNamed(actionName);
                    if (!action)
                        return fail("unknown action \"" + actionName + "\" in \"gamepad.buttons\"");
                    if (!list.is_array())
                        return fail("\"gamepad.buttons." + actionName +
                                    "\" is not a list of button names");
                    std::vector<SDL_GameControllerButton> bound;
                    for (const auto& b : list) {
                        SDL_GameControllerButton button =
                            b.is_string() ? SDL_GameControllerGetButtonFromString(
                                                b.get<std::string>().c_str())
                                          : SDL_CONTROLLER_BUTTON_INVALID;
                        if (button == SDL_CONTROLLER_BUTTON_INVALID)
                            return fail("unknown gamepad button " + b.dump() + " for \"" +
                                        actionName + "\"");
                        bound.push_back(button);
                    }
                    c.buttons[*action] = bound;
                }
                continue;
            }
            SDL_GameControllerAxis* axis = name == "throttle" ? &c.throttleAxis
                                           : name == "brake"  ? &c.brakeAxis
                                           : name == "steer"  ? &c.steerAxis
                                                              : nullptr;
            if (!axis)
                return fail("unknown entry \"" + name + "\" in \"gamepad\"");
            SDL_GameControllerAxis a =
                value.is_string()
                    ? SDL_GameControllerGetAxisFromString(value.get<std::string>().c_str())
                    : SDL_CONTROLLER_AXIS_INVALID;
            if (a == SDL_CONTROLLER_AXIS_INVALID)
                return fail("unknown gamepad axis " + value.dump() + " for \"" + name + "\"");
            *axis = a;
        }
    }
    return c;
}

std::string ControlsConfig::DefaultPath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = platform::PathJoin(home, ".config");
    else
        base = ".";
    return platform::PathJoin(platform::PathJoin(base, "stuntyard"), "controls.json");
}

ControlsConfig ControlsConfig::Load(const std::string& path) {
    ControlsConfig defaults = Defaults();
    auto writeDefaults = [&] {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        if (auto status = platform::WriteFileAtomic(path, defaults.ToJson()); !status)
            platform::Log::Warning("Controls file not written: " + status.error);
    };
    if (!platform::FileExists(path)) {
        writeDefaults();
        return defaults;
    }
    std::string readError;
    std::optional<std::string> text = platform::ReadFile(path, &readError);
    std::string why = readError;
    if (text) {
        if (std::optional<ControlsConfig> c = FromJson(*text, &why))
            return *c;
    }
    std::string bad = path + ".bad";
    auto moved = platform::RenameFile(path, bad);
    platform::Log::Warning("Controls file " + path + " is broken (" + why + "); " +
                           (moved ? "kept aside as " + bad + ", " : "") +
                           "using the default controls");
    if (moved)
        writeDefaults();
    return defaults;
}

std::optional<platform::KeyCode> ControlsConfig::GameKey(Action action) {
    switch (action) {
        case Action::Throttle:
            return platform::KeyCode::UpArrow;
        case Action::Brake:
            return platform::KeyCode::DownArrow;
        case Action::SteerLeft:
            return platform::KeyCode::LeftArrow;
        case Action::SteerRight:
            return platform::KeyCode::RightArrow;
        case Action::Nitro:
            return platform::KeyCode::Space;
        case Action::Back:
            return platform::KeyCode::Escape;
        case Action::Accept:
            return platform::KeyCode::Return;
        default:
            return std::nullopt;
    }
}

std::optional<Action> ControlsConfig::ActionOfKey(SDL_Keycode key) const {
    for (const auto& [action, list] : keys) {
        for (SDL_Keycode k : list) {
            if (k == key)
                return action;
        }
    }
    return std::nullopt;
}

std::vector<Action> ControlsConfig::ActionsOfButton(SDL_GameControllerButton button) const {
    std::vector<Action> out;
    for (const auto& [action, list] : buttons) {
        for (SDL_GameControllerButton b : list) {
            if (b == button)
                out.push_back(action);
        }
    }
    return out;
}

}  // namespace desktop
