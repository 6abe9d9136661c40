#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace platform {

// A text label.
class Text : public Component {
  public:
    bool enabled = true;
    std::string text;
    glm::vec4 color{1.0f};
    int fontSize = 24;
};

}  // namespace platform
