#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_slot.h"

namespace platform {

// A tappable widget. Listeners run in the order they were added.
class Button : public Component {
  public:
    static constexpr ComponentSlot kSlot = ComponentSlot::Button;
    bool interactable = true;

    void AddListener(std::function<void()> listener) { onClick_.push_back(std::move(listener)); }
    void RemoveAllListeners() { onClick_.clear(); }
    // What a tap does: nothing unless the button is interactable and active in the hierarchy.
    // Returns whether the listeners ran.
    bool Tap();

    // Told of every tap that a button takes, before its listeners run, whoever tapped (a
    // pointer, a script, the autopilot): replays record taps through it. One observer at a
    // time; an empty function removes it.
    static void SetTapObserver(std::function<void(const Button&)> observer);

  private:
    std::vector<std::function<void()>> onClick_;
};

}  // namespace platform
