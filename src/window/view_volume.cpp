#include "window/view_volume.h"

#include <cmath>

namespace desktop {

ViewVolume::ViewVolume(const glm::mat4& m, glm::vec3 eye, float pixelsPerRadian, float farthest)
    : eye_(eye), pixelsPerRadian_(pixelsPerRadian), farthest_(farthest) {
    // A point is inside when -w <= x, y, z <= w in clip space: each bound is a plane made of
    // the fourth row of the matrix plus or minus one of the others.
    const glm::mat4 t = glm::transpose(m);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[2 * axis] = t[3] + t[axis];
        planes_[2 * axis + 1] = t[3] - t[axis];
    }
    for (glm::vec4& p : planes_) {
        float length = glm::length(glm::vec3(p));
        if (length > 0.0f)
            p /= length;
    }
}

bool ViewVolume::Sees(glm::vec3 centre, float radius) const {
    const glm::vec3 away = centre - eye_;
    const float reach = farthest_ + radius;
    if (glm::dot(away, away) > reach * reach)
        return false;
    for (const glm::vec4& p : planes_) {
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius)
            return false;
    }
    return true;
}

float ViewVolume::PixelsAcross(glm::vec3 centre, float radius) const {
    float distance = glm::length(centre - eye_);
    if (distance <= radius)
        return std::numeric_limits<float>::max();
    // The angle it spans, as small angles go (a rough size is all a cull needs).
    return 2.0f * radius / distance * pixelsPerRadian_;
}

}  // namespace desktop
