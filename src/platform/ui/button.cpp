#include "platform/ui/button.h"

#include "platform/core/game_object.h"

namespace platform {

bool Button::Tap() {
    if (!interactable || !gameObject().activeInHierarchy())
        return false;
    // A listener may add or remove listeners (or load a scene); run the ones there were.
    std::vector<std::function<void()>> listeners = onClick_;
    for (auto& listener : listeners)
        listener();
    return true;
}

}  // namespace platform
