#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/audio/audio_source.h"
#include "platform/core/tween.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_view.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/ui/slider.h"
#include "support/test_scene.h"
#include "window_test_track.h"

namespace {

using namespace platform;
using testing_support::TestScene;
using window_test::TestTrack;

const glm::vec2 kCanvas{1280.0f, 720.0f};

bool Near(glm::vec2 a, glm::vec2 b) {
    return glm::all(glm::epsilonEqual(a, b, 0.01f));
}

TEST(FrameView, MeshesAreGroupedByShapeWithTheirSizeAndOnlyWhenShown) {
    TestScene scene;
    TestTrack track;
    window_test::BuildTestTrack(track);
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<MeshRenderer>();
    hidden->SetActive(false);
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<MeshRenderer>()->enabled = false;
    scene.Frame();
    const FrameView& v = scene.engine().UpdateFrameView(kCanvas);

    EXPECT_EQ(v.instances(MeshShape::Box).size(), 3u);  // ground, road, car
    EXPECT_EQ(v.instances(MeshShape::Ramp).size(), 6u);
    EXPECT_EQ(v.instances(MeshShape::Cylinder).size(), 6u);
    EXPECT_EQ(v.instances(MeshShape::Sphere).size(), 6u);
    // The car's corner: its position plus half its size (the size is folded into the model).
    const MeshInstance& car = v.instances(MeshShape::Box)[2];
    glm::vec3 corner = glm::vec3(car.model * glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(corner, glm::vec3(0.9f, 1.1f, 2.0f), 1e-4f)));
    EXPECT_EQ(car.color, window_test::kCarRed);
    EXPECT_FALSE(car.textured);
    const MeshInstance& road = v.instances(MeshShape::Box)[1];
    EXPECT_TRUE(road.textured);
    EXPECT_EQ(road.textureOffset, glm::vec2(0.0f, 0.25f));

    EXPECT_TRUE(v.sky.present);
    EXPECT_EQ(v.sky.zenith, glm::vec3(window_test::kSky));
    ASSERT_TRUE(v.camera.present);
    EXPECT_EQ(v.camera.position, track.camera->transform().position());
    ASSERT_EQ(v.particles.size(), 1u);

    // A disabled camera gives way to the next one; a stopped system is not drawn.
    track.camera->GetComponent<Camera>()->enabled = false;
    GameObject* cut = GameObject::Create("Cut Camera");
    cut->transform().SetPosition({5, 5, 5});
    cut->AddComponent<Camera>();
    track.car->transform().Find("Exhaust")->gameObject().GetComponent<ParticleSystem>()->Stop();
    scene.Frame();
    const FrameView& w = scene.engine().UpdateFrameView(kCanvas);
    EXPECT_EQ(w.camera.position, glm::vec3(5, 5, 5));
    EXPECT_TRUE(w.particles.empty());
}

// The scene's sky brings the light with it: the sun's direction from its elevation and
// azimuth, its colour and strength, the two ambient colours and the fog, as the renderer needs
// them; a sun under the horizon lights nothing and a fog without depth gets some.
TEST(FrameView, TheSkyBringsItsSunAmbientLightAndFog) {
    TestScene scene;
    Sky sky;
    sky.zenith = {0.1f, 0.2f, 0.6f};
    sky.horizon = {0.7f, 0.8f, 0.9f};
    sky.sunElevation = 30.0f;
    sky.sunAzimuth = 90.0f;  // towards +X
    sky.sunColor = {1.0f, 0.9f, 0.8f};
    sky.sunStrength = 0.8f;
    sky.ambientSky = {0.5f, 0.55f, 0.6f};
    sky.ambientGround = {0.3f, 0.25f, 0.2f};
    sky.fogColor = {0.6f, 0.7f, 0.8f};
    sky.fogStart = 40.0f;
    sky.fogEnd = 300.0f;
    sky.stars = 3.0f;
    RenderSettings::SetSkybox(&sky);
    const FrameView& v = scene.engine().UpdateFrameView(kCanvas);
    ASSERT_TRUE(v.sky.present);
    EXPECT_EQ(v.sky.horizon, sky.horizon);
    EXPECT_EQ(v.sky.stars, 1.0f);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(
        v.light.direction, glm::vec3(std::cos(glm::radians(30.0f)), 0.5f, 0.0f), 1e-5f)));
    EXPECT_EQ(v.light.color, sky.sunColor);
    EXPECT_FLOAT_EQ(v.light.strength, 0.8f);
    EXPECT_EQ(v.light.ambientGround, sky.ambientGround);
    EXPECT_EQ(v.fog.color, sky.fogColor);
    EXPECT_FLOAT_EQ(v.fog.start, 40.0f);
    EXPECT_FLOAT_EQ(v.fog.end, 300.0f);

    sky.sunElevation = -5.0f;
    sky.fogEnd = 10.0f;
    const FrameView& night = scene.engine().UpdateFrameView(kCanvas);
    EXPECT_EQ(night.light.strength, 0.0f);
    EXPECT_FLOAT_EQ(night.fog.end, 41.0f);

    // A screen without a sky still lights its display models, and has no fog.
    RenderSettings::SetSkybox(nullptr);
    const FrameView& menu = scene.engine().UpdateFrameView(kCanvas);
    EXPECT_FALSE(menu.sky.present);
    EXPECT_GT(menu.light.strength, 0.0f);
    EXPECT_NEAR(glm::length(menu.light.direction), 1.0f, 1e-3f);
    EXPECT_GT(menu.fog.start, 1000.0f);
}

