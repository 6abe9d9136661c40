#pragma once

#include <string>

namespace platform {

// A sound by name with its length; authored content.
struct AudioClip {
    std::string name;
    float lengthSeconds = 1.0f;
};

}  // namespace platform
