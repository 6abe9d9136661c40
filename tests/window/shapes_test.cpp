#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/road_curve.h"
#include "content/road_mesh.h"
#include "content/road_presets.h"
#include "open_window.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/storage/storage.h"
#include "support/test_scene.h"
#include "window/desktop_app.h"
#include "window/primitive_shapes.h"
#include "window_test_track.h"

namespace {

using testing_support::TestScene;

// Shapes in front of a fixed camera (at the origin, looking along +Z) under a dark sky, drawn
// in a real window: what the renderer culls, sorts and blends shows in the pixels.
class Shapes : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!window_test::HaveDisplay())
            GTEST_SKIP() << window_test::kNoDisplay;
        static platform::Sky sky;
        sky.zenith = sky.horizon = glm::vec3(0.05f);
        platform::RenderSettings::SetSkybox(&sky);
        platform::GameObject* camera = platform::GameObject::Create("Main Camera");
        camera->AddComponent<platform::Camera>();
        std::string error;
        app = window_test::OpenWindow(scene, &error);
        ASSERT_TRUE(app) << error;
    }
    static void Add(platform::MeshShape shape, glm::vec3 at, glm::vec3 size, glm::vec4 colour) {
        window_test::Solid("Shape", shape, at, size, colour);
    }
    // The colour in the middle of where `at` is drawn, the camera's lens being 60° high.
    glm::vec3 Seen(glm::vec3 at) {
        int w = 0;
        int h = 0;
        std::vector<unsigned char> p = app->ReadPixels(&w, &h);
        float f = 0.5f * static_cast<float>(h) / std::tan(glm::radians(30.0f));
        int x = static_cast<int>(static_cast<float>(w) / 2 + at.x / at.z * f);
        int y = static_cast<int>(static_cast<float>(h) / 2 - at.y / at.z * f);
        std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return glm::vec3(p[i], p[i + 1], p[i + 2]) / 255.0f;
    }
    // The hue of a lit colour: shading scales the channels, fog is far away here.
    static glm::vec3 Hue(glm::vec3 c) { return c / std::max(c.r + c.g + c.b, 1e-3f); }
    void Keep(const char* name) {
        if (const char* keep = std::getenv("STUNTYARD_KEEP_SCREENSHOTS"))
            app->SaveScreenshot(std::string(keep) + "/" + name + ".png");
    }

    TestScene scene;
    std::unique_ptr<desktop::DesktopApp> app;
};

// Culling keeps only the faces turned to the camera; a wrong winding on any shape, or on a
// mirrored (negatively scaled) instance, would leave the sky showing through it.
TEST_F(Shapes, EveryShapeShowsItsNearFacesAlsoWhenMirrored) {
    struct Case {
        platform::MeshShape shape;
        glm::vec3 at;
        glm::vec3 size;
        glm::vec4 colour;
    };
    const Case cases[] = {
        {platform::MeshShape::Box, {-4.5f, 1.5f, 12.0f}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1}},
        {platform::MeshShape::Ramp, {-1.5f, 1.5f, 12.0f}, {2, 2, 2}, {0.1f, 0.9f, 0.1f, 1}},
        {platform::MeshShape::Cylinder, {1.5f, 1.5f, 12.0f}, {2, 2, 2}, {0.1f, 0.1f, 0.9f, 1}},
        {platform::MeshShape::Sphere, {4.5f, 1.5f, 12.0f}, {2, 2, 2}, {0.9f, 0.9f, 0.1f, 1}},
        // The same shapes mirrored left to right, in a row below.
        {platform::MeshShape::Box, {-4.5f, -1.5f, 12.0f}, {-2, 2, 2}, {0.9f, 0.1f, 0.9f, 1}},
        {platform::MeshShape::Ramp, {-1.5f, -1.5f, 12.0f}, {-2, 2, 2}, {0.1f, 0.9f, 0.9f, 1}},
        {platform::MeshShape::Cylinder, {1.5f, -1.5f, 12.0f}, {2, 2, -2}, {0.9f, 0.5f, 0.1f, 1}},
        {platform::MeshShape::Sphere, {4.5f, -1.5f, 12.0f}, {2, -2, 2}, {0.5f, 0.1f, 0.9f, 1}},
    };
    for (const Case& c : cases)
        Add(c.shape, c.at, c.size, c.colour);
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Keep("shapes_culled");
    for (const Case& c : cases) {
        // The ramp's slope rises away from the camera: its middle is the slope face.
        glm::vec3 seen = Seen(c.at);
        EXPECT_LT(glm::length(Hue(seen) - Hue(glm::vec3(c.colour))), 0.05f)
            << "shape " << static_cast<int>(c.shape) << " at " << c.at.x << "," << c.at.y
            << " shows " << seen.r << " " << seen.g << " " << seen.b;
    }
}

