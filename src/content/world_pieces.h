#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/render/mesh_renderer.h"

namespace platform {
class GameObject;
class RigidBody;
}  // namespace platform

namespace game {
struct CarRecord;
struct Piece;
struct Placement;
struct Volume;
}  // namespace game

namespace game::pieces {

// Small makers of the 3D scene's objects, shared by the gameplay scene, the level behaviours
// placed in it and the menus' car displays. The objects belong to the scene being built.

// An object under `parent` (at its parent's origin), tagged when `tag` is not empty.
platform::GameObject* Object(std::string name, platform::GameObject* parent = nullptr,
                             std::string tag = "");
// Puts `o` at a level file's placement, in world space.
void Place(platform::GameObject* o, const Placement& at);
// Draws `o` as a primitive of `size` metres in `colour`.
void Look(platform::GameObject* o, platform::MeshShape shape, glm::vec3 size, glm::vec4 colour);
// One piece of a level's geometry under `parent`, with its collider, look, body and layer.
platform::GameObject* LevelPiece(const Piece& piece, std::string name,
                                 platform::GameObject* parent);
// A box the car cannot drive through, at `localPosition` under `parent`, drawn in `colour`.
platform::GameObject* Solid(std::string name, platform::GameObject* parent, glm::vec3 localPosition,
                            glm::vec3 size, glm::vec4 colour);
// An unseen trigger box over a level file's volume, tagged when `tag` is not empty.
platform::GameObject* TriggerBox(std::string name, platform::GameObject* parent,
                                 const Volume& volume, std::string tag = "");
// A car's looks on `car`: its body in its colour with a darker cabin on top, so that it reads
// as a car and shows which way it faces. `withTyres` adds four tyres at the wheel positions,
// for the menus' display models (a driven car's tyres hang under its wheel colliders).
void CarLooks(platform::GameObject* car, const CarRecord& spec, bool withTyres);
// A tyre of `radius` metres at `o`, its axle along X.
void Tyre(platform::GameObject* o, float radius);
// A plain coin's colour.
inline constexpr glm::vec4 kCoinGold{1.0f, 0.85f, 0.1f, 1.0f};
// A coin at `position`: a light free body without gravity, so that the car's touch is a real
// collision (which pays it) but barely nudges the car. Tagged "Coin".
platform::RigidBody* Coin(std::string name, platform::GameObject* parent, glm::vec3 position,
                          glm::vec4 colour);

}  // namespace game::pieces
