/*
 * Keeps the player's key and gamepad bindings in a JSON file and answers which action a key or
 * button stands for. Load fetches the text and hands it to FromJson, which starts from the
 * defaults, lets each listed action replace its own list, and finally has YieldDefaults settle
 * collisions with defaults. The readers report faults to one shared ContentReader, and a fault
 * there turns the whole file down, so no half-read controls get out. ToJson writes the same names
 * that the readers look up.
 */
#include "window/controls_config.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/storage/content_reader.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace desktop {

namespace {

// Both directions depend on this list: an action left out of it would be refused as unknown when
// read and dropped when written.
constexpr Action kAllActions[] = {
    Action::Throttle,   Action::Brake,   Action::SteerLeft, Action::SteerRight, Action::Nitro,
    Action::Back,       Action::Accept,  Action::FocusNext, Action::Fullscreen, Action::Screenshot,
    Action::FpsOverlay, Action::Restart, Action::Respawn,   Action::CameraNext};

// The match is exact, including case: "steer_left" is found, "Steer_Left" is not.
std::optional<Action> ActionNamed(const std::string& name) {
    for (Action a : kAllActions) {
        if (name == ActionName(a))
            return a;
    }
    return std::nullopt;
}

// The copy matters: SDL may reuse the returned buffer at its next call.
std::string KeyName(SDL_Keycode key) {
    return SDL_GetKeyName(key);
}

// A fault names its field in quotes ("\"keyboard.throttle\" is not a list of key names"), or
// is a sentence of its own.
std::string ControlsWording(const std::string& path, std::string_view what) {
    return path.empty() ? std::string(what) : "\"" + path + "\" " + std::string(what);
}

// "keyboard": each action's list of SDL key names.
void ReadKeyboard(platform::ContentReader& r, const platform::Json& keyboard, ControlsConfig& c) {
    // The loop stops at a fault, so the reported reason is not followed by others from later
    // entries.
    for (auto it = keyboard.begin(); it != keyboard.end() && r.ok(); ++it) {
        const std::string& name = it.key();
        std::optional<Action> action = ActionNamed(name);
        if (!action) {
            r.Fail("", "unknown action \"" + name + "\" in \"keyboard\"");
            return;
        }
        std::vector<SDL_Keycode> bound;
        r.Strings(keyboard, "keyboard", name, "key name", [&](const std::string& key) {
            const SDL_Keycode code = SDL_GetKeyFromName(key.c_str());
            if (code == SDLK_UNKNOWN)
                r.Fail("", "unknown key name \"" + key + "\" for \"" + name + "\"");
            // An unknown key is added as well, but the list is only kept below while the reader
            // has no fault.
            bound.push_back(code);
        });
        // The file's list replaces the default one whole; nothing is merged. "throttle": ["W"]
        // takes Up away, and an empty list leaves the action without keys.
        if (r.ok())
            c.keys[*action] = std::move(bound);
    }
}

// "gamepad.buttons": each action's list of SDL game controller button names.
void ReadButtons(platform::ContentReader& r, const platform::Json& buttons, ControlsConfig& c) {
    for (auto it = buttons.begin(); it != buttons.end() && r.ok(); ++it) {
        const std::string& name = it.key();
        std::optional<Action> action = ActionNamed(name);
        if (!action) {
            r.Fail("", "unknown action \"" + name + "\" in \"gamepad.buttons\"");
            return;
        }
        std::vector<SDL_GameControllerButton> bound;
        r.Items(buttons, "gamepad.buttons", name, "button name", [&](const platform::Json& b) {
            // A value that is no name at all is as unknown as a misspelt one.
            const SDL_GameControllerButton button =
                b.is_string() ? SDL_GameControllerGetButtonFromString(b.get<std::string>().c_str())
                              : SDL_CONTROLLER_BUTTON_INVALID;
            if (button == SDL_CONTROLLER_BUTTON_INVALID)
                r.Fail("", "unknown gamepad button " + b.dump() + " for \"" + name + "\"");
            bound.push_back(button);
        });
        // As with keys, a listed action loses its default buttons and gets exactly those of the
        // file.
        if (r.ok())
            c.buttons[*action] = std::move(bound);
    }
}

// "gamepad": the buttons, and the axes that throttle, brake and steer.
void ReadGamepad(platform::ContentReader& r, const platform::Json& pad, ControlsConfig& c) {
    for (auto it = pad.begin(); it != pad.end() && r.ok(); ++it) {
        const std::string& name = it.key();
        if (name == "buttons") {
            if (const platform::Json* buttons = r.Object(pad, "gamepad", "buttons"))
                ReadButtons(r, *buttons, c);
            continue;
        }
        // Picks the field to fill by entry name, so the three axes share the parsing below. An
        // axis the file leaves out keeps its default.
        SDL_GameControllerAxis* axis = name == "throttle" ? &c.throttleAxis
                                       : name == "brake"  ? &c.brakeAxis
                                       : name == "steer"  ? &c.steerAxis
                                                          : nullptr;
        if (!axis) {
            r.Fail("", "unknown entry \"" + name + "\" in \"gamepad\"");
            return;
        }
        const platform::Json& value = it.value();
        const SDL_GameControllerAxis a =
            value.is_string()
                ? SDL_GameControllerGetAxisFromString(value.get<std::string>().c_str())
                : SDL_CONTROLLER_AXIS_INVALID;
        // A value that is not a string ends up here too. An axis can therefore be changed but not
        // switched off: null is refused like a misspelt name.
        if (a == SDL_CONTROLLER_AXIS_INVALID)
            r.Fail("", "unknown gamepad axis " + value.dump() + " for \"" + name + "\"");
        else
            *axis = a;
    }
}

// A default binding of an action the file leaves out gives way to the same key or button that
// the file binds to another action: a file written before that action existed keeps working as
// its player set it.
template <typename Code>
void YieldDefaults(std::map<Action, std::vector<Code>>& bound, const platform::Json* listed) {
    // Without this section in the file no action was set by the player, so the defaults stand as
    // they are.
    if (!listed || !listed->is_object())
        return;
    auto inFile = [&](Action a) { return listed->contains(ActionName(a)); };
    for (auto& entry : bound) {
        // A named action rather than a structured binding: the lambda below captures it.
        const Action action = entry.first;
        // Actions named in the file keep all their bindings, even where two of them share a key;
        // only defaults give way.
        if (inFile(action))
            continue;
        // If the file gives R to nitro and does not mention restart, restart's default R is
        // removed and restart is left with no key. The inner search reads only lists of actions in
        // the file, which are never erased from, so the result does not depend on the map's order.
        std::erase_if(entry.second, [&](Code code) {
            for (const auto& [other, theirs] : bound) {
                if (other != action && inFile(other) &&
                    std::find(theirs.begin(), theirs.end(), code) != theirs.end())
                    return true;
            }
            return false;
        });
    }
}

}  // namespace

