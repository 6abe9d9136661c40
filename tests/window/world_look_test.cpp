#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "content/sky_list.h"
#include "gameplay/car_shadow.h"
#include "level/surface_material.h"
#include "open_window.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/model/model_instance.h"
#include "platform/model/model_loader.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/storage/storage.h"
#include "services/game_config.h"
#include "support/test_scene.h"
#include "window/desktop_app.h"

namespace {

using testing_support::TestScene;

// The world's look in a real window: a camera 3 m up at the origin, looking along +Z and
// pitched down by `pitch` degrees, under a sky the test sets. What the frame view asks for
// (gradient, sun, shadow, fog, textures) is checked where a player would look at it.
class WorldLook : public ::testing::Test {
  protected:
    void Open(float pitch, desktop::DesktopOptions options = {}) {
        camera = platform::GameObject::Create("Main Camera");
        camera->transform().SetPosition({0.0f, 3.0f, 0.0f});
        camera->transform().SetRotation(platform::Transform::FromEuler({pitch, 0.0f, 0.0f}));
        camera->AddComponent<platform::Camera>();
        platform::RenderSettings::SetSkybox(&sky);
        std::string error;
        app = window_test::OpenWindow(scene, &error, options);
        ASSERT_TRUE(app) << error;
    }
    platform::MeshRenderer* Piece(glm::vec3 at, glm::vec3 size, glm::vec4 colour,
                                  const char* material) {
        platform::GameObject* o = platform::GameObject::Create("Piece");
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<platform::MeshRenderer>();
        r->size = size;
        r->material.color = colour;
        if (const game::SurfaceMaterial* surface = game::FindSurfaceMaterial(material))
            game::DressSurface(r->material, *surface, size);
        return r;
    }
    void Snap() { pixels = app->ReadPixels(&w, &h); }
    glm::vec3 At(int x, int y) const {
        std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return glm::vec3(pixels[i], pixels[i + 1], pixels[i + 2]) / 255.0f;
    }
    // Where a world point is drawn, as the renderer projects it.
    glm::ivec2 Pixel(glm::vec3 world) const {
        const platform::Transform& t = camera->transform();
        glm::mat4 eye =
            glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
        glm::mat4 view = glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) * glm::inverse(eye);
        glm::mat4 proj = glm::perspective(glm::radians(60.0f), float(w) / float(h), 0.3f, 1000.0f);
        glm::vec4 clip = proj * view * glm::vec4(world, 1.0f);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * w),
                static_cast<int>((0.5f - ndc.y * 0.5f) * h)};
    }
    // The mean colour of the square of pixels `r` either side of where `world` is drawn.
    glm::vec3 Around(glm::vec3 world, int r = 3) const {
        glm::ivec2 p = Pixel(world);
        glm::vec3 sum(0.0f);
        for (int y = p.y - r; y <= p.y + r; ++y)
            for (int x = p.x - r; x <= p.x + r; ++x)
                sum += At(x, y);
        return sum / float((2 * r + 1) * (2 * r + 1));
    }
    static float Luma(glm::vec3 c) { return glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f)); }
    void Keep(const std::string& name) {
        if (const char* keep = std::getenv("STUNTYARD_KEEP_SCREENSHOTS"))
            app->SaveScreenshot(std::string(keep) + "/" + name + ".png");
    }
    void SetUp() override {
        if (!window_test::HaveDisplay())
            GTEST_SKIP() << window_test::kNoDisplay;
        // Noon over a grey world: the sun straight above, no fog near by.
        sky.sunElevation = 90.0f;
        sky.fogStart = 500.0f;
        sky.fogEnd = 900.0f;
    }

    TestScene scene;
    platform::Sky sky;
    platform::GameObject* camera = nullptr;
    std::unique_ptr<desktop::DesktopApp> app;
    std::vector<unsigned char> pixels;
    int w = 0;
    int h = 0;
};

