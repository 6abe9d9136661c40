/*
 * Turns a held key into single calls by comparing each frame with the one before.
 */
#include "menus/back_key.h"

#include "platform/input/input.h"

namespace game {

void BackKey::Update() {
    const bool down = platform::Input::GetKey(platform::KeyCode::Escape);
    const bool pressed = down && !held_;
    // Updated even while `onBack` is empty, so a key already held when a callback is assigned does
    // not fire it.
    held_ = down;
    if (pressed && onBack)
        onBack();
}

}  // namespace game
