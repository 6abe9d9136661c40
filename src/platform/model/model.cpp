/*
 * Answers questions about a loaded node tree: finding a node, counting triangles, placing nodes
 * and measuring the whole. Nodes refer to parents, children and meshes by index, with a negative
 * number for none.
 */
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

// Walks down from the roots with a stack of its own, so a mesh used by two nodes counts twice. The
// child links must form no cycle, or the walk would not end.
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
    // Applied from right to left: scale, then rotation, then translation.
    return glm::translate(glm::mat4(1.0f), n.translation) * glm::mat4_cast(n.rotation) *
           glm::scale(glm::mat4(1.0f), n.scale);
}

glm::mat4 Model::ModelMatrix(int node) const {
    glm::mat4 m = LocalMatrix(node);
    // Each ancestor multiplies on the left, up to a root, whose parent is negative.
    for (int at = nodes[static_cast<std::size_t>(node)].parent; at >= 0;
         at = nodes[static_cast<std::size_t>(at)].parent)
        m = LocalMatrix(at) * m;
    return m;
}

void Model::Bounds(glm::vec3* min, glm::vec3* max) const {
    bool any = false;
    glm::vec3 lo(0.0f), hi(0.0f);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].mesh < 0)
            continue;
        const Mesh& mesh = *meshes[static_cast<std::size_t>(nodes[i].mesh)].mesh;
        if (mesh.vertices().empty())
            continue;
        const glm::mat4 m = ModelMatrix(static_cast<int>(i));
        // The bits of the number pick the corner: 5 is binary 101, so max x, min y, max z. All
        // eight are needed because a rotation can make any of them the outermost.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) ? mesh.boundsMax().x : mesh.boundsMin().x,
                                  (corner & 2) ? mesh.boundsMax().y : mesh.boundsMin().y,
                                  (corner & 4) ? mesh.boundsMax().z : mesh.boundsMin().z);
            const glm::vec3 p(m * glm::vec4(local, 1.0f));
            // The first point replaces the zeros, which would otherwise pull the origin into the
            // box. A model with no vertices returns zero for both.
            lo = any ? glm::min(lo, p) : p;
            hi = any ? glm::max(hi, p) : p;
            any = true;
        }
    }
    *min = lo;
    *max = hi;
}

}  // namespace platform
