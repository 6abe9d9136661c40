#include "platform/ui/sprite.h"

#include <cstdint>

namespace platform {

std::optional<std::string> SpriteFile(std::string_view resourceFolder, std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return std::nullopt;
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

std::optional<glm::vec2> PngSize(std::string_view bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24)
        return std::nullopt;
    for (std::size_t i = 0; i < 8; ++i) {
        if (static_cast<unsigned char>(bytes[i]) != kSignature[i])
            return std::nullopt;
    }
    if (bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return static_cast<float>(v);
    };
    glm::vec2 size(word(16), word(20));
    // A PNG is never empty; a zero side is a broken header.
    if (size.x <= 0.0f || size.y <= 0.0f)
        return std::nullopt;
    return size;
}

}  // namespace platform
