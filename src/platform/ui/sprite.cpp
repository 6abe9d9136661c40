/*
 * Maps picture names to PNG paths under the resource folder and inspects picture bytes already in
 * memory. SpriteFile works on the text alone, so a returned path may name a file that does not
 * exist.
 */
#include "platform/ui/sprite.h"

#include <climits>

#include <stb/stb_image.h>

namespace platform {

std::optional<std::string> SpriteFile(std::string_view resourceFolder, std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return std::nullopt;
    // The <= lets a trailing slash show up as an empty last part: for "a/", start reaches 2, the
    // size, and the name is refused.
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
        start = end + 1;
    }
    std::string path(resourceFolder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    path += ".png";
    return path;
}

bool HasPngSignature(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // substr shortens itself to what is there, so input of under eight bytes simply compares
    // unequal.
    return bytes.substr(0, kSignature.size()) == kSignature;
}

std::optional<glm::vec2> PictureSize(std::string_view bytes) {
    // stb_image takes the length as an int, so a larger size must be refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                               static_cast<int>(bytes.size()), &width, &height, &channels) ||
        width <= 0 || height <= 0)
        return std::nullopt;
    return glm::vec2(static_cast<float>(width), static_cast<float>(height));
}

}  // namespace platform
