#include "content/level_behaviours.h"

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "content/model_looks.h"
#include "content/widget_builder.h"
#include "content/world_pieces.h"
#include "gameplay/counter_up.h"
#include "gameplay/game_tutorial.h"
#include "gameplay/magnet_effect.h"
#include "gameplay/prop_animation.h"
#include "gameplay/props_work.h"
#include "gameplay/tutorial_trigger.h"
#include "level/level_file.h"
#include "platform/core/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

namespace {

using pieces::Look;
using pieces::Object;
using platform::GameObject;

}  // namespace

void BuildMagnetCoins(const LevelFile& level, GameObject* startOfPlay) {
    if (level.magnetCoins.empty())
        return;
    GameObject* group = Object("MagnetCoins", startOfPlay);
    for (std::size_t i = 0; i < level.magnetCoins.size(); ++i) {
        // A coin like the plain ones, with some drag so that it settles on the car instead of
        // orbiting it.
        platform::RigidBody* body =
            pieces::Coin("MagnetCoin" + std::to_string(i + 1), group, level.magnetCoins[i],
                         glm::vec4(1.0f, 0.55f, 0.9f, 1.0f));
        body->drag = 3.0f;
        GameObject* coin = &body->gameObject();
        coin->AddComponent<MagnetEffect>();
    }
}

namespace {

// A model's own colours tinted towards the level's colour for the prop, halfway.
glm::vec4 Lighter(glm::vec4 colour) {
    return glm::vec4(glm::mix(glm::vec3(1.0f), glm::vec3(colour), 0.5f), 1.0f);
}

// A windmill's model over its two blades, a hub on them, and a tower from the hub down to the
// ground behind them. The tower stands still beside the turning prop and is scenery only: it
// has no collider, so the level plays as it did before it stood there.
void WindmillLooks(const platform::Model& model, const MovingProp& p, GameObject* prop,
                   GameObject* blade, GameObject* cross, GameObject* root, std::size_t index) {
    for (GameObject* b : {blade, cross}) {
        models::HidePrimitives(b);
        models::NodeLook(b, model, "Blade", p.size, Lighter(p.colour));
    }
    const float span = std::max(p.size.x, p.size.z);
    GameObject* hub = Object("Hub", prop);
    models::NodeLook(hub, model, "Hub", glm::vec3(span * 1.4f, span * 1.4f, span * 1.4f));
    const float height = p.placement.position.y;
    if (height < 1.0f)
        return;
    GameObject* tower = Object("WindmillTower" + std::to_string(index + 1), root);
    pieces::Place(tower, p.placement);
    const float width = std::max(2.0f, height * 0.35f);
    // Its top at the hub, its base on the ground, standing behind the blades.
    GameObject* look = Object("Look", tower);
    look->transform().SetLocalPosition({0.0f, -height * 0.5f, span + width * 0.5f});
    models::NodeLook(look, model, "Tower", glm::vec3(width, height, width));
}

}  // namespace

void BuildMovingProps(const LevelFile& level, GameObject* root) {
    for (std::size_t i = 0; i < level.props.size(); ++i) {
        const MovingProp& p = level.props[i];
        const bool hammer = p.kind == PropKind::Hammer;
        GameObject* prop = Object((hammer ? "Hammer" : "Windmill") + std::to_string(i + 1), root);
        pieces::Place(prop, p.placement);
        // Moved by its clip, not by the car: it sweeps the car and the knock does the rest.
        auto* body = prop->AddComponent<platform::RigidBody>();
        body->isKinematic = true;
        body->useGravity = false;
        body->mass = 2000.0f;
        prop->AddComponent<platform::Animator>();
        auto* work = prop->AddComponent<PropsWork>();
        work->force = p.force;
        work->animSpeed = p.animSpeed;
        auto* clip = prop->AddComponent<PropAnimation>();
        clip->axis = glm::vec3(0.0f, 0.0f, 1.0f);
        if (hammer) {
            clip->motion = PropAnimation::Motion::Swing;
            clip->swingDegrees = p.swingDegrees;
            clip->periodSeconds = p.periodSeconds;
            GameObject* arm = Object("Arm", prop);
            arm->transform().SetLocalPosition({0.0f, -p.arm * 0.5f, 0.0f});
            GameObject* head = pieces::Solid("Head", prop, {0.0f, -p.arm, 0.0f}, p.size, p.colour);
            auto model = models::Find(p.model.empty() ? "hammer" : p.model, {"Arm", "Head"});
            if (model) {
                models::HidePrimitives(head);
                models::NodeLook(arm, *model, "Arm", {0.25f, p.arm, 0.25f});
                models::NodeLook(head, *model, "Head", p.size, Lighter(p.colour));
            } else {
                Look(arm, platform::MeshShape::Box, {0.25f, p.arm, 0.25f},
                     glm::vec4(0.35f, 0.3f, 0.25f, 1.0f));
            }
        } else {
            clip->motion = PropAnimation::Motion::Spin;
            clip->degreesPerSecond = p.degreesPerSecond;
            GameObject* blade = pieces::Solid("Blade1", prop, glm::vec3(0.0f), p.size, p.colour);
            GameObject* cross = pieces::Solid("Blade2", prop, glm::vec3(0.0f), p.size, p.colour);
            cross->transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
            auto model =
                models::Find(p.model.empty() ? "windmill" : p.model, {"Blade", "Hub", "Tower"});
            if (model)
                WindmillLooks(*model, p, prop, blade, cross, root, i);
        }
    }
}

GameTutorial* BuildTutorial(const LevelFile& level, GameObject* root, GameObject* hud,
                            GamePlayManager* director) {
    if (!level.tutorial)
        return nullptr;
    const TutorialSection& section = *level.tutorial;
    GameObject* panel = Object("MsgPanel", hud);
    // Between the HUD's corner buttons even on a 4:3 screen; a long message takes two lines.
    widgets::Rect(panel, {0.5f, 1.0f}, {0.0f, -190.0f}, {560.0f, 70.0f});
    panel->AddComponent<platform::Image>()->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.6f);
    panel->SetActive(false);

    auto* tutorial = Object("Tutorial", root)->AddComponent<GameTutorial>();
    tutorial->MsgPanel = panel;
    for (std::size_t i = 0; i < section.steps.size(); ++i) {
        const TutorialStep& step = section.steps[i];
        platform::Text* message =
            widgets::Label("Message" + std::to_string(i + 1), panel, step.message, {0.5f, 0.5f},
                           {0.0f, 0.0f}, {540.0f, 60.0f});
        message->gameObject().SetActive(false);
        tutorial->Instruction.push_back(&message->gameObject());

        GameObject* volume =
            pieces::TriggerBox("TutorialStep" + std::to_string(i + 1), root, step.volume);
        Look(volume, platform::MeshShape::Box, step.volume.size,
             glm::vec4(0.3f, 0.7f, 1.0f, 0.25f));
        auto* trigger = volume->AddComponent<TutorialTrigger>();
        trigger->tutorial = tutorial;
        trigger->step = static_cast<int>(i) + 1;
        trigger->maxSpeedKmh = step.maxSpeedKmh;
        trigger->needsNitro = step.nitro;
        trigger->GP = director;
    }
    return tutorial;
}

void BuildCountUpClock(GameObject* hud) {
    GameObject* clock = Object("CountUp", hud);
    widgets::Rect(clock, {0.5f, 1.0f}, {0.0f, -40.0f}, {200.0f, 50.0f});
    auto* label = clock->AddComponent<platform::Text>();
    label->text = "0h:0m:0s";
    clock->AddComponent<CounterUp>()->timerText = label;
}

}  // namespace game
