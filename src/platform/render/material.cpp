/*
 * Looks up a texture offset by property name, giving zero when none was set.
 */
#include "platform/render/material.h"

namespace platform {

glm::vec2 Material::GetTextureOffset(const std::string& property) const {
    auto it = textureOffsets.find(property);
    return it == textureOffsets.end() ? glm::vec2(0.0f) : it->second;
}

}  // namespace platform