// Each shipped sky is a gradient (its top is not its horizon) and no two of them look alike,
// so the six choices of the level selection each give their own picture.
TEST_F(WorldLook, EachShippedSkyIsAGradientOfItsOwn) {
    std::string error;
    auto skies = game::LoadSkyList(
        platform::PathJoin(game::GameConfig::ContentDir(), game::kSkyListFile), &error);
    ASSERT_TRUE(skies) << error;
    Open(-10.0f);  // looking a little up, the horizon low in the picture
    std::vector<std::pair<glm::vec3, glm::vec3>> seen;
    for (const game::SkyChoice& choice : *skies) {
        SCOPED_TRACE(choice.name);
        platform::RenderSettings::SetSkybox(&choice.look);
        ASSERT_TRUE(app->Frame(1.0f / 60.0f));
        Snap();
        Keep("sky_" + choice.name);
        // Straight ahead at the horizon, and the top of the picture 40 degrees up.
        glm::vec3 horizon = Around(glm::vec3(0.0f, 3.0f, 400.0f));
        glm::vec3 top = At(w / 2, 2);
        EXPECT_GT(glm::length(top - horizon), 0.1f);
        for (const auto& [otherTop, otherHorizon] : seen)
            EXPECT_GT(glm::length(top - otherTop) + glm::length(horizon - otherHorizon), 0.1f);
        seen.push_back({top, horizon});
    }
}