// Materials name their textures; the view lists each name once and every instance points at
// it by an index that stays the same from frame to frame, so a front end loads each texture
// once. The quality chosen travels with the view.
TEST(FrameView, MaterialsPointAtTheirTexturesByAStableIndexAndTheQualityTravels) {
    TestScene scene;
    auto textured = [](const char* name, std::string texture, std::string side) {
        auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
        r->material.texture = std::move(texture);
        r->material.sideTexture = std::move(side);
        r->material.textureScale = {0.1f, 0.125f};
        return r;
    };
    textured("Road", "asphalt", "concrete");
    textured("Other road", "asphalt", "");
    textured("Plain", "", "");
    RenderSettings::SetQuality(Quality::High);
    scene.Frame();
    const FrameView& v = scene.engine().UpdateFrameView(kCanvas);
    const auto& boxes = v.instances(MeshShape::Box);
    ASSERT_EQ(boxes.size(), 3u);
    ASSERT_EQ(v.textures, (std::vector<std::string>{"asphalt", "concrete"}));
    EXPECT_EQ(boxes[0].texture, 0);
    EXPECT_EQ(boxes[0].sideTexture, 1);
    EXPECT_EQ(boxes[0].textureScale, glm::vec2(0.1f, 0.125f));
    EXPECT_EQ(boxes[1].texture, 0);
    EXPECT_EQ(boxes[1].sideTexture, -1);
    EXPECT_EQ(boxes[2].texture, -1);
    EXPECT_EQ(v.quality.level, Quality::High);
    EXPECT_EQ(v.quality.shadowMapSize, 2048);

    // A texture first named later takes the next index; the ones before keep theirs.
    GameObject::Find("Plain")->GetComponent<MeshRenderer>()->material.texture = "grass";
    scene.Frame();
    const FrameView& w = scene.engine().UpdateFrameView(kCanvas);
    EXPECT_EQ(w.textures, (std::vector<std::string>{"asphalt", "concrete", "grass"}));
    EXPECT_EQ(w.instances(MeshShape::Box)[0].texture, 0);
    EXPECT_EQ(w.instances(MeshShape::Box)[2].texture, 2);
}

// Each quality level by its name, each costing more than the one below it; a name that is
// none of them is not taken for the default.
TEST(FrameView, QualityLevelsAreNamedAndEachCostsMoreThanTheOneBelow) {
    const Quality levels[] = {Quality::Low, Quality::Medium, Quality::High};
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        SCOPED_TRACE(std::string(QualityName(levels[i])));
        EXPECT_EQ(ParseQuality(QualityName(levels[i])), levels[i]);
        const RenderQuality q = RenderQuality::For(levels[i]);
        EXPECT_EQ(q.level, levels[i]);
        if (i == 0)
            continue;
        const RenderQuality below = RenderQuality::For(levels[i - 1]);
        EXPECT_GT(q.shadowMapSize, below.shadowMapSize);
        EXPECT_GE(q.shadowTaps, below.shadowTaps);
        EXPECT_GT(q.sceneryDensity, below.sceneryDensity);
    }
    EXPECT_FALSE(ParseQuality("ultra"));
    EXPECT_FALSE(ParseQuality("Medium"));
}

