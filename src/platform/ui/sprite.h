#pragma once

#include <string>

#include <glm/glm.hpp>

namespace platform {

// A picture by name with its size in pixels; authored content.
struct Sprite {
    std::string name;
    glm::vec2 nativeSize{0.0f};
};

}  // namespace platform
