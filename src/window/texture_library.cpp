/*
 * Fills the layers of one GL array texture from two sources, and loads a separate particle sprite.
 * Update reads named files and keeps each result by its place in the names list, where Layer looks
 * it up; PictureLayer resamples a mesh's picture and finds its layer by its pixels. Both take
 * layers from usedLayers_, which only goes up, so a full array stays full. The constructor
 * allocates the storage that later uploads write into.
 */
#include "window/texture_library.h"

#include <algorithm>
#include <optional>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include "platform/core/log.h"
#include "platform/storage/storage.h"
#include "platform/ui/sprite.h"
#include "window/picture_cache.h"

namespace desktop {

namespace {

// Every mip level of a kSide texture down to one texel.
int MipLevels() {
    // For a side of 256 this counts 256, 128 and so on down to 1, which is nine levels. The
    // constructor allocates them all because a mipmap filter needs the full chain for the texture
    // to be complete.
    int levels = 1;
    for (int side = TextureLibrary::kSide; side > 1; side /= 2)
        ++levels;
    return levels;
}

// The picture's pixels, or nullopt after a warning that names its file.
std::optional<PictureCache::Pixels> ReadPicture(const std::string& folder, const std::string& name,
                                                const char* fallback) {
    std::optional<std::string> path = platform::SpriteFile(folder, name);
    if (!path) {
        platform::Log::Warning("Texture \"" + name + "\" does not name a file inside " + folder +
                               "; " + fallback);
        return std::nullopt;
    }
    std::string error;
    std::optional<std::string> bytes = platform::ReadFile(*path, &error);
    std::optional<PictureCache::Pixels> pixels;
    if (bytes)
        pixels = PictureCache::Decode(*bytes, &error);
    else
        error = "cannot be read (" + error + ")";
    // One warning serves both a failed read and a failed decode; the error text carries on the
    // sentence after the path.
    if (!pixels)
        platform::Log::Warning("Texture " + *path + " " + error + "; " + fallback);
    return pixels;
}

}  // namespace

TextureLibrary::TextureLibrary(std::string folder) : folder_(std::move(folder)) {
    // The active unit's binding is saved here and put back at the end, so that code which had its
    // own array texture bound is not disturbed.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &previous);
    glGenTextures(1, &array_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array_);
    // Room for every layer at every mip level, allocated once.
    for (int level = 0, side = kSide; level < MipLevels(); ++level, side = std::max(side / 2, 1))
        glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, side, side, kLayers, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    // The nearest mip level, filtered within it: half the texel reads of blending two levels,
    // which a software renderer pays for on every pixel of the ground.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(previous));
    LoadSprite();
}

TextureLibrary::~TextureLibrary() {
    glDeleteTextures(1, &array_);
    glDeleteTextures(1, &sprite_);
}

void TextureLibrary::Update(const std::vector<std::string>& names) {
    // Layers match names by position, so the list may only grow at its end: a name replaced at an
    // index already loaded is not read again. With 2 layers kept and 5 names, the loop loads
    // indices 2, 3 and 4.
    if (layers_.size() >= names.size())
        return;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &previous);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array_);
    bool uploaded = false;
    while (layers_.size() < names.size()) {
        const int layer = Load(names[layers_.size()]);
        uploaded = uploaded || layer >= 0;
        // A failure is stored too, as -1, which keeps later indices in step and stops the file
        // being tried and warned about again.
        layers_.push_back(layer);
    }
    // The mipmaps of every layer are made again only when a texture came in: at level load.
    if (uploaded)
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(previous));
}

int TextureLibrary::Layer(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= layers_.size())
        return -1;
    return layers_[static_cast<std::size_t>(index)];
}

