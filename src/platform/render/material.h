#pragma once

#include <map>
#include <string>

#include <glm/glm.hpp>

namespace platform {

// Surface look of a renderer, or the sky: a colour and texture offsets by property name
// ("_MainTex" is the main texture).
struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    std::map<std::string, glm::vec2, std::less<>> textureOffsets;

    glm::vec2 GetTextureOffset(const std::string& property) const;
    void SetTextureOffset(const std::string& property, glm::vec2 offset) {
        textureOffsets[property] = offset;
    }
};

}  // namespace platform
