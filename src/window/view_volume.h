#pragma once

#include <array>
#include <limits>

#include <glm/glm.hpp>

namespace desktop {

// What one view of the world takes in: the six planes of its view-projection, and how many
// pixels a thing covers at its distance. The renderer culls instances against the camera's
// volume and gives small far ones a cheaper shape; a shadow pass culls against the sun's.
class ViewVolume {
  public:
    // `pixelsPerRadian` is the screen's height in pixels over the vertical field of view
    // (about so many pixels per metre at one metre away); 0 leaves every size at 0. Nothing
    // farther from the eye than `farthest` is seen (where the fog has hidden everything).
    ViewVolume(const glm::mat4& viewProjection, glm::vec3 eye, float pixelsPerRadian,
               float farthest = std::numeric_limits<float>::max());

    // False only when the whole sphere lies outside one of the planes or beyond `farthest`.
    bool Sees(glm::vec3 centre, float radius) const;
    // About how many pixels across the sphere shows (as big as the screen from inside it).
    float PixelsAcross(glm::vec3 centre, float radius) const;

  private:
    std::array<glm::vec4, 6> planes_{};  // xyz inward normal, w offset: inside when >= 0
    glm::vec3 eye_{0.0f};
    float pixelsPerRadian_ = 0.0f;
    float farthest_ = 0.0f;
};

}  // namespace desktop