// Only what the camera can see is sent: instances behind it, beside its view or smaller than a
// pixel are left out, and one straddling the edge of the view is drawn; a sphere seen small
// is sent with its coarse shape's faces.
TEST_F(Shapes, OnlyWhatTheCameraSeesIsDrawn) {
    const glm::vec4 grey{0.6f, 0.6f, 0.6f, 1.0f};
    Add(platform::MeshShape::Box, {0.0f, 0.0f, 12.0f}, {2, 2, 2}, grey);   // ahead
    Add(platform::MeshShape::Box, {0.0f, 0.0f, -12.0f}, {2, 2, 2}, grey);  // behind
    Add(platform::MeshShape::Box, {60.0f, 0.0f, 12.0f}, {2, 2, 2}, grey);  // far beside
    // Its centre is out of the view (about 12 m to the side at 12 m), its end is in it.
    Add(platform::MeshShape::Box, {13.5f, 0.0f, 12.0f}, {6, 1, 1}, grey);
    Add(platform::MeshShape::Sphere, {-3.0f, 0.0f, 10.0f}, {4, 4, 4}, grey);    // large, near
    Add(platform::MeshShape::Sphere, {0.0f, 0.0f, 50000.0f}, {1, 1, 1}, grey);  // a speck
    Add(platform::MeshShape::Sphere, {2.0f, 0.0f, 60.0f}, {1, 1, 1}, grey);     // small, far
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    const auto triangles = [](platform::MeshShape shape, bool coarse) {
        return static_cast<long long>(
            desktop::MakePrimitiveShape(static_cast<int>(shape), coarse).indices.size() / 3);
    };
    ASSERT_LT(triangles(platform::MeshShape::Sphere, true),
              triangles(platform::MeshShape::Sphere, false));
    EXPECT_EQ(app->lastCost().triangles, 2 * triangles(platform::MeshShape::Box, false) +
                                             triangles(platform::MeshShape::Sphere, false) +
                                             triangles(platform::MeshShape::Sphere, true));
}

// A see-through box in front of a solid one lets it show through, tinted; with the box drawn
// first or last, and nearer or farther in the list, the result is the same.
TEST_F(Shapes, SeeThroughShapesBlendOverWhatStandsBehindThem) {
    glm::vec3 red(0.9f, 0.1f, 0.1f);
    glm::vec3 blue(0.1f, 0.1f, 0.9f);
    Add(platform::MeshShape::Box, {-1.0f, 0.0f, 6.0f}, {1.5f, 1.5f, 1.5f}, {blue, 0.5f});
    Add(platform::MeshShape::Box, {-2.0f, 0.0f, 12.0f}, {3, 3, 3}, {red, 1.0f});
    Add(platform::MeshShape::Box, {2.0f, 0.0f, 12.0f}, {3, 3, 3}, {red, 1.0f});
    Add(platform::MeshShape::Box, {1.0f, 0.0f, 6.0f}, {1.5f, 1.5f, 1.5f}, {blue, 0.5f});
    // Alone over the sky, for the tint on its own.
    Add(platform::MeshShape::Box, {0.0f, 2.5f, 10.0f}, {1.5f, 1.5f, 1.5f}, {blue, 0.5f});
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Keep("shapes_see_through");
    glm::vec3 overSky = Seen({0.0f, 2.5f, 9.25f});
    // The see-through boxes stand halfway to the solid ones, on the same lines of sight.
    for (float x : {-1.0f, 1.0f}) {
        glm::vec3 c = Seen({x, 0.0f, 5.25f});
        // Both the red behind and the blue in front are in the pixel.
        EXPECT_GT(c.r, 0.15f) << x;
        EXPECT_GT(c.b, 0.15f) << x;
        EXPECT_GT(c.r, overSky.r + 0.1f) << x << ": " << c.r << " " << c.g << " " << c.b;
    }
    EXPECT_GT(overSky.b, overSky.r + 0.1f) << overSky.r << " " << overSky.g << " " << overSky.b;
    EXPECT_LT(overSky.b, 0.6f) << "the sky shows through the box";
}

