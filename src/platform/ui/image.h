#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_slot.h"
#include "platform/ui/sprite.h"

namespace platform {

// A picture widget; fillAmount is how much of a filled bar is shown, kept within [0, 1].
class Image : public Component {
  public:
    static constexpr ComponentSlot kSlot = ComponentSlot::Image;
    bool enabled = true;
    const Sprite* sprite = nullptr;
    glm::vec4 color{1.0f};

    float fillAmount() const { return fillAmount_; }
    // NaN counts as empty.
    void SetFillAmount(float amount);
    // Sizes the widget's rectangle to the sprite's own size.
    void SetNativeSize();

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace platform
