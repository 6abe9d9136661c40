#include <gtest/gtest.h>

#include "content/scenery_builder.h"
#include "level/surface_material.h"

namespace {

using game::Piece;
using game::SceneryKind;

// A road 10 m wide and 100 m long, turned a quarter round so that it runs along x.
Piece Road() {
    Piece road;
    road.placement.position = {0.0f, -0.5f, 0.0f};
    road.placement.rotation = {0.0f, 90.0f, 0.0f};
    road.size = {10.0f, 1.0f, 100.0f};
    return road;
}

// Scattered scenery is the same from the same seed, stands on the ground, keeps its clearance
// from the pieces (in their own turned frame), and an area the pieces fill gets none.
TEST(Scenery, AScatterRepeatsFromItsSeedAndKeepsClearOfThePieces) {
    game::SceneryScatter scatter;
    scatter.kinds = {SceneryKind::Tree, SceneryKind::Rock};
    scatter.count = 200;
    scatter.seed = 42;
    scatter.min = {-60.0f, -60.0f};
    scatter.max = {60.0f, 60.0f};
    scatter.clearance = 5.0f;
    const std::vector<Piece> pieces = {Road()};
    const auto items = game::ScatterScenery(scatter, pieces, -9.0f);
    ASSERT_EQ(items.size(), 200u);
    bool bothKinds[2] = {false, false};
    for (const game::SceneryItem& item : items) {
        EXPECT_EQ(item.position.y, -9.0f);
        // Along x the road reaches 50 m from its middle, across z 5 m.
        EXPECT_FALSE(std::fabs(item.position.x) < 55.0f && std::fabs(item.position.z) < 10.0f)
            << item.position.x << " " << item.position.z;
        bothKinds[item.kind == SceneryKind::Rock] = true;
    }
    EXPECT_TRUE(bothKinds[0] && bothKinds[1]);
    const auto again = game::ScatterScenery(scatter, pieces, -9.0f);
    ASSERT_EQ(again.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(again[i].position, items[i].position);
    scatter.seed = 43;
    EXPECT_NE(game::ScatterScenery(scatter, pieces, -9.0f)[0].position, items[0].position);

    scatter.min = {-40.0f, -4.0f};
    scatter.max = {40.0f, 4.0f};
    EXPECT_TRUE(game::ScatterScenery(scatter, pieces, -9.0f).empty());
}

// Asphalt spans a road from edge to edge whatever its width, with its centre line on the
// road's; a ramp's metal ends its repeat at the lip, where the warning stripes are; other
// materials tile by the metre.
TEST(Scenery, SurfacesAreLaidToThePiecesSize) {
    struct Case {
        const char* material;
        glm::vec3 size;
        glm::vec2 scale;
        glm::vec2 offset;
        const char* side;
    };
    const Case cases[] = {
        {"asphalt", {10, 1, 40}, {0.1f, 0.125f}, {0, 0}, "concrete"},
        {"asphalt", {4, 1, 40}, {0.25f, 0.125f}, {0, 0}, "concrete"},
        {"metal", {6, 2, 8}, {0.25f, 0.125f}, {0, 0.5f}, ""},
        {"grass", {3000, 1, 3000}, {0.125f, 0.125f}, {0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        const game::SurfaceMaterial* surface = game::FindSurfaceMaterial(c.material);
        ASSERT_NE(surface, nullptr);
        platform::Material m;
        game::DressSurface(m, *surface, c.size);
        EXPECT_EQ(m.texture, c.material);
        EXPECT_EQ(m.sideTexture, c.side);
        EXPECT_FLOAT_EQ(m.textureScale.x, c.scale.x);
        EXPECT_FLOAT_EQ(m.textureScale.y, c.scale.y);
        EXPECT_EQ(m.GetTextureOffset("_MainTex"), c.offset);
    }
    EXPECT_EQ(game::FindSurfaceMaterial("marble"), nullptr);
}

}  // namespace
