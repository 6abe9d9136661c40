#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/render/frame_view.h"

namespace desktop {

// The editor's camera as the pointer meets it: a point of the window (window coordinates, y
// down) becomes a ray into the level, and a point of the level the place it shows on the window.
class EditorLens {
  public:
    EditorLens(const platform::CameraView& camera, glm::vec2 windowSize);

    // False before the first frame with a camera, or for an empty window.
    bool valid() const { return valid_; }
    glm::vec3 origin() const { return camera_.position; }
    // The unit direction from the camera through `point`.
    glm::vec3 Ray(glm::vec2 point) const;
    // Where `world` shows on the window; nullopt behind the camera or too close to it.
    std::optional<glm::vec2> Project(glm::vec3 world) const;
    // How many metres one window pixel spans at the distance of `world`: handles keep one size
    // on the window however far the selection is.
    float MetresPerPixel(glm::vec3 world) const;

  private:
    platform::CameraView camera_;
    glm::vec2 size_;
    float tanHalf_ = 0.0f;
    bool valid_ = false;
};

}  // namespace desktop
