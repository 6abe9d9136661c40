/*
 * Assembles scene objects from engine components: Object makes and tags them, Look gives them a
 * visible shape, and Coin combines both with a collider and a body.
 */
#include "scenes/world_pieces.h"

#include <utility>

#include "platform/core/game_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "scenes/widget_builder.h"

namespace game::pieces {

platform::GameObject* Object(std::string name, platform::GameObject* parent, std::string tag) {
    platform::GameObject* o = widgets::Object(std::move(name), parent);
    if (!tag.empty())
        o->SetTag(std::move(tag));
    return o;
}

void Look(platform::GameObject* o, platform::MeshShape shape, glm::vec3 size, glm::vec4 colour) {
    auto* mesh = o->AddComponent<platform::MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->material.color = colour;
}

platform::RigidBody* Coin(std::string name, platform::GameObject* parent, glm::vec3 position,
                          glm::vec4 colour) {
    platform::GameObject* coin = Object(std::move(name), parent, "Coin");
    coin->transform().SetPosition(position);
    // The sphere reaches slightly past the drawn disc, 0.45 against half of 0.8, and unlike the
    // thin disc it has the same reach from every side, however the car meets it.
    coin->AddComponent<platform::SphereCollider>()->radius = 0.45f;
    auto* body = coin->AddComponent<platform::RigidBody>();
    body->mass = 1.0f;
    body->useGravity = false;
    Look(coin, platform::MeshShape::Cylinder, {0.8f, 0.1f, 0.8f}, colour);
    return body;
}

}  // namespace game::pieces