// These names are the file format as well as the board's action names. Changing one makes existing
// controls files that use it fail as having an unknown action, and the player falls back to the
// defaults.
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
        case Action::Restart:
            return "restart";
        case Action::Respawn:
            return "respawn";
        case Action::CameraNext:
            return "camera";
        // Count only marks the end of the enum; it shares the "?" of values outside it.
        case Action::Count:
            break;
    }
    return "?";
}

// No key or button appears twice here, so the defaults are free of clashes. Keep it so when adding
// one: YieldDefaults compares defaults with the file's bindings, not with each other. The axes are
// not set here and keep their initial values.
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
    c.keys[Action::Restart] = {SDLK_r};
    c.keys[Action::Respawn] = {SDLK_BACKSPACE};
    c.keys[Action::CameraNext] = {SDLK_c};
    // Brake, full screen, screenshot and the frame rate display have no default button; D-pad down
    // moves the focus.
    c.buttons[Action::Accept] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START};
    c.buttons[Action::Back] = {SDL_CONTROLLER_BUTTON_B};
    c.buttons[Action::Restart] = {SDL_CONTROLLER_BUTTON_Y};
    c.buttons[Action::Respawn] = {SDL_CONTROLLER_BUTTON_LEFTSHOULDER};
    c.buttons[Action::CameraNext] = {SDL_CONTROLLER_BUTTON_BACK};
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
    // Walks the full action list, not the maps, so an action with no entry in keys is still
    // written.
    for (Action a : kAllActions) {
        platform::Json names = platform::Json::array();
        if (auto it = keys.find(a); it != keys.end()) {
            for (SDL_Keycode k : it->second)
                names.push_back(KeyName(k));
        }
        // Written even when empty: [] reads back as no keys, while a missing entry would bring the
        // default keys back.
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
    // ReadGamepad accepts these four entry names and no others, so a new one has to be added in
    // both places.
    pad["buttons"] = padButtons;
    pad["throttle"] = SDL_GameControllerGetStringForAxis(throttleAxis);
    pad["brake"] = SDL_GameControllerGetStringForAxis(brakeAxis);
    pad["steer"] = SDL_GameControllerGetStringForAxis(steerAxis);
    platform::Json root = platform::Json::object();
    root["keyboard"] = keyboard;
    root["gamepad"] = pad;
    return platform::DumpJson(root);
}

