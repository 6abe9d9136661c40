#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/model/model.h"

namespace platform {
class GameObject;
class MeshRenderer;
}  // namespace platform

namespace game {
struct CarRecord;
}

namespace game::models {

// The shipped model `name` (content/models/<name>.glb), read once per engine; nullptr when it
// cannot be read or lacks one of `nodes` (warned about once), so the caller draws its primitive.
std::shared_ptr<const platform::Model> Find(std::string_view name,
                                            std::vector<std::string> nodes = {});

enum class Fit { Stretch, KeepProportions };

// A child "Look" of `o` showing the whole model over a box of `size` centred on `o`'s origin:
// stretched to fill it, or as large as fits in it with its own proportions; tinted by `tint`.
// nullptr (nothing made) when the model is not there.
platform::GameObject* FittedLook(platform::GameObject* o, std::string_view name, glm::vec3 size,
                                 Fit fit = Fit::Stretch, glm::vec4 tint = glm::vec4(1.0f));

// A gate's model (drawn for a gate `drawnFor` wide and high, its origin at the gate's middle)
// as a child "Look" of `o`, widened and raised to a gate of `size`; its depth stays the
// model's. nullptr when the model is not there.
platform::GameObject* GateLook(platform::GameObject* o, std::string_view name, glm::vec2 drawnFor,
                               glm::vec3 size);

// Turns off every renderer at and under `o`: its primitive look, once a model stands in.
void HidePrimitives(platform::GameObject* o);

// Draws the mesh of one node of `model` on `o`, stretched over a box of `size` centred on its
// origin (a hammer's head, a windmill's blade); false when the node has no mesh.
bool NodeLook(platform::GameObject* o, const platform::Model& model, std::string_view node,
              glm::vec3 size, glm::vec4 tint = glm::vec4(1.0f));

// Sets the material colour of every renderer at and under `o`.
void Tint(platform::GameObject* o, glm::vec4 colour);

// The parts of a car's model that the game moves.
struct CarModelParts {
    platform::GameObject* root = nullptr;
    std::array<platform::GameObject*, 4>
        wheels{};  // front left, front right, rear left, rear right
    platform::GameObject* body = nullptr;
    platform::MeshRenderer* brakeLights = nullptr;
    platform::GameObject* exhaust = nullptr;
};

// The car's model as a child "Model" of `car`, in the car's own space; nullopt (nothing made)
// when the car names no model or its model cannot be used: the caller draws the boxes.
std::optional<CarModelParts> CarModel(platform::GameObject* car, const CarRecord& spec);

}  // namespace game::models
