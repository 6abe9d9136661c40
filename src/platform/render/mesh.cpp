/*
 * Builds a mesh and checks its data on the way in: an incomplete picture is dropped, triangles
 * with an index past the vertices are removed, and the bounding box is measured.
 */
#include "platform/render/mesh.h"

#include <algorithm>

namespace platform {

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices,
           std::shared_ptr<const MeshPicture> picture)
    : vertices_(std::move(vertices)), indices_(std::move(indices)), picture_(std::move(picture)) {
    // Dividing the byte count avoids overflow in width * height * 4: for a 2x2 picture, 15 bytes
    // give 15 / 4 / 2 = 1 row, fewer than 2.
    if (picture_ && (picture_->width <= 0 || picture_->height <= 0 ||
                     picture_->rgba.size() / 4 / static_cast<std::size_t>(picture_->width) <
                         static_cast<std::size_t>(picture_->height)))
        picture_ = nullptr;
    const auto count = static_cast<std::uint32_t>(vertices_.size());
    std::size_t kept = 0;
    // Packs the kept triangles forward in place; `kept` never passes `i`, so no unread index is
    // overwritten.
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        if (indices_[i] < count && indices_[i + 1] < count && indices_[i + 2] < count) {
            std::copy_n(indices_.begin() + static_cast<std::ptrdiff_t>(i), 3,
                        indices_.begin() + static_cast<std::ptrdiff_t>(kept));
            kept += 3;
        }
    }
    indices_.resize(kept);
    if (vertices_.empty())
        return;
    // Starting from zero instead would pull the origin into the box of a mesh lying away from it.
    boundsMin_ = boundsMax_ = vertices_.front().position;
    for (const MeshVertex& v : vertices_) {
        boundsMin_ = glm::min(boundsMin_, v.position);
        boundsMax_ = glm::max(boundsMax_, v.position);
    }
}

std::shared_ptr<const Mesh> MakeMesh(std::vector<MeshVertex> vertices,
                                     std::vector<std::uint32_t> indices,
                                     std::shared_ptr<const MeshPicture> picture) {
    return std::make_shared<Mesh>(std::move(vertices), std::move(indices), std::move(picture));
}

}  // namespace platform