// All or nothing: returns the complete controls, or nullopt with the reason in `error`, which may
// be null.
std::optional<ControlsConfig> ControlsConfig::FromJson(const std::string& text,
                                                       std::string* error) {
    platform::ContentReader r(ControlsWording);
    std::string parseError;
    std::optional<platform::Json> root = platform::ParseJson(text, &parseError);
    if (!root)
        r.Fail("", "not JSON (" + parseError + ")");
    else if (!root->is_object())
        r.Fail("", "the file is not a JSON object");
    // Anything the file leaves out keeps its default binding.
    ControlsConfig c = Defaults();
    // Also guards the dereference of root, which is empty after a failed parse.
    if (r.ok()) {
        if (const platform::Json* keyboard = r.Object(*root, "", "keyboard", false))
            ReadKeyboard(r, *keyboard, c);
        if (const platform::Json* pad = r.Object(*root, "", "gamepad", false))
            ReadGamepad(r, *pad, c);
    }
    // Asked again because the readers may have found a fault. Yielding has to wait until both
    // sections are in, since it compares the remaining defaults with what the file bound.
    if (r.ok()) {
        YieldDefaults(c.keys, root->contains("keyboard") ? &(*root)["keyboard"] : nullptr);
        const platform::Json* pad = root->contains("gamepad") ? &(*root)["gamepad"] : nullptr;
        YieldDefaults(c.buttons, pad && pad->is_object() && pad->contains("buttons")
                                     ? &(*pad)["buttons"]
                                     : nullptr);
    }
    if (!r.ok()) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    return c;
}

// With XDG_CONFIG_HOME set to /cfg this gives /cfg/stuntyard/controls.json; otherwise HOME at
// /home/player gives /home/player/.config/stuntyard/controls.json. An empty variable counts as
// unset, and with neither the path starts at the current folder.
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

// Comes back with usable controls in every case. A missing file is created from the defaults, an
// unreadable one is left alone, a broken one is moved aside, and a good one is returned without
// being rewritten.
ControlsConfig ControlsConfig::Load(const std::string& path) {
    ControlsConfig defaults = Defaults();
    auto writeDefaults = [&] {
        // The error code keeps create_directories from throwing. It is not looked at, because a
        // folder that could not be made shows up as the failed write below, which is only logged.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        if (auto status = platform::WriteFileAtomic(path, defaults.ToJson()); !status)
            platform::Log::Warning("Controls file not written: " + status.error);
    };
    // The config folder is not the locked data folder: only the leftovers of a game that has
    // ended are cleared.
    platform::RemoveTempFilesOfEndedWriters(path);
    if (!platform::FileExists(path)) {
        writeDefaults();
        return defaults;
    }
    std::string why;
    std::optional<std::string> text = platform::ReadFile(path, &why);
    if (!text) {
        // Not broken: its bytes may be fine, so it is neither moved nor written over.
        platform::Log::Warning("Controls file " + path + " cannot be read (" + why +
                               "); left as it is, using the default controls");
        return defaults;
    }
    // A failed parse leaves its reason in `why` for the warning below.
    if (std::optional<ControlsConfig> c = FromJson(*text, &why))
        return *c;
    std::string bad;
    platform::IoStatus moved = platform::KeepAside(path, &bad);
    platform::Log::Warning("Controls file " + path + " is broken (" + why + "); " +
                           (moved ? "kept aside as " + bad + ", " : "") +
                           "using the default controls");
    // Only once the broken file is out of the way. Writing over it after a failed move would
    // destroy the player's only copy of the bindings.
    if (moved)
        writeDefaults();
    return defaults;
}

// The fixed key that stands for an action towards the game, whatever the player has bound: with
// nitro moved to N, it is still Space.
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
        case Action::Restart:
            return platform::KeyCode::R;
        case Action::Respawn:
            return platform::KeyCode::Backspace;
        case Action::CameraNext:
            return platform::KeyCode::C;
        // Focus, full screen, screenshot and the frame rate display have no such key, so a caller
        // has to expect nullopt.
        default:
            return std::nullopt;
    }
}

// One key gives one action: if a file binds it to several, the earliest in the enum wins and the
// others do not see it.
std::optional<Action> ControlsConfig::ActionOfKey(SDL_Keycode key) const {
    for (const auto& [action, list] : keys) {
        for (SDL_Keycode k : list) {
            if (k == key)
                return action;
        }
    }
    return std::nullopt;
}

// Unlike ActionOfKey this collects every action that shares the button, in enum order; an unbound
// button gives an empty list.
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
