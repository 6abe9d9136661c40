/*
 * Forwards the static key calls to the key states of the current engine.
 */
#include "platform/input.h"

#include "platform/engine.h"

namespace platform {

bool Input::GetKey(KeyCode key) {
    return Engine::Current().input().Get(key);
}
void Input::SetKey(KeyCode key, bool down) {
    Engine::Current().input().Set(key, down);
}

}  // namespace platform
