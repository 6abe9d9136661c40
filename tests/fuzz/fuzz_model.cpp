// The model loader (content/models/*.glb, and any model a level names): any bytes give a model
// whose parts all hang together, or one line saying what is wrong.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/model/model_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto model = platform::LoadModel(std::span(data, size), {}, &error);
    if (!model) {
        if (error.empty() || error.find('\n') != std::string::npos)
            fuzzing::Fail("refused without a one-line reason");
        return 0;
    }
    const auto nodes = static_cast<int>(model->nodes.size());
    for (const platform::ModelNode& node : model->nodes) {
        if (node.mesh >= static_cast<int>(model->meshes.size()) || node.parent >= nodes)
            fuzzing::Fail("a node names a mesh or parent that is not there");
        for (int child : node.children) {
            if (child < 0 || child >= nodes)
                fuzzing::Fail("a node names a child that is not there");
        }
    }
    for (int root : model->roots) {
        if (root < 0 || root >= nodes || model->nodes[static_cast<std::size_t>(root)].parent >= 0)
            fuzzing::Fail("a root that is not a root node");
    }
    for (const auto& image : model->images) {
        if (!image || image->width <= 0 || image->height <= 0 ||
            image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4)
            fuzzing::Fail("a picture whose pixels do not fill its size");
    }
    for (const platform::ModelMesh& mesh : model->meshes) {
        for (std::uint32_t index : mesh.mesh->indices()) {
            if (index >= mesh.mesh->vertices().size())
                fuzzing::Fail("an index past the vertices");
        }
        // A window reads the picture's pixels by its size.
        if (const auto& picture = mesh.mesh->picture();
            picture &&
            std::find(model->images.begin(), model->images.end(), picture) == model->images.end())
            fuzzing::Fail("a mesh shows a picture that is not the model's");
    }
    // Walks the scene once, which a loop in the hierarchy would never finish.
    (void)model->TriangleCount();
    return 0;
}
