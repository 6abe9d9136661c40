#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/mobile_controls.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace window_test {

// A car that rolls along its nose as fast as the driving controls say: enough to see a key
// or a gamepad reach the game without building a whole vehicle.
class RollingCar : public platform::Behaviour {
  public:
    float speed = 12.0f;  // metres per game second at full throttle
    void Update() override {
        platform::VehicleInput in = platform::MobileControls::Read();
        transform().Translate(transform().forward() *
                              ((in.throttle - in.brake) * speed * platform::Time::deltaTime()));
    }
};

// Sits behind and above its target every frame, looking at it.
class ChaseCamera : public platform::Behaviour {
  public:
    platform::GameObject* target = nullptr;
    void LateUpdate() override {
        if (!target)
            return;
        glm::vec3 at = target->transform().position();
        transform().SetPosition(at + glm::vec3(0.0f, 3.0f, -9.0f));
        transform().LookAt(at + glm::vec3(0.0f, 0.8f, 0.0f));
    }
};

inline const glm::vec4 kSky{0.30f, 0.55f, 0.95f, 1.0f};
inline const glm::vec4 kCarRed{0.95f, 0.08f, 0.08f, 1.0f};
inline const glm::vec4 kButtonGreen{0.10f, 0.80f, 0.20f, 1.0f};
inline const glm::vec4 kBarYellow{0.95f, 0.85f, 0.05f, 1.0f};

inline platform::GameObject* Widget(const char* name, platform::GameObject* parent,
                                    glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    platform::GameObject* o = platform::GameObject::Create(name);
    if (parent)
        o->transform().SetParent(&parent->transform(), false);
    auto* rt = o->AddComponent<platform::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

// A primitive of `size` metres at `at`, in `colour`.
inline platform::MeshRenderer* Solid(const char* name, platform::MeshShape shape, glm::vec3 at,
                                     glm::vec3 size, glm::vec4 colour) {
    platform::GameObject* o = platform::GameObject::Create(name);
    o->transform().SetPosition(at);
    auto* mesh = o->AddComponent<platform::MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->material.color = colour;
    return mesh;
}

struct TestTrack {
    platform::GameObject* car = nullptr;
    platform::GameObject* camera = nullptr;
    platform::Button* pause = nullptr;
    platform::Image* bar = nullptr;
    int pauseTaps = 0;
};

// A ground, a few boxes and ramps, a red car in the middle of the view from a chase camera
// under a blue sky, a green button at the top right and a half-filled yellow bar at the
// bottom left.
inline void BuildTestTrack(TestTrack& t) {
    // One colour from the horizon up, so any pixel of it reads as the sky.
    static platform::Sky sky;
    sky.zenith = sky.horizon = glm::vec3(kSky);
    platform::RenderSettings::SetSkybox(&sky);

    const auto solid = Solid;
    solid("Ground", platform::MeshShape::Box, {0, -0.5f, 0}, {400, 1, 400},
          {0.35f, 0.45f, 0.35f, 1});
    auto* road = solid("Road", platform::MeshShape::Box, {0, 0.01f, 100}, {8, 0.02f, 240},
                       {0.25f, 0.25f, 0.28f, 1});
    road->material.SetTextureOffset("_MainTex", {0.0f, 0.25f});
    for (int i = 0; i < 6; ++i) {
        solid("Ramp", platform::MeshShape::Ramp, {0, 0.75f, 30.0f + 35.0f * i}, {6, 1.5f, 8},
              {0.85f, 0.55f, 0.15f, 1});
        solid("Pillar", platform::MeshShape::Cylinder, {-7, 2, 20.0f + 35.0f * i}, {1, 4, 1},
              {0.8f, 0.8f, 0.85f, 1});
        solid("Ball", platform::MeshShape::Sphere, {7, 1, 25.0f + 35.0f * i}, {2, 2, 2},
              {0.2f, 0.4f, 0.9f, 1});
    }

    t.car = platform::GameObject::Create("Car");
    auto* body = t.car->AddComponent<platform::MeshRenderer>();
    body->size = {1.8f, 1.1f, 4.0f};
    body->material.color = kCarRed;
    t.car->transform().SetPosition({0, 0.55f, 0});
    t.car->AddComponent<RollingCar>();
    platform::GameObject* exhaust = platform::GameObject::Create("Exhaust");
    exhaust->transform().SetParent(&t.car->transform(), false);
    exhaust->transform().SetLocalPosition({0.5f, 0.0f, -2.2f});
    exhaust->AddComponent<platform::ParticleSystem>()->Play();

    t.camera = platform::GameObject::Create("Main Camera");
    t.camera->AddComponent<platform::Camera>();
    t.camera->AddComponent<ChaseCamera>()->target = t.car;

    platform::GameObject* canvas = Widget("Canvas", nullptr, {0, 0}, {0, 0}, {0, 0});
    auto* crt = canvas->GetComponent<platform::RectTransform>();
    crt->anchorMax = {1, 1};
    platform::GameObject* pause = Widget("Pause", canvas, {1, 1}, {-90, -50}, {140, 60});
    pause->AddComponent<platform::Image>()->color = kButtonGreen;
    t.pause = pause->AddComponent<platform::Button>();
    t.pause->AddListener([&t] { ++t.pauseTaps; });
    platform::GameObject* label = Widget("Label", pause, {0.5f, 0.5f}, {0, 0}, {140, 60});
    auto* text = label->AddComponent<platform::Text>();
    text->text = "PAUSE";
    text->fontSize = 22;
    // The on-screen gas pedal: held while the pointer stays down on it.
    platform::GameObject* gas = Widget("Gas", canvas, {1, 0}, {-90, 60}, {120, 80});
    gas->AddComponent<platform::Image>()->color = {0.2f, 0.2f, 0.8f, 1.0f};
    gas->AddComponent<platform::Button>();
    platform::GameObject* bar = Widget("Fuel", canvas, {0, 0}, {160, 40}, {280, 30});
    t.bar = bar->AddComponent<platform::Image>();
    t.bar->color = kBarYellow;
    t.bar->SetFillAmount(0.5f);
}

}  // namespace window_test
