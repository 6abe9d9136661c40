#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/render/mesh.h"

namespace desktop {

// The world's surface textures (PNG files of the content's textures folder, all
// kSide x kSide) and the pictures the models' meshes carry, as the layers of one array texture,
// so that every instance of a shape or mesh can pick its own texture and still be drawn in one
// call; and the particles' soft sprite. Each texture is read and uploaded with its mipmaps the
// first time a frame view names it, each picture when its mesh is first drawn, and both are
// kept for the life of the window. A texture that cannot be used (no such file, a broken or
// wrongly sized picture, an unsafe name, no layer left) is warned about once, naming the file,
// and its surfaces are drawn in their colour; so is a picture that finds no layer left.
//
// Needs the window's GL context current whenever it loads and when it is destroyed.
class TextureLibrary {
  public:
    static constexpr int kSide = 256;
    // The world's ten textures and a few models' pictures, with room to spare.
    static constexpr int kLayers = 24;

    explicit TextureLibrary(std::string folder);
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // Loads the names of a frame view's texture list that have not been seen yet.
    void Update(const std::vector<std::string>& names);
    // The array layer of the view's texture `index`; -1 for none or one that cannot be shown.
    int Layer(int index) const;
    // The array layer showing a mesh's picture, resampled to kSide x kSide and uploaded with its
    // mipmaps the first time it is asked for; pictures of the same pixels share one layer (the
    // cars' number plates). -1 for none, or when no layer is left (after one warning).
    int PictureLayer(const platform::MeshPicture* picture);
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
    // By the picture's pixels at kSide x kSide.
    std::unordered_map<std::string, int> pictureLayers_;
    bool warnedFull_ = false;
};

}  // namespace desktop
