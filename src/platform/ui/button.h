#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"

namespace platform {

// A tappable widget. Listeners run in the order they were added.
class Button : public Component {
  public:
    bool interactable = true;

    void AddListener(std::function<void()> listener) { onClick_.push_back(std::move(listener)); }
    void RemoveAllListeners() { onClick_.clear(); }
    // What a tap does: nothing unless the button is interactable and active in the hierarchy.
    // Returns whether the listeners ran.
    bool Tap();

  private:
    std::vector<std::function<void()>> onClick_;
};

}  // namespace platform
