/*
 * Keeps each file's load result, refusals included, so that a path is read once and later calls
 * look it up. Required nodes are checked apart from the load, on each call, because callers of one
 * file may need different nodes.
 */
#include "platform/model/model_library.h"

#include "platform/core/log.h"

namespace platform {

bool IsModelName(std::string_view name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

std::shared_ptr<const Model> ModelLibrary::Get(const std::string& path,
                                               const ModelRequirements& required) {
    auto it = files_.find(path);
    if (it == files_.end()) {
        std::string error;
        // Loaded without requirements, so a node that one caller misses does not store a refusal
        // for the others.
        auto loaded = LoadModelFile(path, {}, &error);
        std::shared_ptr<const Model> model;
        if (loaded)
            model = std::make_shared<const Model>(std::move(*loaded));
        else if (warned_.insert(path).second)
            Log::Warning("Model " + path + " refused: " + error);
        it = files_.emplace(path, std::move(model)).first;
    }
    if (!it->second)
        return nullptr;
    for (const std::string& name : required.nodes) {
        if (it->second->FindNode(name) >= 0)
            continue;
        if (warned_.insert(path + "#" + name).second)
            Log::Warning("Model " + path + " refused: no node named \"" + name + "\"");
        return nullptr;
    }
    return it->second;
}

}  // namespace platform
