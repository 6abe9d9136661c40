/*
 * Holds a label's content and look as plain public fields, which nothing here checks or draws.
 */
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_slot.h"

namespace platform {

// A text label.
class Text : public Component {
  public:
    static constexpr ComponentSlot kSlot = ComponentSlot::Text;
    bool enabled = true;
    std::string text;
    glm::vec4 color{1.0f};
    int fontSize = 24;
};

}  // namespace platform
