/*
 * Converts between window points and world positions for one camera and window size, both copied
 * at construction. The camera looks along its local +Z, and the field of view spans the window's
 * height.
 */
#include "window/editor_lens.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace desktop {

EditorLens::EditorLens(const platform::CameraView& camera, glm::vec2 windowSize)
    : camera_(camera),
      size_(windowSize),
      tanHalf_(std::tan(glm::radians(camera.fieldOfView) * 0.5f)),
      valid_(camera.present && windowSize.x > 0.0f && windowSize.y > 0.0f) {}

glm::vec3 EditorLens::Ray(glm::vec2 point) const {
    if (!valid_)
        return {0.0f, 0.0f, 1.0f};
    const float aspect = size_.x / size_.y;
    const glm::vec2 ndc(2.0f * point.x / size_.x - 1.0f, 1.0f - 2.0f * point.y / size_.y);
    return camera_.rotation *
           glm::normalize(glm::vec3(ndc.x * tanHalf_ * aspect, ndc.y * tanHalf_, 1.0f));
}

// The result may lie outside the window. With a 90 degree view and an 800 by 800 window, local (5,
// 0, 10) shows at x = 600.
std::optional<glm::vec2> EditorLens::Project(glm::vec3 world) const {
    if (!valid_)
        return std::nullopt;
    const glm::vec3 local = glm::inverse(camera_.rotation) * (world - camera_.position);
    if (local.z < std::max(camera_.nearClip, 0.05f))
        return std::nullopt;
    const float aspect = size_.x / size_.y;
    const glm::vec2 ndc(local.x / (local.z * tanHalf_ * aspect), local.y / (local.z * tanHalf_));
    return glm::vec2((ndc.x + 1.0f) * 0.5f * size_.x, (1.0f - ndc.y) * 0.5f * size_.y);
}

// Uses depth along the view, not distance: 90 degrees, depth 10 and height 800 give 20 / 800 =
// 0.025.
float EditorLens::MetresPerPixel(glm::vec3 world) const {
    if (!valid_)
        return 0.0f;
    const glm::vec3 local = glm::inverse(camera_.rotation) * (world - camera_.position);
    return std::max(local.z, 0.1f) * 2.0f * tanHalf_ / size_.y;
}

}  // namespace desktop
