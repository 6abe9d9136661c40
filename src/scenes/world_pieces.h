#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/render/mesh_renderer.h"

namespace platform {
class GameObject;
class RigidBody;
}  // namespace platform

namespace game::pieces {

// Small makers of the 3D scene's objects, shared by the gameplay scene and the level
// behaviours placed in it. The objects belong to the scene being built.

// An object under `parent` (at its parent's origin), tagged when `tag` is not empty.
platform::GameObject* Object(std::string name, platform::GameObject* parent = nullptr,
                             std::string tag = "");
// Draws `o` as a primitive of `size` metres in `colour`.
void Look(platform::GameObject* o, platform::MeshShape shape, glm::vec3 size, glm::vec4 colour);
// A coin at `position`: a light free body without gravity, so that the car's touch is a real
// collision (which pays it) but barely nudges the car. Tagged "Coin".
platform::RigidBody* Coin(std::string name, platform::GameObject* parent, glm::vec3 position,
                          glm::vec4 colour);

}  // namespace game::pieces
