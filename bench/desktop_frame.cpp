// Frame cost of the desktop window on a level-sized scene: the 3D view and the widgets drawn
// at 1280x720, timed until the GPU is done, over a few hundred frames. Needs a display (run
// under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 to measure Mesa's software renderer).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/game_object.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "window/desktop_app.h"

namespace {

using namespace platform;

void Solid(MeshShape shape, glm::vec3 at, glm::vec3 size, glm::vec4 colour, float yaw = 0.0f) {
    GameObject* o = GameObject::Create("Solid");
    o->transform().SetPosition(at);
    o->transform().SetEulerAngles({0.0f, yaw, 0.0f});
    auto* mesh = o->AddComponent<MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->material.color = colour;
}

GameObject* Widget(GameObject* parent, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    GameObject* o = GameObject::Create("Widget");
    if (parent)
        o->transform().SetParent(&parent->transform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return o;
}

// As many pieces as the biggest levels: a 400 m ground, 341 boxes and 43 ramps along a winding
// track, props, a car with exhaust, and a full driving HUD.
void BuildLevel() {
    static Sky sky;
    sky.zenith = {0.35f, 0.6f, 0.95f};
    RenderSettings::SetSkybox(&sky);
    Solid(MeshShape::Box, {0, -0.5f, 0}, {400, 1, 400}, {0.35f, 0.5f, 0.3f, 1});
    for (int i = 0; i < 340; ++i) {
        float z = static_cast<float>(i) * 1.1f;
        float x = 20.0f * std::sin(z * 0.02f);
        Solid(MeshShape::Box, {x + ((i % 2) ? 5.0f : -5.0f), 0.5f, z}, {0.5f, 1.0f, 1.0f},
              {0.9f, (i % 3) * 0.3f, 0.2f, 1}, z);
    }
    for (int i = 0; i < 43; ++i)
        Solid(MeshShape::Ramp, {20.0f * std::sin(i * 0.17f), 1.0f, 10.0f + i * 8.5f}, {6, 2, 8},
              {0.85f, 0.55f, 0.15f, 1});
    for (int i = 0; i < 30; ++i)
        Solid(MeshShape::Cylinder, {-30.0f + (i % 2) * 60.0f, 3, i * 12.0f}, {1, 6, 1},
              {0.8f, 0.8f, 0.85f, 1});
    for (int i = 0; i < 20; ++i)
        Solid(MeshShape::Sphere, {(i % 2) ? 12.0f : -12.0f, 1.5f, 15.0f + i * 18.0f}, {3, 3, 3},
              {0.2f, 0.4f, 0.9f, 1});
    Solid(MeshShape::Box, {0, 0.6f, 0}, {1.8f, 1.1f, 4}, {0.95f, 0.1f, 0.1f, 1});
    GameObject* exhaust = GameObject::Create("Exhaust");
    exhaust->transform().SetPosition({0.5f, 0.5f, -2.2f});
    exhaust->AddComponent<ParticleSystem>()->Play();
    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<Camera>();
    camera->transform().SetPosition({0, 3, -9});
    camera->transform().LookAt({0, 0.8f, 0});

    GameObject* canvas = Widget(nullptr, {0, 0}, {0, 0}, {0, 0});
    canvas->GetComponent<RectTransform>()->anchorMax = {1, 1};
    const char* labels[] = {"PAUSE", "NITRO", "BRAKE", "GAS", "LEFT", "RIGHT", "CAMERA"};
    for (int i = 0; i < 7; ++i) {
        GameObject* b =
            Widget(canvas, {i < 4 ? 1.0f : 0.0f, 0.0f},
                   {i < 4 ? -100.0f - 150.0f * i : 100.0f + 150.0f * (i - 4), 80}, {130, 90});
        b->AddComponent<Image>()->color = {0.1f, 0.6f, 0.9f, 0.8f};
        b->AddComponent<Button>();
        GameObject* t = Widget(b, {0.5f, 0.5f}, {0, 0}, {130, 90});
        t->AddComponent<Text>()->text = labels[i];
    }
    const char* hud[] = {"LEVEL 12",       "00:42.1", "COINS 1250",
                         "CHECKPOINT 3/5", "96 KM/H", "BEST 00:39.8"};
    for (int i = 0; i < 6; ++i) {
        GameObject* t = Widget(canvas, {0.0f, 1.0f}, {140.0f + 200.0f * i, -40}, {190, 50});
        t->AddComponent<Text>()->text = hud[i];
    }
    for (int i = 0; i < 4; ++i) {
        GameObject* bar = Widget(canvas, {0.5f, 1.0f}, {0, -110.0f - 30.0f * i}, {400, 20});
        auto* image = bar->AddComponent<Image>();
        image->color = {0.95f, 0.85f, 0.05f, 1};
        image->SetFillAmount(0.25f * (i + 1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    EngineConfig config;
    config.echoLog = false;
    config.persistentDataPath = "/tmp/stuntyard-bench-desktop";
    Engine engine(config);
    engine.BeginBuild();
    BuildLevel();
    engine.EndBuild();
    desktop::DesktopOptions options;
    options.windowed = true;
    options.benchFrames = frames;
    options.controlsPath = "/tmp/stuntyard-bench-desktop/controls.json";
    return desktop::RunDesktop(engine, options);
}
