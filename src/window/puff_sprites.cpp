#include "window/puff_sprites.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace desktop {

namespace {

// A blend this faint moves no pixel by more than one step of an 8-bit colour.
constexpr float kFaint = 1.0f / 255.0f;

// A repeatable scatter in [0, 1) for each puff.
float Hash(float n) {
    const float s = std::sin(n) * 43758.5453f;
    return s - std::floor(s);
}

// The corners of the square around the sprite's unit circle, as two triangles.
const std::array<glm::vec2, PuffSprites::kCornersPerPuff>& Fan() {
    static const std::array<glm::vec2, PuffSprites::kCornersPerPuff> fan = {
        glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1),
        glm::vec2(-1, -1), glm::vec2(1, 1),  glm::vec2(-1, 1)};
    return fan;
}

}  // namespace

void PuffSprites::Build(const std::vector<platform::ParticleView>& systems, glm::vec3 eye,
                        glm::vec3 right, glm::vec3 up) {
    order_.clear();
    for (const platform::ParticleView& p : systems)
        order_.push_back(&p);
    std::sort(order_.begin(), order_.end(),
              [&](const platform::ParticleView* a, const platform::ParticleView* b) {
                  const glm::vec3 da = a->position - eye;
                  const glm::vec3 db = b->position - eye;
                  return glm::dot(da, da) > glm::dot(db, db);
              });
    vertices_.clear();
    // Room for every puff at once, so a steady frame allocates nothing.
    vertices_.reserve(systems.size() * kPerSystem * kCornersPerPuff);
    for (const platform::ParticleView* system : order_) {
        for (int puff = kPerSystem - 1; puff >= 0; --puff)
            AddPuff(*system, puff, right, up);
    }
}

void PuffSprites::AddPuff(const platform::ParticleView& system, int puff, glm::vec3 right,
                          glm::vec3 up) {
    const float n = static_cast<float>(puff);
    const float cycle = system.ageSeconds * 0.9f + n / static_cast<float>(kPerSystem);
    const float phase = cycle - std::floor(cycle);
    const glm::vec4 color = glm::mix(system.startColor, system.endColor, phase);
    // The sprite's alpha falls as (1 - r*r)^2 from its middle: past the radius where that
    // times the puff's own alpha is below kFaint nothing would show.
    if (color.a <= kFaint)
        return;
    const float reach = std::sqrt(std::max(1.0f - std::sqrt(kFaint / color.a), 0.0f));
    const glm::vec3 drift = glm::vec3(Hash(n) - 0.5f, 0.0f, Hash(n + 7.0f) - 0.5f) * 0.8f;
    const glm::vec3 centre =
        system.position + drift * (0.4f + phase) + glm::vec3(0.0f, phase * 1.6f, 0.0f);
    const float half = glm::mix(system.startSize, system.endSize, phase) * 0.5f * reach;
    for (const glm::vec2& c : Fan()) {
        vertices_.push_back(
            {centre + (right * c.x + up * c.y) * half, c * reach * 0.5f + 0.5f, color});
    }
}

}  // namespace desktop