TEST(FrameView, AGeneralMeshIsListedApartWithItsMeshAndKeepsOnlyWholeValidTriangles) {
    TestScene scene;
    // Two triangles, one naming a vertex that does not exist, and a stray index.
    auto mesh = MakeMesh({{{0, 0, 0}}, {{2, 0, 0}}, {{0, 3, -1}}}, {0, 1, 2, 0, 1, 7, 2});
    EXPECT_EQ(mesh->triangleCount(), 1u);
    EXPECT_EQ(mesh->boundsMin(), glm::vec3(0, 0, -1));
    EXPECT_EQ(mesh->boundsMax(), glm::vec3(2, 3, 0));
    auto* renderer = GameObject::Create("Road")->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->shape = MeshShape::Sphere;  // ignored once a mesh is set
    scene.Frame();
    const FrameView& v = scene.engine().UpdateFrameView(kCanvas);

    ASSERT_EQ(v.generalMeshes.size(), 1u);
    EXPECT_EQ(v.generalMeshes[0].mesh, mesh.get());
    EXPECT_TRUE(v.instances(MeshShape::Sphere).empty());
    EXPECT_EQ(v.meshCount(), 1u);
}

TEST(FrameView, WidgetRectanglesFollowAnchorsFromTheBottomLeftAndAreReportedTopDown) {
    TestScene scene;
    GameObject* root = window_test::Widget("Root", nullptr, {0, 0}, {0, 0}, {0, 0});
    root->GetComponent<RectTransform>()->anchorMax = {1, 1};
    const struct {
        const char* name;
        glm::vec2 anchorMin, anchorMax, position, size;
        glm::vec2 min, max;  // canvas pixels, y down
    } cases[] = {
        // A point anchor at the top right, pulled in by its offset.
        {"TopRight", {1, 1}, {1, 1}, {-90, -50}, {140, 60}, {1120, 20}, {1260, 80}},
        // The centre.
        {"Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310}, {740, 410}},
        // Stretched over the bottom strip with a 10-pixel inset on each side.
        {"Strip", {0, 0}, {1, 0.25f}, {0, 0}, {-20, -20}, {10, 550}, {1270, 710}},
    };
    for (const auto& c : cases) {
        GameObject* o = window_test::Widget(c.name, root, c.anchorMin, c.position, c.size);
        o->GetComponent<RectTransform>()->anchorMax = c.anchorMax;
    }
    // A child lays out inside its parent's rectangle, not the canvas.
    GameObject* centre = &root->transform().Find("Centre")->gameObject();
    window_test::Widget("Corner", centre, {0, 1}, {10, -10}, {20, 20});
    scene.Frame();
    const FrameView& v = scene.engine().UpdateFrameView(kCanvas);
    for (const auto& c : cases) {
        const WidgetView* w = FindWidget(v, std::string("Root/") + c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_TRUE(Near(w->rect.min, c.min) && Near(w->rect.max, c.max))
            << c.name << ": " << w->rect.min.x << "," << w->rect.min.y << " " << w->rect.max.x
            << "," << w->rect.max.y;
        EXPECT_EQ(w->kind, WidgetKind::Container);
    }
    const WidgetView* corner = FindWidget(v, "Root/Centre/Corner");
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(Near(corner->rect.min, {540, 310}) && Near(corner->rect.max, {560, 330}));
    // Draw order: a parent before its children.
    EXPECT_LT(FindWidget(v, "Root/Centre") - v.widgets.data(), corner - v.widgets.data());
}

TEST(FrameView, ATapReachesTheTopmostButtonEvenWhenItCannotBePressedAndNeverPassesABackdrop) {
    TestScene scene;
    GameObject* root = window_test::Widget("Menu", nullptr, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    GameObject* under = window_test::Widget("Under", root, {0.5f, 0.5f}, {0, 0}, {300, 100});
    auto* underButton = under->AddComponent<Button>();
    GameObject* over = window_test::Widget("Over", root, {0.5f, 0.5f}, {50, 0}, {100, 100});
    auto* overButton = over->AddComponent<Button>();
    GameObject* slider = window_test::Widget("Volume", root, {0.5f, 0}, {0, 100}, {400, 40});
    slider->AddComponent<Slider>();
    // A picture inside a button hands the tap to its button, also where it sticks out.
    window_test::Widget("Glow", over, {0.5f, 0.5f}, {0, 80}, {100, 100})->AddComponent<Image>();
    scene.Frame();
    const FrameView* v = &scene.engine().UpdateFrameView(kCanvas);

    const WidgetView* hit = HitTest(*v, {690, 360});  // over both buttons
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->path, "Menu/Over");
    EXPECT_EQ(hit->button, overButton);
    hit = HitTest(*v, {520, 360});  // the lower button only
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->button, underButton);
    EXPECT_EQ(HitTest(*v, {100, 100}), nullptr);

    // A disabled button on top still covers the one beneath.
    overButton->interactable = false;
    scene.Frame();
    v = &scene.engine().UpdateFrameView(kCanvas);
    hit = HitTest(*v, {690, 360});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->button, overButton);
    EXPECT_FALSE(hit->interactable);

    hit = HitTest(*v, {690, 280});  // the glow above the top button
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->button, overButton);

    const WidgetView* track = HitTest(*v, {640, 620});
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->kind, WidgetKind::Slider);
    EXPECT_FLOAT_EQ(SliderFractionAt(*track, {540, 620}), 0.25f);
    EXPECT_FLOAT_EQ(SliderFractionAt(*track, {0, 620}), 0.0f);

    // Hidden widgets are neither drawn nor hit.
    over->SetActive(false);
    scene.Frame();
    v = &scene.engine().UpdateFrameView(kCanvas);
    EXPECT_EQ(FindWidget(*v, "Menu/Over"), nullptr);
    EXPECT_EQ(HitTest(*v, {690, 360})->button, underButton);

    // A dialog's backdrop over them takes the tap: nothing under it is pressed through it.
    GameObject* dialog = window_test::Widget("Dialog", root, {0.5f, 0.5f}, {0, 0}, {800, 400});
    dialog->AddComponent<Image>()->color = {0.0f, 0.0f, 0.0f, 0.8f};
    GameObject* close = window_test::Widget("Close", dialog, {0.5f, 0.5f}, {0, 150}, {100, 50});
    auto* closeButton = close->AddComponent<Button>();
    scene.Frame();
    v = &scene.engine().UpdateFrameView(kCanvas);
    EXPECT_EQ(HitTest(*v, {520, 360}), nullptr);
    EXPECT_EQ(HitTest(*v, {640, 620})->kind, WidgetKind::Slider);  // outside the dialog
    ASSERT_NE(HitTest(*v, {640, 210}), nullptr);
    EXPECT_EQ(HitTest(*v, {640, 210})->button, closeButton);
}

