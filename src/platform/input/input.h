#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/core/engine_service.h"

namespace platform {

enum class KeyCode {
    Escape,
    Space,
    Return,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    W,
    A,
    S,
    D,
    N,
    P,
    R,
    C,
    LeftShift,
    Backspace,
    Count
};

// Key states as the front end or a script last set them.
class InputState : public EngineService {
  public:
    bool Get(KeyCode key) const { return keys_[static_cast<std::size_t>(key)]; }
    void Set(KeyCode key, bool down) { keys_[static_cast<std::size_t>(key)] = down; }

  private:
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> keys_{};
};

class Input {
  public:
    // Held down now (not "pressed this frame").
    static bool GetKey(KeyCode key);
    static void SetKey(KeyCode key, bool down);

    // The key's name as scripts and replays write it ("Escape", "UpArrow", "W", ...), and back;
    // the names of the controls file (SDL's: "Up", "Left Shift", ...) are read too. Names are
    // matched without regard to case.
    static std::string_view KeyName(KeyCode key);
    static std::optional<KeyCode> KeyFromName(std::string_view name);
};

}  // namespace platform
