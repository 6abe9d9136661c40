#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/core/service_registry.h"

namespace platform {

namespace {

struct TapObserver : EngineService {
    std::function<void(const Button&)> observe;
};

}  // namespace

void Button::SetTapObserver(std::function<void(const Button&)> observer) {
    Service<TapObserver>().observe = std::move(observer);
}

bool Button::Tap() {
    if (!interactable || !gameObject().activeInHierarchy())
        return false;
    if (const auto& observe = Service<TapObserver>().observe)
        observe(*this);
    // A listener may add or remove listeners (or load a scene); run the ones there were.
    std::vector<std::function<void()>> listeners = onClick_;
    for (auto& listener : listeners)
        listener();
    return true;
}

}  // namespace platform
