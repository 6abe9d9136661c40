#include "content/world_pieces.h"

#include <utility>

#include "content/car_catalogue.h"
#include "content/widget_builder.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"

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

void CarLooks(platform::GameObject* car, const CarRecord& spec, bool withTyres) {
    glm::vec3 body = spec.bodySize;
    Look(car, platform::MeshShape::Box, body, spec.colour);
    platform::GameObject* cabin = Object("Cabin", car);
    cabin->transform().SetLocalPosition({0.0f, body.y * 0.9f, -body.z * 0.1f});
    glm::vec3 glass = glm::vec3(spec.colour) * 0.3f + glm::vec3(0.08f, 0.1f, 0.14f);
    Look(cabin, platform::MeshShape::Box, {body.x * 0.85f, body.y * 0.8f, body.z * 0.45f},
         glm::vec4(glass, 1.0f));
    if (!withTyres)
        return;
    for (const glm::vec3& at : spec.wheelPositions) {
        platform::GameObject* tyre = Object("Tyre", car);
        tyre->transform().SetLocalPosition(at - glm::vec3(0.0f, spec.suspensionDistance, 0.0f));
        Tyre(tyre, spec.wheelRadius);
    }
}

void Tyre(platform::GameObject* o, float radius) {
    o->transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    Look(o, platform::MeshShape::Cylinder, {radius * 2.0f, 0.3f, radius * 2.0f},
         glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
}

platform::RigidBody* Coin(std::string name, platform::GameObject* parent, glm::vec3 position,
                          glm::vec4 colour) {
    platform::GameObject* coin = Object(std::move(name), parent, "Coin");
    coin->transform().SetPosition(position);
    coin->AddComponent<platform::SphereCollider>()->radius = 0.45f;
    auto* body = coin->AddComponent<platform::RigidBody>();
    body->mass = 1.0f;
    body->useGravity = false;
    Look(coin, platform::MeshShape::Cylinder, {0.8f, 0.1f, 0.8f}, colour);
    return body;
}

}  // namespace game::pieces
