#pragma once

#include <map>
#include <string>

#include <glm/glm.hpp>

namespace platform {

// Surface look of a renderer: a colour, an optional texture, and texture offsets by property
// name ("_MainTex" is the main texture).
//
// A texture is named by its file in the content's textures/ folder without ".png". On the
// primitive shapes it is laid in metres from the shape's centre (the top and bottom across x
// and z, the sides along the face and up y) times `textureScale` repeats a metre, plus the
// main texture offset; a general mesh uses its own texture coordinates times the scale. The
// sides of a primitive (faces that do not look up or down) show `sideTexture` instead when it
// is named: a road slab's asphalt top over concrete sides. A textured surface shows the
// texture's own colours; `color` is what it is drawn in when the texture cannot be read, and
// its alpha always applies.
struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    std::map<std::string, glm::vec2, std::less<>> textureOffsets;
    std::string texture;
    std::string sideTexture;
    glm::vec2 textureScale{1.0f};

    glm::vec2 GetTextureOffset(const std::string& property) const;
    void SetTextureOffset(const std::string& property, glm::vec2 offset) {
        textureOffsets[property] = offset;
    }
};

}  // namespace platform