// A shown dialog takes every tap: beside it nothing is reached (not the slider nor a button
// made after it), inside it its own widgets are; of two the one drawn last holds the input.
TEST(FrameView, AShownDialogTakesEveryTapAndTheTopmostOfTwoWins) {
    TestScene scene;
    GameObject* root = window_test::Widget("Menu", nullptr, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    GameObject* store = window_test::Widget("Store", root, {0.5f, 0.5f}, {0, 0}, {800, 400});
    store->GetComponent<RectTransform>()->modal = true;
    store->AddComponent<Image>();
    auto* buy =
        window_test::Widget("Buy", store, {0.5f, 0.5f}, {0, 0}, {100, 50})->AddComponent<Button>();
    GameObject* help = window_test::Widget("Help", root, {0, 1}, {100, -40}, {160, 60});
    help->AddComponent<Button>();
    GameObject* ask = window_test::Widget("Ask", root, {0.5f, 0.5f}, {0, 100}, {300, 150});
    ask->GetComponent<RectTransform>()->modal = true;
    ask->SetActive(false);
    auto* yes =
        window_test::Widget("Yes", ask, {0.5f, 0.5f}, {0, 0}, {100, 50})->AddComponent<Button>();
    auto view = [&] {
        scene.Frame();
        return &scene.engine().UpdateFrameView(kCanvas);
    };

    const FrameView* v = view();
    EXPECT_EQ(v->widgets[static_cast<std::size_t>(v->dialogBegin)].path, "Menu/Store");
    EXPECT_EQ(HitTest(*v, {640, 360})->button, buy);
    EXPECT_EQ(HitTest(*v, {100, 40}), nullptr);  // Help, beside the store
    EXPECT_TRUE(TakesInput(*v, *FindWidget(*v, "Menu/Store/Buy")));
    EXPECT_FALSE(TakesInput(*v, *FindWidget(*v, "Menu/Help")));

    ask->SetActive(true);
    v = view();
    EXPECT_EQ(HitTest(*v, {640, 260})->button, yes);
    EXPECT_EQ(HitTest(*v, {640, 500}), nullptr);  // the store, under the question
    EXPECT_FALSE(TakesInput(*v, *FindWidget(*v, "Menu/Store/Buy")));

    ask->SetActive(false);
    store->SetActive(false);
    v = view();
    EXPECT_EQ(v->dialogBegin, -1);
    EXPECT_NE(HitTest(*v, {100, 40}), nullptr);
    EXPECT_TRUE(TakesInput(*v, *FindWidget(*v, "Menu/Help")));
}

TEST(FrameView, ATweenPopsItsWidgetAndChildrenAboutItsCentreThenSettles) {
    TestScene scene;
    GameObject* star = window_test::Widget("Star", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* tween = star->AddComponent<Tween>();
    tween->durationSeconds = 0.5f;
    window_test::Widget("Shine", star, {1, 1}, {0, 0}, {20, 20});
    scene.Frame();
    const FrameView* v = &scene.engine().UpdateFrameView(kCanvas);
    EXPECT_EQ(FindWidget(*v, "Star")->tweenScale, 1.0f);  // at rest until restarted

    tween->Restart();
    std::vector<float> scales;
    for (int i = 0; i < 40; ++i) {
        scene.Frame(1.0f / 60.0f);
        v = &scene.engine().UpdateFrameView(kCanvas);
        const WidgetView* w = FindWidget(*v, "Star");
        scales.push_back(w->tweenScale);
        // The rectangle keeps its centre; the child scales about the same point.
        EXPECT_TRUE(Near(w->rect.center(), {640, 360}));
        const WidgetView* shine = FindWidget(*v, "Star/Shine");
        EXPECT_TRUE(
            Near(shine->rect.center(), {640 + 50 * w->tweenScale, 360 - 50 * w->tweenScale}));
    }
    EXPECT_LT(scales.front(), 0.5f);
    EXPECT_GT(*std::max_element(scales.begin(), scales.end()), 1.02f);
    EXPECT_EQ(scales.back(), 1.0f);
}

TEST(FrameView, AudioCommandsSayWhatChangedSinceTheLastFrame) {
    TestScene scene;
    static const AudioClip music{"music", 30.0f};
    static const AudioClip coin{"coin", 0.3f};
    GameObject* radio = GameObject::Create("Radio");
    auto* source = radio->AddComponent<AudioSource>();
    source->clip = &music;
    source->loop = true;
    source->volume = 0.5f;
    auto frame = [&] {
        scene.Frame();
        return scene.engine().UpdateFrameView(kCanvas).audio.commands;
    };
    auto kinds = [](const std::vector<AudioCommand>& c) {
        std::vector<AudioCommandKind> k;
        for (const auto& x : c)
            k.push_back(x.kind);
        return k;
    };
    using K = AudioCommandKind;
    EXPECT_TRUE(frame().empty());
    source->Play();
    auto c = frame();
    ASSERT_EQ(kinds(c), std::vector<K>{K::Start});
    EXPECT_EQ(c[0].clip, "music");
    EXPECT_TRUE(c[0].loop);
    EXPECT_FLOAT_EQ(c[0].volume, 0.5f);
    EXPECT_TRUE(frame().empty());  // still playing: nothing to say

    source->mute = true;
    c = frame();
    ASSERT_EQ(kinds(c), std::vector<K>{K::Update});
    EXPECT_EQ(c[0].volume, 0.0f);
    source->mute = false;

    source->PlayOneShot(&coin);
    c = frame();
    ASSERT_EQ(kinds(c), (std::vector<K>{K::Update, K::OneShot}));
    EXPECT_EQ(c[1].clip, "coin");
    EXPECT_TRUE(frame().empty());  // a one-shot is heard once

    // Hidden: the voice stops, and a one-shot made meanwhile is not heard when it comes back.
    radio->SetActive(false);
    EXPECT_EQ(kinds(frame()), std::vector<K>{K::Stop});
    source->PlayOneShot(&coin);
    EXPECT_TRUE(frame().empty());
    radio->SetActive(true);
    EXPECT_EQ(kinds(frame()), std::vector<K>{K::Start});

    GameObject::Destroy(radio);
    EXPECT_EQ(kinds(frame()), std::vector<K>{K::Stop});
    EXPECT_TRUE(frame().empty());
}

}  // namespace
