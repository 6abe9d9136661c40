#include "platform/model/model.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

int Model::FindNode(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

std::size_t Model::TriangleCount() const {
    std::size_t total = 0;
    std::vector<int> pending(roots.begin(), roots.end());
    while (!pending.empty()) {
        const ModelNode& node = nodes[static_cast<std::size_t>(pending.back())];
        pending.pop_back();
        if (node.mesh >= 0)
            total += meshes[static_cast<std::size_t>(node.mesh)].mesh->triangleCount();
        pending.insert(pending.end(), node.children.begin(), node.children.end());
    }
    return total;
}

glm::mat4 Model::LocalMatrix(int node) const {
    const ModelNode& n = nodes[static_cast<std::size_t>(node)];
    return glm::translate(glm::mat4(1.0f), n.translation) * glm::mat4_cast(n.rotation) *
           glm::scale(glm::mat4(1.0f), n.scale);
}

}  // namespace platform
