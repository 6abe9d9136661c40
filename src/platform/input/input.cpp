#include "platform/input/input.h"

#include "platform/core/service_registry.h"

namespace platform {

bool Input::GetKey(KeyCode key) {
    return Service<InputState>().Get(key);
}
void Input::SetKey(KeyCode key, bool down) {
    Service<InputState>().Set(key, down);
}

}  // namespace platform