// A plank 1.5 m over a grey road under the noon sun: the road under it is in its shadow, the
// road a metre to its side in the sun.
TEST_F(WorldLook, ThePieceOverTheRoadShadowsIt) {
    Piece({0.0f, -0.5f, 20.0f}, {12.0f, 1.0f, 40.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, "plain");
    Piece({0.0f, 1.5f, 10.0f}, {2.0f, 0.3f, 2.0f}, {0.8f, 0.2f, 0.2f, 1.0f}, "plain");
    Open(15.0f);
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Snap();
    Keep("world_shadow");
    const float shade = Luma(Around({0.0f, 0.0f, 10.2f}, 2));
    const float sun = Luma(Around({2.0f, 0.0f, 10.2f}, 2));
    EXPECT_LT(shade, sun * 0.75f) << shade << " in the shadow, " << sun << " in the sun";
}

// Low draws no shadow map; a car 1 m over the road there still darkens the road under it with
// its contact shadow, while the road beside it stays as lit as without the car.
TEST_F(WorldLook, AtLowTheCarOverTheRoadHasItsContactShadowUnderIt) {
    platform::MeshRenderer* road =
        Piece({0.0f, -0.5f, 20.0f}, {12.0f, 1.0f, 40.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, "plain");
    road->gameObject().AddComponent<platform::BoxCollider>()->size = road->size;
    platform::MeshRenderer* car =
        Piece({0.0f, 1.5f, 10.0f}, {1.8f, 0.6f, 4.0f}, {0.8f, 0.2f, 0.2f, 1.0f}, "plain");
    auto* shadow = car->gameObject().AddComponent<game::CarShadow>();
    shadow->footprint = {1.8f, 4.0f};
    shadow->restHeight = 0.5f;
    for (platform::MeshRenderer*& disc : shadow->discs) {
        disc = platform::GameObject::Create("Shadow")->AddComponent<platform::MeshRenderer>();
        disc->shape = platform::MeshShape::Cylinder;
        disc->castShadows = false;
    }
    desktop::DesktopOptions low;
    low.quality = platform::Quality::Low;
    Open(15.0f, low);
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Snap();
    Keep("world_low_contact_shadow");
    // In front of the car's nose, where the camera sees the road under it.
    const float shade = Luma(Around({0.0f, 0.0f, 9.0f}, 2));
    const float sun = Luma(Around({2.0f, 0.0f, 9.0f}, 2));
    EXPECT_LT(shade, sun * 0.8f) << shade << " under the car, " << sun << " beside it";
}

// A 1.2 m cube as a general mesh in the material's colour, every corner as metallic and as
// rough as asked.
std::shared_ptr<const platform::Mesh> GreyCube(float metallic, float roughness) {
    std::vector<platform::MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = side;
            // Two axes across the face, turned so that (u, v, n) winds outwards.
            glm::vec3 u(0.0f);
            glm::vec3 v(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = side;
            const auto first = static_cast<std::uint32_t>(vertices.size());
            for (glm::vec2 c :
                 {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                platform::MeshVertex corner;
                corner.position = (n + u * c.x + v * c.y) * 0.6f;
                corner.normal = n;
                corner.metallic = metallic;
                corner.roughness = roughness;
                vertices.push_back(corner);
            }
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(first + k);
        }
    }
    return platform::MakeMesh(std::move(vertices), std::move(indices));
}

// Three grey cubes under the noon sun: a polished metal one, a matte mesh and a matte
// primitive box. The metal one's top mirrors the sky and looks unlike the matte ones, which
// are lit alike whether they are meshes or shapes.
TEST_F(WorldLook, APolishedMetalCubeLooksUnlikeAMatteOneOfTheSameColour) {
    Piece({0.0f, -0.5f, 10.0f}, {30.0f, 1.0f, 30.0f}, {0.3f, 0.35f, 0.3f, 1.0f}, "plain");
    const glm::vec4 grey(0.6f, 0.6f, 0.6f, 1.0f);
    Piece({2.5f, 0.6f, 8.0f}, glm::vec3(1.2f), grey, "plain");
    for (auto [x, metallic, roughness] : {std::tuple{-2.5f, 1.0f, 0.15f}, {0.0f, 0.0f, 1.0f}}) {
        platform::MeshRenderer* cube = Piece({x, 0.6f, 8.0f}, glm::vec3(1.0f), grey, "plain");
        cube->mesh = GreyCube(metallic, roughness);
    }
    Open(15.0f);
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Snap();
    Keep("world_metal");
    // The tops, in the sun.
    const glm::vec3 metal = Around({-2.5f, 1.2f, 8.0f});
    const glm::vec3 matte = Around({0.0f, 1.2f, 8.0f});
    const glm::vec3 shape = Around({2.5f, 1.2f, 8.0f});
    EXPECT_LT(glm::length(matte - shape), 0.04f) << Luma(matte) << " against " << Luma(shape);
    EXPECT_GT(glm::length(metal - matte), 0.12f) << Luma(metal) << " against " << Luma(matte);
    // The sky's blue in what the metal mirrors.
    EXPECT_GT(metal.b - metal.r, matte.b - matte.r + 0.05f);
}

// Two red boxes, one near and one 150 m off, in a magenta fog from 20 m to 200 m: the far one
// is tinted towards the fog, the near one hardly.
TEST_F(WorldLook, AFarPieceMeltsIntoTheFog) {
    sky.fogColor = {0.8f, 0.2f, 0.9f};
    sky.fogStart = 20.0f;
    sky.fogEnd = 200.0f;
    const glm::vec4 red(0.9f, 0.1f, 0.1f, 1.0f);
    Piece({-3.0f, 3.0f, 15.0f}, {2.0f, 2.0f, 2.0f}, red, "plain");
    Piece({30.0f, 3.0f, 150.0f}, {20.0f, 20.0f, 2.0f}, red, "plain");
    Open(0.0f);
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Snap();
    Keep("world_fog");
    const glm::vec3 near = Around({-3.0f, 3.0f, 14.0f});
    const glm::vec3 far = Around({30.0f, 3.0f, 149.0f});
    const float nearToFog = glm::length(near - sky.fogColor);
    const float farToFog = glm::length(far - sky.fogColor);
    EXPECT_LT(farToFog, nearToFog * 0.6f) << "near " << nearToFog << ", far " << farToFog;
    EXPECT_GT(far.b, near.b + 0.3f);
}

// The ground is one box kilometres wide, whose corners lie far past the fog's end: its fog is
// worked out by each pixel's distance, so the ground near the camera keeps its own colour and
// the ground far off melts into the fog, as a small piece at those distances does.
TEST_F(WorldLook, TheWideGroundIsFoggedByEachPixelsOwnDistance) {
    sky.fogColor = {0.8f, 0.2f, 0.9f};
    sky.fogStart = 20.0f;
    sky.fogEnd = 200.0f;
    Piece({0.0f, -0.5f, 0.0f}, {3000.0f, 1.0f, 3000.0f}, {0.9f, 0.1f, 0.1f, 1.0f}, "plain");
    Open(15.0f);
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Snap();
    Keep("world_ground_fog");
    const glm::vec3 near = Around({0.0f, 0.0f, 8.0f});
    const glm::vec3 far = Around({0.0f, 0.0f, 150.0f}, 1);
    EXPECT_GT(near.r, near.b + 0.3f) << "near " << near.r << " " << near.g << " " << near.b;
    EXPECT_LT(glm::length(far - sky.fogColor), glm::length(near - sky.fogColor) * 0.6f)
        << "far " << far.r << " " << far.g << " " << far.b;
}

// A puff system in front of the sky, red at birth and fading out as its puffs rise and grow: its
// young puffs tint the sky red around where it stands, and not the sky beside it.
TEST_F(WorldLook, APuffSystemTintsTheSkyWhereItStands) {
    platform::GameObject* puffs = platform::GameObject::Create("Puffs");
    puffs->transform().SetPosition({-2.0f, 3.0f, 10.0f});
    auto* system = puffs->AddComponent<platform::ParticleSystem>();
    system->startColor = {0.9f, 0.1f, 0.1f, 0.9f};
    system->endColor = {0.9f, 0.1f, 0.1f, 0.0f};
    system->startSize = 1.5f;
    system->endSize = 2.5f;
    system->Play();
    Open(0.0f);
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Snap();
    Keep("world_puffs");
    const glm::vec3 puff = Around({-2.0f, 3.4f, 10.0f});
    const glm::vec3 beside = Around({4.0f, 3.4f, 10.0f});
    EXPECT_GT(puff.r - puff.g, beside.r - beside.g + 0.15f) << "puff " << puff.r << " " << puff.g;
}

// The same road twice, side by side: in plain paint its surface is one even shade, in asphalt
// the grain and the lane markings show.
TEST_F(WorldLook, ATexturedRoadShowsItsGrainWhereThePlainOneIsEven) {
    const glm::vec4 grey(0.3f, 0.3f, 0.32f, 1.0f);
    Piece({-4.0f, -0.5f, 30.0f}, {6.0f, 1.0f, 60.0f}, grey, "plain");
    Piece({4.0f, -0.5f, 30.0f}, {6.0f, 1.0f, 60.0f}, grey, "asphalt");
    Open(15.0f);
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Snap();
    Keep("world_textured_road");
    auto spread = [&](float x) {
        glm::ivec2 c = Pixel({x, 0.0f, 12.0f});
        std::vector<float> l;
        for (int y = c.y - 20; y <= c.y + 20; y += 2)
            for (int dx = -30; dx <= 30; dx += 2)
                l.push_back(Luma(At(c.x + dx, y)));
        float mean = 0.0f;
        for (float v : l)
            mean += v / static_cast<float>(l.size());
        float var = 0.0f;
        for (float v : l)
            var += (v - mean) * (v - mean) / static_cast<float>(l.size());
        return std::sqrt(var);
    };
    const float plain = spread(-4.0f);
    const float textured = spread(4.0f);
    EXPECT_LT(plain, 0.004f);
    EXPECT_GT(textured, 0.01f);
    EXPECT_GT(textured, plain * 3.0f);
}

// The shipped crate beside the same crate without its picture: the planks' gaps and grain show
// on the textured one where the plain one's face is one even shade.
TEST_F(WorldLook, ATexturedModelShowsItsPictureWhereItsPlainCopyIsEven) {
    std::string error;
    auto crate = platform::LoadModelFile(
        platform::PathJoin(platform::PathJoin(STUNTYARD_CONTENT_DIR, "models"), "crate.glb"), {},
        &error);
    ASSERT_TRUE(crate) << error;
    ASSERT_TRUE(crate->meshes[0].mesh->picture());
    platform::Model plain = *crate;
    for (platform::ModelMesh& m : plain.meshes)
        m.mesh = platform::MakeMesh(m.mesh->vertices(), m.mesh->indices());
    const float side = 2.0f;
    for (auto [model, x] : {std::pair{&plain, -1.5f}, std::pair{&*crate, 1.5f}}) {
        platform::GameObject* holder = platform::GameObject::Create("Crate");
        holder->transform().SetPosition({x, 2.0f, 7.0f});
        holder->transform().SetLocalScale(glm::vec3(side));
        platform::InstantiateModel(*model, holder);
    }
    Open(10.0f);
    ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Snap();
    Keep("world_textured_crate");
    // Over a patch of the face towards the camera, above its middle: clear of its frame and
    // of its brace, which runs corner to corner.
    auto spread = [&](float x) {
        std::vector<float> l;
        for (float u = -0.15f; u <= 0.15f; u += 0.03f)
            for (float v = 0.45f; v <= 0.7f; v += 0.025f) {
                const glm::ivec2 p = Pixel({x + u, 2.0f + v, 7.0f - side * 0.5f});
                l.push_back(Luma(At(p.x, p.y)));
            }
        float mean = 0.0f;
        for (float value : l)
            mean += value / static_cast<float>(l.size());
        float var = 0.0f;
        for (float value : l)
            var += (value - mean) * (value - mean) / static_cast<float>(l.size());
        return std::sqrt(var);
    };
    const float flat = spread(-1.5f);
    const float textured = spread(1.5f);
    // The face is in the shade of a noon sun: the grain shows in its ambient light.
    EXPECT_LT(flat, 0.002f);
    EXPECT_GT(textured, 0.006f);
    EXPECT_GT(textured, flat * 5.0f) << flat << " " << textured;
    // The planks' own brown, not the white the plain copy's corners carry.
    const glm::vec3 wood = Around({1.5f, 2.57f, 7.0f - side * 0.5f});
    EXPECT_GT(wood.r, wood.b * 1.5f) << wood.r << " " << wood.g << " " << wood.b;
}

// A texture file that is not a picture is warned about once, naming it, and the road it was
// meant for is drawn in its own colour.
TEST_F(WorldLook, ABrokenTextureIsWarnedAboutOnceAndThePieceKeepsItsColour) {
    const std::string folder = platform::PathJoin(scene.dataPath(), "textures");
    std::filesystem::create_directories(folder);
    const std::string broken = platform::PathJoin(folder, "asphalt.png");
    ASSERT_TRUE(platform::WriteFileAtomic(broken, "\x89PNG\r\n\x1a\n not really").ok);
    desktop::DesktopOptions options;
    options.textureFolder = folder;
    Piece({0.0f, -0.5f, 20.0f}, {8.0f, 1.0f, 40.0f}, {0.8f, 0.15f, 0.1f, 1.0f}, "asphalt");
    Open(15.0f, options);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(app->Frame(1.0f / 60.0f));
    Snap();
    int warnings = 0;
    for (const std::string& line : scene.LogTexts(platform::LogLevel::Warning))
        warnings += line.find(broken) != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    const glm::vec3 road = Around({0.0f, 0.0f, 12.0f});
    EXPECT_GT(road.r, road.g * 2.0f) << road.r << " " << road.g << " " << road.b;
    EXPECT_GT(road.r, road.b * 2.0f);
}

}  // namespace
