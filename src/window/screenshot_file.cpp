/*
 * Checks a script's screenshot name, then makes its folders, then looks at any file already there.
 * Each failure sets `why` and returns before the next step, so a refused name makes no folders.
 */
#include "window/screenshot_file.h"

#include <filesystem>
#include <fstream>

#include "platform/storage/storage.h"
#include "platform/ui/sprite.h"

namespace desktop {

namespace {

// Eight bytes is the length of a PNG signature. A shorter file gives fewer bytes, and one that
// cannot be opened gives an empty string.
std::string FirstBytes(const std::string& path) {
    std::string bytes(8, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

}  // namespace

std::optional<std::string> ScriptScreenshotFile(const std::string& dataFolder,
                                                std::string_view name, std::string& why) {
    const std::string folder = platform::PathJoin(dataFolder, "screenshots");
    std::string_view stem = name;
    // A name that is only ".png" is kept whole, so the stem never becomes empty here.
    if (stem.size() > 4 && stem.substr(stem.size() - 4) == ".png")
        stem.remove_suffix(4);
    std::optional<std::string> path = platform::SpriteFile(folder, stem);
    if (!path) {
        why = "screenshot '" + std::string(name) + "' must be a name inside " + folder;
        return std::nullopt;
    }
    // Each folder between screenshots/ and the file, outermost first.
    std::string at = folder;
    // For "a/b/shot" this makes screenshots and screenshots/a, leaving `at` on screenshots/a/b for
    // the call after the loop.
    for (const auto& part : std::filesystem::path(std::string(stem)).parent_path()) {
        if (platform::IoStatus made = platform::MakeFolder(at); !made) {
            why = made.error;
            return std::nullopt;
        }
        at = platform::PathJoin(at, part.string());
    }
    if (platform::IoStatus made = platform::MakeFolder(at); !made) {
        why = made.error;
        return std::nullopt;
    }
    if (platform::FileExists(*path) && !platform::HasPngSignature(FirstBytes(*path))) {
        why = *path + " is there and is not a screenshot; it is left as it is";
        return std::nullopt;
    }
    return path;
}

}  // namespace desktop
