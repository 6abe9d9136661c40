#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/frame_view.h"

namespace desktop {

// One corner of a puff as the particle program draws it: where it is in the world, where it
// falls on the round sprite (0 to 1 across), and the puff's colour.
struct PuffVertex {
    glm::vec3 position{0.0f};
    glm::vec2 corner{0.0f};
    glm::vec4 color{0.0f};
};

// Every playing particle system's puffs, laid out on the CPU as camera-facing triangles for one
// plain draw from one streaming buffer, sorted once. Each system shows kPerSystem puffs rising,
// growing and fading around its origin; the far systems come first and, within a system, the oldest
// puff first, so that nearer and younger puffs blend over them. A puff is a square around the
// sprite's round shape, shrunk to where its alpha still moves an 8-bit pixel; a faded puff is
// left out. (An octagon hugging the circle measured no cheaper than the square's two
// triangles.)
class PuffSprites {
  public:
    static constexpr int kPerSystem = 12;
    static constexpr int kCornersPerPuff = 6;  // two triangles

    // `right` and `up`: the camera's axes in the world.
    void Build(const std::vector<platform::ParticleView>& systems, glm::vec3 eye, glm::vec3 right,
               glm::vec3 up);
    const std::vector<PuffVertex>& vertices() const { return vertices_; }

  private:
    void AddPuff(const platform::ParticleView& system, int puff, glm::vec3 right, glm::vec3 up);

    std::vector<const platform::ParticleView*> order_;
    std::vector<PuffVertex> vertices_;
};

}  // namespace desktop
