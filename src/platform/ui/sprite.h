#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace platform {

// A picture by name with its size in pixels; authored content.
struct Sprite {
    std::string name;
    glm::vec2 nativeSize{0.0f};
};

// The file that holds the picture called `name`: "<resourceFolder>/<name>.png", the name being
// a path inside the resources ("rate_us_star", "CrossPromotion/Icons/Halvorn/com.x.y").
// nullopt for a name that would leave the folder (an absolute path, a ".." or empty part, a
// backslash) or is empty, so that no content file can point the game at any other file.
std::optional<std::string> SpriteFile(std::string_view resourceFolder, std::string_view name);

// Whether the bytes begin with the eight bytes every PNG file begins with.
bool HasPngSignature(std::string_view bytes);

// Width and height from a picture file's header, or nullopt when the bytes are not a picture
// (or its header gives an empty one).
std::optional<glm::vec2> PictureSize(std::string_view bytes);

}  // namespace platform
