#pragma once

#include <vector>

#include "platform/model/model.h"

namespace platform {

class GameObject;

// Scene objects for a model's scene under `parent`: one object per node, named after it and
// placed as the node is, with a MeshRenderer drawing the node's mesh where it has one. The
// objects share the model's meshes. Returns the object made for each node, by node index
// (nullptr for a node outside the scene).
std::vector<GameObject*> InstantiateModel(const Model& model, GameObject* parent);

}  // namespace platform
