#pragma once

#include <string>
#include <vector>

#include <epoxy/gl.h>

namespace desktop {

// The world's surface textures (PNG files of the content's textures folder, all
// kSide x kSide) as the layers of one array texture, so that every instance of a shape can
// pick its own texture and still be drawn in one call; and the particles' soft sprite. Each
// texture is read and uploaded with its mipmaps the first time a frame view names it, and kept
// for the life of the window. A texture that cannot be used (no such file, a broken or
// wrongly sized picture, an unsafe name, no layer left) is warned about once, naming the file,
// and its surfaces are drawn in their colour.
//
// Needs the window's GL context current whenever it loads and when it is destroyed.
class TextureLibrary {
  public:
    static constexpr int kSide = 256;
    static constexpr int kLayers = 16;

    explicit TextureLibrary(std::string folder);
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // Loads the names of a frame view's texture list that have not been seen yet.
    void Update(const std::vector<std::string>& names);
    // The array layer of the view's texture `index`; -1 for none or one that cannot be shown.
    int Layer(int index) const;
    GLuint array() const { return array_; }
    // The particle sprite: "particle.png", or a plain white square when it cannot be read.
    GLuint sprite() const { return sprite_; }

  private:
    // The layer it went to, or -1 after its warning.
    int Load(const std::string& name);
    void LoadSprite();

    std::string folder_;
    GLuint array_ = 0;
    GLuint sprite_ = 0;
    int usedLayers_ = 0;
    // By the view's texture index.
    std::vector<int> layers_;
};

}  // namespace desktop