// Expects array_ to be bound already, as Update does, and writes mip level 0 only; Update makes
// the smaller levels. A failed load uses up no layer.
int TextureLibrary::Load(const std::string& name) {
    constexpr const char* kFallback = "its surfaces are drawn in their colour";
    std::optional<PictureCache::Pixels> pixels = ReadPicture(folder_, name, kFallback);
    if (!pixels)
        return -1;
    const std::string file = platform::PathJoin(folder_, name + ".png");
    if (pixels->width != kSide || pixels->height != kSide) {
        platform::Log::Warning("Texture " + file + " is " + std::to_string(pixels->width) + "x" +
                               std::to_string(pixels->height) + " pixels, not " +
                               std::to_string(kSide) + "x" + std::to_string(kSide) + "; " +
                               kFallback);
        return -1;
    }
    if (usedLayers_ >= kLayers) {
        platform::Log::Warning("Texture " + file + " is one more than the " +
                               std::to_string(kLayers) + " a level can use; " + kFallback);
        return -1;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, usedLayers_, kSide, kSide, 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels->rgba.data());
    return usedLayers_++;
}

int TextureLibrary::PictureLayer(const platform::MeshPicture* picture) {
    if (!picture)
        return -1;
    // Resampled in sRGB, as the pictures are drawn, each mip level from the one above it; a
    // picture of the layer's size as it is.
    std::vector<std::vector<std::uint8_t>> levels(1, std::vector<std::uint8_t>(kSide * kSide * 4));
    // The copy takes 256 * 256 * 4 = 262144 bytes, so the picture must hold that many. Any other
    // size is stretched to the square, whatever its shape; 4 and 3 are the channel count and the
    // index of alpha, and a stride of 0 means packed rows.
    if (picture->width == kSide && picture->height == kSide)
        std::copy_n(picture->rgba.begin(), levels[0].size(), levels[0].begin());
    else
        stbir_resize_uint8_srgb(picture->rgba.data(), picture->width, picture->height, 0,
                                levels[0].data(), kSide, kSide, 0, 4, 3, 0);
    // The whole resampled image is the key, so a match is exact, and pictures from different
    // meshes share a layer when their pixels come out the same.
    std::string key(levels[0].begin(), levels[0].end());
    if (auto it = pictureLayers_.find(key); it != pictureLayers_.end())
        return it->second;
    // Checked after the lookup, so a picture already in the array is still found when no layer is
    // left.
    if (usedLayers_ >= kLayers) {
        if (!warnedFull_)
            platform::Log::Warning("A model's picture is one more than the " +
                                   std::to_string(kLayers) +
                                   " textures a level can use; it is drawn in its colour");
        warnedFull_ = true;
        return -1;
    }
    // Sides 128 down to 1 add eight levels to the first, matching the nine the constructor
    // allocated.
    for (int side = kSide / 2; side >= 1; side /= 2) {
        // This refers into `levels`, so it is used before push_back, which may move the elements.
        const std::vector<std::uint8_t>& above = levels.back();
        std::vector<std::uint8_t> level(static_cast<std::size_t>(side * side * 4));
        stbir_resize_uint8_srgb(above.data(), side * 2, side * 2, 0, level.data(), side, side, 0, 4,
                                3, 0);
        levels.push_back(std::move(level));
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &previous);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t level = 0, side = kSide; level < levels.size(); ++level, side /= 2)
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, static_cast<GLint>(level), 0, 0, usedLayers_,
                        static_cast<GLsizei>(side), static_cast<GLsizei>(side), 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, levels[level].data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(previous));
    pictureLayers_.emplace(std::move(key), usedLayers_);
    return usedLayers_++;
}

void TextureLibrary::LoadSprite() {
    std::optional<PictureCache::Pixels> pixels =
        ReadPicture(folder_, "particle", "particles are drawn as plain squares");
    // A single white texel lets the rest of the upload run unchanged, so sprite_ is set up the
    // same way with or without the file.
    if (!pixels)
        pixels = PictureCache::Pixels{1, 1, {255, 255, 255, 255}};
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &sprite_);
    glBindTexture(GL_TEXTURE_2D, sprite_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels->width, pixels->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps the filter at one edge from mixing in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

}  // namespace desktop
