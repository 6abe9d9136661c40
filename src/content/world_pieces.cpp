#include "content/world_pieces.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "content/car_catalogue.h"
#include "content/model_looks.h"
#include "content/widget_builder.h"
#include "gameplay/spin.h"
#include "level/level_file.h"
#include "level/surface_material.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"

namespace game::pieces {

namespace {

// Surfaces the contact rules count landings on.
constexpr int kGroundLayer = 11;

// A wedge centred on its bounding box, rising along +z from the bottom to the top face.
std::vector<glm::vec3> WedgePoints(glm::vec3 size, float fromZ, float toZ, float lowY,
                                   float highY) {
    const float w = size.x * 0.5f;
    return {{-w, lowY, fromZ}, {w, lowY, fromZ}, {-w, lowY, toZ},
            {w, lowY, toZ},    {-w, highY, toZ}, {w, highY, toZ}};
}

std::vector<glm::vec3> CylinderPoints(glm::vec3 size) {
    std::vector<glm::vec3> points;
    constexpr int kSides = 16;
    for (int i = 0; i < kSides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSides;
        const float x = std::cos(a) * size.x * 0.5f;
        const float z = std::sin(a) * size.z * 0.5f;
        points.push_back({x, -size.y * 0.5f, z});
        points.push_back({x, size.y * 0.5f, z});
    }
    return points;
}

// Lays the piece's material (its own or its type's) on the renderer `o` has, sized `size`.
void Dress(platform::GameObject* o, const Piece& piece, glm::vec3 size) {
    const std::string_view name = piece.material.empty()
                                      ? DefaultSurfaceMaterial(piece.type, piece.mass > 0.0f)
                                      : std::string_view(piece.material);
    const SurfaceMaterial* surface = FindSurfaceMaterial(name);
    auto* renderer = o->GetComponent<platform::MeshRenderer>();
    if (surface && renderer)
        DressSurface(renderer->material, *surface, size);
}

// A descent from the full height at the back (-z) to the ground over four fifths of the
// length, then a kicker lip a tenth of the height tall at the front (+z).
void MegaRamp(platform::GameObject* o, const Piece& piece) {
    const glm::vec3 s = piece.size;
    platform::GameObject* slope = Object("Descent", o);
    const glm::vec3 slopeSize{s.x, s.y, s.z * 0.8f};
    slope->transform().SetLocalPosition({0.0f, 0.0f, -s.z * 0.1f});
    slope->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    slope->AddComponent<platform::MeshCollider>()->points =
        WedgePoints(slopeSize, -slopeSize.z * 0.5f, slopeSize.z * 0.5f, -s.y * 0.5f, s.y * 0.5f);
    Look(slope, platform::MeshShape::Ramp, slopeSize, piece.colour);
    Dress(slope, piece, slopeSize);
    platform::GameObject* lip = Object("Kicker", o);
    const glm::vec3 lipSize{s.x, s.y * 0.1f, s.z * 0.2f};
    lip->transform().SetLocalPosition({0.0f, -s.y * 0.5f + lipSize.y * 0.5f, s.z * 0.4f});
    lip->AddComponent<platform::MeshCollider>()->points = WedgePoints(
        lipSize, -lipSize.z * 0.5f, lipSize.z * 0.5f, -lipSize.y * 0.5f, lipSize.y * 0.5f);
    Look(lip, platform::MeshShape::Ramp, lipSize, piece.colour);
    Dress(lip, piece, lipSize);
    if (piece.ground) {
        slope->SetLayer(kGroundLayer);
        lip->SetLayer(kGroundLayer);
    }
}

}  // namespace

platform::GameObject* Object(std::string name, platform::GameObject* parent, std::string tag) {
    platform::GameObject* o = widgets::Object(std::move(name), parent);
    if (!tag.empty())
        o->SetTag(std::move(tag));
    return o;
}

void Place(platform::GameObject* o, const Placement& at) {
    o->transform().SetPosition(at.position);
    o->transform().SetRotation(platform::Transform::FromEuler(at.rotation));
}

void Look(platform::GameObject* o, platform::MeshShape shape, glm::vec3 size, glm::vec4 colour) {
    auto* mesh = o->AddComponent<platform::MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->material.color = colour;
}

platform::GameObject* LevelPiece(const Piece& piece, std::string name,
                                 platform::GameObject* parent) {
    platform::GameObject* o = Object(std::move(name), parent);
    Place(o, piece.placement);
    const glm::vec3 s = piece.size;
    switch (piece.type) {
        case PieceType::Box:
            o->AddComponent<platform::BoxCollider>()->size = s;
            Look(o, platform::MeshShape::Box, s, piece.colour);
            break;
        case PieceType::Ramp:
            o->AddComponent<platform::MeshCollider>()->points =
                WedgePoints(s, -s.z * 0.5f, s.z * 0.5f, -s.y * 0.5f, s.y * 0.5f);
            Look(o, platform::MeshShape::Ramp, s, piece.colour);
            break;
        case PieceType::Cylinder:
            o->AddComponent<platform::MeshCollider>()->points = CylinderPoints(s);
            Look(o, platform::MeshShape::Cylinder, s, piece.colour);
            break;
        case PieceType::Sphere:
            o->AddComponent<platform::SphereCollider>()->radius = std::max({s.x, s.y, s.z}) * 0.5f;
            Look(o, platform::MeshShape::Sphere, s, piece.colour);
            break;
        case PieceType::MegaRamp:
            MegaRamp(o, piece);
            break;
    }
    Dress(o, piece, s);
    // A model stands in for the primitive look; the collider stays the primitive's.
    if (!piece.model.empty() && models::Find(piece.model)) {
        models::HidePrimitives(o);
        models::FittedLook(o, piece.model, s);
    }
    if (piece.mass > 0.0f)
        o->AddComponent<platform::RigidBody>()->mass = piece.mass;
    if (piece.ground)
        o->SetLayer(kGroundLayer);
    return o;
}

platform::GameObject* Solid(std::string name, platform::GameObject* parent, glm::vec3 localPosition,
                            glm::vec3 size, glm::vec4 colour) {
    platform::GameObject* o = Object(std::move(name), parent);
    o->transform().SetLocalPosition(localPosition);
    o->AddComponent<platform::BoxCollider>()->size = size;
    Look(o, platform::MeshShape::Box, size, colour);
    return o;
}

platform::GameObject* TriggerBox(std::string name, platform::GameObject* parent,
                                 const Volume& volume, std::string tag) {
    platform::GameObject* o = Object(std::move(name), parent, std::move(tag));
    Place(o, volume.placement);
    auto* box = o->AddComponent<platform::BoxCollider>();
    box->size = volume.size;
    box->isTrigger = true;
    return o;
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
    // The coin model spins on its edge, tinted by how the colour differs from a plain coin's
    // gold (a magnet coin reads redder).
    if (models::Find("coin")) {
        platform::GameObject* spinner = Object("Spinner", coin);
        const glm::vec4 tint = glm::min(colour / kCoinGold, glm::vec4(1.0f));
        models::FittedLook(spinner, "coin", {0.8f, 0.8f, 0.1f}, models::Fit::KeepProportions, tint);
        spinner->AddComponent<Spin>();
    } else {
        Look(coin, platform::MeshShape::Cylinder, {0.8f, 0.1f, 0.8f}, colour);
    }
    return body;
}

}  // namespace game::pieces
