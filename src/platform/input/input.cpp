/*
 * Reads and sets key states through the InputState service, and translates between keys and their
 * names. Writing a name uses one table only; reading one tries that table first and then the
 * aliases.
 */
#include "platform/input/input.h"

#include <array>
#include <cctype>

#include "platform/core/service_registry.h"

namespace platform {

namespace {

// Indexed by KeyCode, so the order must follow the enum: KeyCode::W is 7 and its name is entry 7.
constexpr std::array<std::string_view, static_cast<std::size_t>(KeyCode::Count)> kKeyNames = {
    "Escape", "Space", "Return", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "W", "A", "S",
    "D",      "N",     "P",      "R",       "C",         "LeftShift", "Backspace",
};

// The names the controls file gives the same keys (SDL's key names), so a script may write a
// key as the player's bindings do.
struct KeyAlias {
    std::string_view name;
    KeyCode key;
};
constexpr std::array<KeyAlias, 4> kKeyAliases = {{
    {"Up", KeyCode::UpArrow},
    {"Down", KeyCode::DownArrow},
    {"Left", KeyCode::LeftArrow},
    {"Right", KeyCode::RightArrow},
}};

// The casts matter because std::tolower is undefined for negative values, which a plain char can
// hold.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    return Service<InputState>().Get(key);
}
void Input::SetKey(KeyCode key, bool down) {
    Service<InputState>().Set(key, down);
}

std::string_view Input::KeyName(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    // KeyCode::Count and values beyond it give an empty name.
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view();
}

std::optional<KeyCode> Input::KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (SameName(kKeyNames[i], name))
            return static_cast<KeyCode>(i);
    }
    for (const KeyAlias& alias : kKeyAliases) {
        if (SameName(alias.name, name))
            return alias.key;
    }
    // An unknown name gives no key, so callers must check the result.
    return std::nullopt;
}

}  // namespace platform
