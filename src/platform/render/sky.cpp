#include "platform/render/sky.h"

#include <cmath>

namespace platform {

// With y up, the defaults (elevation 45, azimuth 135) give about (0.5, 0.71, -0.5).
glm::vec3 Sky::SunDirection() const {
    const float elevation = glm::radians(sunElevation);
    const float azimuth = glm::radians(sunAzimuth);
    return {std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
            std::cos(azimuth) * std::cos(elevation)};
}

}  // namespace platform
