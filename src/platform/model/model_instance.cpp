/*
 * Walks a model's hierarchy from its roots with an explicit stack and creates one scene object for
 * each node it reaches, parent before child. With a null `parent` the roots are given none. Nodes
 * the walk does not reach keep nullptr in the result.
 */
#include "platform/model/model_instance.h"

#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

std::vector<GameObject*> InstantiateModel(const Model& model, GameObject* parent) {
    std::vector<GameObject*> made(model.nodes.size(), nullptr);
    // Parents before children; the loader has made sure the hierarchy is a forest.
    std::vector<std::pair<int, GameObject*>> pending;
    // Pushing in reverse makes the first root or child pop first: children 1 and 2 are pushed as
    // 2, 1 and made as 1, 2.
    for (auto root = model.roots.rbegin(); root != model.roots.rend(); ++root)
        pending.emplace_back(*root, parent);
    while (!pending.empty()) {
        auto [index, under] = pending.back();
        pending.pop_back();
        const ModelNode& node = model.nodes[static_cast<std::size_t>(index)];
        GameObject* o = GameObject::Create(node.name);
        if (under)
            o->transform().SetParent(&under->transform(), false);
        o->transform().SetLocalPosition(node.translation);
        o->transform().SetLocalRotation(node.rotation);
        o->transform().SetLocalScale(node.scale);
        if (node.mesh >= 0) {
            auto* renderer = o->AddComponent<MeshRenderer>();
            renderer->mesh = model.meshes[static_cast<std::size_t>(node.mesh)].mesh;
        }
        made[static_cast<std::size_t>(index)] = o;
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
            pending.emplace_back(*child, o);
    }
    return made;
}

}  // namespace platform