// A general mesh shows with its vertices' colours times the material's, faces turned to the
// camera only, and is drawn again from the same upload when a second renderer shares it.
TEST_F(Shapes, AGeneralMeshShowsItsPaintedPartsAndIsSharedBetweenRenderers) {
    // A square of two triangles facing -Z (the camera), left half red, right half green.
    glm::vec3 n(0, 0, -1);
    glm::vec4 red(0.9f, 0.1f, 0.1f, 1), green(0.1f, 0.9f, 0.1f, 1);
    auto mesh = platform::MakeMesh({{{-1, -1, 0}, n, {}, red},
                                    {{-1, 1, 0}, n, {}, red},
                                    {{0, 1, 0}, n, {}, red},
                                    {{0, -1, 0}, n, {}, red},
                                    {{0, -1, 0}, n, {}, green},
                                    {{0, 1, 0}, n, {}, green},
                                    {{1, 1, 0}, n, {}, green},
                                    {{1, -1, 0}, n, {}, green}},
                                   {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    for (float x : {-2.0f, 2.0f}) {
        platform::GameObject* o = platform::GameObject::Create("Panel");
        o->transform().SetPosition({x, 0.0f, 10.0f});
        auto* renderer = o->AddComponent<platform::MeshRenderer>();
        renderer->mesh = mesh;
    }
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Keep("general_mesh");
    for (float x : {-2.0f, 2.0f}) {
        EXPECT_LT(glm::length(Hue(Seen({x - 0.5f, 0.0f, 10.0f})) - Hue(red)), 0.05f) << x;
        EXPECT_LT(glm::length(Hue(Seen({x + 0.5f, 0.0f, 10.0f})) - Hue(green)), 0.05f) << x;
    }
    EXPECT_LT(glm::length(Seen({0.0f, 0.0f, 10.0f})), 0.2f) << "the sky between the panels";
}

// A loop built as a level builds it, seen side on: the road's own colour at its top and at its
// bottom, and the sky through the middle of it.
TEST_F(Shapes, ALoopShowsAsALoop) {
    game::RoadPreset loop;
    loop.kind = game::RoadPresetKind::Loop;
    loop.position = {-20.0f, -10.0f, 50.0f};
    loop.heading = 90.0f;  // along +x, across the lens; its exit moves toward the camera
    loop.radius = 10.0f;
    game::RoadLook look;
    look.colour = {0.9f, 0.45f, 0.1f, 1.0f};
    const game::RoadMesh mesh =
        game::BuildRoadMesh(game::RoadCurve(game::ExpandRoadPreset(loop).at(0)), look);
    for (const game::RoadChunk& chunk : mesh.chunks) {
        platform::GameObject* o = platform::GameObject::Create("Loop");
        o->AddComponent<platform::MeshRenderer>()->mesh = chunk.mesh;
    }
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Keep("loop");
    // Half way round, the road has moved half its sideways shift (5 m) toward the camera.
    const glm::vec3 top(-10.0f, 10.0f, 45.0f), middle(-10.0f, 0.0f, 45.0f);
    EXPECT_LT(glm::length(Hue(Seen(top)) - Hue(glm::vec3(look.colour))), 0.08f);
    EXPECT_LT(glm::length(Seen(middle)), 0.2f) << "the sky through the loop";
    EXPECT_LT(glm::length(Hue(Seen({-10.0f, -9.5f, 50.0f})) - Hue(glm::vec3(look.colour))), 0.08f)
        << "the road at its bottom";
}

}  // namespace
