#pragma once

#include <string>

#include <glm/glm.hpp>

namespace platform {

// The scene's sky and the light it sheds: the dome's gradient, the sun (drawn as a disc and
// casting the one shadow), the ambient light from above and below, the fog that far things
// melt into, and a night's stars or a cover of clouds. Colours are linear RGB in 0..1.
struct Sky {
    std::string name;
    glm::vec3 zenith{0.25f, 0.45f, 0.85f};
    glm::vec3 horizon{0.75f, 0.85f, 0.95f};
    // Degrees above the horizon (negative: below it, no sun disc and no sunlight), and degrees
    // about the vertical from +Z (forward) towards +X (right).
    float sunElevation = 45.0f;
    float sunAzimuth = 135.0f;
    glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
    float sunStrength = 1.0f;
    // The hemisphere ambient: what a surface facing up and one facing down receive.
    glm::vec3 ambientSky{0.45f, 0.52f, 0.62f};
    glm::vec3 ambientGround{0.25f, 0.24f, 0.22f};
    glm::vec3 fogColor{0.75f, 0.85f, 0.95f};
    // Metres from the eye where the fog starts, and where it hides everything.
    float fogStart = 80.0f;
    float fogEnd = 600.0f;
    // 0 (none) to 1: how many stars show, and how much of the sky the clouds cover.
    float stars = 0.0f;
    float clouds = 0.0f;

    // The unit vector towards the sun.
    glm::vec3 SunDirection() const;
};

}  // namespace platform
