/*
 * Turns a picture name into an OpenGL texture. Find looks the name up and, on a miss, has Load
 * resolve the path, read the file, decode it through Decode and upload the pixels. A failure at
 * any of these steps comes back as an empty optional; Load logs the reason, and Find stores the
 * empty result beside the good ones. Decode makes no GL calls, so it needs no context, unlike Load
 * and the destructor.
 */
#include "window/picture_cache.h"

#include <limits>

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include "platform/core/log.h"
#include "platform/storage/storage.h"
#include "platform/ui/sprite.h"

namespace desktop {

namespace {

// Far beyond any widget on a 4K screen, and within every GL driver's texture limit.
constexpr int kLargestSide = 4096;

}  // namespace

PictureCache::PictureCache(std::string resourceFolder) : folder_(std::move(resourceFolder)) {}

PictureCache::~PictureCache() {
    for (auto& [name, texture] : pictures_) {
        // Names that failed to load hold no texture, so there is nothing to delete for them.
        if (texture)
            glDeleteTextures(1, &texture->id);
    }
}

const PictureCache::Texture* PictureCache::Find(const std::string& name) {
    auto it = pictures_.find(name);
    if (it == pictures_.end())
        it = pictures_.emplace(name, Load(name)).first;
    // The pointer stays good for the cache's lifetime: entries are not erased, and an
    // unordered_map leaves its elements in place when it rehashes.
    return it->second ? &*it->second : nullptr;
}

std::optional<PictureCache::Pixels> PictureCache::Decode(std::string_view bytes,
                                                         std::string* error) {
    auto fail = [error](const char* why) -> std::optional<Pixels> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The decoder takes its length as an int; a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return fail("is too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0;
    int h = 0;
    int channels = 0;
    // The decoder reads many formats (BMP, GIF, PSD, HDR...); pictures are PNG files only.
    if (!platform::HasPngSignature(bytes) || !platform::PictureSize(bytes) ||
        !stbi_info_from_memory(data, length, &w, &h, &channels))
        return fail("is not a PNG picture");
    // Checked on the header's sizes, before any pixels are decoded: at the limit a picture already
    // takes 4096 * 4096 * 4 bytes, 64 MiB.
    if (w > kLargestSide || h > kLargestSide)
        return fail("is larger than 4096 pixels on a side");
    // The final 4 asks for RGBA whatever the file holds; `channels` still reports the file's own
    // count.
    stbi_uc* decoded = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!decoded)
        return fail("is a broken PNG picture");
    Pixels out;
    out.width = w;
    out.height = h;
    // The cast comes first so that the whole product is worked out in size_t rather than int.
    out.rgba.assign(decoded, decoded + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(decoded);
    return out;
}

std::optional<PictureCache::Texture> PictureCache::Load(const std::string& name) {
    std::optional<std::string> path = platform::SpriteFile(folder_, name);
    if (!path) {
        platform::Log::Warning("Picture \"" + name + "\" does not name a file inside " + folder_ +
                               "; drawn as a plain rectangle");
        return std::nullopt;
    }
    std::string error;
    std::optional<std::string> bytes = platform::ReadFile(*path, &error);
    std::optional<Pixels> pixels;
    if (bytes)
        pixels = Decode(*bytes, &error);
    else
        error = "cannot be read (" + error + ")";
    // By now `error` holds either the read failure or Decode's reason, both worded to follow the
    // path.
    if (!pixels) {
        platform::Log::Warning("Picture " + *path + " " + error + "; drawn as a plain rectangle");
        return std::nullopt;
    }

    Texture texture;
    texture.width = pixels->width;
    texture.height = pixels->height;
    // The caller's 2D binding is put back at the end, so a load in the middle of drawing does not
    // change which texture is bound.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels->rgba.data());
    // Mipmaps keep a picture drawn smaller than its pixels (a small window) smooth.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return texture;
}

}  // namespace desktop
