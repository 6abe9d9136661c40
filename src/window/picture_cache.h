#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace desktop {

// The widgets' pictures: PNG files of the content's resources folder, made into OpenGL
// textures the first time a picture is drawn and kept for the life of the window, so that a
// frame neither reads files nor uploads textures once its pictures have been seen. A picture
// that cannot be shown (no such file, an unreadable or broken one, an unsafe name) is warned
// about once, naming the file, and then drawn as the widget's plain rectangle.
//
// Needs the window's GL context current whenever it loads and when it is destroyed.
class PictureCache {
  public:
    struct Texture {
        unsigned id = 0;  // the GL texture name
        int width = 0;
        int height = 0;
    };
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgba;  // top row first
    };

    explicit PictureCache(std::string resourceFolder);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture called `name` (a sprite's name), loaded on first use; nullptr when it cannot
    // be shown.
    const Texture* Find(const std::string& name);

    // A PNG file's pixels as RGBA, or nullopt with the reason for a file that is not a whole
    // picture (truncated, corrupt, not a PNG) or is larger than any widget needs.
    static std::optional<Pixels> Decode(std::string_view bytes, std::string* error);

  private:
    std::optional<Texture> Load(const std::string& name);

    std::string folder_;
    // Every name seen, shown or not, so that a missing picture is looked for only once.
    std::unordered_map<std::string, std::optional<Texture>> pictures_;
};

}  // namespace desktop
