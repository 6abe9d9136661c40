#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "window/puff_sprites.h"

namespace {

using desktop::PuffSprites;
using desktop::PuffVertex;

platform::ParticleView System(glm::vec3 at, float startAlpha, float endAlpha) {
    platform::ParticleView p;
    p.position = at;
    p.ageSeconds = 0.37f;
    p.startColor = {1.0f, 0.5f, 0.2f, startAlpha};
    p.endColor = {0.5f, 0.5f, 0.5f, endAlpha};
    return p;
}

// How many puffs of a system show, by how its alpha runs from birth to fading out: a fading
// system leaves out only its puffs that have gone, one that never shows lays out nothing.
TEST(PuffSprites, LaysOutThePuffsThatStillShow) {
    struct Case {
        const char* what;
        float startAlpha, endAlpha;
        int puffsAtLeast, puffsAtMost;
    } cases[] = {
        {"never fades", 0.8f, 0.8f, 12, 12},
        {"fades out", 0.8f, 0.0f, 11, 12},
        {"too faint to move a pixel", 0.003f, 0.002f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuffSprites puffs;
        puffs.Build({System({0.0f, 0.0f, 10.0f}, c.startAlpha, c.endAlpha)}, glm::vec3(0.0f),
                    {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        const std::size_t corners = puffs.vertices().size();
        EXPECT_EQ(corners % PuffSprites::kCornersPerPuff, 0u);
        const auto shown = static_cast<int>(corners / PuffSprites::kCornersPerPuff);
        EXPECT_GE(shown, c.puffsAtLeast);
        EXPECT_LE(shown, c.puffsAtMost);
    }
}

// The far system first, so the near one blends over it; every puff faces the camera (its
// corners at one depth along the view) and its corners fall on the sprite.
TEST(PuffSprites, FarSystemsComeFirstAndEveryPuffFacesTheCamera) {
    PuffSprites puffs;
    const platform::ParticleView near = System({0.0f, 0.0f, 5.0f}, 0.8f, 0.8f);
    const platform::ParticleView far = System({0.0f, 0.0f, 40.0f}, 0.8f, 0.8f);
    puffs.Build({near, far}, glm::vec3(0.0f), {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    const std::vector<PuffVertex>& v = puffs.vertices();
    ASSERT_EQ(v.size(), 2u * PuffSprites::kPerSystem * PuffSprites::kCornersPerPuff);
    EXPECT_GT(v.front().position.z, 30.0f);
    EXPECT_LT(v.back().position.z, 10.0f);
    for (std::size_t first = 0; first < v.size(); first += PuffSprites::kCornersPerPuff) {
        for (std::size_t i = first; i < first + PuffSprites::kCornersPerPuff; ++i) {
            EXPECT_FLOAT_EQ(v[i].position.z, v[first].position.z);
            EXPECT_GE(v[i].corner.x, 0.0f);
            EXPECT_LE(v[i].corner.x, 1.0f);
            EXPECT_GE(v[i].corner.y, 0.0f);
            EXPECT_LE(v[i].corner.y, 1.0f);
        }
    }
}

}  // namespace
