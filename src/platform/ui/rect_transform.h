#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_slot.h"

namespace platform {

// Where a widget sits on the screen: anchors in [0, 1] of the parent rectangle, an offset in
// pixels from the anchor and a size in pixels.
class RectTransform : public Component {
  public:
    static constexpr ComponentSlot kSlot = ComponentSlot::RectTransform;
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 30.0f};
    // A dialog: while it is shown, it alone takes taps, keys and pad presses; what lies behind
    // it waits until it closes. With several shown, the one drawn last holds the input.
    bool modal = false;
};

}  // namespace platform
